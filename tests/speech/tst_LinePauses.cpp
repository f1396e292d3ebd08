#include "FileRendering.h"
#include "LinePauses.h"

#include <QtTest>

#include <algorithm>

using speech::TextSegment;

namespace {

// The longest run of near-silent samples between the first and the last sound, in ms.
int longestInnerSilenceMs(const std::vector<qint16> &samples)
{
    constexpr int kQuiet = 200;
    const auto loud = [](qint16 s) {
        return std::abs(int(s)) > kQuiet;
    };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    int longest = 0;
    int run = 0;
    for (auto it = first; it < last; ++it) {
        run = loud(*it) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest * 1000 / 22050;
}

} // namespace

// A line that ends without punctuation (a chapter heading, a line of verse)
// is followed by the pause of a sentence end, not run into the next line.
class tst_LinePauses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopAtLineEnds_data();
    void stopAtLineEnds();
    void headingIsFollowedByAPause();
};

void tst_LinePauses::stopAtLineEnds_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("toEngine");
    QTest::newRow("heading, CR LF") << u"第一章 风起\r\n"_qs << u"第一章 风起。\n"_qs;
    QTest::newRow("pinyin, lone LF") << u"di4 yi1 zhang1\n"_qs << u"di4 yi1 zhang1。"_qs;
    QTest::newRow("spaces before the end") << u"Chapter 12  \r\n"_qs << u"Chapter 12  。\n"_qs;
    QTest::newRow("punctuated already") << u"他来了。\r\n"_qs << u"他来了。\r\n"_qs;
    QTest::newRow("comma at the end") << u"天亮了，\r\n"_qs << u"天亮了，\r\n"_qs;
    QTest::newRow("empty lines") << u"\r\n\r\n"_qs << u"\r\n\r\n"_qs;
    QTest::newRow("two lines") << u"序\r\n楔子\r\n"_qs << u"序。\n楔子。\n"_qs;
    QTest::newRow("no line end") << u"风起"_qs << u"风起"_qs;
    QTest::newRow("phonemes") << u"[[f'@55N tS;h'i214]] \r\n"_qs << u"[[f'@55N tS;h'i214]] 。\n"_qs;
}

void tst_LinePauses::stopAtLineEnds()
{
    QFETCH(QString, given);
    TextSegment segment;
    segment.text = given.toStdWString();
    segment.offsets.resize(segment.text.size() + 1);
    const std::vector<int> offsets = segment.offsets;
    speech::pauseAtLineEnds(segment);
    QFETCH(QString, toEngine);
    QCOMPARE(QString::fromStdWString(segment.text), toEngine);
    QCOMPARE(segment.offsets, offsets);
}

void tst_LinePauses::headingIsFollowedByAPause()
{
    FileRendering rendering;
    const std::vector<qint16> samples = rendering.render(u"第一章 风起\r\n天亮了他走出门去。"_qs);
    QVERIFY(!samples.empty());
    // A sentence end's pause is a few hundred ms; words within a sentence are far closer.
    const int silence = longestInnerSilenceMs(samples);
    QVERIFY2(silence >= 150, qPrintable(QString::number(silence)));
}

QTEST_MAIN(tst_LinePauses)
#include "tst_LinePauses.moc"
