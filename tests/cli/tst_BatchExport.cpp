// `tingshu --export` run as the user runs it: a process without a display,
// with the real espeak-ng, on small texts.
#include "EpubFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace testsupport;

namespace {

// Stands in the files that an export might replace. The tests compare against it afterwards to see
// that the older file survived.
const QByteArray kOldBytes = "an older file, not ours to touch";

// TINGSHU_BUILD must name the build folder. initTestCase checks the resulting path before the
// other tests run.
QString program()
{
    return qEnvironmentVariable("TINGSHU_BUILD") + u"/tingshu"_qs;
}

// No display of any kind and no sound server: what a server has.
QProcessEnvironment headless()
{
    // Starts from the caller's environment so that PATH and the rest still work, then takes away
    // what would lead to a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // Removing the variable would not be enough, as a client would then look for the default
    // server. A socket path that does not exist makes the connection fail.
    env.insert(u"PULSE_SERVER"_qs, u"unix:/nonexistent"_qs);
    env.insert(u"TINGSHU_EXPORT_WORKERS"_qs, u"2"_qs);
    return env;
}

// The container format ffprobe finds in the file, as it names it, and whether
// it finds sound of some length there.
QString probedFormat(const QString &path)
{
    // Failures come back as text in angle brackets, which can't equal a format name, so the
    // caller's QCOMPARE fails and prints the reason.
    QProcess probe;
    // csv=p=0 leaves out the section name, so the output is one line such as "mp3,3.2": the
    // format, then the seconds.
    probe.start(u"ffprobe"_qs,
                {u"-v"_qs, u"error"_qs, u"-show_entries"_qs, u"format=format_name,duration"_qs,
                 u"-of"_qs, u"csv=p=0"_qs, path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return u"<not read: "_qs + QString::fromLocal8Bit(probe.readAllStandardError()) + u'>';
    const QStringList fields =
        QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split(u',');
    // A duration that is not a number, such as N/A, converts to 0 and is reported here too.
    if (fields.size() != 2 || fields.at(1).toDouble() < 0.5)
        return u"<too short: "_qs + fields.join(u',') + u'>';
    return fields.at(0);
}

QString formatNameOf(const QString &extension)
{
    // Opus sound is stored in an Ogg container, and ffprobe names the container. The other
    // extensions used here are their own format names.
    return extension == u"opus" ? u"ogg"_qs : extension;
}

// Every entry of the folder, hidden ones too, with the bytes of each file.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    // The first four bytes of a file are kept, which tells kOldBytes ("an o") from the header of a
    // sound file. QMap sorts by name, so keys() comes out in name order whatever order the folder
    // gives.
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        out.insert(name, readFile(dir.filePath(name)).left(4));
    return out;
}

} // namespace

// Each test that exports calls freshFolder() first, then starts the program inside that folder and
// looks at the exit code, the messages and the files left behind. No case sees the output of
// another.
class tst_BatchExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exports_data();
    void exports();
    void failsWithoutTouchingOtherFiles_data();
    void failsWithoutTouchingOtherFiles();
    void interruptedLeavesNothing_data();
    void interruptedLeavesNothing();
    void progress_data();
    void progress();
    void helpDescribesTheCommand();

private:
    // An exitCode of -1 means that the program did not start, did not finish in time or died from
    // a signal; err then begins with the reason. No row expects -1.
    struct Run
    {
        int exitCode = -1;
        QString err;
        QString out;
    };
    // Runs the program in the working folder, or a shell line that names it "$@".
    Run run(const QStringList &arguments, const QString &wrapper = QString());
    // Needs freshFolder() to have run, since m_work is null until then.
    QString file(const QString &name) const { return m_work->filePath(name); }
    // A working folder of its own for each case, holding the texts.
    void freshFolder();

    // Replaced for each case; destroying the old QTemporaryDir deletes its folder and all that the
    // last case wrote.
    std::unique_ptr<QTemporaryDir> m_work;
};

