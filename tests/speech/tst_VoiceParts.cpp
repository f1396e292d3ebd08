/*
 * Runs voiceParts() over segments that mix pinyin with English and checks which voice gets which
 * stretch of text. Each row of cut_data() is written with brackets; segmentOf() turns it into text
 * and index ranges, and described() turns the resulting parts back into readable strings. cut()
 * compares those strings first, then checks the ranges themselves, which the strings alone would
 * not show to be contiguous.
 */
#include "VoiceParts.h"

#include <QtTest>

using namespace speech;

namespace {

// A segment written with its English stretches in brackets: "wo3 yong4 [Windows] dian4 nao3".
TextSegment segmentOf(const QString &marked)
{
    // The brackets are never copied into the text, so the ranges index the text without them: "wo3
    // yong4 [Windows]" gives the range 10 to 17, its end one past the last letter. A "]" needs a
    // "[" before it, since back() must find an open range.
    TextSegment segment;
    for (const char32_t c : marked.toUcs4()) {
        if (c == U'[')
            segment.english.push_back({int(segment.text.size()), 0});
        else if (c == U']')
            segment.english.back().last = int(segment.text.size());
        else
            segment.text.push_back(wchar_t(c));
    }
    return segment;
}

// Each part as "voice:text", with "|" after it where it keeps its closing pause.
QStringList described(const TextSegment &segment, const std::vector<SynthPart> &parts)
{
    QStringList out;
    for (const SynthPart &p : parts) {
        // A part's end is exclusive, so its length is last minus first.
        const std::wstring text = segment.text.substr(size_t(p.first), size_t(p.last - p.first));
        out << QString::fromStdString(p.voice) + u':'
                + QString::fromUcs4(reinterpret_cast<const char32_t *>(text.data()),
                                    qsizetype(text.size()))
                + (p.pauseAfter ? u"|"_qs : QString());
    }
    return out;
}

} // namespace

class tst_VoiceParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cut_data();
    void cut();
};

void tst_VoiceParts::cut_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("englishVoice");
    QTest::addColumn<QStringList>("parts");

    // The space after a word goes with that word: the parts run 0 to 10, 10 to 18 and 18 to 28.
    QTest::newRow("a word among pinyin")
        << u"wo3 yong4 [Windows] dian4 nao3"_qs << u"en"_qs
        << QStringList {u"cmn:wo3 yong4 "_qs, u"en:Windows "_qs, u"cmn:dian4 nao3"_qs};
    QTest::newRow("the comma after English goes with it, and its pause")
        << u"[Hello], ni3 hao3。"_qs << u"en"_qs
        << QStringList {u"en:Hello, |"_qs, u"cmn:ni3 hao3。"_qs};
    QTest::newRow("the comma before English stays with pinyin, and its pause")
        << u"ni3 hao3，[Hello]"_qs << u"en"_qs
        << QStringList {u"cmn:ni3 hao3，|"_qs, u"en:Hello"_qs};
    QTest::newRow("the last part keeps the job's own end")
        << u"ta1 shuo1 [Hello world]!"_qs << u"en"_qs
        << QStringList {u"cmn:ta1 shuo1 "_qs, u"en:Hello world!"_qs};
    QTest::newRow("punctuation opening the segment goes with what follows")
        << u"“[Hello]” ta1 shuo1"_qs << u"en"_qs
        << QStringList {u"en:“Hello” |"_qs, u"cmn:ta1 shuo1"_qs};
    // Two English ranges, 0 to 5 and 6 to 11, become one part from 0 to 12; a comma inside a part
    // sets no pause.
    QTest::newRow("English on both sides of a Chinese comma is one part")
        << u"[Hello]，[world] ni3 hao3"_qs << u"en"_qs
        << QStringList {u"en:Hello，world "_qs, u"cmn:ni3 hao3"_qs};
    QTest::newRow("all English") << u"[Good morning]."_qs << u"en"_qs
                                 << QStringList {u"en:Good morning."_qs};
    QTest::newRow("digits after a word are pinyin")
        << u"[win] shi2 hao3"_qs << u"en"_qs << QStringList {u"en:win "_qs, u"cmn:shi2 hao3"_qs};
    // An empty list means that the segment is left uncut, not that it is silent.
    QTest::newRow("no English voice: the voice says it all")
        << u"wo3 yong4 [Windows] dian4 nao3"_qs << QString() << QStringList {};
    QTest::newRow("the English voice is the voice")
        << u"wo3 yong4 [Windows] dian4 nao3"_qs << u"cmn"_qs << QStringList {};
    QTest::newRow("no English") << u"wo3 qu4 yin2 hang2。"_qs << u"en"_qs << QStringList {};
}

// The parts follow one another over the whole segment, each voice's words with the
// punctuation after them, so that nothing is said twice or left out.
void tst_VoiceParts::cut()
{
    QFETCH(QString, segment);
    QFETCH(QString, englishVoice);
    QFETCH(QStringList, parts);
    const TextSegment s = segmentOf(segment);
    const std::vector<SynthPart> cut = voiceParts(s, "cmn", englishVoice.toStdString());
    QCOMPARE(described(s, cut), parts);
    // Holds where the previous part ended, which must be where the next one starts; in the first
    // row it goes 0, 10, 18, 28.
    int at = 0;
    for (size_t i = 0; i < cut.size(); ++i) {
        QCOMPARE(cut[i].first, at);
        QVERIFY(cut[i].last > cut[i].first);
        // Neighbours with the same voice should have been joined into one part.
        QVERIFY(i == 0 || cut[i].voice != cut[i - 1].voice);
        at = cut[i].last;
    }
    // An uncut segment has no parts to cover its text, so its length is compared only when there
    // are some.
    if (!cut.empty())
        QCOMPARE(at, int(s.text.size()));
}

QTEST_GUILESS_MAIN(tst_VoiceParts)
#include "tst_VoiceParts.moc"
