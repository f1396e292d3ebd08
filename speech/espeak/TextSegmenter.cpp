#include "TextSegmenter.h"

static_assert(sizeof(wchar_t) == 4, "the engine reads wide characters as UTF-32");

namespace speech {

namespace {

enum class Break { None, Space, Clause, Sentence };

Break breakAfter(char32_t c)
{
    switch (c) {
    case U'\n':
    case U'。':
    case U'！':
    case U'？':
    case U'；':
    case U'…':
    case U'.':
    case U'!':
    case U'?':
    case U';':
        return Break::Sentence;
    case U'，':
    case U'、':
    case U'：':
    case U',':
    case U':':
        return Break::Clause;
    case U' ':
    case U'\t':
    case U'\u3000':
        return Break::Space;
    default:
        return Break::None;
    }
}

// The code point at UTF-16 offset i and its width in units; a lone surrogate counts as one
// unit and is read as U+FFFD, NUL as a space (the engine would stop at it).
char32_t codePointAt(const QString &text, int i, int &units)
{
    const char16_t c = text.at(i).unicode();
    units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size()
        && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
    }
    if (QChar::isSurrogate(c))
        return U'\uFFFD';
    if (c == 0)
        return U' ';
    return c;
}

bool isPictograph(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) // emoji, flags' letters, skin tones, pictographs
        || (c >= 0x2600 && c <= 0x27BF) // miscellaneous symbols, dingbats
        || (c >= 0x2B00 && c <= 0x2BFF) // arrows and stars drawn as emoji
        || c == 0x200D || c == 0x200C // joiners
        || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) // variation selectors
        || (c >= 0xE0000 && c <= 0xE007F) // tags of subdivision flags
        || c == 0x20E3; // the keycap
}

} // namespace

void blankUnspeakable(std::wstring &text)
{
    bool afterLetter = false; // a combining mark here belongs to what came before
    for (wchar_t &w : text) {
        const auto c = char32_t(w);
        const QChar::Category category = QChar::category(c);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
        if (isPictograph(c) || (mark && !afterLetter)) {
            w = L' ';
            afterLetter = false;
            continue;
        }
        afterLetter = mark || QChar::isLetterOrNumber(c);
    }
}

std::optional<WordRange> TextSegment::wordRange(int position, int length) const
{
    const int count = int(text.size());
    if (position < 1 || position > count || length < 1)
        return std::nullopt;
    const int first = position - 1;
    const int last = std::min(count, first + length);
    int wordEnd = offsets[last];
    if (!ends.empty()) {
        // Pinyin: the whole words the reported code points stand for.
        wordEnd = offsets[first];
        for (int i = first; i < last; ++i)
            wordEnd = std::max(wordEnd, ends[size_t(i)]);
        if (wordEnd <= offsets[first])
            return std::nullopt;
    }
    return WordRange {offsets[first], wordEnd - offsets[first]};
}

TextSegment TextSegmenter::segmentAt(const QString &text, int from, int maxCodePoints)
{
    TextSegment segment;
    from = std::max(0, from);
    segment.start = segment.end = from;
    if (from >= text.size())
        return segment;

    // Scan up to the cap, remembering the best place to cut (as a code-point count).
    size_t cut[4] = {0, 0, 0, 0};
    int i = from;
    while (i < text.size() && int(segment.text.size()) < maxCodePoints) {
        int units = 0;
        const char32_t c = codePointAt(text, i, units);
        segment.offsets.push_back(i);
        segment.text.push_back(wchar_t(c));
        i += units;
        const bool crBeforeLf = c == U'\r' && i < text.size() && text.at(i) == u'\n';
        if (!crBeforeLf)
            cut[size_t(breakAfter(c))] = segment.text.size();
    }
    size_t keep = segment.text.size();
    if (i < text.size()) {
        for (Break b : {Break::Sentence, Break::Clause, Break::Space}) {
            if (cut[size_t(b)] > 0) {
                keep = cut[size_t(b)];
                break;
            }
        }
        // Never leave a CR LF pair split across two segments at a hard cut.
        if (keep == segment.text.size() && keep > 1 && segment.text[keep - 1] == L'\r'
            && text.at(i) == u'\n')
            --keep;
    }
    // The cut falls at a scanned code point, whose offset is where the segment ends.
    segment.end = keep < segment.offsets.size() ? segment.offsets[keep] : i;
    segment.text.resize(keep);
    segment.offsets.resize(keep);
    segment.offsets.push_back(segment.end);
    return segment;
}

} // namespace speech
