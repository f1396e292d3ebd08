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
    QTest::addColumn<int>("flags");
    QTest::newRow("asynchronous") << int(SVSFlagsAsync);
    QTest::newRow("synchronous") << int(SVSFDefault);
    QTest::newRow("purge first") << int(SVSFlagsAsync | SVSFPurgeBeforeSpeak);
}

void tst_EspeakNoAudio::speakingFailsAtOnce()
{
    QFETCH(int, flags);

    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    QVERIFY(!voice.Speak(u"今天天气很好"_qs, flags));
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QVERIFY(!voice.errorString().isEmpty());
    QVERIFY(!voice.isSpeaking());
    QVERIFY(voice.WaitUntilDone(-1));
    QTest::qWait(50);
    QCOMPARE(recorder.events, QStringList());

    // Silencing needs no device.
    QVERIFY(voice.Speak(QString(), SVSFPurgeBeforeSpeak));
    QCOMPARE(voice.errorReason(), ErrorReason::None);
}

void tst_EspeakNoAudio::listsNoOutputButVoices()
{
    EspeakVoice voice;
    QCOMPARE(voice.GetAudioOutputs().Count(), 0);
    QVERIFY(voice.GetVoices().Count() > 0);
}

void tst_EspeakNoAudio::fileStreamNeedsNoDevice()
{
    FileRendering file;
    const std::vector<qint16> samples = file.render(u"今天天气很好"_qs);
    QVERIFY2(samples.size() > 22050, qPrintable(file.voice.errorString()));
    QCOMPARE(file.recorder.words.size(), 6);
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
