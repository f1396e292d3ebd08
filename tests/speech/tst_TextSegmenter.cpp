/*
 * Checks how a long text is cut into segments for the speech engine and how positions in a segment
 * lead back to the text. One helper walks a text from segment to segment, each starting where the
 * last ended; the cutting and tiling tests both run on it. The other tests take a single segment,
 * to blank what cannot be spoken or to turn an engine word position into a range of the original
 * string.
 */
#include "TextSegmenter.h"

#include <QtTest>

using namespace speech;

namespace {

// The segments of the whole text, cut at `cap` code points.
QList<TextSegment> segmentsOf(const QString &text, int cap)
{
    QList<TextSegment> segments;
    for (int from = 0; from < text.size();) {
        TextSegment s = TextSegmenter::segmentAt(text, from, cap);
        // A segment that does not advance would repeat forever; leaving here instead makes the
        // callers' comparisons fail on the text left over.
        if (s.end <= from)
            break;
        from = s.end;
        segments.append(std::move(s));
    }
    return segments;
}

} // namespace

class tst_TextSegmenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cuts_data();
    void cuts();
    void segmentsTileTheText_data();
    void segmentsTileTheText();
    void blankUnspeakable_data();
    void blankUnspeakable();
    void wordRange_data();
    void wordRange();
};

void tst_TextSegmenter::cuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("short text whole")
        << u"今天天气很好。"_qs << 20 << QStringList {u"今天天气很好。"_qs};
    // The cap of 10 reaches 去, past two sentence ends; the cut falls after the later one, at 7,
    // not at 3.
    QTest::newRow("after the last sentence end")
        << u"今天。天气好！我们去公园"_qs << 10
        << QStringList {u"今天。天气好！"_qs, u"我们去公园"_qs};
    // Within 8 code points the comma at 6 lies further on, yet the full stop at 4 wins.
    QTest::newRow("sentence before clause")
        << u"一，二。三，四五六七八"_qs << 8 << QStringList {u"一，二。"_qs, u"三，四五六七八"_qs};
    QTest::newRow("clause when no sentence end")
        << u"一二，三四五六七八"_qs << 6 << QStringList {u"一二，"_qs, u"三四五六七八"_qs};
    QTest::newRow("space between Latin words")
        << u"hello world again"_qs << 14 << QStringList {u"hello world "_qs, u"again"_qs};
    QTest::newRow("hard cut without any mark")
        << u"一二三四五六七"_qs << 3 << QStringList {u"一二三"_qs, u"四五六"_qs, u"七"_qs};
    QTest::newRow("non-BMP counts one code point")
        << u"𠴲𡋯𠴲𡋯"_qs << 2 << QStringList {u"𠴲𡋯"_qs, u"𠴲𡋯"_qs};
    // A cap of 3 would fall between CR and LF, so the cut moves back before the CR and the pair
    // opens the next segment.
    QTest::newRow("CR LF stays together at a hard cut")
        << u"一二\r\n三四"_qs << 3 << QStringList {u"一二"_qs, u"\r\n"_qs, u"三四"_qs};
    QTest::newRow("line end is a sentence end")
        << u"一二\r\n三四五六"_qs << 5 << QStringList {u"一二\r\n"_qs, u"三四五六"_qs};
}

void tst_TextSegmenter::cuts()
{
    QFETCH(QString, text);
    QFETCH(int, cap);
    QFETCH(QStringList, expected);

    QStringList pieces;
    for (const TextSegment &s : segmentsOf(text, cap))
        pieces.append(text.mid(s.start, s.end - s.start));
    QCOMPARE(pieces, expected);
}

void tst_TextSegmenter::segmentsTileTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cap");

    QTest::newRow("1 MB without punctuation") << QString(512 * 1024, u'字') << 120;
    QTest::newRow("Latin without spaces") << QString(5000, u'a') << 120;
    QTest::newRow("lone surrogates and NUL")
        << (u"一"_qs + QChar(0xD800) + u"二"_qs + QChar(0xDC00) + QChar(0) + u"三"_qs) << 2;
    // One unit and then pairs: a cut counted in UTF-16 units would land inside the first pair.
    QTest::newRow("pairs across the cap") << u"一𠴲𠴲𠴲𠴲𠴲"_qs << 2;
}

