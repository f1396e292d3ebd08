// What the program keeps between runs, through the real window against the
// fake voice: each run is a window that is closed before the next opens,
// over a configuration folder of the test's own.
#include "EpubFixture.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "ReadingPlaces.h"
#include "SettingsStore.h"
#include "StatusShown.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextFileCommands.h"
#include "WindowControls.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testsupport::controls;

using speech::fake::FakeVoiceFactory;
using testsupport::FakeDialogs;

using testsupport::readFile;
using testsupport::statusShown;
using testsupport::writeFile;

namespace {

const QString kWelcome = u"<<<  欢迎使用岚竹听书2.0 ......"_qs;
// Initialised before main() runs, so backAtPlace() is called here with no application object yet.
const QString kBackAtPlaceLine = u"<<<  "_qs + ReadingPlaces::backAtPlace();

// One run of the program.
struct Run
{
    // Members are destroyed in reverse order: the window goes first, while the dialogs and the
    // platform it was built over still exist. The two voices let a test choose one that is not the
    // first.
    FakeVoiceFactory platform {{{u"fake-a"_qs, u"A"_qs}, {u"fake-b"_qs, u"B"_qs}}};
    FakeDialogs dialogs;
    MainWindow window;

    Run()
    {
        window.show();
        // Kept rather than verified here, since a QVERIFY would only leave the constructor and let
        // the test go on. Tests that send keys to the focused widget check it themselves.
        shown = QTest::qWaitForWindowActive(&window);
    }
    bool shown = false;
    // The first voice the platform made; at least one must exist by the time this is called.
    speech::fake::FakeVoice &voice() { return *platform.voices.constFirst(); }
    // Reads from the start and hears the word at offset, then stops.
    void readUpTo(int offset)
    {
        // The start and the word are emitted by hand, so the reading stands exactly at the offset
        // when Stop is clicked, with no timing involved.
        controls(window).readButton->click();
        voice().emitStart();
        voice().emitWord(offset, 1);
        controls(window).stopButton->click();
    }
    // Closes the window but leaves the Run alive, so a test can still look at the dialogs and the
    // voice afterwards.
    void quit() { window.close(); }
};

// 200 numbered lines, 第0行 to 第199行, each ending in \r\n. No number repeats, so searching for 第150行
// finds one place, far below the first screen.
QString chapterText()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += u"第%1行，读到这里。\r\n"_qs.arg(i);
    return text;
}

// One run that opens the file and reads it up to the offset, which it keeps.
void readFileUpTo(const QString &path, int offset)
{
    // The Run ends with this function, so its window is gone before the caller opens another.
    Run run;
    run.window.openFiles({path});
    run.readUpTo(offset);
    run.quit();
}

} // namespace

// Every test starts with an empty configuration folder from init(). Where a test needs two runs,
// the first lives in a block or a helper function of its own, so that it is destroyed before the
// second is built.
class tst_KeptSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void settingsKeptBetweenRuns();
    void firstRunUsesTheDesign();
    void placeKeptPerFile_data();
    void placeKeptPerFile();
    void placeNoticeLasts_data();
    void placeNoticeLasts();
    void nothingKeptForTextNotFromAFile_data();
    void nothingKeptForTextNotFromAFile();
    void colourFromAnEarlierConfiguration();
    void damagedConfiguration_data();
    void damagedConfiguration();
    void unwritableConfiguration_data();
    void unwritableConfiguration();

private:
    // Where the program is expected to keep its settings, below the folder that init() puts in
    // XDG_CONFIG_HOME.
    QString configFile() const { return m_config->filePath(u"tingshu/tingshu.ini"_qs); }
    QStringList keptPlaces() const
    {
        // Reads the file through a QSettings of its own, apart from the program's. A missing file
        // or group also gives an empty list, so a caller expecting none must check first that the
        // file exists.
        QSettings settings(configFile(), QSettings::IniFormat);
        settings.beginGroup(u"places"_qs);
        return settings.childKeys();
    }

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_files;
};

