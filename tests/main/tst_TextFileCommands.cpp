// "导入文本" and "输出文本" driven through the main window, with files on disk.
#include "ChapterListDialog.h"
#include "ChapterNavigator.h"
#include "EpubFixture.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "FileSizeLimit.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextCodec.h"
#include "TextFileCommands.h"
#include "TextFileReader.h"
#include "WindowControls.h"
#include "WithoutFileOverride.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using testsupport::controls;

using testsupport::FakeDialogs;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Ends in CR LF, so the text area gives it back unchanged and a test can tell by plain comparison
// that nothing was imported.
const QString kOldText = QStringLiteral("原来的文字\r\n");
// Differs from what an export of kOldText writes, so an old file left alone cannot be mistaken for
// one that was replaced.
const QByteArray kOldFile = QByteArray("\xd4\xad\xce\xc4\xbc\xfe\r\n"); // 原文件
// These texts come from TextFileCommands itself: the tests check which message is shown, and
// rewording one does not break them.
const QString kProgramTitle = TextFileCommands::programTitle();
const QString kNothingToExport = TextFileCommands::nothingToExport();
const QString kNothingToExportTitle = TextFileCommands::nothingToExportTitle();
const QString kSaved = TextFileCommands::saved();

// The window with a fake voice and dialogs, holding kOldText.
struct Window
{
    // Members are built in this order and destroyed in reverse, so the fakes exist before the
    // window does and outlive it.
    speech::fake::FakeVoiceFactory platform;
    FakeDialogs dialogs;
    MainWindow form;

    Window()
    {
        controls(form).textArea->setText(kOldText);
        form.show();
    }
    // The answer is queued before the click, because the click itself runs the command and asks
    // for the path. Callers look at the result straight afterwards, so the import has to be
    // finished when the click returns.
    void import(const QString &path)
    {
        dialogs.openAnswers << path;
        QTest::mouseClick(controls(form).importButton, Qt::LeftButton);
    }
    // Works as import() does, with the save dialog's answers. If there is nothing to export, the
    // dialog is not asked for and the queued path stays unused.
    void exportTo(const QString &path)
    {
        dialogs.saveAnswers << path;
        QTest::mouseClick(controls(form).exportButton, Qt::LeftButton);
    }
    // The one message shown, which must carry the program's title.
    QString failure() const
    {
        // No message, several messages or a wrong title give a placeholder that holds none of the
        // expected phrases, so the caller's check fails and prints it. The size is tested first,
        // as first() needs a list that is not empty.
        if (dialogs.messages.size() != 1 || dialogs.messages.first().title != kProgramTitle)
            return QStringLiteral("<no single titled message>");
        return dialogs.messages.first().text;
    }
};

// A Unix socket bound at path; the file stays after it is closed.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, so a path shorter than sun_path is followed by the zero byte that ends it.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Binding is what creates the file. Nothing listens on it, since the tests need only a file of
    // that type.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Each test builds a Window of its own, answers its dialogs through the fakes and compares the
// text area, the messages and the files on disk. Only the temporary folder is shared between
// tests.
class tst_TextFileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imports_data();
    void imports();
    void importCancelledChangesNothing();
    void importGivesTheFocusToRead();
    void importDoesNotStopTheReading();
    void largeImportKeepsTheWindowPainting();
    void importsABookWithItsTableOfContents();
    void importFailureKeepsTheText_data();
    void importFailureKeepsTheText();

    void exportsUnlessBlank_data();
    void exportsUnlessBlank();
    void exportCancelledWritesNothing();
    void exportReplacesTheWholeFile();
    void exportKeepsLinkAndPermissions();
    void exportFailureKeepsTheOldFile_data();
    void exportFailureKeepsTheOldFile();
    void exportToWhatIsNoFile_data();
    void exportToWhatIsNoFile();

    void dialogOpensAtTheLastFileChosen_data();
    void dialogOpensAtTheLastFileChosen();

    void corpusRoundTrips_data();
    void corpusRoundTrips();

