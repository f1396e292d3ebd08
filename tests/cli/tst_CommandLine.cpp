// The command line's arguments, and a book cut into chapter tracks.
#include "ChapterTracks.h"
#include "CommandLine.h"

#include <QtTest>

using cli::CommandLine;

// Makes Action known to Qt's meta-type system, so that it can be a column type in the table and be
// read back by QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each test with the slot of the same name ending in _data and runs the test
    // once for every row that slot adds.
    void parses_data();
    void parses();
    void cutsChapters_data();
    void cutsChapters();
};

void tst_CommandLine::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    // For Export: "input output chapters format voice rate volume cover"; else the error's start.
    QTest::addColumn<QString>("expected");

    using A = CommandLine::Action;
    // The plain literal in the last column becomes a QString. For Window, Help and Version rows it
    // is never compared: parses() returns after the action.
    QTest::newRow("a file to open") << QStringList {u"书.txt"_qs} << A::Window << "";
    QTest::newRow("nothing") << QStringList() << A::Window << "";
    // --export has no input after it here, which alone is an error (see "no input"); --help is
    // honoured all the same.
    QTest::newRow("help wins") << QStringList {u"--export"_qs, u"--help"_qs} << A::Help << "";
    QTest::newRow("version") << QStringList {u"--version"_qs} << A::Version << "";
    // OPUS comes back as opus, so the format's case does not matter, and -3 after --rate is taken
    // as its value, not as an unknown option. Volume 100 is the top of its range and is accepted.
    QTest::newRow("everything") << QStringList {u"--export"_qs, u"书.epub"_qs,    u"-o"_qs,
                                                u"书"_qs,       u"--chapters"_qs, u"--format"_qs,
                                                u"OPUS"_qs,     u"--voice"_qs,    u"cmn"_qs,
                                                u"--rate"_qs,   u"-3"_qs,         u"--volume"_qs,
                                                u"100"_qs,      u"--cover"_qs,    u"c.png"_qs}
                                << A::Export << "书.epub 书 1 opus cmn -3 100 c.png";
    // The = form gives the same fields as two separate arguments. 10 is the fastest rate allowed;
    // the row with 11 below is refused.
    QTest::newRow("with =") << QStringList {u"--export=a.txt"_qs, u"--output=a.wav"_qs,
                                            u"--rate=10"_qs}
                            << A::Export << "a.txt a.wav 0 - - 10 - -";
    QTest::newRow("no output") << QStringList {u"--export"_qs, u"a.txt"_qs} << A::Invalid
                               << "要用 -o";
    QTest::newRow("no input") << QStringList {u"-o"_qs, u"a.mp3"_qs, u"--export"_qs} << A::Invalid
                              << "--export 后面";
    QTest::newRow("rate too fast")
        << QStringList {u"--export"_qs, u"a"_qs, u"-o"_qs, u"b"_qs, u"--rate"_qs, u"11"_qs}
        << A::Invalid << "--rate 要写 -10 到 10";
    QTest::newRow("volume not a number")
        << QStringList {u"--export"_qs, u"a"_qs, u"-o"_qs, u"b"_qs, u"--volume"_qs, u"loud"_qs}
        << A::Invalid << "--volume 要写 0 到 100";
    QTest::newRow("unknown format")
        << QStringList {u"--export"_qs, u"a"_qs, u"-o"_qs, u"b"_qs, u"--format"_qs, u"aac"_qs}
        << A::Invalid << "不认识的格式“aac”";
    QTest::newRow("unknown option")
        << QStringList {u"--export"_qs, u"a"_qs, u"-o"_qs, u"b"_qs, u"--fast"_qs} << A::Invalid
        << "不认识的选项“--fast”";
    // b is the extra one because a already took the place of the input, though -o comes only
    // later.
    QTest::newRow("two inputs") << QStringList {u"--export"_qs, u"a"_qs, u"b"_qs, u"-o"_qs, u"c"_qs}
                                << A::Invalid << "多余的参数“b”";
}