// Qt Test calls this before each test function and again before each data row, so no row sees what
// another kept. Replacing the pointers deletes the former folders.
void tst_KeptSettings::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid() && m_files->isValid());
    // Must be set before a Run is built, so that the window finds the test's folder and not the
    // user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void tst_KeptSettings::settingsKeptBetweenRuns()
{
    {
        // Nothing here has its default value: a first run has rate 0, volume 100 and size 12, so a
        // setting that was not kept shows up in the second run.
        Run first;
        first.window.reading().setRate(4);
        first.window.reading().setVolume(35);
        QVERIFY(first.window.reading().setVoiceId(u"fake-b"_qs));
        ui::TextArea &text = *controls(first.window).textArea;
        text.setFontName(u"AR PL UKai CN"_qs);
        text.setFontSize(20);
        text.setFontBold(true);
        text.setFontItalic(true);
        text.setFontUnderline(true);
        text.setTextColor(QColor(Qt::red));
        // A file opened and read since does not lose the colour chosen.
        text.setText(u"一二三"_qs);
        first.readUpTo(1);
        first.quit();
    }
    QVERIFY(QFileInfo::exists(configFile()));

    Run second;
    QCOMPARE(second.window.reading().rate(), 4);
    QCOMPARE(second.window.reading().volume(), 35);
    QCOMPARE(second.window.reading().voiceId(), u"fake-b"_qs);
    // The rate has to reach the voice as well, not only the controller that reports it.
    QVERIFY(second.platform.log.contains(u"setRate(4)"_qs));
    const ui::TextArea &text = *controls(second.window).textArea;
    QCOMPARE(text.fontName(), u"AR PL UKai CN"_qs);
    QCOMPARE(text.fontSize(), 20.0);
    QVERIFY(text.fontBold() && text.fontItalic() && text.fontUnderline());
    QCOMPARE(text.textColor(), QColor(Qt::red));
    // The whole text shows it, and a file opened now too.
    QCOMPARE(text.editor()->palette().color(QPalette::Text), QColor(Qt::red));
    ui::TextArea &area = *controls(second.window).textArea;
    area.beginReplacing(ui::TextArea::prepareText(u"新的书"_qs));
    // Each call does one part of the replacement and returns true while more is left, so the empty
    // loop carries it through to the end.
    while (area.replaceStep()) { }
    QCOMPARE(text.editor()->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(second.dialogs.messages.isEmpty());
}

void tst_KeptSettings::firstRunUsesTheDesign()
{
    // init() left the folder empty, so these values come from the program itself.
    Run run;
    QCOMPARE(run.window.reading().rate(), 0);
    QCOMPARE(run.window.reading().volume(), 100);
    QCOMPARE(controls(run.window).textArea->fontName(), u"宋体"_qs);
    QCOMPARE(controls(run.window).textArea->fontSize(), 12.0);
    QCOMPARE(controls(run.window).statusLabel->text(), kWelcome);
    // Runs the events already queued, so that a message posted during startup would be counted by
    // the next check.
    QTest::qWait(0);
    QVERIFY(run.dialogs.messages.isEmpty());
}

void tst_KeptSettings::placeKeptPerFile_data()
{
    QTest::addColumn<QString>("format"); // the file's extension
    QTest::addColumn<QString>("change"); // what happens to the file between the runs
    QTest::addColumn<bool>("kept");

    QTest::newRow("the same file") << u"txt"_qs << u"none"_qs << true;
    QTest::newRow("the file edited") << u"txt"_qs << u"edit"_qs << false;
    // The place belongs to the file and not to its text: a copy with the same contents opens at
    // the start.
    QTest::newRow("the same text in another file") << u"txt"_qs << u"copy"_qs << false;
    QTest::newRow("the same book") << u"epub"_qs << u"none"_qs << true;
    QTest::newRow("the book edited") << u"epub"_qs << u"edit"_qs << false;
}

void tst_KeptSettings::placeKeptPerFile()
{
    QFETCH(QString, format);
    QFETCH(QString, change);
    QFETCH(bool, kept);
    const QString path = m_files->filePath(u"小说."_qs + format);
    const QString text = chapterText();
    // A book of one chapter, a paragraph for each of the text's lines, reads into the same text.
    const auto writeBook = [&format](const QString &to, const QString &lines) {
        if (format == u"txt")
            return writeFile(to, lines.toUtf8());
        QByteArray body;
        // The text ends in \r\n, so the split leaves an empty last piece; skipping it avoids an
        // extra empty paragraph.
        for (const QString &line : lines.split(u"\r\n"_qs, Qt::SkipEmptyParts))
            body += "<p>" + line.toUtf8() + "</p>\n";
        // Keeps the first three entries of the ready-made book and replaces the third with a
        // package that lists one chapter, c1.xhtml, which is then added as the fourth entry.
        QList<testsupport::ZipEntry> book = testsupport::twoChapterBook().mid(0, 3);
        book[2] = testsupport::packageOf(
            "<item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>",
            "<spine><itemref idref=\"c1\"/></spine>");
        book << testsupport::ZipEntry {u"OEBPS/c1.xhtml"_qs, testsupport::xhtml(body)};
        writeFile(to, testsupport::zipOf(book));
    };
    writeBook(path, text);
    // Counts UTF-16 units, with \r\n as two. Ten lines of 11, ninety of 12 and fifty of 13 come
    // before 第150行, so this is 110 + 1080 + 650 = 1840.
    const int reached = int(text.indexOf(u"第150行"));
    readFileUpTo(path, reached);
    QString reopened = path;
    if (change == u"edit") {
        // The added line is 4 units long, so 第150行 moves from 1840 to 1844 and the old offset
        // would point into the line before it.
        writeBook(path, u"前言\r\n"_qs + text);
    } else if (change == u"copy") {
        reopened = m_files->filePath(u"副本."_qs + format);
        QVERIFY(QFile::copy(path, reopened));
    }

    Run second;
    QVERIFY(second.shown);
    second.window.openFiles({reopened});
    QCOMPARE(controls(second.window).textArea->selectionStart(), kept ? reached : 0);
    QCOMPARE(statusShown(*controls(second.window).statusLabel), kept ? kBackAtPlaceLine : kWelcome);
    if (!kept)
        return;
    // The caret alone is not enough: the view must also have scrolled down to the line.
    QVERIFY(controls(second.window).textArea->isOffsetVisible(reached));
    // "Read from here" goes on from the place.
    controls(second.window).textArea->focusEditor();
    // The key goes to whichever widget has the focus, which is why the window had to be active and
    // the editor focused. The voice must then get the text from the place on, without the 1840
    // units before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QCOMPARE(second.voice().lastText(), text.mid(reached));
}

void tst_KeptSettings::placeNoticeLasts_data()
{
    QTest::addColumn<QString>("then"); // what the user does after the place is restored
    QTest::addColumn<bool>("stays");
    // Starting a reading, typing, resetting and opening another file each end the notice; a colour
    // change and a caret move leave it standing.
    QTest::newRow("reads from here") << u"F4"_qs << false;
    QTest::newRow("reads the whole text") << u"read"_qs << false;
    QTest::newRow("types") << u"type"_qs << false;
    QTest::newRow("resets the text") << u"reset"_qs << false;
    QTest::newRow("opens a file read nowhere yet") << u"open"_qs << false;
    QTest::newRow("colours the selection") << u"colour"_qs << true;
    QTest::newRow("moves the caret") << u"caret"_qs << true;
}

// "Back at the place, F4 reads on" is said until it is no longer true.
void tst_KeptSettings::placeNoticeLasts()
{
    QFETCH(QString, then);
    QFETCH(bool, stays);
    const QString path = m_files->filePath(u"小说.txt"_qs);
    const QString other = m_files->filePath(u"别的.txt"_qs);
    writeFile(path, chapterText().toUtf8());
    writeFile(other, u"另一本书\r\n"_qs.toUtf8());
    // Only this file is read beforehand, so the other one has no place to go back to.
    readFileUpTo(path, int(chapterText().indexOf(u"第150行")));

    Run run;
    QVERIFY(run.shown);
    MainWindow &w = run.window;
    w.openFiles({path});
    QCOMPARE(statusShown(*controls(w).statusLabel), kBackAtPlaceLine);
    controls(w).textArea->focusEditor();
    if (then == u"F4") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    } else if (then == u"read") {
        QTest::mouseClick(controls(w).readButton, Qt::LeftButton);
    } else if (then == u"type") {
        QTest::keyClick(controls(w).textArea->editor(), Qt::Key_X);
    } else if (then == u"reset") {
        QTest::mouseClick(controls(w).resetButton, Qt::LeftButton);
    } else if (then == u"open") {
        w.openFiles({other});
        // Makes sure the other file's text has arrived, so that the status compared below belongs
        // to it.
        QCOMPARE(controls(w).textArea->text(), u"另一本书\r\n"_qs);
    } else if (then == u"colour") {
        // Extends the selection from the restored caret, so that there are characters to colour.
        controls(w).textArea->setSelectionLength(4);
        controls(w).textArea->setSelectionColor(QColor(Qt::red));
    } else {
        QTest::keyClick(controls(w).textArea->editor(), Qt::Key_Down);
    }
    // A reading started shows its own part; the notice is not in the line.
    QCOMPARE(statusShown(*controls(w).statusLabel).contains(ReadingPlaces::backAtPlace()), stays);
    // The notice must not come back once the reading is stopped: the line returns to the welcome
    // text, possibly a little later, hence the retry.
    if (then == u"F4" || then == u"read") {
        run.voice().emitStart();
        run.voice().emitWord(0, 1);
        QVERIFY(!statusShown(*controls(w).statusLabel).contains(ReadingPlaces::backAtPlace()));
        w.commands().trigger(ReaderCommands::Stop);
        QTRY_COMPARE(statusShown(*controls(w).statusLabel), kWelcome);
    }
}