private:
    // Files of earlier tests and rows stay here until the end, so names must not clash: the row
    // "empty" of the export expects that empty.txt does not exist, which holds because the
    // import's row is called "empty file".
    QTemporaryDir m_dir;
};

// Each row pairs the bytes of a file with the text that TextFileReader gives for them, before the
// text area has changed any line end.
void tst_TextFileCommands::imports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("gbk") << QByteArray("\xb2\xe2\xca\xd4\r\n") << QStringLiteral("测试\r\n");
    // One character beyond the BMP: four bytes in GB18030, two UTF-16 units in the QString.
    QTest::newRow("gb18030 four bytes")
        << QByteArray("\x95\x32\x82\x36\r\n") << QStringLiteral("\U00020000\r\n");
    // A single 0x80 stands for the euro sign in Windows code page 936.
    QTest::newRow("936 euro") << QByteArray("\x80\r\n") << QStringLiteral("€\r\n");
    QTest::newRow("utf-8") << QByteArray("\xe6\xb5\x8b\xe8\xaf\x95\r\n")
                           << QStringLiteral("测试\r\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf\xe6\xb5\x8b\xe8\xaf\x95\r\n")
                               << QStringLiteral("测试\r\n");
    // The length is given because UTF-16 holds zero bytes, at the first of which a plain C string
    // would end. The BOM, two characters, CR and LF make 5 units, 10 bytes.
    QTest::newRow("utf-16le bom") << QByteArray("\xff\xfe\x4b\x6d\xd5\x8b\r\x00\n\x00", 10)
                                  << QStringLiteral("测试\r\n");
    QTest::newRow("utf-16be bom") << QByteArray("\xfe\xff\x6d\x4b\x8b\xd5\x00\r\x00\n", 10)
                                  << QStringLiteral("测试\r\n");
    // A lone CR becomes CR LF.
    QTest::newRow("cr only") << QByteArray("a\rb\r") << QStringLiteral("a\r\nb\r\n");
    // A lone LF is kept, but does not count as the end of the last line: the text does not end in
    // CR LF, so one is added after it.
    QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringLiteral("a\nb\n\r\n");
    QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd\r\n")
                           << QStringLiteral("a\r\nb\r\nc\nd\r\n");
    // Nothing is added to an empty file, although other texts are made to end in CR LF.
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("last line without line end")
        << QByteArray("\xb2\xe2\r\n\xca\xd4") << QStringLiteral("测\r\n试\r\n");
    // The text already ends in CR LF, so the empty line is neither dropped nor doubled.
    QTest::newRow("empty last line") << QByteArray("a\r\n\r\n") << QStringLiteral("a\r\n\r\n");
}

void tst_TextFileCommands::imports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Named after the row, so that each row reads a file of its own.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".txt");
    writeFile(path, bytes);

    // What the import hands to the text area, line ends exactly as read.
    const TextFileReader::Result read = TextFileReader::read(path);
    QVERIFY2(!read.error.isError(), qPrintable(read.error.message));
    QCOMPARE(read.text, text);

    Window w;
    w.import(path);
    QCOMPARE(w.dialogs.asked, QStringList {u"openTextFile"_qs});
    // Unlike an export, an import that works shows no message.
    QVERIFY(w.dialogs.messages.isEmpty());
    // The text area keeps every line break as CR LF, so a lone LF shows there
    // as one; everything else arrives unchanged.
    QCOMPARE(controls(w.form).textArea->text(),
             QString(text).replace(QRegularExpression("\r?\n"), "\r\n"));
    QCOMPARE(readFile(path), bytes);
}

void tst_TextFileCommands::importCancelledChangesNothing()
{
    Window w;
    // No answer is queued, which counts as cancelling the dialog.
    QTest::mouseClick(controls(w.form).importButton, Qt::LeftButton);
    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(controls(w.form).textArea->text(), kOldText);
    QVERIFY(w.dialogs.messages.isEmpty());
}