void tst_BatchExport::freshFolder()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Starts with a heading, so --chapters gives two files, 001 and 002.
    writeFile(file(u"短文.txt"_qs),
              "第一章 风起\r\n山风吹过竹林。\r\n第二章 云涌\r\n云从东边来。\r\n");
    // The two lines before 第一章 are what the export is expected to write as 000.
    writeFile(file(u"有前言.txt"_qs),
              "竹林\r\n写在前面。\r\n\r\n第一章 风起\r\n山风吹过竹林。\r\n第二章 "
              "云涌\r\n云从东边来。\r\n");
    // Headings the scanner would not take for chapters: the names come from the table of contents.
    QList<ZipEntry> book = twoChapterBook();
    // Positions 4 and 5 rely on the order of entries in twoChapterBook(). The pages say just 风起
    // and 云涌, while exports() expects 第一章 风起 and 第二章 云涌 in the file names.
    book[4].bytes = xhtml("<h1>风起</h1><p>山风吹过竹林。</p>");
    book[5].bytes = xhtml("<h1>云涌</h1><p>云从东边来。</p>");
    writeFile(file(u"书.epub"_qs), zipOf(book));
    // Keeps entries 0 to 4 and so drops the page at position 5, which the damaged book case
    // expects to be reported as 书中缺少.
    writeFile(file(u"坏书.epub"_qs), zipOf(twoChapterBook().mid(0, 5)));
    // A short first chapter, a long second one.
    writeFile(file(u"长文.txt"_qs),
              "第一章 风起\r\n山风。\r\n第二章 云涌\r\n"
                  + QByteArray("云从东边来，雨从西边来。").repeated(40) + "\r\n");
}

// Blocks until the program ends, so a test that must act on it while it runs starts its own
// QProcess.
tst_BatchExport::Run tst_BatchExport::run(const QStringList &arguments, const QString &wrapper)
{
    QProcess process;
    process.setProcessEnvironment(headless());
    // Lets the rows use bare names such as 短文.txt and a.mp3, and resolves them inside the case's
    // own folder.
    process.setWorkingDirectory(m_work->path());
    // With a wrapper, the words after the shell line become $0 and then "$@": the extra "sh" fills
    // $0, so "$@" begins with the program and goes on with its arguments.
    if (wrapper.isEmpty()) {
        process.start(program(), arguments);
    } else {
        // A shell line around the program, which it names as "$@".
        process.start(u"sh"_qs, QStringList {u"-c"_qs, wrapper, u"sh"_qs, program()} + arguments);
    }
    // Output is read into buffers during the wait, so a program that writes a lot does not block
    // on a full pipe.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit)
        return {
            -1, process.errorString() + QString::fromLocal8Bit(process.readAllStandardError()), {}};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

void tst_BatchExport::initTestCase()
{
    // When this fails, Qt Test skips the other tests, which gives one clear message instead of a
    // failure in every row.
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
}

void tst_BatchExport::exports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output"); // the file, or the folder with --chapters
    QTest::addColumn<QStringList>("files"); // what the folder holds afterwards, "name.ext"

    QTest::newRow("mp3 by its extension")
        << QStringList {u"--export"_qs, u"短文.txt"_qs, u"-o"_qs, u"a.mp3"_qs} << "a.mp3"
        << QStringList {u"a.mp3"_qs};
    // The name and the option disagree on purpose: b.wav must hold WAV although mp3 is asked for.
    QTest::newRow("the extension before --format")
        << QStringList {u"--export"_qs, u"短文.txt"_qs, u"-o"_qs,
                        u"b.wav"_qs,    u"--format"_qs, u"mp3"_qs}
        << "b.wav" << QStringList {u"b.wav"_qs};
    // Mixes --option=value with --option value, so both spellings are covered. The file is written
    // as plain "c"; the ".flac" in the last column just tells exports() which format to expect.
    QTest::newRow("--format for a name without one")
        << QStringList {u"--export=短文.txt"_qs, u"-o"_qs,     u"c"_qs,
                        u"--format=flac"_qs,     u"--rate"_qs, u"5"_qs,
                        u"--volume"_qs,          u"80"_qs,     u"--voice"_qs,
                        u"cmn-latn-pinyin"_qs}
        << "c" << QStringList {u"c.flac"_qs};
    QTest::newRow("chapters into a new folder, mp3")
        << QStringList {u"--export"_qs, u"短文.txt"_qs, u"-o"_qs, u"d"_qs, u"--chapters"_qs} << "d"
        << QStringList {u"001 第一章 风起.mp3"_qs, u"002 第二章 云涌.mp3"_qs};
    QTest::newRow("the text before the first chapter is 000")
        << QStringList {u"--export"_qs,   u"有前言.txt"_qs, u"-o"_qs,  u"e"_qs,
                        u"--chapters"_qs, u"--format"_qs,   u"opus"_qs}
        << "e"
        << QStringList {u"000 有前言.opus"_qs, u"001 第一章 风起.opus"_qs,
                        u"002 第二章 云涌.opus"_qs};
    // With --chapters, f.ogg is the name of a folder, and its extension still chooses the format
    // of the files in it.
    QTest::newRow("a book's chapters from its table of contents")
        << QStringList {u"--export"_qs, u"书.epub"_qs, u"-o"_qs, u"f.ogg"_qs, u"--chapters"_qs}
        << "f.ogg" << QStringList {u"001 第一章 风起.ogg"_qs, u"002 第二章 云涌.ogg"_qs};
}