// Every row checks the action; Invalid rows then check the error, and Export rows go on to compare
// all the options as one line of text.
void tst_CommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, expected);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), action);
    // Only the start is compared, so the message may go on after it. The full text is printed on
    // failure.
    if (action == CommandLine::Action::Invalid)
        QVERIFY2(line.error().startsWith(expected), qPrintable(line.error()));
    if (action != CommandLine::Action::Export)
        return;
    const cli::ExportOptions &o = line.options();
    // Tests whether a value was given, not the number itself: a rate of 0 would show as 0, and
    // only a missing one as -.
    const auto orDash = [](const auto &value) {
        return value ? QString::number(*value) : u"-"_qs;
    };
    // Options left out show as -, which keeps eight words in a fixed order. The values are joined
    // by spaces, so the paths in the rows contain none.
    const QString got =
        QStringList {o.input,
                     o.output,
                     QString::number(o.chapters),
                     o.format ? audiofile::audioFormatExtension(*o.format) : u"-"_qs,
                     o.voice.isEmpty() ? u"-"_qs : o.voice,
                     orDash(o.rate),
                     orDash(o.volume),
                     o.cover.isEmpty() ? u"-"_qs : o.cover}
            .join(u' ');
    QCOMPARE(got, expected);
}

void tst_CommandLine::cutsChapters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("tracks"); // "file name|text"

    const QString text = u"序文\r\n第一章 风起\r\n风。\r\n第二章 云/涌\r\n云。\r\n"_qs;
    // Offsets count UTF-16 units, with \r\n as two: the first chapter starts at 4 and the second
    // at 16. The tracks are therefore 0 to 4, 4 to 16 and 16 to the end.
    const int first = int(text.indexOf(u"第一章"));
    const int second = int(text.indexOf(u"第二章"));
    QTest::newRow("text before the first chapter is 000")
        << text << QList<int> {first, second} << QStringList {u"第一章 风起"_qs, u"第二章 云/涌"_qs}
        << QStringList {u"000 书名.mp3|序文\r\n"_qs,
                        u"001 第一章 风起.mp3|第一章 风起\r\n风。\r\n"_qs,
                        u"002 第二章 云／涌.mp3|第二章 云/涌\r\n云。\r\n"_qs};
    // Space, \r\n, ideographic space, \r\n make six units, hence offset 6. The blank text is
    // dropped, not put into the first track.
    QTest::newRow("only white space before it: no 000")
        << u" \r\n　\r\n第一章\r\n风。"_qs << QList<int> {6} << QStringList {u"第一章"_qs}
        << QStringList {u"001 第一章.mp3|第一章\r\n风。"_qs};
    // Two entries of a table of contents at one place: the first has no text.
    QTest::newRow("a chapter without text of its own")
        << u"第一部\r\n第一章\r\n风。\r\n"_qs << QList<int> {0, 0, 5}
        << QStringList {u"卷"_qs, u"第一部"_qs, u"第一章"_qs}
        << QStringList {u"001 第一部.mp3|第一部\r\n"_qs, u"002 第一章.mp3|第一章\r\n风。\r\n"_qs};
    // The single track is numbered 001, not 000, which is kept for text before a first chapter.
    QTest::newRow("no chapters: one track named after the book")
        << u"风。"_qs << QList<int>() << QStringList() << QStringList {u"001 书名.mp3|风。"_qs};
    // Each refused character becomes its full-width form in the file name only; the track's text
    // keeps what the book has.
    QTest::newRow("characters a memory card refuses")
        << u"甲\r\n"_qs << QList<int> {0} << QStringList {u"问:答?\\\"*<>|"_qs}
        << QStringList {u"001 问：答？＼＂＊＜＞｜.mp3|甲\r\n"_qs};
    // The leading tab is dropped and the line break becomes one space. "第一章 " takes 4 characters,
    // so kMaxTitleLength - 4 of the long run are left.
    QTest::newRow("control characters and a long title")
        << u"甲\r\n"_qs << QList<int> {0} << QStringList {u"\t第一章\n"_qs + QString(100, u'长')}
        << QStringList {u"001 第一章 "_qs + QString(cli::kMaxTitleLength - 4, u'长')
                        + u".mp3|甲\r\n"_qs};
}

void tst_CommandLine::cutsChapters()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, offsets);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, tracks);

    QList<chapters::Chapter> list;
    // Offsets and titles run in parallel: a row needs as many of one as of the other.
    for (qsizetype i = 0; i < offsets.size(); ++i)
        list << chapters::Chapter {offsets.at(i), titles.at(i)};
    QStringList got;
    for (const cli::Track &track : cli::chapterTracks(text, list, u"书名"_qs, u"mp3"_qs))
        got << track.fileName + u'|' + track.text;
    // Comparing whole lists checks the number of tracks and their order as well as their content.
    QCOMPARE(got, tracks);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