void tst_KeptSettings::nothingKeptForTextNotFromAFile_data()
{
    QTest::addColumn<bool>("fromFile"); // the text came from a file, then was edited
    QTest::newRow("pasted text") << false;
    QTest::newRow("a file's text edited in the window") << true;
}

void tst_KeptSettings::nothingKeptForTextNotFromAFile()
{
    QFETCH(bool, fromFile);
    const QString path = m_files->filePath(u"小说.txt"_qs);
    writeFile(path, chapterText().toUtf8());
    {
        Run run;
        QVERIFY(run.shown);
        if (fromFile) {
            run.window.openFiles({path});
            controls(run.window).textArea->focusEditor();
            // One typed character is enough to part the text from its file; from then on it counts
            // as pasted text does.
            QTest::keyClick(controls(run.window).textArea->editor(), Qt::Key_X);
        } else {
            controls(run.window).textArea->setText(chapterText());
        }
        run.readUpTo(300);
        run.quit();
    }
    // Shows that the run did write its configuration, so the empty list means the place was left
    // out and not that nothing was saved.
    QVERIFY(QFileInfo::exists(configFile()));
    QCOMPARE(keptPlaces(), QStringList());
}

// A configuration written before keeps its colour as #RRGGBB; it is read as
// it stands and written back the same way.
void tst_KeptSettings::colourFromAnEarlierConfiguration()
{
    // The program has not run yet in this folder, so the test has to make the directory itself.
    QVERIFY(QDir().mkpath(QFileInfo(configFile()).path()));
    writeFile(configFile(), "[font]\nfamily=\xe5\xae\x8b\xe4\xbd\x93\nsize=12\ncolor=#800000\n");
    {
        Run run;
        QCOMPARE(controls(run.window).textArea->textColor(), QColor(0x80, 0, 0));
        QCOMPARE(run.dialogs.messages.size(), 0);
        run.quit();
    }
    // Nothing was changed during the run, so this is the colour as the program writes it back. The
    // whole file is printed on failure.
    QVERIFY2(readFile(configFile()).contains("color=#800000"), readFile(configFile()).constData());
}

