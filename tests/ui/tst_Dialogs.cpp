#include "Dialogs.h"
#include "FakeDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using audiofile::AudioFormat;
using testsupport::FakeDialogs;

// The file dialogs' filters, the real dialogs driven as a user drives them,
// and the message box, through the replaceable dialogs.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFilters();
    void audioFilters_data();
    void audioFilters();
    void realAudioSaveDialog_data();
    void realAudioSaveDialog();
    void messageBox();
    void realMessageBoxIsInformationWithOneOk();
};

// Qt reads the patterns from the parentheses of each filter. "*.*" would
// leave out every file without a dot in its name, which is not what "all
// files" promises.
void tst_Dialogs::textFilters()
{
    QCOMPARE(ui::textFileFilters(), (QStringList {u"文本文件(*.txt)"_qs, u"所有文件(*)"_qs}));
    // The import lists every kind of file it reads, all of them first.
    QCOMPARE(ui::importFileFilters(),
             (QStringList {u"所有能导入的文件(*.txt *.epub *.html *.htm *.xhtml *.fb2)"_qs,
                           u"文本文件(*.txt)"_qs, u"EPUB 电子书(*.epub)"_qs,
                           u"网页(*.html *.htm *.xhtml)"_qs, u"FB2 电子书(*.fb2)"_qs,
                           u"所有文件(*)"_qs}));
}

void tst_Dialogs::audioFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<AudioFormat>("format");

    QTest::newRow("wav keeps its old caption") << u"音频文件(*.wav)"_qs << AudioFormat::Wav;
    QTest::newRow("mp3") << u"MP3音频文件(*.mp3)"_qs << AudioFormat::Mp3;
    QTest::newRow("flac") << u"FLAC音频文件(*.flac)"_qs << AudioFormat::Flac;
    QTest::newRow("all files") << u"所有文件(*)"_qs << AudioFormat::Wav;
    QTest::newRow("a filter not offered") << u"文本文件(*.txt)"_qs << AudioFormat::Wav;
}

void tst_Dialogs::audioFilters()
{
    QFETCH(QString, filter);
    QFETCH(AudioFormat, format);
    const QStringList offered = ui::audioFileFilters();
    QCOMPARE(offered.first(), u"音频文件(*.wav)"_qs);
    QCOMPARE(offered.last(), u"所有文件(*)"_qs);
    if (format != AudioFormat::Wav && !audiofile::canWrite(format))
        QSKIP("the installed libsndfile cannot write this format");
    if (format != AudioFormat::Wav || filter.startsWith(u"音频"_qs))
        QVERIFY2(offered.contains(filter), qPrintable(offered.join(u" ;; "_qs)));
    QCOMPARE(ui::audioFormatOfFilter(filter), format);
}

void tst_Dialogs::realAudioSaveDialog_data()
{
    QTest::addColumn<QString>("filter"); // chosen in the dialog; empty cancels it
    QTest::addColumn<QString>("name"); // typed into it
    QTest::addColumn<std::optional<AudioFormat>>("format");

    QTest::newRow("no extension takes the filter's format")
        << u"MP3音频文件(*.mp3)"_qs << u"书"_qs << std::optional(AudioFormat::Mp3);
    QTest::newRow("the extension wins over the filter")
        << u"MP3音频文件(*.mp3)"_qs << u"书.flac"_qs << std::optional(AudioFormat::Flac);
    QTest::newRow("all files, no extension")
        << u"所有文件(*)"_qs << u"书"_qs << std::optional(AudioFormat::Wav);
    QTest::newRow("cancelled") << QString() << u"书.wav"_qs << std::optional<AudioFormat>();
}

// Qt's own dialog (the offscreen platform has no desktop one), answered by
// the test as soon as it is up.
void tst_Dialogs::realAudioSaveDialog()
{
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(std::optional<AudioFormat>, format);
    if (!audiofile::canWrite(AudioFormat::Mp3) || !audiofile::canWrite(AudioFormat::Flac))
        QSKIP("the installed libsndfile cannot write MP3 and FLAC");
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QStringList offered;
    int answers = 0;
    bool stayed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The answer is given again until the dialog closes; one that never
        // takes it is refused.
        if (++answers > 100) {
            stayed = true;
            dialog->reject();
            return;
        }
        offered = dialog->nameFilters();
        if (filter.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name box, as a user types it (selectFile leaves a
        // box that has the focus alone).
        auto *nameBox = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        if (!nameBox)
            return;
        dialog->selectNameFilter(filter);
        nameBox->setText(name);
        static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    });
    poll.start(10);
    const std::optional<ui::AudioFileChoice> choice =
        ui::Dialogs::instance().saveAudioFile(nullptr, dir.path());
    QVERIFY(!stayed);
    QCOMPARE(offered, ui::audioFileFilters());
    if (!format) {
        QCOMPARE(choice, std::nullopt);
        return;
    }
    QVERIFY(choice);
    QCOMPARE(choice->path, path);
    QCOMPARE(choice->format, *format);
}

void tst_Dialogs::messageBox()
{
    FakeDialogs dialogs;
    ui::showMessage(nullptr, u"文本文件已经转存为WAV成功！"_qs, u"岚竹提示："_qs);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().title, u"岚竹提示："_qs);
    QCOMPARE(dialogs.messages.first().text, u"文本文件已经转存为WAV成功！"_qs);
}

// The real provider's box, closed by the test as soon as it is up.
void tst_Dialogs::realMessageBoxIsInformationWithOneOk()
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString title;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        icon = box->icon();
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            buttons << (box->standardButton(button) == QMessageBox::Ok ? u"Ok"_qs : button->text());
        box->accept();
    });
    poll.start(10);
    ui::showMessage(nullptr, u"文本文件已经转存为WAV成功！"_qs, u"岚竹提示："_qs);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QStringList {u"Ok"_qs});
    QCOMPARE(title, u"岚竹提示："_qs);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
