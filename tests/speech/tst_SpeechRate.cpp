#include "EspeakEngine.h"
#include "SpeechRate.h"

#include <QtTest>

#include <cmath>

using namespace speech;

// The rate steps as factors of the normal speed, and the espeak-ng voice speaking at them.
class tst_SpeechRate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factors_data();
    void factors();
};

void tst_SpeechRate::factors_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("wordsPerMinute");

    QTest::newRow("normal") << 0 << 1.0 << 175;
    QTest::newRow("one step up") << 1 << std::pow(3.0, 0.1) << 195;
    QTest::newRow("half way up") << 5 << std::sqrt(3.0) << 303;
    QTest::newRow("fastest, three times") << 10 << 3.0 << 525;
    QTest::newRow("past the fastest") << 25 << 3.0 << 525;
    QTest::newRow("slower") << -5 << 1 / std::sqrt(3.0) << 101;
    QTest::newRow("slowest the engine speaks") << -7 << std::pow(3.0, -0.7) << 81;
    QTest::newRow("slower than it speaks is held") << -10 << 80.0 / 175.0 << 80;
}

void tst_SpeechRate::factors()
{
    QFETCH(int, rate);
    QFETCH(double, factor);
    QFETCH(int, wordsPerMinute);

    QVERIFY2(std::abs(speedFactor(rate) - factor) < 1e-9,
             qPrintable(QString::number(speedFactor(rate))));
    QCOMPARE(EspeakEngine::wordsPerMinute(rate), wordsPerMinute);
    // The factor shown is the speed heard, to the word a minute.
    QVERIFY(std::abs(175 * speedFactor(rate) - wordsPerMinute) <= 0.5);
}

QTEST_GUILESS_MAIN(tst_SpeechRate)
#include "tst_SpeechRate.moc"