void tst_KeptSettings::damagedConfiguration_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("broken section") << QByteArray("[voice\nrate=3\n");
    QTest::newRow("rate out of range") << QByteArray("[voice]\nrate=99\n");
    QTest::newRow("volume not a number") << QByteArray("[voice]\nvolume=loud\n");
    QTest::newRow("bad colour") << QByteArray("[font]\nfamily=x\ncolor=nocolour\n");
    QTest::newRow("bad place") << QByteArray("[places]\nabc=-5\n");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe garbage=\n[[[", 16);
    QByteArray random(4096, '\0');
    // The bytes depend on the seed alone, so the same seed brings back the same file. 4096 bytes
    // are filled as 1024 numbers of 32 bits.
    QRandomGenerator generator(testsupport::stormSeed());
    generator.fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    QTest::newRow("random bytes") << random;
    QTest::newRow("zeroed") << QByteArray(4096, '\0');
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\b\x06";
    // The array has zero bytes inside it, so its size is taken with sizeof, less the terminating
    // zero.
    QTest::newRow("an image") << QByteArray(png, sizeof png - 1);
    QTest::newRow("text, not settings") << u"岚竹听书的设置\r\n朗读速度：快\r\n"_qs.toUtf8();
    // One bad value spoils the whole file: rate=3 is sound, yet the test expects the rate of a
    // first run, 0.
    QTest::newRow("a bad value among sound ones")
        << QByteArray("[voice]\nrate=3\nname=zh\n\n[font]\nfamily=KaiTi\npoints=big\n");
}

// Told once; the program runs as on a first run, and the file stays as it
// was for the user to look at.
void tst_KeptSettings::damagedConfiguration()
{
    QFETCH(QByteArray, contents);
    QVERIFY(QDir().mkpath(QFileInfo(configFile()).path()));
    writeFile(configFile(), contents);
    {
        Run run;
        // The message may come only after the window is built, so the test waits for it.
        QTRY_COMPARE(run.dialogs.messages.size(), 1);
        QCOMPARE(run.dialogs.messages.first().title, TextFileCommands::programTitle());
        QVERIFY(run.dialogs.messages.first().text.contains(QDir::toNativeSeparators(configFile())));
        QCOMPARE(run.window.reading().rate(), 0);
        QCOMPARE(run.window.reading().volume(), 100);
        // A changed rate, a reading and a normal close give the program reasons to save; the file
        // must still be the same, byte for byte, at the end.
        run.window.reading().setRate(5);
        controls(run.window).textArea->setText(u"一二三"_qs);
        run.readUpTo(1);
        run.quit();
        // Counted after closing, so a second message on the way out would fail the test too.
        QCOMPARE(run.dialogs.messages.size(), 1);
    }
    QCOMPARE(readFile(configFile()), contents);
}

void tst_KeptSettings::unwritableConfiguration_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the configuration would go
    // A trailing slash has the test make a folder of that name; without it a plain file is written
    // there.
    QTest::newRow("a folder in place of the file") << u"tingshu/tingshu.ini/"_qs;
    QTest::newRow("a file in place of the folder") << u"tingshu"_qs;
}

// Told once, at the first failure; the program works on and reads aloud.
void tst_KeptSettings::unwritableConfiguration()
{
    QFETCH(QString, blocker);
    if (blocker.endsWith(u'/'))
        QVERIFY(QDir().mkpath(m_config->filePath(blocker)));
    else
        writeFile(m_config->filePath(blocker), "not a folder");
    Run run;
    controls(run.window).textArea->setText(u"一二三"_qs);
    run.readUpTo(1);
    // The message has to come after the first reading, while the window is still open, and not
    // only on closing.
    QTRY_COMPARE(run.dialogs.messages.size(), 1);
    QCOMPARE(run.dialogs.messages.first().title, TextFileCommands::programTitle());
    // A second reading and the close could each fail to save again, and neither may bring another
    // message.
    run.readUpTo(2);
    run.quit();
    // Lets a message still in the event queue appear before the count.
    QTest::qWait(0);
    QCOMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.voice().lastText() == u"一二三"_qs);
}

QTEST_MAIN(tst_KeptSettings)
#include "tst_KeptSettings.moc"