void tst_TextFileCommands::importGivesTheFocusToRead()
{
    const QString path = m_dir.filePath("focus.txt");
    writeFile(path, "abc");
    Window w;
    // A widget has the focus only while its window is the active one, so the window is activated
    // and waited for first.
    QApplication::setActiveWindow(&w.form);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // Puts the focus somewhere other than the read button, so that finding it there later is the
    // import's doing.
    controls(w.form).exitButton->setFocus();
    w.import(path);
    QTRY_VERIFY(controls(w.form).readButton->hasFocus());
}

void tst_TextFileCommands::importDoesNotStopTheReading()
{
    const QString path = m_dir.filePath("new.txt");
    writeFile(path, "new");
    Window w;
    QTest::mouseClick(controls(w.form).readButton, Qt::LeftButton);
    // A copy of the log with the reading under way. If it is still equal after the import, the
    // voice was told nothing more: no stop, and no second text.
    const QStringList spoken = w.platform.log;
    // Makes sure that the reading did start; otherwise two equal logs would prove nothing.
    QVERIFY(spoken.contains(QStringLiteral("say:") + kOldText));
    w.import(path);
    QCOMPARE(controls(w.form).textArea->text(), QStringLiteral("new\r\n"));
    QCOMPARE(w.platform.log, spoken);
}

// A novel of some 20 MB takes a while to read, decode and take in: meanwhile
// the window's event loop goes on (it paints, its timers run), and the text
// that arrives in pieces is the file's to the last unit.
void tst_TextFileCommands::largeImportKeepsTheWindowPainting()
{
    const QByteArray book = testsupport::readCorpus(u"lunyu.gbk.txt"_qs);
    const QString path = m_dir.filePath("novel.txt");
    // The division rounds down, so the file holds whole copies only and stays within 20 MB, well
    // below the size limit. A book of 100 000 bytes would be repeated 209 times, giving 20 900 000
    // bytes.
    writeFile(path, book.repeated(20 * 1024 * 1024 / book.size()));
    Window w;
    int turns = 0;
    QTimer loop;
    connect(&loop, &QTimer::timeout, this, [&] { ++turns; });
    // A timer of 0 ms fires whenever the event loop comes round. The click is a plain call that
    // returns when the import is done, so the count can rise only if the import lets the event
    // loop run meanwhile.
    loop.start(0);
    w.import(path);
    loop.stop();
    QVERIFY2(turns > 0, "the window stood still while the file was read");
    QVERIFY(w.dialogs.messages.isEmpty());
    // Decoding one copy and repeating the text gives the same as decoding the whole file, as GBK
    // carries no state from one copy into the next.
    const QString expected = TextCodec::decode(book).text.repeated(20 * 1024 * 1024 / book.size());
    // Compared before the contents, so that a lost or doubled piece shows up as two numbers.
    QCOMPARE(controls(w.form).textArea->textLength(), expected.size());
    QVERIFY(controls(w.form).textArea->text() == expected);
    // Frees the space now and not only when the folder is removed at the end.
    QVERIFY(QFile::remove(path));
}