void tst_TextSegmenter::segmentsTileTheText()
{
    QFETCH(QString, text);
    QFETCH(int, cap);

    int expectedStart = 0;
    for (const TextSegment &s : segmentsOf(text, cap)) {
        QCOMPARE(s.start, expectedStart);
        QVERIFY(int(s.text.size()) <= cap);
        QVERIFY(!s.text.empty());
        // One offset for each character of the segment and one more for its end, so the last
        // character also has an end to map to.
        QCOMPARE(s.offsets.size(), s.text.size() + 1);
        QCOMPARE(s.offsets.front(), s.start);
        QCOMPARE(s.offsets.back(), s.end);
        // The NUL of the source still takes its place in the tiling, but must not reach the engine
        // text.
        QVERIFY(s.text.find(L'\0') == std::wstring::npos);
        expectedStart = s.end;
    }
    // Also catches a walk that broke off early.
    QCOMPARE(expectedStart, int(text.size()));
}

void tst_TextSegmenter::blankUnspeakable_data()
{
    QTest::addColumn<QString>("text");
    // What the engine is given, _ for a code point blanked.
    QTest::addColumn<QString>("spoken");

    // Three emoji and two joiners are five code points, hence five blanks: the length is kept, so
    // offsets still fit.
    QTest::newRow("a family joined by ZWJ") << u"好👨\u200d👩\u200d👧好"_qs << u"好_____好"_qs;
    QTest::newRow("variation selector, skin tone, flag")
        << u"☺\ufe0f👋🏻🇨🇳。"_qs << u"______。"_qs;
    QTest::newRow("keycaps keep their digit") << u"1\ufe0f\u20e3#\ufe0f\u20e3"_qs << u"1__#__"_qs;
    QTest::newRow("marks of no letter") << u"\u0301\u0302 \u0308"_qs << u"__ _"_qs;
    QTest::newRow("marks of a letter stay")
        << u"cafe\u0301 a\u0300\u0301"_qs << u"cafe\u0301 a\u0300\u0301"_qs;
    QTest::newRow("hanzi, Latin, digits and punctuation stay")
        << u"今天Hello，3.6%！"_qs << u"今天Hello，3.6%！"_qs;
}

void tst_TextSegmenter::blankUnspeakable()
{
    QFETCH(QString, text);
    QFETCH(QString, spoken);

    std::wstring engineText = TextSegmenter::segmentAt(text, 0).text;
    speech::blankUnspeakable(engineText);
    // The replacement works on a copy; a blank is a plain space, written _ in the rows to be
    // visible.
    QCOMPARE(QString::fromStdWString(engineText), QString(spoken).replace(u'_', u' '));
}

void tst_TextSegmenter::wordRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("word"); // null: no word

    // Ten code points in twelve UTF-16 units. Positions count code points from 1, so 好 is position
    // 10 but starts at unit 11.
    const QString mixed = u"今𠴲天\r\nHi 𡋯好"_qs;
    QTest::newRow("first") << mixed << 0 << 1 << 1 << u"今"_qs;
    QTest::newRow("non-BMP is two units") << mixed << 0 << 2 << 1 << u"𠴲"_qs;
    QTest::newRow("after non-BMP") << mixed << 0 << 3 << 1 << u"天"_qs;
    QTest::newRow("after CR LF") << mixed << 0 << 6 << 2 << u"Hi"_qs;
    QTest::newRow("second non-BMP") << mixed << 0 << 9 << 1 << u"𡋯"_qs;
    // Position 3 counts from the segment's start at 4, while the range found is in units of the
    // whole text: 五 at 7.
    QTest::newRow("segment later in the text") << u"一二三。四𠴲五"_qs << 4 << 3 << 1 << u"五"_qs;
    QTest::newRow("length clipped at the end") << mixed << 0 << 10 << 5 << u"好"_qs;
    QTest::newRow("zero length") << mixed << 0 << 1 << 0 << QString();
    QTest::newRow("position 0") << mixed << 0 << 0 << 1 << QString();
    QTest::newRow("past the end") << mixed << 0 << 11 << 1 << QString();
}

void tst_TextSegmenter::wordRange()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, word);

    const TextSegment segment = TextSegmenter::segmentAt(text, from);
    const std::optional<WordRange> range = segment.wordRange(position, length);
    // Rows without a word need a null QString; an empty literal would count as a word expected.
    QCOMPARE(range.has_value(), !word.isNull());
    if (range)
        QCOMPARE(text.mid(range->position, range->length), word);
}

QTEST_APPLESS_MAIN(tst_TextSegmenter)
#include "tst_TextSegmenter.moc"
