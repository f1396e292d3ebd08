// The string handed to the voice and the way back from the voice's word
// positions (1-based code points of that string) to the words of the source.
#include "FrontEndFixture.h"
#include "SpeakableText.h"
#include "Transcriber.h"

#include <QtTest>

// Each test transcribes a source with the shared index, builds a SpeakableText from the source and
// its spans, and compares positions in text() with those spans. Positions count code points from
// 1, while span offsets count QChars of the source from 0.
class TestSpeakableText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other tests, which all go through the shared index.
    void initTestCase() { frontend::requireIndex(); }
    void readingsReplaceWordsAndPunctuationStays();
    void everyPositionOfAWordMapsBackToIt_data();
    void everyPositionOfAWordMapsBackToIt();
    void positionsOutsideWordsMapToNone();
    void englishWordsAreMarked_data();
    void englishWordsAreMarked();
};

// The positions follow from counting: "yin2 hang2" takes 1 to 10, the comma 11, and "xing2" starts
// at 12. Position 6 is the h of hang2 and still belongs to span 0, while the comma belongs to
// none.
void TestSpeakableText::readingsReplaceWordsAndPunctuationStays()
{
    const QString source = QStringLiteral("银行，行走。");
    const mandarin::SpeakableText text(source,
                                       mandarin::Transcriber(frontend::index()).transcribe(source));
    QCOMPARE(text.text(), QStringLiteral("yin2 hang2，xing2 zou3。"));
    QCOMPARE(text.positionOf(0), 1);
    QCOMPARE(text.positionOf(1), 12);
    QCOMPARE(text.spanAt(1), 0);
    QCOMPARE(text.spanAt(6), 0);
    QCOMPARE(text.spanAt(12), 1);
    QCOMPARE(text.spanAt(11), -1);
}

// The row outside the BMP makes code point positions and QChar offsets drift apart, so mixing them
// up fails there. The last row has nothing between its words in the source, so the gaps the test
// asks for must be put in by SpeakableText.
void TestSpeakableText::everyPositionOfAWordMapsBackToIt_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("polyphones, a number and an English word")
        << QStringLiteral("他在银行工作了2024年，说Hello，很快乐！");
    QTest::newRow("characters outside the BMP") << QStringLiteral("𠀀银行𪚥，😀好的");
    QTest::newRow("traditional") << QStringLiteral("我去銀行取錢。");
    QTest::newRow("no punctuation between runs") << QStringLiteral("CPU银行3个yin2hang2");
}

// Whatever espeak reports inside a word's reading leads back to exactly that
// word's span of the source.
void TestSpeakableText::everyPositionOfAWordMapsBackToIt()
{
    QFETCH(QString, source);
    const mandarin::ReadingSpans spans =
        mandarin::Transcriber(frontend::index()).transcribe(source);
    const mandarin::SpeakableText text(source, spans);
    QCOMPARE(text.spans(), spans);
    // Decoded because positions count code points; size() of the string would count a character
    // outside the BMP twice.
    const QList<uint> codePoints = text.text().toUcs4();
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // The end is one past the word's last position, so it may reach size + 1, and a next word
        // starting beyond it leaves at least one code point between the two.
        const qsizetype first = text.positionOf(i), last = text.endPositionOf(i);
        QVERIFY(first >= 1 && last > first && last <= codePoints.size() + 1);
        // The reading stands in the string where the map says.
        QCOMPARE(QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData())
                                       + first - 1,
                                   last - first),
                 spans[i].pinyin);
        for (qsizetype p = first; p < last; ++p)
            QCOMPARE(text.spanAt(p), i);
        // Words are kept apart for the voice.
        if (i + 1 < spans.size())
            QVERIFY(text.positionOf(i + 1) > last);
    }
    // Every code point stands for a stretch of the source, in order, and
    // the readings' for exactly their word.
    const auto &ranges = text.sourceRanges();
    // One range per code point: ranges[k] belongs to position k + 1.
    QCOMPARE(qsizetype(ranges.size()), codePoints.size());
    // The furthest source offset at which a range has started so far.
    qsizetype reached = 0;
    for (size_t k = 0; k < ranges.size(); ++k) {
        QVERIFY(ranges[k].start >= 0 && ranges[k].end <= source.size());
        QVERIFY(ranges[k].start <= ranges[k].end);
        // Ranges may repeat the start of the one before, as all code points of a reading do, but
        // not go back. For k = 0 the first comparison is already true, so ranges[k - 1] isn't
        // read.
        QVERIFY(ranges[k].start >= reached || ranges[k].start == ranges[k - 1].start);
        reached = std::max(reached, ranges[k].start);
        const qsizetype span = text.spanAt(qsizetype(k) + 1);
        // Code points outside words give -1; for them the bounds and the order above are all that
        // is asked.
        if (span >= 0) {
            QCOMPARE(ranges[k].start, spans[span].start);
            QCOMPARE(ranges[k].end, spans[span].end);
        }
    }
}