// The chapter list of a book is its own table of contents, not the headings
// guessed from its text, until the text is edited.
void tst_TextFileCommands::importsABookWithItsTableOfContents()
{
    // The order of the entries matters: 4 and 5 are the pages of the two chapters. Only these are
    // replaced, so the titles in the book's table of contents stay as they were and differ from
    // the headings in the text.
    QList<testsupport::ZipEntry> entries = testsupport::twoChapterBook();
    // Headings the scanner would not take for chapters.
    entries[4].bytes = testsupport::xhtml("<h1>风起</h1><p>山风吹过竹林。</p>");
    entries[5].bytes = testsupport::xhtml("<h1>云涌</h1><p>云从东边来。</p>");
    const QString path = m_dir.filePath("book.epub");
    writeFile(path, testsupport::zipOf(entries));

    Window w;
    w.import(path);
    QVERIFY(w.dialogs.messages.isEmpty());
    const QString text = u"风起\r\n山风吹过竹林。\r\n\r\n云涌\r\n云从东边来。\r\n"_qs;
    QCOMPARE(controls(w.form).textArea->text(), text);
    const QList<chapters::Chapter> toc = {{0, u"第一章 风起"_qs},
                                          {int(text.indexOf(u"云涌")), u"第二章 云涌"_qs}};
    QCOMPARE(w.form.chapters().chapters(), toc);
    // Position 3 lies before 15 and so in the first chapter; the next chapter is then the second
    // one.
    controls(w.form).textArea->setSelectionStart(3);
    w.form.commands().trigger(ReaderCommands::NextChapter);
    QCOMPARE(controls(w.form).textArea->selectionStart(), toc[1].offset);
    w.form.commands().trigger(ReaderCommands::Chapters);
    // The dialog pointer is tested first, as it may be null until the list has been opened.
    QTRY_VERIFY(w.form.chapterListDialog() && w.form.chapterListDialog()->isVisible());
    QCOMPARE(w.form.chapterListDialog()->list->item(1)->text(), toc[1].title);
    w.form.chapterListDialog()->close();

    // The offsets would not match an edited text.
    controls(w.form).textArea->setText(u"第一章\r\n"_qs + text);
    // After the edit the headings are looked for in the text again: the new first line is taken
    // for a chapter, 风起 and 云涌 are not, and the titles from the book are gone.
    QCOMPARE(w.form.chapters().chapters(), (QList<chapters::Chapter> {{0, u"第一章"_qs}}));
}

// Rows without bytes get no file written for them: the test creates what they need by the row's
// name, or the path is left missing, or it is one the system provides.
void tst_TextFileCommands::importFailureKeepsTheText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");

    const QString cannotOpen = QStringLiteral("无法打开文件");
    QTest::newRow("missing") << "missing.txt" << QByteArray() << cannotOpen;
    QTest::newRow("unreadable") << "unreadable.txt" << QByteArray("abc") << cannotOpen;
    // Refused before a byte is read: a pipe would wait for a writer, and a
    // device would be read up to the size limit.
    const QString notAFile = QStringLiteral("这不是普通文件");
    QTest::newRow("folder") << "folder" << QByteArray() << notAFile + "：";
    QTest::newRow("fifo") << "pipe.txt" << QByteArray() << "命名管道";
    QTest::newRow("socket") << "socket.txt" << QByteArray() << "套接字";
    QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray() << "字符设备";
    QTest::newRow("/dev/urandom") << "/dev/urandom" << QByteArray() << "字符设备";
    // Opening this file works, but reading from its start fails because nothing is mapped at
    // address 0. That reaches the error of the read, not the one of the open.
    QTest::newRow("read error") << "/proc/self/mem" << QByteArray() << "读取文件失败";
    // The length is given so that the bytes after the NUL are part of the file.
    QTest::newRow("nul bytes") << "binary.txt" << QByteArray("ab\0cd\r\n", 7) << "不是文本文件";
    QTest::newRow("undecodable") << "bad.txt" << QByteArray("\xb2\xe2\xff\r\n")
                                 << "无法识别文件的编码";
    // 前文 takes 6 bytes in UTF-8, so the damage starts at byte 7, counted from 1. The three bytes
    // there would encode U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("damaged utf-8")
        << "damaged.txt"
        << QStringLiteral("前文").toUtf8() + "\xed\xa0\x80" + QStringLiteral("后文").toUtf8()
        << "第 7 个字节";
    QTest::newRow("too large") << "large.txt" << QByteArray() << "最多 64 MB";
    // A book is loaded whole or not at all.
    QTest::newRow("damaged book") << "damaged.epub"
                                  << testsupport::zipOf(testsupport::twoChapterBook().mid(0, 5))
                                  << "书中缺少 OEBPS/text/c2.xhtml";
    QTest::newRow("book with drm")
        << "drm.epub"
        << testsupport::zipOf(testsupport::twoChapterBook()
                              << testsupport::ZipEntry {u"META-INF/rights.xml"_qs, "<rights/>"})
        << "这本书受数字版权保护（DRM）";
}