void tst_BatchExport::exports()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    freshFolder();

    const Run result = run(arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.err.contains(u"已写好"), qPrintable(result.err));
    // Decides how the columns are read: with --chapters, output is a folder and files are the
    // names in it; without, output is the file itself.
    const bool folder = arguments.contains(u"--chapters"_qs);
    const QString where = folder ? file(output) : m_work->path();
    for (const QString &name : files) {
        // For a single file the path comes from output and just the suffix from name: "c" is
        // probed and must be flac, from "c.flac".
        const QString path = QDir(where).filePath(folder ? name : output);
        QCOMPARE(probedFormat(path), formatNameOf(QFileInfo(name).suffix()));
    }
    // The whole listing has to match, hidden entries included, so a leftover temporary file fails
    // the test. The lists in the rows must be in name order. A single file lies among the input
    // texts, so no such comparison is made for it.
    if (folder)
        QCOMPARE(contentsOf(where).keys(), files);
}

void tst_BatchExport::failsWithoutTouchingOtherFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("wrapper"); // a shell line the program runs in
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on stderr, beside the file's name
    QTest::addColumn<QString>("named");

    // Added to most rows, so that a run which wrongly went ahead would write into the folder that
    // holds the older files.
    const QStringList toFolder = {u"-o"_qs, u"out"_qs, u"--chapters"_qs};
    // The exit code is 1 when a file can't be read or written and 2 when an option is wrong.
    QTest::newRow("no such input") << (QStringList {u"--export"_qs, u"没有.txt"_qs} + toFolder)
                                   << QString() << 1 << "无法打开文件"
                                   << "没有.txt";
    QTest::newRow("damaged book") << (QStringList {u"--export"_qs, u"坏书.epub"_qs} + toFolder)
                                  << QString() << 1 << "书中缺少"
                                  << "坏书.epub";
    QTest::newRow("unknown voice")
        << (QStringList {u"--export"_qs, u"短文.txt"_qs, u"--voice"_qs, u"nobody"_qs} + toFolder)
        << QString() << 2 << "没有这个语音"
        << "nobody";
    // 11 is the first whole number past the range, and the message must also point to --help.
    QTest::newRow("rate out of range")
        << (QStringList {u"--export"_qs, u"短文.txt"_qs, u"--rate"_qs, u"11"_qs} + toFolder)
        << QString() << 2 << "-10 到 10"
        << "--help";
    QTest::newRow("unknown option")
        << (QStringList {u"--export"_qs, u"短文.txt"_qs, u"--fast"_qs} + toFolder) << QString() << 2
        << "不认识的选项"
        << "--fast";
    // The "./" makes the two names differ as text, so comparing the strings alone would not notice
    // that they are one file.
    QTest::newRow("output is the input")
        << QStringList {u"--export"_qs, u"短文.txt"_qs, u"-o"_qs, u"./短文.txt"_qs} << QString()
        << 1 << "不能是要转换的文件本身"
        << "短文.txt";
    // The empty text is found in any output, so this row rests on the exit code and the file name.
    // The missing folder must not be created either, which the listing of the working folder
    // shows.
    QTest::newRow("no such folder for the file")
        << QStringList {u"--export"_qs, u"短文.txt"_qs, u"-o"_qs, u"nowhere/a.mp3"_qs} << QString()
        << 1 << ""
        << "nowhere/a.mp3";
    // The disk fills while the second chapter is written: the first, complete,
    // goes too, and the older file of its name stays as it was.
    QTest::newRow("disk full in the second chapter")
        << (QStringList {u"--export"_qs, u"长文.txt"_qs, u"--format"_qs, u"wav"_qs} + toFolder)
        << u"trap '' XFSZ; exec prlimit --fsize=1000000 \"$@\""_qs << 1 << ""
        << "002 第二章";
}

