/*
 * Clicks the export button of a real main window on a fake speech engine and checks the messages,
 * the files left on disk and the fake's log of calls. A Fixture holds the window, queued dialog
 * answers and a temporary folder. A test sets hooks and answers first and then calls exportAs,
 * which comes back when the export is over, so the checks after it see the finished state. What
 * happens during a rendering is checked from onExportWord, which runs inside the export. Voice 0
 * of the platform reads aloud and voice 1 is the export's. Files are real and are opened again
 * with libsndfile.
 */
#include "AudioExportCommand.h"
#include "AudioExportProgress.h"
#include "Dialogs.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "ReadingController.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <algorithm>
#include <functional>
#include <vector>

using testsupport::controls;

using audiofile::AudioFormat;
using namespace speech;
using speech::fake::FakeVoice;
using speech::fake::FakeVoiceFactory;
using testsupport::FakeDialogs;

// The macro makes the optional known to Qt's meta-type system, so that it can be a test data
// column, and it has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<ui::AudiobookChoice>)

namespace {

// The window's texts are compared literally, so a change of wording there must be made here too.
const QString kTitle = u"岚竹提示："_qs;
// This one names WAV and so fits WAV exports only; formatFromExtensionOrFilter builds the message
// for the other formats.
const QString kSuccess = u"文本文件已经转存为WAV成功！"_qs;
const QString kEmpty = u"文本不能为空，请确认是否输入转换文本！"_qs;
// Only the start of the failure message: the reason follows it and is checked separately.
const QString kFailed = u"转存WAV文件失败："_qs;
// Each word the fake speaks into a file becomes this many samples per character.
constexpr int kSamplesPerChar = 100;

// One word event per character of the text.
QList<FakeVoice::Event> wordPerCharacter(const QString &text)
{
    // A text of two characters gives the events (0, 1) and (1, 1), so the last word starts at size
    // - 1. Characters are counted in UTF-16 units, as QString does.
    QList<FakeVoice::Event> script;
    for (int i = 0; i < text.size(); ++i)
        script << FakeVoice::Event {FakeVoice::Event::Word, i, 1};
    return script;
}

// Gives -1 for a file that libsndfile cannot open, which no expected count can equal.
qint64 framesIn(const QString &path)
{
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    return info.frames;
}

// A missing file gives an empty array, so comparing with the older content fails for a lost file
// as well as for a changed one.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a temporary file left behind under a dotted name breaks the
// exact comparisons made with this list.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A main window on the fake platform, with every dialog answered by the test.
// Voices created after it (the export's) speak the text word by word and, like
// the engine, write samples into their file stream as each word is rendered.
struct Fixture
{
    // Stays above form: members are built in this order, and the window gets its reading voice
    // from the platform while it is being constructed.
    FakeVoiceFactory platform;
    FakeDialogs dialogs;
    MainWindow form;
    QTemporaryDir dir;
    // Run by each word of the export voice, after the samples are written.
    std::function<void(FakeVoice &, int position)> onExportWord;

    Fixture()
    {
        form.show();
        // Set only once the window exists, so the reading voice gets neither the script nor the
        // handler that writes samples.
        platform.onCreate = [this](FakeVoice &voice) {
            // The text is taken at the moment the voice is created, so it must be in the text area
            // before the export starts.
            voice.setScript(wordPerCharacter(controls(form).textArea->text()));
            QObject::connect(
                &voice, &Voice::sayingWord, &voice, [this, &voice](int position, int length) {
                    // A voice with no file stream set writes nothing, though its word still
                    // reaches onExportWord.
                    if (auto stream = voice.outputStream()) {
                        // The script's words are one character long, so each adds 100 samples;
                        // five characters make a file of 500 frames.
                        const std::vector<qint16> samples(size_t(length * kSamplesPerChar), 1000);
                        stream->writeSamples(samples.data(), qsizetype(samples.size()));
                    }
                    if (onExportWord)
                        onExportWord(voice, position);
                });
        };
    }

