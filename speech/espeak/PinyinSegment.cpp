#include "PinyinSegment.h"

#include "DictionaryFile.h"
#include "EspeakPhonemes.h"
#include "SpeakableText.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <string_view>

namespace speech {

namespace {

const mandarin::Transcriber &transcriber()
{
    static const mandarin::Transcriber shared = [] {
        const mandarin::PinyinIndex &index = mandarin::PinyinIndex::shared();
        // Without its index the front end hands the hanzi on as they are and the voice reads
        // them its own way: the text is still read, if less well.
        if (!index.isLoaded())
            qWarning("tingshu: %s", qPrintable(index.errorString()));
        return mandarin::Transcriber(index);
    }();
    return shared;
}

} // namespace

std::optional<SpeechError> readingIndexProblem(const mandarin::PinyinIndex &index)
{
    if (index.isLoaded())
        return std::nullopt;
    // What it means first: the status line that shows it is narrow, the path long.
    return SpeechError {ErrorReason::Degraded,
                        QCoreApplication::translate(
                            "speech", "读音可能不准，%1。汉字暂按 espeak-ng 自己的读音朗读。")
                            .arg(index.errorString())};
}

bool readsPinyin(const std::string &voice)
{
    return QString::fromStdString(voice).contains(u"cmn-latn-pinyin", Qt::CaseInsensitive);
}

TextSegment pinyinSegment(const QString &text, const TextSegment &source)
{
    // The listener's dictionary as its file is now: an edit counts from the next segment on.
    // An entry that starts in the segment and runs past its end takes the rest of it along.
    mandarin::UserDictionary::Pass pass = mandarin::DictionaryFile::shared().current().transcribe(
        transcriber(), text, source.start, source.end, mandarin::UserDictionary::Tones::Spoken);
    for (mandarin::ReadingSpan &span : pass.spans) {
        span.start -= source.start;
        span.end -= source.start;
    }
    TextSegment segment;
    segment.start = source.start;
    segment.end = int(pass.end);
    const QStringView words = QStringView(text).sliced(segment.start, segment.end - segment.start);
    spellAsPhonemes(words, pass.spans);
    const mandarin::SpeakableText spoken(words, pass.spans);
    const QList<uint> codePoints = spoken.text().toUcs4();
    const auto &ranges = spoken.sourceRanges();
    segment.text.reserve(size_t(codePoints.size()));
    segment.offsets.reserve(size_t(codePoints.size()) + 1);
    segment.ends.reserve(size_t(codePoints.size()));
    for (qsizetype i = 0; i < codePoints.size() && size_t(i) < ranges.size(); ++i) {
        char32_t c = codePoints[i];
        // As the plain segment does: NUL would end the engine's text, a lone surrogate is none.
        // A bracket of the text itself would open or close phonemes.
        const auto &range = ranges[size_t(i)];
        // (A character outside the BMP is two units and never one of those marks.)
        const bool itself =
            range.end - range.start == 1 && c <= 0xFFFF && words[range.start].unicode() == c;
        if (c == 0
            || (itself
                && std::u32string_view(U"[]/#@*+~\\%\u30FB").find(c) != std::u32string_view::npos))
            c = U' ';
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = U'\uFFFD';
        segment.text.push_back(wchar_t(c));
        segment.offsets.push_back(source.start + int(ranges[size_t(i)].start));
        segment.ends.push_back(source.start + int(ranges[size_t(i)].end));
    }
    segment.offsets.push_back(segment.end);
    const int count = int(segment.text.size());
    for (const mandarin::SpeakableText::Passage &p : spoken.englishPassages()) {
        // The front end counts from 1.
        const int first = std::clamp(int(p.first) - 1, 0, count);
        const int last = std::clamp(int(p.last) - 1, first, count);
        if (last > first)
            segment.english.push_back({first, last});
    }
    return segment;
}

} // namespace speech