void tst_TextFileCommands::importFailureKeepsTheText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    // Names that start with a slash are files of the system and are used as they are; the others
    // go into the temporary folder.
    const QString path = name.startsWith(u'/') ? name : m_dir.filePath(name);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (!bytes.isEmpty())
        writeFile(path, bytes);
    if (tag == "folder")
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    if (tag == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (tag == "socket")
        QVERIFY(makeSocket(path));
    // Done after the file is written: the owner keeps the right to write, but can no longer read
    // it.
    if (tag == "unreadable")
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (tag == "too large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(TextFileReader::kMaxBytes + 1)); // sparse: costs no disk
    }

    Window w;
    {
        // Root may read a file whatever its permission bits say. That power is set aside until the
        // end of the block, so the row means the same for root as for an ordinary user.
        WithoutFileOverride asUser;
        // Checks that the file really cannot be opened here, before the import's failure is taken
        // as proof.
        if (tag == "unreadable")
            QVERIFY2(!QFile(path).open(QIODevice::ReadOnly), "the file is readable all the same");
        w.import(path);
    }
    QCOMPARE(controls(w.form).textArea->text(), kOldText);
    const QString message = w.failure();
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(path), qPrintable(message));
    if (!bytes.isEmpty())
        QCOMPARE(readFile(path), bytes);
}

void tst_TextFileCommands::exportsUnlessBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty: nothing to export

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("spaces only") << QStringLiteral("   ") << QByteArray();
    // Only an empty text or one of plain spaces counts as nothing to export. Line ends, tabs and
    // the ideographic space are content and are written.
    QTest::newRow("line ends only") << QStringLiteral("\r\n\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("tab") << QStringLiteral(" \t ") << QByteArray(" \t ");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << QByteArray("\xa1\xa1");
    // Spaces at either end are kept, and no line end is added to the last line.
    QTest::newRow("not trimmed") << QStringLiteral("  测试  ")
                                 << QByteArray("  \xb2\xe2\xca\xd4  ");
    // Neither character is in GBK, so each takes the four-byte form of GB18030.
    QTest::newRow("outside gbk") << QStringLiteral("\U00020000・") // U+30FB
                                 << QByteArray("\x95\x32\x82\x36\x81\x39\xa7\x39");
}

void tst_TextFileCommands::exportsUnlessBlank()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".txt");

    Window w;
    controls(w.form).textArea->setText(text);
    w.exportTo(path);
    QCOMPARE(w.dialogs.messages.size(), 1);
    const FakeDialogs::Message shown = w.dialogs.messages.first();
    if (bytes.isEmpty()) {
        QCOMPARE(shown.text, kNothingToExport);
        QCOMPARE(shown.title, kNothingToExportTitle);
        QVERIFY(w.dialogs.asked.isEmpty()); // no save dialog
        QVERIFY(!QFile::exists(path));
    } else {
        QCOMPARE(shown.text, kSaved);
        QCOMPARE(shown.title, kProgramTitle);
        QCOMPARE(w.dialogs.asked, QStringList {u"saveTextFile"_qs});
        // Compared as hex, so that a failure shows the bytes in a readable form.
        QCOMPARE(readFile(path).toHex(' '), bytes.toHex(' '));
    }
}

