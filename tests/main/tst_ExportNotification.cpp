// An audio export that ends while the window is in the background is told by
// a desktop notification, whose button opens the folder; against the fake
// voice and a notification service of the test's own on a private bus.
#include "ExportNotifications.h"
#include "FakeDialogs.h"
#include "FakeNotificationServer.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using speech::fake::FakeVoice;
using testsupport::FakeNotificationServer;

namespace {

// The window on a fake voice that renders each character as a few samples.
struct Exporting
{
    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    QTemporaryDir dir;
    QStringList opened;

    Exporting()
    {
        platform.onCreate = [this](FakeVoice &voice) {
            QList<FakeVoice::Event> script;
            for (int i = 0; i < testsupport::controls(window).textArea->textLength(); ++i)
                script << FakeVoice::Event {FakeVoice::Event::Word, i, 1};
            voice.setScript(script);
            QObject::connect(&voice, &speech::Voice::sayingWord, &voice, [&voice] {
                if (auto stream = voice.outputStream()) {
                    const std::vector<qint16> samples(100, 1000);
                    stream->writeSamples(samples.data(), qsizetype(samples.size()));
                }
            });
        };
        window.exportNotifications().setFolderOpener(
            [this](const QString &folder) { opened << folder; });
        testsupport::controls(window).textArea->setText(u"学而时习之，不亦说乎。"_qs);
    }
    void exportTo(const QString &path)
    {
        dialogs.saveAnswers << path;
        window.commands().trigger(ReaderCommands::ExportAudio);
    }
};

} // namespace

class tst_ExportNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                          u"no D-Bus session bus (run under dbus-run-session)"_qs);
    }
    void inTheBackground_data();
    void inTheBackground();
    void activeWindowOnlyShowsTheMessage();
};

void tst_ExportNotification::inTheBackground_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("told");
    QTest::newRow("saved") << u"论语.wav"_qs << u"音频转存完成"_qs
                           << u"文本文件已经转存为WAV成功！"_qs;
    QTest::newRow("failed") << u"没有的文件夹/论语.wav"_qs << u"音频转存失败"_qs
                            << u"转存WAV文件失败："_qs;
}

// The window is never shown, so never active: the end of the export is told
// to the desktop as well as in the message box.
void tst_ExportNotification::inTheBackground()
{
    QFETCH(QString, name);
    QFETCH(QString, summary);
    QFETCH(QString, told);
    FakeNotificationServer server;
    QVERIFY(server.isRegistered());
    Exporting e;
    const QString path = e.dir.filePath(name);
    e.exportTo(path);
    QCOMPARE(e.dialogs.messages.size(), 1);
    QVERIFY(e.dialogs.messages.constFirst().text.startsWith(told));
    QTRY_COMPARE(server.shown.size(), 1);
    const FakeNotificationServer::Shown &n = server.shown.constFirst();
    QCOMPARE(n.summary, summary);
    QVERIFY2(n.body.startsWith(told) && n.body.endsWith(u"论语.wav"_qs), qPrintable(n.body));
    QCOMPARE(n.actions.value(1), u"打开文件夹"_qs);
    server.invoke(n.id, n.actions.value(0));
    QTRY_COMPARE(e.opened, QStringList {QFileInfo(path).absolutePath()});
}

void tst_ExportNotification::activeWindowOnlyShowsTheMessage()
{
    FakeNotificationServer server;
    Exporting e;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&e.window));
    e.exportTo(e.dir.filePath(u"论语.wav"_qs));
    QCOMPARE(e.dialogs.messages.size(), 1);
    // What the notifier sent would reach the server before this call's answer.
    testsupport::BusClient client;
    client.callBus(u"GetId"_qs, {});
    QCoreApplication::processEvents();
    QVERIFY(server.shown.isEmpty());
}

QTEST_MAIN(tst_ExportNotification)
#include "tst_ExportNotification.moc"