// The opening quote takes position 1, so the word begins at 2. Zero, negative and far too large
// positions give -1 instead of reading out of range, and so does asking for span 5 when there is
// one word.
void TestSpeakableText::positionsOutsideWordsMapToNone()
{
    const QString source = QStringLiteral("“银行”");
    const mandarin::SpeakableText text(source,
                                       mandarin::Transcriber(frontend::index()).transcribe(source));
    QCOMPARE(text.spanAt(0), -1);
    QCOMPARE(text.spanAt(1), -1);
    QCOMPARE(text.spanAt(-5), -1);
    QCOMPARE(text.spanAt(1000), -1);
    QCOMPARE(text.positionOf(5), -1);
    const mandarin::SpeakableText empty;
    QCOMPARE(empty.spanAt(1), -1);
    QVERIFY(empty.text().isEmpty());
}

// The expected stretches are taken from text(), not from the source, hence "Wi Fi" for Wi-Fi. An
// empty list demands that nothing is marked.
void TestSpeakableText::englishWordsAreMarked_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("english"); // the marked stretches of text(), in order
    const struct
    {
        const char *name, *source;
        QStringList english;
    } rows[] = {
        {"words among hanzi",
         "我用Windows电脑看the time，CPU很快",
         {u"Windows"_qs, u"the time"_qs}},
        {"a phrase across ASCII punctuation", "他说Hello, world!你好", {u"Hello, world"_qs}},
        {"not across a Chinese comma", "Hello，world", {u"Hello"_qs, u"world"_qs}},
        {"a sentence", "他说I love you然后走了", {u"I love you"_qs}},
        {"a letter alone keeps its name", "A股涨了，拍X光", {}},
        {"an abbreviation spelled", "AI和CPU", {}},
        {"an abbreviation ends the phrase", "我觉得I am OK", {u"I am"_qs}},
        {"a hyphenated word", "连上Wi-Fi了", {u"Wi Fi"_qs}},
        {"digits inside a word", "我用win10和mp3", {u"win"_qs}},
        {"pinyin the user wrote", "他写yin2hang2和Zhong1guo2", {}},
        {"accented words", "一杯café", {u"café"_qs}},
        {"a URL keeps its pinyin names", "访问www.baidu.com/s?wd=abc吧", {}},
        {"an e-mail address", "写信给zhang.san@163.com", {}},
        {"words beside an address", "打开Google Maps或maps.google.com", {u"Google Maps"_qs}},
        {"no Latin", "我去银行。", {}},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.source) << r.english;
}

// What the English voice is to say: whole words of the Latin text, never a
// Mandarin syllable nor a letter of an abbreviation spelled out.
void TestSpeakableText::englishWordsAreMarked()
{
    QFETCH(QString, source);
    QFETCH(QStringList, english);
    const mandarin::SpeakableText text(source,
                                       mandarin::Transcriber(frontend::index()).transcribe(source));
    const QList<uint> codePoints = text.text().toUcs4();
    QStringList marked;
    // The first position the next passage may start at. Setting it to the exclusive end of each
    // passage requires them to be in order and free of overlap.
    qsizetype after = 1;
    for (const mandarin::SpeakableText::Passage &p : text.englishPassages()) {
        QVERIFY(p.first >= after && p.last > p.first && p.last <= codePoints.size() + 1);
        after = p.last;
        // Subtracting 1 turns the 1-based position into an index of codePoints.
        marked << QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData())
                                        + p.first - 1,
                                    p.last - p.first);
    }
    QCOMPARE(marked, english);
}

QTEST_GUILESS_MAIN(TestSpeakableText)
#include "tst_SpeakableText.moc"