void tst_BatchExport::failsWithoutTouchingOtherFiles()
{
    QFETCH(QStringList, arguments);
    // Empty except in the disk-full row. There trap '' makes the program ignore SIGXFSZ, so a
    // write past the limit returns an error instead of killing it, and exec puts the program in
    // the shell's place, so the exit code is its own.
    QFETCH(QString, wrapper);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QFETCH(QString, named);
    freshFolder();
    QVERIFY(QDir().mkpath(file(u"out"_qs)));
    // This is the name that the first chapter of 长文.txt gets as WAV, so the disk-full row would
    // replace this very file. 其他.mp3 has a name that no chapter gets.
    writeFile(file(u"out/001 第一章 风起.wav"_qs), kOldBytes);
    writeFile(file(u"out/其他.mp3"_qs), kOldBytes);
    const QMap<QString, QByteArray> before = contentsOf(file(u"out"_qs));
    // Taken after the older files are in place and before the run; it covers the input texts and
    // anything written beside the out folder.
    const QMap<QString, QByteArray> top = contentsOf(m_work->path());

    const Run result = run(arguments, wrapper);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(says), qPrintable(result.err));
    QVERIFY2(result.err.contains(named), qPrintable(result.err));
    QCOMPARE(contentsOf(file(u"out"_qs)), before);
    // contentsOf() holds just the start of each file, so the older one is also compared in full.
    QCOMPARE(readFile(file(u"out/001 第一章 风起.wav"_qs)), kOldBytes);
    QCOMPARE(contentsOf(m_work->path()), top);
}

void tst_BatchExport::interruptedLeavesNothing_data()
{
    QTest::addColumn<bool>("chapters");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C, one file replacing an older one") << false << int(SIGINT);
    QTest::newRow("Ctrl+C, chapters") << true << int(SIGINT);
    // As a shell loop's timeout(1) or a system shutting down ends it.
    QTest::newRow("SIGTERM, chapters") << true << int(SIGTERM);
}

// Ctrl+C (or SIGTERM) while a long text renders: the export ends at once, removes what it
// wrote, and leaves the older file it was to replace as it was.
void tst_BatchExport::interruptedLeavesNothing()
{
    QFETCH(bool, chapters);
    QFETCH(int, signalNumber);
    freshFolder();
    const QString out = file(u"interrupted"_qs);
    QVERIFY(QDir().mkpath(out));
    // The single-file case is told to replace this file; the chapters case writes to a new folder
    // beside it, which must be gone afterwards.
    writeFile(QDir(out).filePath(u"book.mp3"_qs), kOldBytes);
    const QMap<QString, QByteArray> before = contentsOf(out);

    // Not run(), which returns only after the program has ended: the signal has to arrive while it
    // is rendering.
    QProcess process;
    process.setProcessEnvironment(headless());
    process.setWorkingDirectory(m_work->path());
    // Long enough to take a while on every core.
    QStringList arguments = {u"--export"_qs, corpusPath(u"guwenguanzhi.utf8.txt"_qs), u"-o"_qs};
    arguments << (chapters ? out + u"/chapters"_qs : out + u"/book.mp3"_qs);
    if (chapters)
        arguments << u"--chapters"_qs;
    // waitForReadyRead() watches the current read channel, which is standard output by default,
    // while the progress lines come on standard error.
    process.setReadChannel(QProcess::StandardError);
    process.start(program(), arguments);
    // The first line comes as the rendering starts.
    QString err;
    // Output may arrive in pieces, so it is collected until the mark appears. If the program ends
    // early, the wait returns false and the test fails with what was said so far.
    while (!err.contains(u"[1/")) {
        QVERIFY2(process.waitForReadyRead(60000), qPrintable(err));
        err += QString::fromLocal8Bit(process.readAllStandardError());
    }
    ::kill(pid_t(process.processId()), signalNumber);
    // The signal goes to the program's own process, which then has a minute to clean up and leave.
    QVERIFY(process.waitForFinished(60000));
    err += QString::fromLocal8Bit(process.readAllStandardError());
    // A process killed by the signal would count as CrashExit; NormalExit shows that the program
    // caught it and ended by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The shell's convention for an end by signal: 130 for SIGINT, 143 for SIGTERM.
    QCOMPARE(process.exitCode(), 128 + signalNumber);
    QVERIFY2(err.contains(u"已中止"), qPrintable(err));
    // An unfinished file, a temporary one or the new chapters folder would each show up as an
    // extra entry.
    QCOMPARE(contentsOf(out), before);
}

