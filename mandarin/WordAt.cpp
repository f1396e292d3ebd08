#include "WordAt.h"

#include <algorithm>

namespace mandarin {

namespace {

// How much of the text either side of the position decides its word: the
// words the segmenter joins are far shorter, and a sentence end nearer.
constexpr qsizetype kContext = 48;

bool endsSentence(QChar c)
{
    return c == u'。' || c == u'！' || c == u'？' || c == u'\n' || c == u'\r'
        || c == QChar::ParagraphSeparator;
}

} // namespace

std::optional<std::pair<qsizetype, qsizetype>> wordAt(const Transcriber &transcriber,
                                                      QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return std::nullopt;
    // From the sentence end before the position to the one after, within the context.
    qsizetype from = std::max<qsizetype>(0, position - kContext);
    for (qsizetype i = position; i > from; --i) {
        if (endsSentence(text.at(i - 1))) {
            from = i;
            break;
        }
    }
    qsizetype to = std::min<qsizetype>(text.size(), position + kContext);
    for (qsizetype i = position; i < to; ++i) {
        if (endsSentence(text.at(i))) {
            to = i + 1;
            break;
        }
    }
    // Never cut a surrogate pair at the edges.
    if (from > 0 && text.at(from).isLowSurrogate())
        --from;
    if (to < text.size() && text.at(to).isLowSurrogate())
        ++to;
    const ReadingSpans spans = transcriber.transcribe(text.sliced(from, to - from));
    for (const ReadingSpan &span : spans) {
        if (span.start <= position - from && position - from < span.end)
            return std::make_pair(from + span.start, from + span.end);
    }
    return std::nullopt;
}

} // namespace mandarin
