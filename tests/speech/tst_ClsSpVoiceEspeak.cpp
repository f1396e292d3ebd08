#include "ClsSpVoice.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QtTest>

// The wrapper over the real espeak-ng voice: what the main window sees while it reads.
class tst_ClsSpVoiceEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingDrivesButtonsAndSelection();
};

void tst_ClsSpVoiceEspeak::readingDrivesButtonsAndSelection()
{
    TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                      u"no audio output (PulseAudio test server)"_qs);
    ClsSpVoice voice;
    QPushButton read, stop, pause;
    stop.setEnabled(false);
    pause.setEnabled(false);
    QObject text; // takes the selection as dynamic properties
    voice.SetCmdboxCtl(&read, &stop, &pause);
    voice.SetTextboxCtl(&text);
    voice.SetSpeed(10);
    QCOMPARE(voice.GetSpeed(), 10);

    const QString spoken = u"今𠴲天\r\n天气很好"_qs;
    voice.SpeskText(1, spoken);
    QTRY_VERIFY(stop.isEnabled());
    QVERIFY(pause.isEnabled());
    QCOMPARE(pause.text(), u"暂停"_qs);
    QTRY_VERIFY(text.property("SelStart").isValid());
    QCOMPARE(text.property("SelStart").toInt(), 0);
    QCOMPARE(text.property("SelLength").toInt(), 1);
    // The last word: 好, after a character outside the BMP and a CR LF.
    QTRY_COMPARE_WITH_TIMEOUT(text.property("SelStart").toInt(), int(spoken.size()) - 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!stop.isEnabled(), 10000);
    QVERIFY(!pause.isEnabled());
    QVERIFY(read.isEnabled());
    QVERIFY(!voice.lastError().isError());

    // Stop in the middle of a reading: idle at once.
    voice.SpeskText(1, spoken.repeated(20));
    QTRY_VERIFY(stop.isEnabled());
    voice.SpeskText(3, QString());
    voice.SpeskText(2, QString());
    QVERIFY(!stop.isEnabled());
    QCOMPARE(pause.text(), u"暂停"_qs);
    voice.SpeskText(4, QString());
}

QTEST_MAIN(tst_ClsSpVoiceEspeak)
#include "tst_ClsSpVoiceEspeak.moc"
