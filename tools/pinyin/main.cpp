// Prints, for each line of standard input, the front end's spans as a JSON
// list of [start, end, "reading"]: UTF-16 offsets into that line and what
// the program hands the voice for them, with the listener's dictionary in force as when
// reading (--no-user-dictionary: the front end's own).
#include "DictionaryFile.h"
#include "PinyinIndex.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool ownReadings = false;
    for (const QString &argument : app.arguments().sliced(1)) {
        if (argument == u"--no-user-dictionary") {
            ownReadings = true;
        } else if (argument == u"--help" || argument == u"-h") {
            std::printf("usage: tingshu-pinyin [--no-user-dictionary] < text\n");
            return 0;
        } else {
            std::fprintf(stderr, "tingshu-pinyin: unknown argument %s\n", qPrintable(argument));
            return 2;
        }
    }
    const mandarin::PinyinIndex &index = mandarin::PinyinIndex::shared();
    if (!index.isLoaded()) {
        std::fprintf(stderr, "tingshu-pinyin: %s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    mandarin::DictionaryFile &file = mandarin::DictionaryFile::shared();
    if (ownReadings)
        file.setPath({});
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
        QJsonArray spans;
        for (const mandarin::ReadingSpan &span : file.current().transcribe(transcriber, text))
            spans.append(QJsonArray {qint64(span.start), qint64(span.end), span.pinyin});
        const QByteArray json = QJsonDocument(spans).toJson(QJsonDocument::Compact);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
