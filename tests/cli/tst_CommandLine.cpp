// The command line's arguments.
#include "CommandLine.h"

#include <QtTest>

using cli::CommandLine;

Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
};

void tst_CommandLine::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    // For Export: "input output chapters format voice rate volume cover"; else the error's start.
    QTest::addColumn<QString>("expected");

    using A = CommandLine::Action;
    QTest::newRow("a file to open") << QStringList {u"书.txt"_qs} << A::Window << "";
    QTest::newRow("nothing") << QStringList() << A::Window << "";
    QTest::newRow("help wins") << QStringList {u"--export"_qs, u"--help"_qs} << A::Help << "";
    QTest::newRow("version") << QStringList {u"--version"_qs} << A::Version << "";
    QTest::newRow("everything") << QStringList {u"--export"_qs, u"书.epub"_qs,    u"-o"_qs,
                                                u"书"_qs,       u"--chapters"_qs, u"--format"_qs,
                                                u"OPUS"_qs,     u"--voice"_qs,    u"cmn"_qs,
                                                u"--rate"_qs,   u"-3"_qs,         u"--volume"_qs,
                                                u"100"_qs,      u"--cover"_qs,    u"c.png"_qs}
                                << A::Export << "书.epub 书 1 opus cmn -3 100 c.png";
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
    QTest::newRow("two inputs") << QStringList {u"--export"_qs, u"a"_qs, u"b"_qs, u"-o"_qs, u"c"_qs}
                                << A::Invalid << "多余的参数“b”";
}

void tst_CommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, expected);

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action(), action);
    if (action == CommandLine::Action::Invalid)
        QVERIFY2(line.error().startsWith(expected), qPrintable(line.error()));
    if (action != CommandLine::Action::Export)
        return;
    const cli::ExportOptions &o = line.options();
    const auto orDash = [](const auto &value) {
        return value ? QString::number(*value) : u"-"_qs;
    };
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

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
