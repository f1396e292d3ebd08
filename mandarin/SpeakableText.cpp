#include "SpeakableText.h"

#include <QList>

#include <algorithm>

namespace mandarin {

namespace {

bool endsInLetterOrNumber(const QString &s)
{
    if (s.isEmpty())
        return false;
    const qsizetype n = s.size();
    if (n >= 2 && s[n - 1].isLowSurrogate() && s[n - 2].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(s[n - 2], s[n - 1]));
    return s.back().isLetterOrNumber();
}

// The English words of a Latin word's reading, as [first, last) code points into it. The
// reading is space-separated pieces: words, single letters, and tone-numbered syllables for
// its digits. Two or more single letters in a row are an abbreviation spelled out.
std::vector<SpeakableText::Passage> englishWordsOf(const QString &reading)
{
    struct Token
    {
        SpeakableText::Passage at;
        qsizetype letters = 0;
        bool digits = false;
    };
    std::vector<Token> tokens;
    qsizetype position = 0;
    for (const char32_t c : reading.toUcs4()) {
        if (c == U' ') {
            ++position;
            continue;
        }
        if (tokens.empty() || tokens.back().at.last != position)
            tokens.push_back({{position, position}});
        Token &t = tokens.back();
        t.at.last = ++position;
        t.letters += QChar::isLetter(c) ? 1 : 0;
        t.digits = t.digits || QChar::isDigit(c);
    }
    auto isLetter = [&](size_t i) {
        return i < tokens.size() && tokens[i].letters == 1
            && tokens[i].at.last - tokens[i].at.first == 1;
    };
    std::vector<SpeakableText::Passage> words;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool spelled = isLetter(i) && ((i > 0 && isLetter(i - 1)) || isLetter(i + 1));
        if (tokens[i].letters > 0 && !tokens[i].digits && !spelled)
            words.push_back(tokens[i].at);
    }
    return words;
}

// A URL or an e-mail address, which a Latin word never is: its names are mostly pinyin
// (baidu, zhang.san@...), which the Mandarin voice reads as Chinese, and that voice says the
// dot, slash and at of its reading in English by itself.
bool isAddress(QStringView latin)
{
    return std::any_of(latin.begin(), latin.end(),
                       [](QChar c) { return c == u'.' || c == u'/' || c == u'@' || c == u':'; });
}

// Between two English words: nothing that the English voice would not say as English.
bool joinsEnglish(const QList<uint> &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const uint c = text[i];
        if (c >= 0x80 || (c != u' ' && !QChar::isPunct(char32_t(c))))
            return false;
    }
    return true;
}

} // namespace

SpeakableText::SpeakableText(QStringView source, const ReadingSpans &spans)
    : m_spans(spans)
{
    m_text.reserve(source.size() * 4);
    m_pieces.reserve(size_t(spans.size()));
    m_sources.reserve(size_t(source.size()) * 4);
    qsizetype cursor = 0; // in the source
    // Appends `s`, each of its code points standing for `range`, or, when
    // `range` is null, for itself at `from` in the source.
    auto append = [&](QStringView s, const SourceRange *range, qsizetype from) {
        m_text += s;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const bool pairEnd = s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate();
            if (pairEnd) {
                if (!range)
                    m_sources.back().end = from + i + 1;
                continue;
            }
            m_sources.push_back(range ? *range : SourceRange {from + i, from + i + 1});
        }
    };
    for (const ReadingSpan &span : spans) {
        const qsizetype start = std::clamp(span.start, cursor, source.size());
        const qsizetype end = std::clamp(span.end, start, source.size());
        append(source.sliced(cursor, start - cursor), nullptr, cursor);
        // Words are kept apart by a space, or the voice would run them
        // together; after punctuation none is needed.
        if (endsInLetterOrNumber(m_text)) {
            const SourceRange between {start, start};
            append(u" ", &between, start);
        }
        const qsizetype first = qsizetype(m_sources.size()) + 1;
        const SourceRange word {start, end};
        append(span.pinyin, &word, start);
        m_pieces.push_back({first, qsizetype(m_sources.size()) + 1});
        if (span.kind == ReadingSpan::Kind::Latin
            && !isAddress(source.sliced(start, end - start))) {
            for (const Passage &w : englishWordsOf(span.pinyin))
                m_english.push_back({first + w.first, first + w.last});
        }
        cursor = end;
    }
    append(source.sliced(cursor), nullptr, cursor);
    mergeEnglishPhrases();
}

void SpeakableText::mergeEnglishPhrases()
{
    if (m_english.empty())
        return;
    const QList<uint> codePoints = m_text.toUcs4();
    std::vector<Passage> merged {m_english.front()};
    for (size_t i = 1; i < m_english.size(); ++i) {
        if (joinsEnglish(codePoints, merged.back().last - 1, m_english[i].first - 1))
            merged.back().last = m_english[i].last;
        else
            merged.push_back(m_english[i]);
    }
    // A letter on its own (A股, X光) is a letter's name, as in an abbreviation: the Mandarin
    // voice says it as a Chinese reader does. Among English words ("I love you") it is English.
    std::erase_if(merged, [&](const Passage &p) {
        return p.last - p.first == 1 && QChar::isLetter(char32_t(codePoints[p.first - 1]));
    });
    m_english = std::move(merged);
}

qsizetype SpeakableText::spanAt(qsizetype position) const
{
    const auto it =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                         [](qsizetype p, const Piece &piece) { return p < piece.first; });
    if (it == m_pieces.begin())
        return -1;
    const auto &piece = *(it - 1);
    return position < piece.last ? qsizetype(it - 1 - m_pieces.begin()) : -1;
}

qsizetype SpeakableText::positionOf(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_pieces.size()) ? m_pieces[size_t(index)].first : -1;
}

qsizetype SpeakableText::endPositionOf(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_pieces.size()) ? m_pieces[size_t(index)].last : -1;
}

} // namespace mandarin
