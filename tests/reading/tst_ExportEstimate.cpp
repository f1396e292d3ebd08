/*
 * Checks the length and size that estimateExport predicts from a text, a rate and a format. One
 * test compares the predicted minutes for a real corpus with known lengths at three rates, and is
 * skipped without that corpus. The other builds its own text, so it runs anywhere, and checks the
 * bytes against the predicted seconds.
 */
#include "ExportEstimate.h"

#include <QFile>
#include <QtTest>

using audiofile::AudioFormat;

// Lets the format travel through a QVariant, as test data columns and QFETCH require.
Q_DECLARE_METATYPE(AudioFormat)

class tst_ExportEstimate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearWhatTheVoiceTakes_data();
    void nearWhatTheVoiceTakes();
    void sizeFollowsTheFormat_data();
    void sizeFollowsTheFormat();
};

// Against the lengths the real voice gave (论语 at the normal rate: 86 minutes), and the
// rate's effect on them.
void tst_ExportEstimate::nearWhatTheVoiceTakes_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("minutes");
    QTest::newRow("normal rate") << 0 << 86.0;
    QTest::newRow("fastest, three times as fast") << 10 << 86.0 / 3;
    // Slower speech lasts longer, so the factor is above one: 86 * 175 / 80 is about 188 minutes.
    QTest::newRow("slowest, 80 words a minute of 175") << -10 << 86.0 * 175 / 80;
}

void tst_ExportEstimate::nearWhatTheVoiceTakes()
{
    QFETCH(int, rate);
    QFETCH(double, minutes);
    QFile file(qEnvironmentVariable("TINGSHU_CORPUS") + u"/lunyu.utf8.txt"_qs);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the corpus (TINGSHU_CORPUS) is missing");
    const QString text = QString::fromUtf8(file.readAll());
    const double estimated = estimateExport(text, rate, AudioFormat::Wav).seconds / 60.0;
    QVERIFY2(std::abs(estimated - minutes) < 0.1 * minutes,
             qPrintable(u"%1 min estimated, %2 min spoken"_qs.arg(estimated).arg(minutes)));
}

void tst_ExportEstimate::sizeFollowsTheFormat_data()
{
    QTest::addColumn<AudioFormat>("format");
    QTest::addColumn<double>("share"); // of the WAV's size, about
    QTest::newRow("WAV: 16-bit samples at 22.05 kHz") << AudioFormat::Wav << 1.0;
    QTest::newRow("MP3") << AudioFormat::Mp3 << 0.15;
    QTest::newRow("Opus") << AudioFormat::Opus << 0.11;
}

void tst_ExportEstimate::sizeFollowsTheFormat()
{
    QFETCH(AudioFormat, format);
    QFETCH(double, share);
    const QString text(100000, u'书');
    const ExportEstimate estimate = estimateExport(text, 0, format);
    // 100,000 characters in 25,000 seconds is four a second at rate 0, whatever the format.
    QCOMPARE(estimate.seconds, 25000);
    // 44100 is 22,050 samples of two bytes, so the WAV takes about 1,102,500,000 bytes.
    QVERIFY(std::abs(double(estimate.bytes) / (estimate.seconds * 44100.0) - share) < 0.01);
}

QTEST_GUILESS_MAIN(tst_ExportEstimate)
#include "tst_ExportEstimate.moc"