    // value() gives a null pointer when the platform has no voice yet, where indexing would be out
    // of range.
    FakeVoice *readingVoice() const { return platform.voices.value(0); }
    QString path(const QString &name) const { return dir.filePath(name); }
    void writeOlder(const QString &name)
    {
        QFile file(path(name));
        // A failed check leaves only this helper; the calling test goes on, already marked as
        // failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older rendering");
    }
    // Sets the text and queues the answer before the click, because the click runs the whole
    // export, dialogs included. An answer of std::nullopt is a cancelled save dialog.
    void exportAs(const QString &text, const std::optional<QString> &answer)
    {
        controls(form).textArea->setText(text);
        dialogs.saveAnswers << answer;
        QTest::mouseClick(controls(form).exportAudioButton, Qt::LeftButton);
    }
};

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added.
class tst_AudioExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankTextOpensNoDialog_data();
    void blankTextOpensNoDialog();
    void cancelledDialogRendersNothing();
    void savesUnderTheGivenName_data();
    void savesUnderTheGivenName();
    void filterOffersWhatLibsndfileWrites();
    void formatFromExtensionOrFilter_data();
    void formatFromExtensionOrFilter();
    void failureTellsWhyAndKeepsOlderFile_data();
    void failureTellsWhyAndKeepsOlderFile();
    void cancelKeepsOlderFile();
    void progressIsShownWhileTheWindowTakesNoInput();
    void readingUnderWayGoesOn();
    void progressShare_data();
    void progressShare();
    void escapeAndCloseAskOnceToCancel();
    void audiobookDialogComesFirst_data();
    void audiobookDialogComesFirst();
};

// In this table only an empty text or one of plain spaces is blank.
void tst_AudioExport::blankTextOpensNoDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("spaces") << u"    "_qs << true;
    // The same rule as saving the text: the ideographic space is content.
    QTest::newRow("ideographic spaces") << u"\u3000 \u3000"_qs << false;
    // QString::trimmed() would strip this row, the next one and the ideographic spaces down to
    // nothing, so a blank check built on it would fail here.
    QTest::newRow("a line end is text") << u"\r\n"_qs << false;
    QTest::newRow("a tab is text") << u" \t "_qs << false;
    QTest::newRow("words") << u"  学而时习之  "_qs << false;
}

void tst_AudioExport::blankTextOpensNoDialog()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);

    Fixture f;
    f.exportAs(text, std::nullopt); // the dialog, if shown, is cancelled
    // The two outcomes exclude each other: a blank text gives the message and no dialog, any other
    // the dialog and no message.
    if (blank) {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, kTitle);
        QCOMPARE(f.dialogs.messages[0].text, kEmpty);
        QVERIFY(f.dialogs.asked.isEmpty());
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.dialogs.asked, QStringList {u"saveAudioFile"_qs});
    }
    // The one voice is the window's own; an export would have created a second.
    QCOMPARE(f.platform.voices.size(), 1); // nothing was rendered
}

void tst_AudioExport::cancelledDialogRendersNothing()
{
    Fixture f;
    f.exportAs(u"子曰：学而时习之"_qs, std::nullopt);
    QCOMPARE(f.dialogs.asked, QStringList {u"saveAudioFile"_qs});
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.platform.voices.size(), 1);
    // Neither the target nor a temporary file may appear before a name has been given.
    QVERIFY(folderEntries(f.dir.path()).isEmpty());
}

