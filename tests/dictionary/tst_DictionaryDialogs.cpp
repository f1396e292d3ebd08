// The dictionary's windows driven as a listener drives them: the table writes the file the
// reading uses and keeps what was written by hand; 设置读音 shows what is said now and the
// readings of each character, says them, and saves the entry; bad input is told and lost
// nowhere; and in the main window, the context menu and the kept switches.
#include "DictionaryCommands.h"
#include "DictionaryDialog.h"
#include "DictionaryFile.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "KeptSettings.h"
#include "MainWindow.h"
#include "PronunciationDialog.h"
#include "ReaderCommands.h"
#include "TextArea.h"
#include "Transcriber.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Gives the raw bytes, with no line end translation, so comparisons below are exact. A file that
// cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, so a test run once per data row starts from the same contents each
// time. It returns void because QVERIFY leaves the function with a plain return when it fails.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile does not create directories, and the folder of the default dictionary path may not
    // exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Searches the whole widget tree by object name and type together, so a control of another type
// under that name counts as not found. qFatal ends the run there, which is why callers use the
// result without a null check.
template<typename T>
T *child(const QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1StringView(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

// Built on the first call and kept for the rest of the run. initTestCase has by then checked that
// the shared index is loaded.
const mandarin::Transcriber &frontEnd()
{
    static const mandarin::Transcriber transcriber(mandarin::PinyinIndex::shared());
    return transcriber;
}

// Opens the dictionary afresh from disk, so the answer shows what was really saved and not what a
// dialog still holds in memory. The pinyin of the spans is joined with single spaces.
QString saidWith(const QString &path, const QString &text)
{
    QStringList said;
    for (const mandarin::ReadingSpan &s :
         mandarin::DictionaryFile(path).current().transcribe(frontEnd(), text))
        said << s.pinyin;
    return said.join(u' ');
}

// Matches the text exactly, ellipsis included, and does not look into submenus. Null means the
// menu has no such entry, so callers check it before use.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The dialog tests work on separately named files in one temporary directory, so none sees
// another's entries. The two window tests go through the default path and the process-wide
// DictionaryFile::shared() instead, so each sets the default file's contents before it builds a
// window.
class tst_DictionaryDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tableWritesTheFileTheReadingUses();
    void badEntryIsToldAndKept_data();
    void badEntryIsToldAndKept();
    void importAndExportTheSameFormat();
    void fileNotReadWholeIsNotWrittenOver();
    void setReadingShowsSaysAndSaves();
    void setReadingWithAReplacement();
    void windowOffersBothAndKeepsTheSwitches();
    void windowTellsOfLinesItCannotUse();

private:
    // Deletes the directory and what is in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
};

void tst_DictionaryDialogs::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so a missing index is reported once
    // with its reason and not as many wrong readings.
    QVERIFY2(mandarin::PinyinIndex::shared().isLoaded(),
             qPrintable(mandarin::PinyinIndex::shared().errorString()));
}

void tst_DictionaryDialogs::tableWritesTheFileTheReadingUses()
{
    const QString file = path("table.tsv");
    writeFile(file, "# 我的词典\n银行\tyin2 hang2\n");
    testsupport::FakeDialogs dialogs;
    DictionaryDialog dialog(file);
    auto *table = child<QTableWidget>(dialog, "dictionaryTable");
    auto *key = child<QLineEdit>(dialog, "dictionaryKey");
    auto *value = child<QLineEdit>(dialog, "dictionaryValue");
    // The # line is not an entry: two lines in the file, one row in the table.
    QCOMPARE(table->rowCount(), 1);

    // A new entry.
    key->setText(u"CPU"_qs);
    value->setText(u"=中央处理器"_qs);
    QTest::mouseClick(child<QPushButton>(dialog, "saveEntryButton"), Qt::LeftButton);
    // The hand-written comment and the older entry stay where they were, and the new entry goes to
    // the end.
    QCOMPARE(readFile(file), QByteArray("# 我的词典\n银行\tyin2 hang2\nCPU\t=中央处理器\n"));
    QCOMPARE(saidWith(file, u"CPU"_qs), u"zhong1 yang1 chu3 li3 qi4"_qs);

    // Edited in place, from its row.
    table->setCurrentCell(0, 0);
    QCOMPARE(key->text(), u"银行"_qs);
    value->setText(u"yin2 xing2"_qs);
    QTest::mouseClick(child<QPushButton>(dialog, "saveEntryButton"), Qt::LeftButton);
    QCOMPARE(readFile(file), QByteArray("# 我的词典\n银行\tyin2 xing2\nCPU\t=中央处理器\n"));

    // Searched, then deleted.
    child<QLineEdit>(dialog, "dictionarySearch")->setText(u"中央"_qs);
    QCOMPARE(table->rowCount(), 1);
    table->setCurrentCell(0, 0);
    QTest::mouseClick(child<QPushButton>(dialog, "removeEntryButton"), Qt::LeftButton);
    QCOMPARE(readFile(file), QByteArray("# 我的词典\n银行\tyin2 xing2\n"));
    QVERIFY(dialogs.messages.isEmpty());
}

