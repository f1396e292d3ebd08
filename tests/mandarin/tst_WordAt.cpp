#include "FrontEndFixture.h"
#include "Transcriber.h"
#include "WordAt.h"

#include <QtTest>

// A double click selects the word the front end finds, not Qt's idea of a
// word, which in a run of hanzi is the whole paragraph.
class tst_WordAt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { frontend::requireIndex(); }
    void wordOfThePosition_data();
    void wordOfThePosition();
};

void tst_WordAt::wordOfThePosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word"); // empty: no word there

    QTest::newRow("first word") << u"我去银行取钱。"_qs << 0 << u"我去"_qs;
    QTest::newRow("inside a word") << u"我去银行取钱。"_qs << 3 << u"银行"_qs;
    QTest::newRow("punctuation") << u"我去银行取钱。"_qs << 6 << QString();
    QTest::newRow("second sentence") << u"天很冷。我们回家吧！"_qs << 5 << u"我们"_qs;
    QTest::newRow("latin word") << u"我用Windows电脑"_qs << 4 << u"Windows"_qs;
    QTest::newRow("number") << u"共有2024人"_qs << 3 << u"2024"_qs;
    QTest::newRow("outside the BMP") << u"𠴲银行"_qs << 2 << u"银行"_qs;
    // Far into a paragraph with no sentence end: only the neighbourhood is read.
    const QString long_ = u"的"_qs.repeated(100000) + u"银行"_qs + u"的"_qs.repeated(100000);
    QTest::newRow("deep in a long paragraph") << long_ << 100001 << u"银行"_qs;
    QTest::newRow("past the end") << u"银行"_qs << 2 << QString();
}

void tst_WordAt::wordOfThePosition()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    const mandarin::Transcriber transcriber(frontend::index());
    const auto span = mandarin::wordAt(transcriber, text, position);
    QFETCH(QString, word);
    if (word.isEmpty()) {
        QVERIFY(!span);
        return;
    }
    QVERIFY(span);
    QCOMPARE(text.sliced(span->first, span->second - span->first), word);
}

QTEST_GUILESS_MAIN(tst_WordAt)
#include "tst_WordAt.moc"