void tst_AudioExport::savesUnderTheGivenName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("older");

    QTest::newRow("wav name") << u"out.wav"_qs << u"学而时习之"_qs << false;
    QTest::newRow("no extension is added") << u"论语"_qs << u"不亦说乎"_qs << false;
    QTest::newRow("spaces and capitals kept") << u"第 一 章.WAV"_qs << u"有朋"_qs << false;
    // Two spaces, two characters, a carriage return, a line feed, a tab and a space are 8 units,
    // so 800 frames are expected. Trimming would leave 200, and joining the line end into one
    // character 700.
    QTest::newRow("text not trimmed") << u"t.wav"_qs << u"  子曰\r\n\t "_qs << false;
    QTest::newRow("older file replaced") << u"old.wav"_qs << u"人不知而不愠"_qs << true;
    QTest::newRow("longer text, longer file")
        << u"long.wav"_qs << u"学而时习之，不亦说乎？有朋自远方来，不亦乐乎？"_qs << false;
}

void tst_AudioExport::savesUnderTheGivenName()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, older);

    Fixture f;
    if (older)
        f.writeOlder(name);
    f.exportAs(text, f.path(name));

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, kTitle);
    QCOMPARE(f.dialogs.messages[0].text, kSuccess);
    // One exact name covers three things: no extension was added, the spelling was kept and no
    // temporary file stayed behind.
    QCOMPARE(folderEntries(f.dir.path()), QStringList {name});
    // The whole text, untrimmed, became the file: one word per character.
    QCOMPARE(framesIn(f.path(name)), qint64(text.size()) * kSamplesPerChar);

    // The export spoke with its own voice, set like the reading voice, and
    // let go of it and of the file afterwards.
    QCOMPARE(f.platform.voices.size(), 2);
    // The platform's list keeps its entry after the voice is destroyed, so the size stays 2 while
    // the pointer turns null.
    QVERIFY(f.platform.voices[1].isNull());
    const QStringList tail =
        f.platform.log.mid(f.platform.log.indexOf(u"setOutputStream(%1)"_qs.arg(f.path(name))));
    // Comparing the log to its end fixes the order: the stream is set before the text is spoken
    // and taken away only after the wait, with no call following.
    QCOMPARE(tail,
             (QStringList {u"setOutputStream(%1)"_qs.arg(f.path(name)), u"say:"_qs + text,
                           u"waitUntilDone(50)"_qs, u"setOutputStream()"_qs}));

    // Reading aloud afterwards goes to the loudspeaker.
    f.platform.log.clear();
    QTest::mouseClick(controls(f.form).readButton, Qt::LeftButton);
    // The log was emptied just before the click, so this entry cannot be the one the export left.
    QVERIFY(f.platform.log.contains(u"say:"_qs + text));
    QCOMPARE(f.readingVoice()->outputStream(), nullptr);
}

void tst_AudioExport::filterOffersWhatLibsndfileWrites()
{
    // The list has one entry for each format that can be written, in the order of
    // writableAudioFormats(), and then the entry for all files. The lookup by index further down
    // depends on that shared order.
    const QStringList entries = ui::audioFileFilters();
    QCOMPARE(entries.first(), u"音频文件(*.wav)"_qs);
    QCOMPARE(entries.last(), u"所有文件(*)"_qs);
    for (AudioFormat format : audiofile::knownAudioFormats()) {
        // For an extension of mp3 this is "(*.mp3)", the end of that format's filter text.
        const QString pattern = u"(*."_qs + audiofile::audioFormatExtension(format) + u')';
        const bool offered = std::any_of(entries.cbegin(), entries.cend(),
                                         [&](const QString &e) { return e.endsWith(pattern); });
        // Checked both ways: a writable format must be offered, and one that libsndfile cannot
        // write must not be.
        QCOMPARE(offered, audiofile::canWrite(format));
        // The filter chosen gives its format to a name without a known extension.
        if (offered)
            QCOMPARE(ui::audioFormatOfFilter(
                         entries.at(audiofile::writableAudioFormats().indexOf(format))),
                     format);
    }
    // Debian 12's libsndfile writes all of them.
    QCOMPARE(entries.size(), audiofile::knownAudioFormats().size() + 1);
    // The entry for all files names no format, so WAV is the fallback.
    QCOMPARE(ui::audioFormatOfFilter(entries.last()), AudioFormat::Wav);
}