// Each row gives a key, a value and a fragment that the status text must contain.
void tst_DictionaryDialogs::badEntryIsToldAndKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("told");
    // Two characters need two syllables; one is given, and the message names the count of
    // characters.
    QTest::newRow("syllables") << u"银行"_qs << u"yin2"_qs << u"2个字"_qs;
    // Neither syllable has a tone digit; the message quotes the first of them.
    QTest::newRow("no tone") << u"银行"_qs << u"yin hang"_qs << u"“yin”"_qs;
    // The re: prefix makes the rest of the key a pattern, and this one has an unclosed group. The
    // value is no part of the error: a bare = is accepted in the import test.
    QTest::newRow("regex") << u"re:(a"_qs << u"="_qs << u"正则表达式"_qs;
    QTest::newRow("empty") << QString() << u"yin2"_qs << u"空"_qs;
    // The file holds one entry a line, so a line feed inside a key would cut the entry in two.
    QTest::newRow("two lines") << u"银\n行"_qs << u"yin2 hang2"_qs << u"一行"_qs;
}

void tst_DictionaryDialogs::badEntryIsToldAndKept()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, told);
    const QString file = path("bad.tsv");
    writeFile(file, "银行\tyin2 hang2\n");
    testsupport::FakeDialogs dialogs;
    DictionaryDialog dialog(file);
    child<QLineEdit>(dialog, "dictionaryKey")->setText(key);
    child<QLineEdit>(dialog, "dictionaryValue")->setText(value);
    QTest::mouseClick(child<QPushButton>(dialog, "saveEntryButton"), Qt::LeftButton);
    const QString status = child<QLabel>(dialog, "dictionaryStatus")->text();
    QVERIFY2(status.contains(told), qPrintable(status));
    QCOMPARE(readFile(file), QByteArray("银行\tyin2 hang2\n"));
    // The refused value stays in its field for the user to correct.
    QCOMPARE(child<QLineEdit>(dialog, "dictionaryValue")->text(), value);
}

void tst_DictionaryDialogs::importAndExportTheSameFormat()
{
    const QString file = path("mine.tsv");
    const QString shared = path("shared.tsv");
    const QString exported = path("exported.tsv");
    writeFile(file, "银行\tyin2 hang2\n");
    writeFile(shared, "# 朋友的词典\n银行\tyin2 xing2\n坏\tbad\nre:\\[\\d+\\]\t=\n");
    testsupport::FakeDialogs dialogs;
    // Answers are queued before the clicks, as the fake dialogs hand them out in place of real
    // file choosers.
    dialogs.openAnswers << shared;
    dialogs.saveAnswers << exported;
    DictionaryDialog dialog(file);
    QTest::mouseClick(child<QPushButton>(dialog, "importDictionaryButton"), Qt::LeftButton);
    QCOMPARE(dialogs.asked, QStringList {u"openDictionaryFile"_qs});
    // The imported reading replaces the one for the same key, the new pattern is added after it,
    // and neither the other file's comment nor its bad line comes along.
    QCOMPARE(readFile(file), QByteArray("银行\tyin2 xing2\nre:\\[\\d+\\]\t=\n"));
    QCOMPARE(dialogs.messages.size(), 1); // the line it could not use, by its number
    QVERIFY2(dialogs.messages.first().text.contains(u"第3行"),
             qPrintable(dialogs.messages.first().text));
    QCOMPARE(child<QTableWidget>(dialog, "dictionaryTable")->rowCount(), 2);

    QTest::mouseClick(child<QPushButton>(dialog, "exportDictionaryButton"), Qt::LeftButton);
    QCOMPARE(readFile(exported), readFile(file));
}

