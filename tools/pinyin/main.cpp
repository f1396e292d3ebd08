// Prints, for each line of standard input, the front end's spans as a JSON
// list of [start, end, "reading"]: UTF-16 offsets into that line and the
// reading of each word (with --spoken, the tones as they are said in a row,
// the third tones changed). With --voice-text it prints instead, for each line,
// exactly the string the program hands the Mandarin voice for it, its
// segments one after another; with --count only the number of spans of all
// lines, once the input ends (what the front end costs as a whole process).
// The listener's dictionary is in force as when reading; --no-user-dictionary
// leaves it out, for the front end's own readings.
#include "DictionaryFile.h"
#include "PinyinIndex.h"
#include "PinyinSegment.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

QString voiceText(const QString &line)
{
    QString out;
    for (int from = 0; from < line.size();) {
        const speech::TextSegment plain =
            speech::TextSegmenter::segmentAt(line, from, speech::kPinyinMaxCodePoints);
        if (plain.isEmpty())
            break;
        const speech::TextSegment said = speech::pinyinSegment(line, plain);
        for (const wchar_t c : said.text)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        // An entry of the dictionary may have taken the segment on past its cut.
        from = std::max(said.end, from + 1);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool voice = false;
    bool spoken = false;
    bool count = false;
    bool ownReadings = false;
    for (const QString &argument : app.arguments().sliced(1)) {
        if (argument == u"--voice-text") {
            voice = true;
        } else if (argument == u"--spoken") {
            spoken = true;
        } else if (argument == u"--count") {
            count = true;
        } else if (argument == u"--no-user-dictionary") {
            ownReadings = true;
        } else if (argument == u"--help" || argument == u"-h") {
            std::printf("usage: tingshu-pinyin [--spoken | --voice-text | --count] "
                        "[--no-user-dictionary] < text\n");
            return 0;
        } else {
            std::fprintf(stderr, "tingshu-pinyin: unknown argument %s\n", qPrintable(argument));
            return 2;
        }
    }
    long long total = 0;
    const mandarin::PinyinIndex &index = mandarin::PinyinIndex::shared();
    if (!index.isLoaded()) {
        std::fprintf(stderr, "tingshu-pinyin: %s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    mandarin::DictionaryFile &file = mandarin::DictionaryFile::shared();
    if (ownReadings)
        file.setPath({});
    const auto tones = spoken ? mandarin::UserDictionary::Tones::Spoken
                              : mandarin::UserDictionary::Tones::Dictionary;
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
        if (count) {
            total += file.current().transcribe(transcriber, text).size();
            continue;
        }
        if (voice) {
            const QByteArray said = voiceText(text).toUtf8();
            std::fwrite(said.constData(), 1, size_t(said.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            continue;
        }
        QJsonArray spans;
        for (const mandarin::ReadingSpan &span :
             file.current().transcribe(transcriber, text, tones))
            spans.append(QJsonArray {qint64(span.start), qint64(span.end), span.pinyin});
        const QByteArray json = QJsonDocument(spans).toJson(QJsonDocument::Compact);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (count)
        std::printf("%lld\n", total);
    return 0;
}