void tst_AudioExport::formatFromExtensionOrFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<AudioFormat>("filter"); // the filter chosen in the dialog
    QTest::addColumn<int>("container"); // libsndfile's major format of the file written

    // The format written, as the success message names it; a WAV's is the message as it was.
    QTest::addColumn<QString>("named");

    QTest::newRow("mp3 by its extension")
        << u"书.mp3"_qs << AudioFormat::Wav << int(SF_FORMAT_MPEG) << u"MP3"_qs;
    // Opus is stored in an Ogg container, hence SF_FORMAT_OGG. The extension is matched without
    // regard to case, while the file keeps its capitals.
    QTest::newRow("extension in capitals")
        << u"书.OPUS"_qs << AudioFormat::Wav << int(SF_FORMAT_OGG) << u"Opus"_qs;
    QTest::newRow("extension wins over the filter")
        << u"书.flac"_qs << AudioFormat::Mp3 << int(SF_FORMAT_FLAC) << u"FLAC"_qs;
    QTest::newRow("wav extension, mp3 filter")
        << u"书.wav"_qs << AudioFormat::Mp3 << int(SF_FORMAT_WAV) << u"WAV"_qs;
    QTest::newRow("no extension takes the filter's format")
        << u"书"_qs << AudioFormat::Mp3 << int(SF_FORMAT_MPEG) << u"MP3"_qs;
    // ".txt" belongs to no audio format, so it is treated as part of the name: the filter decides
    // the format and the name stays as typed.
    QTest::newRow("unknown extension takes the filter's format")
        << u"第一章.txt"_qs << AudioFormat::OggVorbis << int(SF_FORMAT_OGG) << u"Ogg Vorbis"_qs;
    QTest::newRow("no extension, wav filter")
        << u"书"_qs << AudioFormat::Wav << int(SF_FORMAT_WAV) << u"WAV"_qs;
}

void tst_AudioExport::formatFromExtensionOrFilter()
{
    QFETCH(QString, name);
    QFETCH(AudioFormat, filter);
    QFETCH(int, container);
    QFETCH(QString, named);

    Fixture f;
    const QList<AudioFormat> offered = audiofile::writableAudioFormats();
    if (!offered.contains(filter))
        QSKIP("the installed libsndfile cannot write the filter's format");
    // Queued before exportAs, since the dialog that uses it opens during the click.
    f.dialogs.audioFormatAnswers << filter;
    f.exportAs(u"学而时习之，不亦说乎"_qs, f.path(name));

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, u"文本文件已经转存为%1成功！"_qs.arg(named));
    QCOMPARE(folderEntries(f.dir.path()), QStringList {name}); // no extension added
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(f.path(name)).constData(), SFM_READ, &info);
    QVERIFY(file);
    sf_close(file);
    // The mask in the other branch keeps only the container, so Opus and Vorbis would both compare
    // as Ogg; the name in the message, checked above, tells them apart.
    if (container == SF_FORMAT_WAV) // a RIFF WAVE, which libsndfile names by its writer (RF64)
        QCOMPARE(fileContents(f.path(name)).left(4), QByteArray("RIFF"));
    else
        QCOMPARE(info.format & SF_FORMAT_TYPEMASK, container);
    QCOMPARE(info.channels, 1);
}

void tst_AudioExport::failureTellsWhyAndKeepsOlderFile_data()
{
    QTest::addColumn<QString>("name");
    // Empty when nothing is injected: in the first row the missing folder is failure enough.
    QTest::addColumn<QString>("failure"); // how the rendering fails
    QTest::addColumn<QString>("reason"); // what the message must say

    // The message has to contain the folder's name, so that the user can see which path was wrong.
    QTest::newRow("folder does not exist")
        << u"没有此文件夹/out.wav"_qs << QString() << u"没有此文件夹"_qs;
    QTest::newRow("engine refuses the text") << u"out.wav"_qs << u"speak"_qs << u"引擎拒绝"_qs;
    QTest::newRow("write fails mid-rendering") << u"out.wav"_qs << u"write"_qs << u"磁盘已满"_qs;
}

