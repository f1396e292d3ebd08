#include "EspeakVoice.h"
#include "FileRendering.h"
#include "SpeechRecorder.h"

#include <QCoreApplication>
#include <QtTest>

using namespace speech;

// The espeak-ng voice on a machine without an audio server. Qt reads the device list once
// per process, so the server is taken away before the application object exists (see main).
class tst_EspeakNoAudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void speakingFailsAtOnce_data();
    void speakingFailsAtOnce();
    void listsNoOutputButVoices();
    void fileStreamNeedsNoDevice();
};

void tst_EspeakNoAudio::speakingFailsAtOnce_data()
{
    QTest::addColumn<SpeakFlags>("flags");
    QTest::newRow("asynchronous") << SpeakFlags(SpeakFlag::Async);
    QTest::newRow("synchronous") << SpeakFlags(SpeakFlag::Synchronous);
    QTest::newRow("purge first") << (SpeakFlag::Async | SpeakFlag::PurgeBeforeSpeak);
}

void tst_EspeakNoAudio::speakingFailsAtOnce()
{
    QFETCH(SpeakFlags, flags);

    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    QVERIFY(!voice.speak(u"今天天气很好"_qs, flags));
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QVERIFY(!voice.errorString().isEmpty());
    QVERIFY(!voice.isSpeaking());
    QVERIFY(voice.waitUntilDone(-1));
    QTest::qWait(50);
    QCOMPARE(recorder.events, QStringList());

    // Silencing needs no device.
    QVERIFY(voice.speak(QString(), SpeakFlag::PurgeBeforeSpeak));
    QCOMPARE(voice.errorReason(), ErrorReason::None);
}

void tst_EspeakNoAudio::listsNoOutputButVoices()
{
    EspeakVoice voice;
    QCOMPARE(voice.audioOutputs().count(), 0);
    QVERIFY(voice.voices().count() > 0);
}

void tst_EspeakNoAudio::fileStreamNeedsNoDevice()
{
    FileRendering file;
    const std::vector<qint16> samples = file.render(u"今天天气很好"_qs);
    QVERIFY2(samples.size() > 22050, qPrintable(file.voice.errorString()));
    // The front end's two words, 今天天气 and 很好, each raised once.
    QCOMPARE(file.recorder.words.size(), 2);
    QCOMPARE(file.recorder.words[0].position, 0);
    QCOMPARE(file.recorder.words[1].position, 4);
    QCOMPARE(file.recorder.count(u"end"_qs), 1);
}

int main(int argc, char **argv)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    QCoreApplication app(argc, argv);
    tst_EspeakNoAudio test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EspeakNoAudio.moc"
