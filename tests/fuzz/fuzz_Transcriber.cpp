// libFuzzer target: the Mandarin front end on any text, and the string the
// voice is given for it. A word event maps back through these spans into the
// user's text, so a span out of place would select the wrong words or read
// past the text's end. Aborts on the first broken promise.
#include "FuzzCheck.h"
#include "PinyinIndex.h"
#include "SpeakableText.h"
#include "Transcriber.h"

#include <cstdio>
#include <cstdlib>

using fuzz::check;

namespace {

const mandarin::PinyinIndex &index()
{
    static const mandarin::PinyinIndex *loaded = [] {
        auto *index = new mandarin::PinyinIndex;
        if (!index->load(QStringLiteral(TINGSHU_FUZZ_PINYIN_INDEX))) {
            std::fprintf(stderr, "no reading index: %s\n", qPrintable(index->errorString()));
            std::abort();
        }
        return index;
    }();
    return *loaded;
}

qsizetype codePoints(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

// Any bytes are read as UTF-8, what files give; after a first byte 0x01, as
// raw UTF-16 units instead, which can hold lone surrogates.
QString textOf(const uint8_t *data, size_t size)
{
    if (size == 0 || data[0] != 0x01)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text(qsizetype((size - 1) / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    const mandarin::Transcriber transcriber(index());
    const mandarin::ReadingSpans spans = transcriber.transcribe(text);
    check(transcriber.transcribe(text) == spans, "the same text, the same readings");

    qsizetype after = 0;
    for (const mandarin::ReadingSpan &span : spans) {
        check(span.start >= after && span.start < span.end && span.end <= text.size(),
              "spans: inside the text, in order, apart, none empty");
        after = span.end;
        check(!span.start || !text[span.start].isLowSurrogate()
                  || !text[span.start - 1].isHighSurrogate(),
              "spans: never start inside a surrogate pair");
        check(span.end == text.size() || !text[span.end].isLowSurrogate()
                  || !text[span.end - 1].isHighSurrogate(),
              "spans: never end inside a surrogate pair");
        if (span.kind == mandarin::ReadingSpan::Kind::Han) {
            const QStringView word = QStringView(text).sliced(span.start, span.end - span.start);
            check(span.pinyin.split(u' ').size() == codePoints(word),
                  "hanzi: one syllable a character");
        }
    }

    // Saying the tones in a row changes a tone digit, never a span or a length.
    const mandarin::ReadingSpans said = transcriber.spoken(text);
    check(said.size() == spans.size(), "spoken: the same spans");
    for (qsizetype i = 0; i < spans.size() && i < said.size(); ++i)
        check(said[i].start == spans[i].start && said[i].end == spans[i].end
                  && said[i].pinyin.size() == spans[i].pinyin.size(),
              "spoken: each span's reading as long as before");

    const mandarin::SpeakableText spoken(text, spans);
    const qsizetype length = codePoints(spoken.text());
    check(qsizetype(spoken.sourceRanges().size()) == length,
          "voice string: one source range a code point");
    for (const mandarin::SpeakableText::SourceRange &r : spoken.sourceRanges())
        check(r.start >= 0 && r.start <= r.end && r.end <= text.size(),
              "voice string: every code point maps into the text");
    for (qsizetype position = 0; position <= length + 1; ++position) {
        const qsizetype at = spoken.spanAt(position);
        check(at >= -1 && at < spans.size(), "voice string: a position maps to a span or none");
    }
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const qsizetype first = spoken.positionOf(i);
        const qsizetype last = spoken.endPositionOf(i);
        check(first >= 1 && first <= last && last <= length + 1,
              "voice string: a span's reading lies inside it");
        if (first < last)
            check(spoken.spanAt(first) == i, "voice string: a reading maps back to its own span");
    }
    return 0;
}