void tst_TextFileCommands::exportCancelledWritesNothing()
{
    // Hidden entries are listed too, since a temporary file may have a name that starts with a
    // dot.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    Window w;
    QTest::mouseClick(controls(w.form).exportButton, Qt::LeftButton);
    QCOMPARE(w.dialogs.asked.size(), 1);
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void tst_TextFileCommands::exportReplacesTheWholeFile()
{
    const QString path = m_dir.filePath("replaced.txt");
    // Much longer than the new contents, which are 12 bytes: five characters of two bytes, CR and
    // LF. Writing over the file without cutting it off would leave some of the x behind.
    writeFile(path, QByteArray(1000, 'x'));
    Window w;
    w.exportTo(path);
    QCOMPARE(readFile(path), TextCodec::encode(kOldText).bytes);
    QCOMPARE(w.dialogs.messages.first().text, kSaved);
}

void tst_TextFileCommands::exportKeepsLinkAndPermissions()
{
    // The file is replaced by a new one; what the user set up around it stays.
    const QString target = m_dir.filePath("kept-target.txt");
    const QString link = m_dir.filePath("kept-link.txt");
    writeFile(target, kOldFile);
    // Owner may read and write, the group may read, others nothing: the new file has to be given
    // these rights and not the defaults for new files.
    const auto permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    QVERIFY(QFile::link(target, link));

    Window w;
    w.exportTo(link);
    QCOMPARE(w.dialogs.messages.first().text, kSaved);
    // Renaming a new file onto the link's own path would leave a plain file here and the target
    // with its old contents.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), TextCodec::encode(kOldText).bytes);
    // Without the bits for the current user, which repeat the owner's here.
    QCOMPARE(QFile::permissions(target) & ~QFileDevice::Permissions(0x0700), permissions);
}

void tst_TextFileCommands::exportFailureKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");

    const QString cannotSave = QStringLiteral("无法保存文件");
    QTest::newRow("read-only folder") << "locked/old.txt" << cannotSave;
    QTest::newRow("missing folder") << "nowhere/new.txt" << cannotSave;
    QTest::newRow("full disk") << "full/old.txt" << cannotSave;
    QTest::newRow("a folder is there") << "taken/old.txt" << cannotSave;
    QTest::newRow("broken text") << "broken/old.txt"
                                 << "不是完整的字符";
}

void tst_TextFileCommands::exportFailureKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, says);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString path = m_dir.filePath(name);
    const QString folder = QFileInfo(path).path();
    // In the other two rows there is no file to keep: the folder is missing, or the path itself is
    // a folder.
    const bool hasOldFile = tag != "missing folder" && tag != "a folder is there";
    if (tag != "missing folder")
        QVERIFY(QDir().mkpath(folder));
    if (hasOldFile)
        writeFile(path, kOldFile);
    if (tag == "a folder is there")
        QVERIFY(QDir().mkpath(path));
    // Taken once everything is set up, so that any difference at the end comes from the export.
    // For the missing folder the list is empty, and stays so only if the export does not create
    // it.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);

    Window w;
    // One line takes 10 bytes in GB18030, so 2000 of them make 20 000 bytes, far more than the
    // 4096 the full disk row allows.
    QString text = QStringLiteral("新的文字\r\n").repeated(tag == "full disk" ? 2000 : 1);
    // A low surrogate with no high one before it is half a character and cannot be encoded.
    if (tag == "broken text")
        text += QChar(0xDC00);
    controls(w.form).textArea->setText(text);
    // Read back from the text area, so that the check after the export compares with what the area
    // really held.
    text = controls(w.form).textArea->text();
    {
        WithoutFileOverride asUser;
        // Without the right to write, the folder can be listed and entered, but no file can be
        // created or replaced in it.
        if (tag == "read-only folder")
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Stands in for a full disk: a write beyond 4096 bytes fails. The other rows run without a
        // limit, and the block ends it before the files are checked.
        testsupport::FileSizeLimit limit(tag == "full disk" ? 4096 : RLIM_INFINITY);
        QVERIFY(limit.active());
        w.exportTo(path);
        // Gives the folder its rights back in every row, so that it can be checked below and
        // removed at the end. Where the folder is missing this fails, which does no harm.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    const QString message = w.failure();
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("原有的文件没有改动")), qPrintable(message));
    QCOMPARE(controls(w.form).textArea->text(), text);
    if (hasOldFile)
        QCOMPARE(readFile(path), kOldFile);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), before); // no temporary left
}

void tst_TextFileCommands::exportToWhatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");
    // Writing to this device would fail as on a full disk, so a message that names the device
    // shows that its kind was looked at first.
    QTest::newRow("device") << "/dev/full"
                            << "字符设备";
    QTest::newRow("fifo") << "out-pipe.txt"
                          << "命名管道";
    QTest::newRow("socket") << "out-socket.txt"
                            << "套接字";
    QTest::newRow("folder") << "out-folder"
                            << "文件夹";
}

