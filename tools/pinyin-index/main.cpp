// Compiles the reading index the Mandarin front end maps at run time, from the
// dictionaries Debian installs (Rime's Terra Pinyin table for readings,
// jieba's dictionary for word frequencies, OpenCC for traditional characters)
// and our own small tables. Run by the build; see mandarin/CMakeLists.txt.
#include "IndexCompiler.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compiles the Mandarin reading index from the installed dictionaries."));
    parser.addHelpOption();
    // name, what it is, its value's name
    const char *const options[][3] = {
        {"terra", "Terra Pinyin table (word, pinyin, weight).", "file"},
        {"jieba", "jieba dictionary (word, frequency, tag).", "file"},
        {"opencc", "OpenCC configuration for t2s.", "file"},
        {"tables", "Folder of our own reading tables.", "folder"},
        {"output", "The index file to write.", "file"},
    };
    for (const auto &o : options)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o[0]), QString::fromLatin1(o[1]),
                                            QString::fromLatin1(o[2])));
    parser.process(app);
    for (const auto &o : options) {
        if (!parser.isSet(QString::fromLatin1(o[0]))) {
            std::fprintf(stderr, "tingshu-pinyin-index: --%s is required\n", o[0]);
            return 2;
        }
    }
    auto value = [&](const char *name) {
        return parser.value(QString::fromLatin1(name));
    };

    IndexCompiler compiler;
    const bool ok = compiler.loadOpenCC(value("opencc")) && compiler.loadTerra(value("terra"))
        && compiler.loadJieba(value("jieba")) && compiler.loadTables(value("tables"))
        && compiler.write(value("output"));
    if (!ok) {
        std::fprintf(stderr, "tingshu-pinyin-index: %s\n", qPrintable(compiler.errorString()));
        return 1;
    }
    std::fprintf(stderr, "tingshu-pinyin-index: %s\n", qPrintable(compiler.summary()));
    return 0;
}
