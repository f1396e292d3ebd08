// The main window as the desktop's media keys and sound menu reach it: over
// a private session bus, against the fake voice.
#include "MainWindowFixture.h"
#include "MprisService.h"
#include "ReaderCommands.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QDBusObjectPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using desktop::MprisService;
using testsupport::BusClient;
using testsupport::MainWindowFixture;

namespace {

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

const QString kNovel = u"第一回 宴桃园豪杰三结义\r\n"
                       "　　话说天下大势，分久必合，合久必分。周末七国分争，并入于秦。\r\n"
                       "第二回 张翼德怒鞭督邮\r\n"
                       "　　且说董卓字仲颖，陇西临洮人也。官拜河东太守，自来骄傲。\r\n"_qs;

int at(const QString &words)
{
    return int(kNovel.indexOf(words));
}

// The window with a client on the bus that drives it as a sound menu would.
struct Desktop
{
    MainWindowFixture f;
    BusClient client;

    QDBusMessage send(const QString &method)
    {
        return client.call(MprisService::kServiceName, MprisService::kObjectPath, kPlayer, method);
    }
    QVariantMap player()
    {
        return client.properties(MprisService::kServiceName, MprisService::kObjectPath, kPlayer);
    }
    QVariantMap metadata() { return testsupport::unwrapBusMap(player().value("Metadata")); }
    // Waits until the window's player holds its name on the bus.
    bool onTheBus()
    {
        return QTest::qWaitFor([this] {
            const QDBusMessage reply =
                client.callBus(QStringLiteral("NameHasOwner"), {MprisService::kServiceName});
            return reply.arguments().value(0).toBool();
        });
    }
};

} // namespace

class tst_MediaKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                          u"no D-Bus session bus (run under dbus-run-session)"_qs);
    }
    void playPauseStop();
    void nextAndPreviousBySentence();
    void metadataOfAFile();
    void metadataOfPastedText();
    void rateIsTheReadingSpeed();
};