// Said for what it is, not as a missing permission for a temporary file
// beside it; and nothing is put in its place.
void tst_TextFileCommands::exportToWhatIsNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, says);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString path = name.startsWith(u'/') ? name : m_dir.filePath(name);
    if (tag == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (tag == "socket")
        QVERIFY(makeSocket(path));
    if (tag == "folder")
        QVERIFY(QDir().mkpath(path));
    // The file's type and inode are noted before the export and compared afterwards. A new file
    // renamed onto the path would have another inode, even if its type were the same.
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    Window w;
    w.exportTo(path);
    const QString message = w.failure();
    QVERIFY2(message.contains(QStringLiteral("无法保存文件")), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(path), qPrintable(message));
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    QCOMPARE(controls(w.form).textArea->text(), kOldText);
}

void tst_TextFileCommands::dialogOpensAtTheLastFileChosen_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("import") << false;
    QTest::newRow("export") << true;
}

// A cancelled dialog forgets nothing: the next one opens at the last file chosen.
void tst_TextFileCommands::dialogOpensAtTheLastFileChosen()
{
    QFETCH(bool, save);
    const QString a = m_dir.filePath("a.txt");
    const QString b = m_dir.filePath("b.txt");
    writeFile(a, "a");
    writeFile(b, "b");
    Window w;
    (save ? w.dialogs.saveAnswers : w.dialogs.openAnswers) << a << std::nullopt << b;
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(save ? controls(w.form).exportButton : controls(w.form).importButton,
                          Qt::LeftButton);
    // The answers are a, cancel, b. The first dialog has no earlier file to open at, the second
    // opens at a, and so does the third, because the cancel in between did not clear it. That b
    // was chosen would show only in a fourth.
    QCOMPARE(w.dialogs.initialPaths, (QStringList {QString(), a, a}));
    QCOMPARE(w.dialogs.asked, QStringList(3, save ? u"saveTextFile"_qs : u"openTextFile"_qs));
}

// An export writes GB18030, which has the same bytes as GBK for the characters of GBK. So only the
// GBK file comes back byte for byte; the UTF-8 files come back as the same text in another
// encoding.
void tst_TextFileCommands::corpusRoundTrips_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sameBytes");

    QTest::newRow("gbk") << "lunyu.gbk.txt" << true;
    QTest::newRow("utf-8 within gbk") << "lunyu.utf8.txt" << false;
    QTest::newRow("utf-8 beyond gbk") << "guwenguanzhi.utf8.txt" << false;
    QTest::newRow("utf-8 beyond the bmp") << "songci-rare.utf8.txt" << false;
}

void tst_TextFileCommands::corpusRoundTrips()
{
    QFETCH(QString, file);
    QFETCH(bool, sameBytes);
    const QByteArray original = testsupport::readCorpus(file);
    const QString out = m_dir.filePath(QStringLiteral("out-") + file);

    Window w;
    w.import(testsupport::corpusPath(file));
    const QString text = controls(w.form).textArea->text();
    // Makes sure that the import took place; otherwise the round trip would be that of the old
    // text.
    QVERIFY(text != kOldText);
    w.exportTo(out);
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages.first().text, kSaved);

    const QByteArray written = readFile(out);
    if (sameBytes) {
        QVERIFY(written == original);
    } else {
        const QString originalText = TextCodec::decode(original).text;
        // Two empty texts would be equal as well, so a corpus file that could not be decoded has
        // to fail here.
        QVERIFY(!originalText.isEmpty());
        const TextCodec::Decoded back = TextCodec::decode(written);
        QCOMPARE(back.encoding, TextCodec::Encoding::Gb18030);
        QVERIFY(back.text == originalText);
    }

    // Reads the exported file back through the window too, so that the text area ends up with
    // exactly what the first import gave.
    w.import(out);
    QVERIFY(controls(w.form).textArea->text() == text);
}

QTEST_MAIN(tst_TextFileCommands)
#include "tst_TextFileCommands.moc"