void tst_BatchExport::progress_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("a terminal: one bar redrawn") << true;
    QTest::newRow("a pipe: plain lines") << false;
}

void tst_BatchExport::progress()
{
    QFETCH(bool, terminal);
    freshFolder();
    // The shell splits this line into words, so the path of the program must hold no spaces or
    // quotes. The wrapper names the program itself and leaves "$@" unused, which is why run() gets
    // no arguments.
    const QString command = program() + u" --export 短文.txt -o p --chapters --format wav"_qs;
    // script(1) gives the program a terminal and copies what it writes there to its stdout.
    const Run result = terminal ? run({}, u"exec script -qec '"_qs + command + u"' /dev/null"_qs)
                                : run({}, u"exec "_qs + command);
    // The -e given to script(1) makes it return the program's exit code, so this check holds in
    // both cases.
    QVERIFY2(result.exitCode == 0, qPrintable(result.err + result.out));
    // On a terminal both output streams end up in what script(1) copies to standard output;
    // through the pipe, progress is read from standard error.
    const QString shown = terminal ? result.out : result.err;
    // Per cent, time left and the chapter.
    QVERIFY2(shown.contains(u"100%"), qPrintable(shown));
    QVERIFY2(shown.contains(u"剩余"), qPrintable(shown));
    if (terminal) {
        // The carriage return takes the cursor back to the start of the line, so each bar is drawn
        // over the last.
        QVERIFY2(shown.contains(u"\r[####"), qPrintable(shown));
        QVERIFY2(shown.contains(u"第二章 云涌"), qPrintable(shown));
        QVERIFY2(!shown.contains(u"[1/2]"), qPrintable(shown));
    } else {
        // The path is shown as it was given, relative to the working folder, and each file has a
        // line of its own.
        QVERIFY2(shown.contains(u"[1/2] p/001 第一章 风起.wav\n"), qPrintable(shown));
        QVERIFY2(shown.contains(u"[2/2] p/002 第二章 云涌.wav\n"), qPrintable(shown));
        // A bar redrawn into a log file would leave one long line full of carriage returns.
        QVERIFY2(!shown.contains(u'\r'), qPrintable(shown));
    }
}

void tst_BatchExport::helpDescribesTheCommand()
{
    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(program(), {u"--help"_qs});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Every option, and the manual page says the same.
    const QString manual =
        QString::fromUtf8(readFile(qEnvironmentVariable("TINGSHU_SOURCE") + u"/data/tingshu.1"_qs))
            .remove(u'\\');
    // In the manual's source a hyphen is written "\-", so "\-\-export" reads as "--export" once
    // the backslashes are removed.
    for (const char *option : {"--export", "-o", "--output", "--chapters", "--format", "--voice",
                               "--rate", "--volume", "--cover", "--help", "--version"}) {
        QVERIFY2(help.contains(QString::fromLatin1(option)), option);
        QVERIFY2(manual.contains(QString::fromLatin1(option)), option);
    }

    // The same QProcess can start again because the first run has finished, and it keeps the
    // headless environment.
    process.start(program(), {u"--version"_qs});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString version = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The whole output must be this one line with three numbers: "1.2.3" fits, "1.2" or a further
    // line does not.
    QVERIFY2(QRegularExpression(u"^岚竹听书 \\(tingshu\\) \\d+\\.\\d+\\.\\d+\n$"_qs)
                 .match(version)
                 .hasMatch(),
             qPrintable(version));
}

// Uses a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(tst_BatchExport)
#include "tst_BatchExport.moc"