void tst_AudioExport::failureTellsWhyAndKeepsOlderFile()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    QFETCH(QString, reason);

    Fixture f;
    // Written in the first row too, where the target lies elsewhere, so the same checks on out.wav
    // hold for the three rows.
    f.writeOlder(u"out.wav"_qs);
    // The fixture's hook is kept and called first; replacing it outright would leave the export
    // voice without its script and its samples.
    auto create = f.platform.onCreate;
    f.platform.onCreate = [&](FakeVoice &voice) {
        create(voice);
        if (failure == u"speak")
            voice.failNextSay({ErrorReason::Input, u"引擎拒绝了这段文本"_qs});
    };
    // Position 2 is the third word and the hook runs after its samples, so 300 samples have gone
    // to the stream when the error comes. The failure thus meets a rendering already begun.
    f.onExportWord = [&](FakeVoice &voice, int position) {
        if (failure == u"write" && position == 2)
            Q_EMIT voice.errorOccurred(ErrorReason::File, u"磁盘已满"_qs);
    };
    // Counts errors the reading controller reports by itself; one here would tell the user of the
    // same failure a second time.
    QSignalSpy reported(&f.form.reading(), &ReadingController::errorOccurred);
    f.exportAs(u"学而时习之，不亦说乎"_qs, f.path(name));

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, kTitle);
    QVERIFY2(f.dialogs.messages[0].text.startsWith(kFailed),
             qPrintable(f.dialogs.messages[0].text));
    QVERIFY2(f.dialogs.messages[0].text.contains(reason), qPrintable(f.dialogs.messages[0].text));
    QCOMPARE(reported.size(), 0); // told once, by the command
    QCOMPARE(fileContents(f.path(u"out.wav"_qs)), QByteArray("older rendering"));
    QCOMPARE(folderEntries(f.dir.path()), QStringList {u"out.wav"_qs});
    // The exporting state must be cleared on the failure path as well as after a success.
    QVERIFY(!f.form.reading().isExporting());
}

void tst_AudioExport::cancelKeepsOlderFile()
{
    Fixture f;
    f.writeOlder(u"out.wav"_qs);
    bool clicked = false;
    // Cancels at the fourth word, when 400 samples have been written and most of the text is still
    // to come.
    f.onExportWord = [&](FakeVoice &, int position) {
        if (position != 3)
            return;
        // The dialog is a child of the window and exists only during the export, so it is looked
        // up from inside the hook.
        auto *progress = f.form.findChild<AudioExportProgress *>();
        QVERIFY(progress);
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        clicked = true;
    };
    f.exportAs(u"学而时习之，不亦说乎"_qs, f.path(u"out.wav"_qs));

    // Shows that the hook got as far as the click; a failed check inside it would have left only
    // the lambda.
    QVERIFY(clicked);
    QVERIFY(f.platform.log.contains(u"stop"_qs)); // the rendering was stopped
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(fileContents(f.path(u"out.wav"_qs)), QByteArray("older rendering"));
    QCOMPARE(folderEntries(f.dir.path()), QStringList {u"out.wav"_qs});
    // The flag outlives the export, so a caller can still tell a cancel from a failure once
    // everything has been put away.
    QVERIFY(f.form.reading().exportCancelled());
    QVERIFY(!f.form.findChild<AudioExportProgress *>());

    // The next export is not affected by the cancelled one.
    f.onExportWord = nullptr;
    f.exportAs(u"有朋"_qs, f.path(u"out.wav"_qs));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, kSuccess);
    // Two characters make 200 frames, which also shows that the older content has now been
    // replaced.
    QCOMPARE(framesIn(f.path(u"out.wav"_qs)), 2 * kSamplesPerChar);
}