// Play reads from the caret (where a reopened file's kept place puts it), as
// 从这里朗读 does; Pause and Stop do what 暂停 and 停止 do.
void tst_MediaKeys::playPauseStop()
{
    Desktop d;
    QVERIFY(d.f.show());
    QVERIFY(d.onTheBus());
    MainWindow &w = *d.f.window;
    testsupport::controls(w).textArea->setText(kNovel);
    testsupport::controls(w).textArea->setSelectionStart(at(u"周末"_qs));
    QCOMPARE(d.player().value("CanPlay").toBool(), true);
    QCOMPARE(d.player().value("CanPause").toBool(), false);

    QCOMPARE(d.send(u"Play"_qs).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(d.f.voice().lastText(), kNovel.mid(at(u"周末"_qs)));
    d.f.voice().emitStart();
    QTRY_COMPARE(d.player().value("PlaybackStatus").toString(), u"Playing"_qs);
    QCOMPARE(d.player().value("CanPause").toBool(), true);
    QCOMPARE(d.player().value("CanGoNext").toBool(), true);

    d.send(u"Pause"_qs);
    QCOMPARE(w.reading().state(), ReadingState::Paused);
    QVERIFY(d.f.voice().paused());
    QCOMPARE(testsupport::controls(w).pauseButton->text(), u"恢复"_qs);
    d.send(u"PlayPause"_qs);
    QCOMPARE(w.reading().state(), ReadingState::Reading);
    d.send(u"PlayPause"_qs);
    QCOMPARE(w.reading().state(), ReadingState::Paused);
    d.send(u"Play"_qs);
    QCOMPARE(w.reading().state(), ReadingState::Reading);

    d.send(u"Stop"_qs);
    QCOMPARE(w.reading().state(), ReadingState::Idle);
    QCOMPARE(d.player().value("PlaybackStatus").toString(), u"Stopped"_qs);
    QCOMPARE(d.player().value("CanGoNext").toBool(), false);
}

void tst_MediaKeys::nextAndPreviousBySentence()
{
    Desktop d;
    QVERIFY(d.f.show());
    QVERIFY(d.onTheBus());
    MainWindow &w = *d.f.window;
    testsupport::controls(w).textArea->setText(kNovel);
    w.commands().trigger(ReaderCommands::Read);
    d.f.voice().emitStart();
    d.f.voice().emitWord(at(u"天下"_qs), 2);

    d.send(u"Next"_qs);
    QCOMPARE(d.f.voice().lastText(), kNovel.mid(at(u"周末"_qs)));
    d.f.voice().emitStart();
    d.f.voice().emitWord(0, 2);
    QCOMPARE(testsupport::controls(w).textArea->spokenWordText(), u"周末"_qs);

    d.send(u"Previous"_qs);
    QCOMPARE(d.f.voice().lastText(), kNovel.mid(at(u"话说"_qs)));
}

// A file's track is titled by its name; the chapter being read is the album;
// the length is estimated at the reading's pace.
void tst_MediaKeys::metadataOfAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"三国演义.txt"_qs);
    testsupport::writeFile(path, kNovel.toUtf8());
    Desktop d;
    QVERIFY(d.f.show());
    QVERIFY(d.onTheBus());
    MainWindow &w = *d.f.window;
    w.openFiles({path});
    QTRY_COMPARE(d.metadata().value("xesam:title").toString(), u"三国演义.txt"_qs);
    const QString firstTrack = d.metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
    QVERIFY(d.metadata().value("mpris:length").toLongLong() > 0);

    testsupport::controls(w).textArea->setSelectionStart(at(u"且说"_qs));
    w.commands().trigger(ReaderCommands::ReadFromHere);
    d.f.voice().emitStart();
    d.f.voice().emitWord(0, 2);
    QTRY_COMPARE(d.metadata().value("xesam:album").toString(), u"第二回 张翼德怒鞭督邮"_qs);
    QCOMPARE(d.metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), firstTrack);
    // Some text of the whole is read: the place is within the length.
    const qint64 position = d.player().value("Position").toLongLong();
    QVERIFY(position > 0);
    QVERIFY(position < d.metadata().value("mpris:length").toLongLong());
}

void tst_MediaKeys::metadataOfPastedText()
{
    Desktop d;
    QVERIFY(d.f.show());
    QVERIFY(d.onTheBus());
    const QString before = d.metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
    testsupport::controls(*d.f.window)
        .textArea->setText(u"\r\n  今日要闻：春运开始\r\n正文在此。"_qs);
    d.f.window->commands().trigger(ReaderCommands::Read);
    d.f.voice().emitStart();
    QTRY_COMPARE(d.metadata().value("xesam:title").toString(), u"今日要闻：春运开始"_qs);
    QVERIFY(!d.metadata().contains("xesam:album"));
    QVERIFY(d.metadata().value("mpris:trackid").value<QDBusObjectPath>().path() != before);
}

// The sound menu's speed is the reading's: three times the normal speed at
// the top of the rate's scale, and the nearest step for any other.
void tst_MediaKeys::rateIsTheReadingSpeed()
{
    Desktop d;
    QVERIFY(d.f.show());
    QVERIFY(d.onTheBus());
    QCOMPARE(d.player().value("MaximumRate").toDouble(), 3.0);
    QCOMPARE(d.player().value("Rate").toDouble(), 1.0);
    d.client.call(MprisService::kServiceName, MprisService::kObjectPath,
                  u"org.freedesktop.DBus.Properties"_qs, u"Set"_qs,
                  {kPlayer, u"Rate"_qs, QVariant::fromValue(QDBusVariant(2.0))});
    QCOMPARE(d.f.window->reading().rate(), 6);
    d.f.window->reading().setRate(10);
    QTRY_COMPARE(d.player().value("Rate").toDouble(), 3.0);
}

QTEST_MAIN(tst_MediaKeys)
#include "tst_MediaKeys.moc"