void tst_DictionaryDialogs::fileNotReadWholeIsNotWrittenOver()
{
    const QString file = path("latin1.tsv");
    // 0xE9 opens a three-byte sequence in UTF-8, and the tab after it cannot continue one, so the
    // file is not valid UTF-8.
    const QByteArray bytes("caf\xE9\tka1 fei1\n\xD2\xF8\xD0\xD0\tyin2 hang2\n");
    writeFile(file, bytes);
    testsupport::FakeDialogs dialogs;
    DictionaryDialog dialog(file);
    QVERIFY(child<QLabel>(dialog, "dictionaryStatus")->text().contains(u"UTF-8"));
    QVERIFY(!child<QPushButton>(dialog, "saveEntryButton")->isEnabled());
    // With the save button disabled, deleting is the other way to cause a write; it too must leave
    // the bytes as they were.
    QTest::mouseClick(child<QPushButton>(dialog, "removeEntryButton"), Qt::LeftButton);
    QCOMPARE(readFile(file), bytes);
}

void tst_DictionaryDialogs::setReadingShowsSaysAndSaves()
{
    const QString file = path("set.tsv");
    QStringList said;
    const QString sentence = u"我去银行取钱。"_qs;
    // Start 2 and length 2 pick 银行 out of 我去银行取钱. The user dictionary is empty, so what is said
    // now is the front end's own reading; the callback collects the texts that would be spoken.
    PronunciationDialog dialog(sentence, 2, 2, frontEnd(), mandarin::UserDictionary(), file,
                               [&](const QString &text) { said << text; });
    QCOMPARE(dialog.word(), u"银行"_qs);
    QCOMPARE(dialog.saidNow(), u"yin2 hang2"_qs);
    QCOMPARE(dialog.readings().size(), 2);
    // The position of xing2 among the readings of 行 is looked up, so the test does not depend on
    // their order. A missing reading gives -1, caught by the next check.
    const qsizetype xing = dialog.readings()[1].indexOf(u"xing2"_qs);
    QVERIFY(xing >= 0);
    QCOMPARE(dialog.value(), u"yin2 hang2"_qs); // what is said now, to start from

    // Changes the syllable of the second character alone: yin2 hang2 becomes yin2 xing2.
    dialog.chooseReading(1, int(xing));
    QCOMPARE(dialog.value(), u"yin2 xing2"_qs);
    QTest::mouseClick(child<QPushButton>(dialog, "sayReading1"), Qt::LeftButton);
    QCOMPARE(said, QStringList {u"xing2"_qs});
    QTest::mouseClick(child<QPushButton>(dialog, "tryOutButton"), Qt::LeftButton);
    // Trying out speaks the whole sentence with the unsaved entry applied, unlike the button
    // beside a character, which said just xing2.
    QCOMPARE(said.last(), dialog.sentenceWithEntry());
    QVERIFY(said.last().contains(u"yin2 xing2"));
    QVERIFY(!QFileInfo::exists(file)); // 试听 saves nothing

    dialog.setValue(u"yin2"_qs);
    // One syllable for two characters: save() returns false, tells why in the status line and does
    // not create the file.
    QVERIFY(!dialog.save());
    QVERIFY(child<QLabel>(dialog, "pronunciationStatus")->text().contains(u"2个字"));
    QVERIFY(!QFileInfo::exists(file));

    dialog.setValue(u"yin2 xing2"_qs);
    QTest::mouseClick(child<QPushButton>(dialog, "savePronunciationButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(readFile(file), QByteArray("银行\tyin2 xing2\n"));
    // Read back from disk over the whole sentence, so the neighbouring characters are shown to
    // keep their readings.
    QCOMPARE(saidWith(file, sentence), u"wo3 qu4 yin2 xing2 qu3 qian2"_qs);
}

void tst_DictionaryDialogs::setReadingWithAReplacement()
{
    const QString file = path("replace.tsv");
    writeFile(file, "# 保留\nCPU\t=处理器\n");
    const QString sentence = u"这台CPU很快。"_qs;
    // CPU starts at 2 and is 3 long. The dictionary passed in already has an entry for it, so what
    // is said now comes from 处理器.
    PronunciationDialog dialog(sentence, 2, 3, frontEnd(), mandarin::DictionaryFile(file).current(),
                               file, {});
    QCOMPARE(dialog.saidNow(), u"chu3 li3 qi4"_qs);
    dialog.setValue(u"=中央处理器"_qs);
    // A value starting with = stands in the sentence as text, where a pinyin value would stand as
    // syllables.
    QCOMPARE(dialog.sentenceWithEntry(), u"这台中央处理器很快。"_qs);
    QVERIFY(dialog.save());
    QCOMPARE(readFile(file), QByteArray("# 保留\nCPU\t=中央处理器\n"));
}

void tst_DictionaryDialogs::windowOffersBothAndKeepsTheSwitches()
{
    // An empty dictionary, so that entries left at the default path cannot change what is read
    // here.
    writeFile(mandarin::DictionaryFile::defaultPath(), "");
    {
        // Declared before the window, and so destroyed after it: the window never outlives the
        // fakes it works with.
        speech::fake::FakeVoiceFactory platform;
        testsupport::FakeDialogs dialogs;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::TextArea &area = *window.findChild<ui::TextArea *>(u"textArea"_qs);
        area.setText(u"我去银行取钱。"_qs);

        // Nothing selected: nothing to set the reading of.
        Q_EMIT area.editor()->customContextMenuRequested(QPoint(5, 5));
        QMenu *menu = nullptr;
        // The assignment sits inside the retried condition, so the menu is looked for again until
        // the popup is up.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QVERIFY(menuAction(menu, u"设置读音…"_qs));
        QVERIFY(!menuAction(menu, u"设置读音…"_qs)->isEnabled());
        menu->close();

        area.setSelectionStart(2);
        area.setSelectionLength(2);
        Q_EMIT area.editor()->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *setReading = menuAction(menu, u"设置读音…"_qs);
        QVERIFY(setReading && setReading->isEnabled());
        menu->close();
        // The action is used after its menu was closed, so the menu must not be deleted within
        // close() itself.
        setReading->trigger();
        PronunciationDialog *pronunciation = window.dictionary().pronunciationDialog();
        QVERIFY(pronunciation);
        QTRY_VERIFY(pronunciation->isVisible());
        QCOMPARE(pronunciation->word(), u"银行"_qs);
        QTest::mouseClick(child<QPushButton>(*pronunciation, "sayNowButton"), Qt::LeftButton);
        // The window's reading has the first voice; a second one shows that the dialog does not
        // speak through it.
        QTRY_VERIFY(platform.voices.size() >= 2); // the dialogs' own voice
        QVERIFY(platform.log.join(u"\n"_qs).contains(u"我去银行取钱。"));
        pronunciation->reject();

        Q_EMIT area.editor()->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *dictionary = menuAction(menu, u"读音词典…"_qs);
        QVERIFY(dictionary);
        menu->close();
        dictionary->trigger();
        DictionaryDialog *table = window.dictionary().dictionaryDialog();
        QVERIFY(table);
        QTRY_VERIFY(table->isVisible());
        QCOMPARE(table->path(), mandarin::DictionaryFile::shared().path());
        auto *brackets = child<QCheckBox>(*table, "skipBrackets");
        QVERIFY(!brackets->isChecked()); // off unless chosen
        brackets->click();
        // The click takes effect on the shared dictionary at once, before the dialog is accepted.
        QVERIFY(
            mandarin::DictionaryFile::shared().skips().testFlag(mandarin::ReadingSkip::Brackets));
        table->accept();
        window.close();
    }
    // The shared dictionary outlives the first window. Without clearing its switches here, the
    // last check would pass on the value left in memory, even if nothing had been kept.
    mandarin::DictionaryFile::shared().setSkips({});
    // The next run starts with the switch as it was left.
    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    // Nothing has touched the switches since they were cleared, so building the window must have
    // brought Brackets back.
    QVERIFY(mandarin::DictionaryFile::shared().skips().testFlag(mandarin::ReadingSkip::Brackets));
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_DictionaryDialogs::windowTellsOfLinesItCannotUse()
{
    const QString file = mandarin::DictionaryFile::defaultPath();
    writeFile(file, "银行\tyin2 hang2\n坏行\tyin2\n");
    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    auto *status = child<QLabel>(window, "statusLabel");
    // The note may stand in the label's text or in its tooltip, so both are searched, and read
    // anew at each retry.
    const auto line = [&] {
        return status->toolTip() + status->text();
    };
    QTRY_VERIFY2(line().contains(u"第2行"), qPrintable(line()));
    QVERIFY(line().contains(QDir::toNativeSeparators(file)));
    QVERIFY(dialogs.messages.isEmpty()); // a note on the line, not a message to close

    // Put right, the note goes with the next reading.
    writeFile(file, "银行\tyin2 hang2\n");
    window.findChild<ui::TextArea *>(u"textArea"_qs)->setText(u"银行"_qs);
    window.commands().trigger(ReaderCommands::Read);
    // The fake voice does not start by itself; the test reports the start of speech in its place.
    platform.voices.constFirst()->emitStart();
    QTRY_VERIFY2(!line().contains(u"第2行"), qPrintable(line()));
}

QTEST_MAIN(tst_DictionaryDialogs)
#include "tst_DictionaryDialogs.moc"