void tst_AudioExport::progressIsShownWhileTheWindowTakesNoInput()
{
    Fixture f;
    const QString text = u"学而时习之"_qs;
    QList<int> seen;
    f.onExportWord = [&](FakeVoice &, int position) {
        auto *progress = f.form.findChild<AudioExportProgress *>();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        QCOMPARE(QApplication::activeModalWidget(), progress);
        // With five characters the share is position * 100 / 5, so the third word, at position 2,
        // sees 40.
        seen << progress->percent();
        if (position == 4) {
            // A click on the main window goes nowhere while the dialog is up
            // (sent through the window system, where modality is enforced).
            // Delivering it runs the event loop, so it comes at the last word.
            f.platform.log.clear();
            // The click is sent to the window, not to the button, so the button's centre has to be
            // turned into window coordinates.
            const QPoint read = controls(f.form).readButton->mapTo(
                &f.form, controls(f.form).readButton->rect().center());
            QTest::mouseClick(f.form.windowHandle(), Qt::LeftButton, {}, read);
            QVERIFY2(f.platform.log.isEmpty(), qPrintable(f.platform.log.join(u", ")));
            QVERIFY(f.form.isVisible());
        }
    };
    QSignalSpy progressSpy(&f.form.reading(), &ReadingController::exportProgress);
    f.exportAs(text, f.path(u"out.wav"_qs));

    // Each word sees the share of the words rendered before it.
    QCOMPARE(seen, (QList<int> {0, 20, 40, 60, 80}));
    QVERIFY(!progressSpy.isEmpty());
    // The last word saw 80, so a closing report of (5, 5) has to follow it for the bar to reach
    // the end.
    QCOMPARE(progressSpy.last(), (QVariantList {int(text.size()), int(text.size())}));
    QVERIFY(!f.form.findChild<AudioExportProgress *>());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, kSuccess);
}

void tst_AudioExport::readingUnderWayGoesOn()
{
    Fixture f;
    controls(f.form).textArea->setText(u"正在朗读的文本"_qs);
    QTest::mouseClick(controls(f.form).readButton, Qt::LeftButton);
    // Reports the start of the reading by hand, so that the window is in its reading state, with
    // the stop button enabled, before the export begins.
    f.readingVoice()->emitStart();
    QVERIFY(controls(f.form).stopButton->isEnabled());

    const QString text = u"另一段要转存的文字"_qs;
    // This also replaces the text in the text area while the older text is being read; the export
    // must take the new text and leave the reading alone.
    f.exportAs(text, f.path(u"out.wav"_qs));

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, kSuccess);
    // The file holds exactly the text given, and nothing of the reading.
    QCOMPARE(framesIn(f.path(u"out.wav"_qs)), qint64(text.size()) * kSamplesPerChar);
    // The reading was neither stopped nor redirected, and its buttons did not
    // follow the export's stream events.
    QVERIFY(f.readingVoice()->speaking());
    QVERIFY(!f.readingVoice()->paused());
    QCOMPARE(f.readingVoice()->outputStream(), nullptr);
    QVERIFY(controls(f.form).stopButton->isEnabled());
    QVERIFY(controls(f.form).pauseButton->isEnabled());
}

void tst_AudioExport::progressShare_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");

    QTest::newRow("start") << 0 << 10 << 0;
    QTest::newRow("a third, rounded down") << 1 << 3 << 33;
    QTest::newRow("all") << 7 << 7 << 100;
    // A total of 0 must give 0 instead of a division by zero.
    QTest::newRow("no text") << 0 << 0 << 0;
    // 12 of 10 would be 120 percent, so the share is capped at 100.
    QTest::newRow("past the end") << 12 << 10 << 100;
    // 2,000,000,000 * 100 does not fit in 32 bits, so the product needs a wider type; the exact
    // share of 95.2 is rounded down to 95.
    QTest::newRow("a novel, no overflow") << 2'000'000'000 << 2'100'000'000 << 95;
}

