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
    QTest::addColumn<bool>("queued");
    QTest::newRow("in place of what is said") << false;
    QTest::newRow("queued") << true;
}

void tst_EspeakNoAudio::speakingFailsAtOnce()
{
    QFETCH(bool, queued);

    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    const QString text = u"今天天气很好"_qs;
    QVERIFY(!(queued ? voice.enqueue(text) : voice.say(text)));
    QCOMPARE(voice.state(), State::Error);
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QVERIFY(!voice.errorString().isEmpty());
    QVERIFY(!voice.isSpeaking());
    QVERIFY(voice.waitUntilDone(-1));
    QTest::qWait(50);
    QCOMPARE(recorder.events, QStringList());

    // Silencing needs no device.
    voice.stop();
    QCOMPARE(voice.errorReason(), ErrorReason::None);
    QCOMPARE(voice.state(), State::Ready);
}

void tst_EspeakNoAudio::listsNoOutputButVoices()
{
    EspeakVoice voice;
    QCOMPARE(voice.audioOutputs().count(), 0);
    QVERIFY(!voice.availableVoices().isEmpty());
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