void tst_AudioExport::progressShare()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);

    // The percentage can be read without showing the dialog, and no owner is needed for it.
    AudioExportProgress progress(nullptr);
    progress.setProgress(done, total);
    QCOMPARE(progress.percent(), percent);
}

void tst_AudioExport::escapeAndCloseAskOnceToCancel()
{
    QWidget owner;
    owner.show();
    AudioExportProgress progress(&owner);
    QSignalSpy cancel(&progress, &AudioExportProgress::cancelRequested);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));

    // Escape must only ask for the cancel: the dialog stays up and its button is disabled, which
    // marks the request as made.
    QTest::keyClick(&progress, Qt::Key_Escape);
    QCOMPARE(cancel.size(), 1);
    QVERIFY(progress.isVisible()); // up until the rendering has stopped
    QVERIFY(!progress.cancelButton()->isEnabled());
    // Neither closing the dialog nor clicking the disabled button may ask again, so the count
    // stays at 1.
    progress.close();
    QTest::mouseClick(progress.cancelButton(), Qt::LeftButton);
    QCOMPARE(cancel.size(), 1);
}

// After the file, the audiobook dialog: it is told the expected length, size and chapters;
// 每章一个文件 writes a folder named after the file, one numbered file a chapter; a cancel
// there writes nothing.
void tst_AudioExport::audiobookDialogComesFirst_data()
{
    // The optional itself says whether the dialog was accepted: an empty one is a cancel, while a
    // default AudiobookChoice means a single file.
    QTest::addColumn<std::optional<ui::AudiobookChoice>>("answer");
    QTest::addColumn<QStringList>("written"); // relative to the folder
    QTest::newRow("one file") << std::optional(ui::AudiobookChoice {})
                              << QStringList {u"书.wav"_qs};
    QTest::newRow("one file a chapter")
        << std::optional(ui::AudiobookChoice {true, {}})
        << QStringList {u"书/001 第一章 风起.wav"_qs, u"书/002 第二章 云涌.wav"_qs};
    QTest::newRow("cancelled") << std::optional<ui::AudiobookChoice> {} << QStringList {};
}

void tst_AudioExport::audiobookDialogComesFirst()
{
    QFETCH(std::optional<ui::AudiobookChoice>, answer);
    QFETCH(QStringList, written);
    Fixture f;
    f.dialogs.audiobookAnswers << answer;
    const QString text = u"第一章 风起\n风从北边吹来。\n第二章 云涌\n云涌了。\n"_qs;
    f.exportAs(text, f.path(u"书.wav"_qs));

    QCOMPARE(f.dialogs.audiobookSummaries.size(), 1);
    const ui::AudiobookSummary summary = f.dialogs.audiobookSummaries.first();
    // The two heading lines of the text make two chapters; the lines between them belong to the
    // chapter above.
    QCOMPARE(summary.chapters, 2);
    QCOMPARE(summary.formatName, u"WAV"_qs);
    QVERIFY(summary.seconds > 3 && summary.seconds < 10);
    // The size has to agree with the length to within one second's worth of bytes: for 5 seconds,
    // 220500 bytes give or take 44100.
    QVERIFY(std::abs(summary.bytes - summary.seconds * 44100) <= 44100);
    // Paths are taken relative to the folder and sorted, because QDirIterator promises no order
    // and the expected list is a sorted one.
    QStringList files;
    QDirIterator it(f.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(f.dir.path()).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, written);
    // A cancel in this dialog is silent, like one in the save dialog.
    QCOMPARE(f.dialogs.messages.size(), answer ? 1 : 0);
}

// The widgets need the QApplication that this macro creates; the moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_AudioExport)
#include "tst_AudioExport.moc"
