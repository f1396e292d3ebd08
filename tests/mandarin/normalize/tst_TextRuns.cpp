/*
 * Checks how splitRuns() cuts Mandarin text into runs of hanzi, readings, Latin, punctuation and
 * space, and how numbers, symbols and pinyin in it are to be said. In the table tests a data slot
 * lists source texts with their expected runs, and runsAsExpected() splits each text, looks for
 * structural faults with faultIn() and then compares the form that describe() prints. Other tests
 * feed damaged, huge or random text and ask just for the invariants of faultIn(), since no exact
 * result is listed for them. The symbol test takes its rows from the table in SymbolReadings, so
 * its expectations follow that table.
 */
#include "PinyinSyllables.h"
#include "SymbolReadings.h"
#include "TextRuns.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace mandarin;

namespace {

// The runs in a form that reads in a failure message: H(年) for hanzi, R(2024:er4 ling2 er4 si4)
// for a reading, L(CPU:C P U) for Latin, P(。) and S( ) for punctuation and space.
QString describe(QStringView text, const QList<Run> &runs)
{
    // Indexed by the numeric value of RunKind, so the letters must stay in the order of the
    // enumerators: hanzi, reading, Latin, punctuation, space. A kind added or moved there needs
    // the same change here, or the expected strings no longer match.
    static const char kinds[] = {'H', 'R', 'L', 'P', 'S'};
    QStringList parts;
    for (const Run &r : runs) {
        QString part = QString(QLatin1Char(kinds[int(r.kind)])) + u'('
            + text.mid(r.start, r.end - r.start).toString();
        // A run without a reading prints no colon, so an expected H(年) also states that its
        // reading is empty.
        if (!r.reading.isEmpty())
            part += u':' + r.reading;
        parts.append(part + u')');
    }
    return parts.join(u' ');
}

// Accepts one lower-case syllable with its tone digit, such as er4 or nv3. The letters before the
// digit must be a to z, so ü has to arrive written as v, and PinyinSyllables decides whether they
// form a syllable.
bool isReadingSyllable(QStringView syllable)
{
    // The size test comes first because back() needs a view that is not empty; it also turns away
    // a bare tone digit.
    if (syllable.size() < 2 || syllable.back() < u'1' || syllable.back() > u'5')
        return false;
    QByteArray letters;
    for (const QChar c : syllable.chopped(1)) {
        if (c < u'a' || c > u'z')
            return false;
        letters += char(c.unicode());
    }
    return PinyinSyllables::isValid(QLatin1StringView(letters));
}

// What is wrong with the runs of a text, or nothing: whatever the text, the runs tile it in
// order, hanzi runs hold only hanzi, a surrogate pair is never cut, and readings are
// well-formed pinyin or Latin text.
QString faultIn(QStringView text, const QList<Run> &runs)
{
    // Where the next run has to start: the end of the run before it, or 0 for the first.
    qsizetype at = 0;
    for (const Run &r : runs) {
        const QString where = QStringLiteral(" in run [%1, %2)").arg(r.start).arg(r.end);
        // One comparison finds a gap (start too large), an overlap (start too small) and runs out
        // of order.
        if (r.start != at)
            return u"gap or overlap"_qs + where;
        // Must precede the surrogate test, which indexes the text at r.start: once start < end <=
        // size holds, that index is in range.
        if (r.end <= r.start || r.end > text.size())
            return u"empty or out of range"_qs + where;
        // Looking at starts is enough, because each run ends where the next one starts. A low
        // surrogate that stands alone may begin a run; the fault is a cut between a high one and
        // its low one.
        if (r.start > 0 && text[r.start].isLowSurrogate() && text[r.start - 1].isHighSurrogate())
            return u"starts inside a surrogate pair"_qs + where;
        at = r.end;
        const QStringView source = text.mid(r.start, r.end - r.start);
        switch (r.kind) {
        case RunKind::Han:
            // Decoded to code points so that a hanzi outside the BMP is judged as one character
            // and not as two surrogates. A lone surrogate in a hanzi run is a fault too, as its
            // script is not Han.
            for (const char32_t c : source.toUcs4()) {
                // 〇 (0x3007) and 々 (0x3005) are accepted by number, whatever script Qt reports for
                // them.
                if (QChar::script(c) != QChar::Script_Han && c != 0x3007 && c != 0x3005)
                    return u"a non-hanzi in a Han run"_qs + where;
            }
            if (!r.reading.isEmpty())
                return u"a reading for hanzi"_qs + where;
            break;
        case RunKind::Reading:
            // split() keeps empty parts, so an empty reading or a doubled space gives an empty
            // syllable, which isReadingSyllable() rejects.
            for (const QStringView syllable : QStringView(r.reading).split(u' ')) {
                if (!isReadingSyllable(syllable))
                    return u"not a syllable: "_qs + syllable.toString() + where;
            }
            break;
        // Letters, words and pinyin mix in these readings, as in "M P san1", so the syllables
        // can't be checked; what is required is a non-empty reading with single spaces between its
        // parts.
        case RunKind::Latin:
            if (r.reading.isEmpty() || r.reading.startsWith(u' ') || r.reading.endsWith(u' ')
                || r.reading.contains(QLatin1String("  ")))
                return u"badly spaced Latin reading"_qs + where;
            break;
        case RunKind::Punctuation:
        case RunKind::Space:
            if (!r.reading.isEmpty())
                return u"a reading for punctuation or space"_qs + where;
            break;
        }
    }
    // The loop compares neighbours and can't notice a missing tail. An empty text with no runs
    // passes here, as both sides are 0.
    if (at != text.size())
        return u"the runs end before the text"_qs;
    return {};
}

// Adds a row per pair of UTF-8 strings, named after its source text. The two string columns must
// already exist in the order text, expected, so RUN_COLUMNS has to come first in the data slot.
void addRows(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    for (const auto &[text, expected] : rows) {
        const QString source = QString::fromUtf8(text);
        QString name = source;
        // Line breaks are escaped in the row name alone; the text under test keeps them.
        name.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
        QTest::newRow(qPrintable(name)) << source << QString::fromUtf8(expected);
    }
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// To add a table test, declare both and let the slot call runsAsExpected().
class tst_TextRuns : public QObject
{
    Q_OBJECT

private:
    // Kept out of the slots so that Qt Test doesn't run it as a test of its own, where there would
    // be no row to fetch.
    void runsAsExpected();

private Q_SLOTS:
    void years_data();
    void years() { runsAsExpected(); }
    void quantities_data();
    void quantities() { runsAsExpected(); }
    void decimalsAndPercent_data();
    void decimalsAndPercent() { runsAsExpected(); }
    void liang_data();
    void liang() { runsAsExpected(); }
    void yiBeforeMeasureWords_data();
    void yiBeforeMeasureWords() { runsAsExpected(); }
    void datesAndTimes_data();
    void datesAndTimes() { runsAsExpected(); }
    void digitStrings_data();
    void digitStrings() { runsAsExpected(); }
    void ordinals_data();
    void ordinals() { runsAsExpected(); }
    void negativeFractionRange_data();
    void negativeFractionRange() { runsAsExpected(); }
    void fullWidth_data();
    void fullWidth() { runsAsExpected(); }
    void unitsAndCurrency_data();
    void unitsAndCurrency() { runsAsExpected(); }
    void symbols_data();
    void symbols() { runsAsExpected(); }
    void everySymbolOfTheTableIsSaid_data();
    void everySymbolOfTheTableIsSaid();
    void latinWords_data();
    void latinWords() { runsAsExpected(); }
    void abbreviations_data();
    void abbreviations() { runsAsExpected(); }
    void addresses_data();
    void addresses() { runsAsExpected(); }
    void userPinyin_data();
    void userPinyin() { runsAsExpected(); }
    void notPinyin_data();
    void notPinyin() { runsAsExpected(); }
    void hanziAndPunctuation_data();
    void hanziAndPunctuation() { runsAsExpected(); }

    void badInputKeepsInvariants_data();
    void badInputKeepsInvariants();
    void randomTextKeepsInvariants();
    void offsetsAreIntoTheViewGiven();
};

// Fetches from the row of whichever slot called it. The invariants are checked before the
// comparison, so offsets that are out of order or out of range are reported as such and not as a
// puzzling difference between two strings.
void tst_TextRuns::runsAsExpected()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QList<Run> runs = splitRuns(text);
    const QString fault = faultIn(text, runs);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(describe(text, runs), expected);
}

// The column names must match the QFETCH names in runsAsExpected(), and their order the order in
// which addRows() streams the values.
#define RUN_COLUMNS                                                                                \
    QTest::addColumn<QString>("text");                                                             \
    QTest::addColumn<QString>("expected")

// Four digits before 年 are said one by one, and both ends of 2020-2024 likewise with dao4 between
// them. The shorter 3, 10 and 221 before the same 年 are read as numbers, while 80 before 后 is
// spelled out.
void tst_TextRuns::years_data()
{
    RUN_COLUMNS;
    addRows({
        {"2024年", "R(2024:er4 ling2 er4 si4) H(年)"},
        {"1998年", "R(1998:yi1 jiu3 jiu3 ba1) H(年)"},
        {"2000年", "R(2000:er4 ling2 ling2 ling2) H(年)"},
        {"2020-2024年", "R(2020-2024:er4 ling2 er4 ling2 dao4 er4 ling2 er4 si4) H(年)"},
        {"80后", "R(80:ba1 ling2) H(后)"},
        // A count of years is a quantity, not a year.
        {"3年", "R(3:san1) H(年)"},
        {"10年", "R(10:shi2) H(年)"},
        {"公元前221年", "H(公元前) R(221:er4 bai3 er4 shi2 yi1) H(年)"},
    });
}

// The tone of 一 changes inside a number: yi4 before bai3 and qian1, yi2 before wan4 and the yi4 of
// 亿, yi1 at the end and before shi2. Skipped places give a single ling2, also across groups of
// four digits: 10001000 is 1000 wan4, then ling2, then 1000. A leading ten is plain shi2 (15,
// 110000), but inside a number it is yi1 shi2 (110).
void tst_TextRuns::quantities_data()
{
    RUN_COLUMNS;
    addRows({
        {"0", "R(0:ling2)"},
        {"10", "R(10:shi2)"},
        {"15", "R(15:shi2 wu3)"},
        {"20", "R(20:er4 shi2)"},
        {"101", "R(101:yi4 bai3 ling2 yi1)"},
        {"110", "R(110:yi4 bai3 yi1 shi2)"},
        {"1010", "R(1010:yi4 qian1 ling2 yi1 shi2)"},
        {"10000", "R(10000:yi2 wan4)"},
        {"10001", "R(10001:yi2 wan4 ling2 yi1)"},
        {"100000", "R(100000:shi2 wan4)"},
        {"110000", "R(110000:shi2 yi1 wan4)"},
        {"10010000", "R(10010000:yi4 qian1 ling2 yi1 wan4)"},
        {"10001000", "R(10001000:yi4 qian1 wan4 ling2 yi4 qian1)"},
        {"100000000", "R(100000000:yi2 yi4)"},
        {"100000001", "R(100000001:yi2 yi4 ling2 yi1)"},
        {"1000000000000", "R(1000000000000:yi2 wan4 yi4)"},
        {"123456789",
         "R(123456789:yi2 yi4 er4 qian1 san1 bai3 si4 shi2 wu3 wan4 liu4 qian1 qi1 "
         "bai3 ba1 shi2 jiu3)"},
        {"1,234,567", "R(1,234,567:yi4 bai3 er4 shi2 san1 wan4 si4 qian1 wu3 bai3 liu4 shi2 qi1)"},
        {"12,000元", "R(12,000:yi2 wan4 er4 qian1) H(元)"},
        // Not groups of three: a list, not a thousands separator.
        {"1,23", "R(1:yi1) P(,) R(23:er4 shi2 san1)"},
    });
}

// Digits after the point are said singly and 一 keeps yi1 there. The percent or per-mille phrase
// comes before the number although its sign stands after it: 3.6% is bai3 fen1 zhi1, then san1
// dian3 liu4.
void tst_TextRuns::decimalsAndPercent_data()
{
    RUN_COLUMNS;
    addRows({
        {"26.8", "R(26.8:er4 shi2 liu4 dian3 ba1)"},
        {"0.5", "R(0.5:ling2 dian3 wu3)"},
        {"3.14159", "R(3.14159:san1 dian3 yi1 si4 yi1 wu3 jiu3)"},
        {"1.5", "R(1.5:yi1 dian3 wu3)"},
        {"100.05", "R(100.05:yi4 bai3 dian3 ling2 wu3)"},
        {"3.6%", "R(3.6%:bai3 fen1 zhi1 san1 dian3 liu4)"},
        {"100%", "R(100%:bai3 fen1 zhi1 yi4 bai3)"},
        {"2%", "R(2%:bai3 fen1 zhi1 er4)"},
        {"5‰", "R(5‰:qian1 fen1 zhi1 wu3)"},
        {"涨了3.6%。", "H(涨了) R(3.6%:bai3 fen1 zhi1 san1 dian3 liu4) P(。)"},
        // A point with no digit after it ends the sentence.
        {"共3.", "H(共) R(3:san1) P(.)"},
        {"1.2.3版", "R(1.2.3:yi1 dian3 er4 dian3 san1) H(版)"},
    });
}

// The same 2 is liang3 or er4 depending on what follows, what precedes and its place in the
// number. 2000 gives liang3 qian1, but in 32000 the 2 follows san1 wan4 and gives er4 qian1. In
// 2-3个 the measure word after the range still makes the first number liang3.
void tst_TextRuns::liang_data()
{
    RUN_COLUMNS;
    addRows({
        {"2个", "R(2:liang3) H(个)"},
        {"2本书", "R(2:liang3) H(本书)"},
        {"2年", "R(2:liang3) H(年)"},
        {"2个月", "R(2:liang3) H(个月)"},
        {"2小时", "R(2:liang3) H(小时)"},
        {"2点", "R(2:liang3) H(点)"},
        {"2000人", "R(2000:liang3 qian1) H(人)"},
        {"20000人", "R(20000:liang3 wan4) H(人)"},
        {"2万", "R(2:liang3) H(万)"},
        // 二 before 百, inside longer numbers, in decimals, ordinals, grades, months and dates.
        {"200人", "R(200:er4 bai3) H(人)"},
        {"2百", "R(2:er4) H(百)"},
        {"12个", "R(12:shi2 er4) H(个)"},
        {"22个", "R(22:er4 shi2 er4) H(个)"},
        {"32000人", "R(32000:san1 wan4 er4 qian1) H(人)"},
        {"2.5个", "R(2.5:er4 dian3 wu3) H(个)"},
        {"第2个", "H(第) R(2:er4) H(个)"},
        {"2年级", "R(2:er4) H(年级)"},
        {"2月", "R(2:er4) H(月)"},
        {"2号", "R(2:er4) H(号)"},
        {"2楼", "R(2:er4) H(楼)"},
        {"2", "R(2:er4)"},
        {"2-3个", "R(2-3:liang3 dao4 san1) H(个)"},
    });
}

// A lone 1 takes its tone from the next word: yi2 before the fourth tone (个, 万), yi4 before the
// other tones (天, 条, 本). A change to this rule also touches 1kg in unitsAndCurrency, where the
// next syllable comes from the unit.
void tst_TextRuns::yiBeforeMeasureWords_data()
{
    RUN_COLUMNS;
    addRows({
        {"1个", "R(1:yi2) H(个)"},
        {"1本", "R(1:yi4) H(本)"},
        {"1天", "R(1:yi4) H(天)"},
        {"1条", "R(1:yi4) H(条)"},
        {"1万", "R(1:yi2) H(万)"},
        {"1千", "R(1:yi4) H(千)"},
        // The ones of a longer number, the hour and a date keep yi1.
        {"21个", "R(21:er4 shi2 yi1) H(个)"},
        {"1点", "R(1:yi1) H(点)"},
        {"1号", "R(1:yi1) H(号)"},
        {"1年级", "R(1:yi1) H(年级)"},
    });
}

// A full date is one run whose separators become nian2, yue4 and ri4, and leading zeros of month
// and day are dropped. In a time they are said, so 8:05 ends in ling2 wu3, while 8:00 has no
// minutes at all. The rows with bi3 have a one-digit or three-digit second part, or values no
// clock shows. With month 13 the digits are spelled out, the hyphens silent.
void tst_TextRuns::datesAndTimes_data()
{
    RUN_COLUMNS;
    addRows({
        {"10月1日", "R(10:shi2) H(月) R(1:yi1) H(日)"},
        {"2024年10月1日", "R(2024:er4 ling2 er4 si4) H(年) R(10:shi2) H(月) R(1:yi1) H(日)"},
        {"2024-10-01", "R(2024-10-01:er4 ling2 er4 si4 nian2 shi2 yue4 yi1 ri4)"},
        {"2024/10/1", "R(2024/10/1:er4 ling2 er4 si4 nian2 shi2 yue4 yi1 ri4)"},
        {"2024.10.01", "R(2024.10.01:er4 ling2 er4 si4 nian2 shi2 yue4 yi1 ri4)"},
        {"8:30", "R(8:30:ba1 dian3 san1 shi2)"},
        {"8:05", "R(8:05:ba1 dian3 ling2 wu3)"},
        {"8:00", "R(8:00:ba1 dian3)"},
        {"2:30", "R(2:30:liang3 dian3 san1 shi2)"},
        {"12:15", "R(12:15:shi2 er4 dian3 shi2 wu3)"},
        {"0:10", "R(0:10:ling2 dian3 shi2)"},
        {"23:59:30", "R(23:59:30:er4 shi2 san1 dian3 wu3 shi2 jiu3 fen1 san1 shi2 miao3)"},
        {"8：30", "R(8：30:ba1 dian3 san1 shi2)"},
        // Not a time: a score or a scale.
        {"3:2", "R(3:2:san1 bi3 er4)"},
        {"1:100", "R(1:100:yi1 bi3 yi4 bai3)"},
        {"25:61", "R(25:61:er4 shi2 wu3 bi3 liu4 shi2 yi1)"},
        // Not a date: month 13.
        {"2024-13-01", "R(2024-13-01:er4 ling2 er4 si4 yao1 san1 ling2 yao1)"},
    });
}

void tst_TextRuns::digitStrings_data()
{
    RUN_COLUMNS;
    addRows({
        {"13912345678", "R(13912345678:yao1 san1 jiu3 yao1 er4 san1 si4 wu3 liu4 qi1 ba1)"},
        {"010-12345678", "R(010-12345678:ling2 yao1 ling2 yao1 er4 san1 si4 wu3 liu4 qi1 ba1)"},
        {"400-820-8820", "R(400-820-8820:si4 ling2 ling2 ba1 er4 ling2 ba1 ba1 er4 ling2)"},
        {"电话：12345", "H(电话) P(：) R(12345:yao1 er4 san1 si4 wu3)"},
        {"电话是 62345678", "H(电话是) S( ) R(62345678:liu4 er4 san1 si4 wu3 liu4 qi1 ba1)"},
        {"302室", "R(302:san1 ling2 er4) H(室)"},
        {"房间号是1208", "H(房间号是) R(1208:yao1 er4 ling2 ba1)"},
        {"302路公交车", "R(302:san1 ling2 er4) H(路公交车)"},
        {"007", "R(007:ling2 ling2 qi1)"},
        {"验证码 110", "H(验证码) S( ) R(110:yao1 yao1 ling2)"},
        {"12345678901234567890",
         "R(12345678901234567890:yao1 er4 san1 si4 wu3 liu4 qi1 ba1 jiu3 ling2 yao1 er4 san1 "
         "si4 wu3 liu4 qi1 ba1 jiu3 ling2)"},
        {"192.168.1.1", "R(192.168.1.1:yao1 jiu3 er4 dian3 yao1 liu4 ba1 dian3 yao1 dian3 yao1)"},
        // Three digits without a word that names a code are a quantity.
        {"302人", "R(302:san1 bai3 ling2 er4) H(人)"},
    });
}

// After 第 or 初 the counting forms are off: 第2000名 has er4 qian1 where 2000人 in liang has liang3
// qian1, and 第1名 keeps yi1 in front of a second tone.
void tst_TextRuns::ordinals_data()
{
    RUN_COLUMNS;
    addRows({
        {"第12章", "H(第) R(12:shi2 er4) H(章)"},
        {"第1名", "H(第) R(1:yi1) H(名)"},
        {"第2000名", "H(第) R(2000:er4 qian1) H(名)"},
        {"初2", "H(初) R(2:er4)"},
    });
}

// A fraction is said denominator first, so 3/4 is si4 fen1 zhi1 san1. One percent sign after a
// range holds for both ends: 3-5% reads the same as 3%-5%. A unit is said once, after the second
// number. In --5 the first hyphen is left as punctuation and the second becomes the sign.
void tst_TextRuns::negativeFractionRange_data()
{
    RUN_COLUMNS;
    addRows({
        {"-5", "R(-5:fu4 wu3)"},
        {"零下-5度", "H(零下) R(-5:fu4 wu3) H(度)"},
        {"−3.5", "R(−3.5:fu4 san1 dian3 wu3)"},
        {"3/4", "R(3/4:si4 fen1 zhi1 san1)"},
        {"1/2", "R(1/2:er4 fen1 zhi1 yi1)"},
        {"2/3的人", "R(2/3:san1 fen1 zhi1 er4) H(的人)"},
        {"3-5天", "R(3-5:san1 dao4 wu3) H(天)"},
        {"3～5个", "R(3～5:san1 dao4 wu3) H(个)"},
        {"3~5", "R(3~5:san1 dao4 wu3)"},
        {"3—5", "R(3—5:san1 dao4 wu3)"},
        {"3%-5%", "R(3%-5%:bai3 fen1 zhi1 san1 dao4 bai3 fen1 zhi1 wu3)"},
        {"3-5%", "R(3-5%:bai3 fen1 zhi1 san1 dao4 bai3 fen1 zhi1 wu3)"},
        {"-10~-5℃", "R(-10~-5℃:fu4 shi2 dao4 fu4 wu3 she4 shi4 du4)"},
        // A hyphen inside a word or after a number is not a minus sign.
        {"COVID-19", "L(COVID-19:covid shi2 jiu3)"},
        {"5-", "R(5:wu3) P(-)"},
        {"--5", "P(-) R(-5:fu4 wu3)"},
    });
}

// Readings equal those of the ASCII forms, yet the run still covers the full-width characters of
// the source, since offsets refer to the text as it was given.
void tst_TextRuns::fullWidth_data()
{
    RUN_COLUMNS;
    addRows({
        {"２０２４年", "R(２０２４:er4 ling2 er4 si4) H(年)"},
        {"２６．８", "R(２６．８:er4 shi2 liu4 dian3 ba1)"},
        {"３．６％", "R(３．６％:bai3 fen1 zhi1 san1 dian3 liu4)"},
        {"２个", "R(２:liang3) H(个)"},
        {"ＣＰＵ", "L(ＣＰＵ:C P U)"},
    });
}

// The unit joins the run of its number and takes part in its tones: 1kg is read as 千克, so the 1
// becomes yi4 before qian1. km is gong1 li3 alone but qian1 mi3 in km/h. A currency sign precedes
// the number and is said after it. A unit must not be cut out of a longer word, hence kmh stays
// whole.
void tst_TextRuns::unitsAndCurrency_data()
{
    RUN_COLUMNS;
    addRows({
        {"25℃", "R(25℃:er4 shi2 wu3 she4 shi4 du4)"},
        {"25°C", "R(25°C:er4 shi2 wu3 she4 shi4 du4)"},
        {"90°", "R(90°:jiu3 shi2 du4)"},
        {"2km", "R(2km:liang3 gong1 li3)"},
        {"1kg", "R(1kg:yi4 qian1 ke4)"},
        {"60km/h", "R(60km/h:liu4 shi2 qian1 mi3 mei3 xiao3 shi2)"},
        {"3m/s", "R(3m/s:san1 mi3 mei3 miao3)"},
        {"20m²", "R(20m²:er4 shi2 ping2 fang1 mi3)"},
        {"2m³", "R(2m³:liang3 li4 fang1 mi3)"},
        {"5km²", "R(5km²:wu3 ping2 fang1 gong1 li3)"},
        {"¥100", "R(¥100:yi4 bai3 yuan2)"},
        {"$2", "R($2:liang3 mei3 yuan2)"},
        // Letters that are no unit stay Latin.
        {"5G网络", "R(5:wu3) L(G:G) H(网络)"},
        {"5kmh", "R(5:wu3) L(kmh:K M H)"},
    });
}

// Whether a symbol is said depends on its neighbours: > between numbers is da4 yu2, but around
// hanzi it is a bracket, and / is mei3 after 元 yet silent between two nouns. A symbol that is said
// forms a run of its own, even the ± in front of 5℃.
void tst_TextRuns::symbols_data()
{
    RUN_COLUMNS;
    addRows({
        {"±5℃", "R(±:zheng4 fu4) R(5℃:wu3 she4 shi4 du4)"},
        {"3×4=12", "R(3:san1) R(×:cheng2) R(4:si4) R(=:deng3 yu2) R(12:shi2 er4)"},
        {"10÷2", "R(10:shi2) R(÷:chu2 yi3) R(2:er4)"},
        {"x≥3", "L(x:X) R(≥:da4 yu2 deng3 yu2) R(3:san1)"},
        {"3>2", "R(3:san1) R(>:da4 yu2) R(2:er4)"},
        {"1+1", "R(1:yi1) R(+:jia1) R(1:yi1)"},
        {"半杯½", "H(半杯) R(½:er4 fen1 zhi1 yi1)"},
        {"β粒子", "R(β:bei4 ta3) H(粒子)"},
        {"γ射线", "R(γ:ga1 ma3) H(射线)"},
        {"Ω值", "R(Ω:ou1 mi3 ga1) H(值)"},
        {"①吃饭", "R(①:yi1) H(吃饭)"},
        {"第Ⅲ章", "H(第) R(Ⅲ:san1) H(章)"},
        {"5元/斤", "R(5:wu3) H(元) R(/:mei3) H(斤)"},
        {"５＋３", "R(５:wu3) R(＋:jia1) R(３:san1)"},
        // Words on either side: / is a pause, not 每; < and > are brackets; Greek is Greek.
        {"反装甲/反舰", "H(反装甲) P(/) H(反舰)"},
        {"<书>", "P(<) H(书) P(>)"},
        {"αβ", "P(αβ)"},
        {"50㎡的房子", "R(50:wu3 shi2) R(㎡:ping2 fang1 mi3) H(的房子)"},
    });
}

// Each table row gives one test row, so a symbol added to the table is tested with no change here.
// The letters a and b serve as the operands on its two sides, and the code point in the row name
// identifies symbols that don't print well.
void tst_TextRuns::everySymbolOfTheTableIsSaid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    for (const SymbolReadings::Row &row : SymbolReadings::rows()) {
        const QString symbol(QChar(row.symbol));
        QTest::addRow("U+%04X %s", unsigned(row.symbol), qPrintable(symbol)) << QStringLiteral("a")
                + symbol + QStringLiteral("b") << QString::fromLatin1(row.reading);
    }
}

// Between two operands every symbol of the table is said, as the table says it, in
// syllables the voice can say.
void tst_TextRuns::everySymbolOfTheTableIsSaid()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    const QList<Run> runs = splitRuns(text);
    // QCOMPARE leaves the function on a mismatch, so runs[1] below is read just when there are
    // three runs: a, the symbol, b.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[1].kind, RunKind::Reading);
    QCOMPARE(runs[1].reading, reading);
    QCOMPARE(faultIn(text, runs), QString());
}

// Mixed case is kept as written (iPhone), while a word in capitals that is said as a word is
// lowered (HELLO). The hyphen of e-mail becomes a space in the reading, though the run still spans
// it.
void tst_TextRuns::latinWords_data()
{
    RUN_COLUMNS;
    addRows({
        {"我喜欢Python和Linux", "H(我喜欢) L(Python:Python) H(和) L(Linux:Linux)"},
        {"Hello world！", "L(Hello:Hello) S( ) L(world:world) P(！)"},
        {"don't", "L(don't:don't)"},
        {"HELLO", "L(HELLO:hello)"},
        {"café", "L(café:café)"},
        {"iPhone 15", "L(iPhone:iPhone) S( ) R(15:shi2 wu3)"},
        {"e-mail", "L(e-mail:e mail)"},
    });
}

// Spelled-out letters are capitals set apart by spaces, whatever their case in the source (www,
// mp3). Digits attached to letters stay in the Latin run: 264 is said digit by digit, 10 in win10
// as a number.
void tst_TextRuns::abbreviations_data()
{
    RUN_COLUMNS;
    addRows({
        {"CPU", "L(CPU:C P U)"},
        {"用GPU算", "H(用) L(GPU:G P U) H(算)"},
        {"USB接口", "L(USB:U S B) H(接口)"},
        {"AI", "L(AI:A I)"},
        {"A股", "L(A:A) H(股)"},
        {"mp3", "L(mp3:M P san1)"},
        {"h264", "L(h264:H er4 liu4 si4)"},
        {"win10", "L(win10:win shi2)"},
        {"www", "L(www:W W W)"},
    });
}

// The whole address is one run whose signs are named in English, while its digits are said in
// Mandarin with yao1 for 1. The scheme is covered by the run but left out of the reading.
// Punctuation that closes the sentence stays outside, as the 。 and final point show.
void tst_TextRuns::addresses_data()
{
    RUN_COLUMNS;
    addRows({
        {"https://www.example.com/path",
         "L(https://www.example.com/path:W W W dot example dot "
         "com slash path)"},
        {"www.baidu.com。", "L(www.baidu.com:W W W dot baidu dot com) P(。)"},
        {"name@example.com", "L(name@example.com:name at example dot com)"},
        {"邮箱：li_lei@163.com",
         "H(邮箱) P(：) L(li_lei@163.com:li underscore lei at yao1 "
         "liu4 san1 dot com)"},
        {"访问example.com.", "H(访问) L(example.com:example dot com) P(.)"},
        // A point between words that is no domain: a sentence end.
        {"e.g.", "L(e:e) P(.) L(g:G) P(.)"},
        {"Node.js", "L(Node:Node) P(.) L(js:J S)"},
    });
}

// Every syllable carries its tone digit, and the reading puts them in lower case with spaces
// between. The spellings of ü all end up as v: nü3, lu:4 and lüe4, and also nue4, which becomes
// nve4. Without digits ZhongGuo remains Latin.
void tst_TextRuns::userPinyin_data()
{
    RUN_COLUMNS;
    addRows({
        {"yin2hang2", "R(yin2hang2:yin2 hang2)"},
        {"xing2", "R(xing2:xing2)"},
        {"Zhong1guo2", "R(Zhong1guo2:zhong1 guo2)"},
        {"ZhongGuo", "L(ZhongGuo:ZhongGuo)"},
        {"xi1'an1", "R(xi1'an1:xi1 an1)"},
        {"lv4", "R(lv4:lv4)"},
        {"nü3", "R(nü3:nv3)"},
        {"lu:4", "R(lu:4:lv4)"},
        {"lüe4", "R(lüe4:lve4)"},
        {"nue4", "R(nue4:nve4)"},
        {"ma5", "R(ma5:ma5)"},
        {"a4", "R(a4:a4)"},
        {"银行(yin2hang2)", "H(银行) P(() R(yin2hang2:yin2 hang2) P())"},
        {"zhuang4", "R(zhuang4:zhuang4)"},
    });
}

// One part that doesn't fit makes the whole word Latin: in yin2hang the second syllable lacks its
// tone, so the 2 is read as a number. Tones outside 1 to 5, words in capitals and impossible
// syllables fail as well. Compare A4 here with a4 in userPinyin.
void tst_TextRuns::notPinyin_data()
{
    RUN_COLUMNS;
    addRows({
        {"mp3", "L(mp3:M P san1)"},
        {"h264", "L(h264:H er4 liu4 si4)"},
        {"win10", "L(win10:win shi2)"},
        {"A4", "L(A4:A si4)"},
        {"ma6", "L(ma6:ma liu4)"},
        {"ma0", "L(ma0:ma ling2)"},
        {"yin2hang", "L(yin2hang:yin er4 hang)"},
        {"ZHONG1", "L(ZHONG1:zhong yi1)"},
        {"zhuangg1", "L(zhuangg1:zhuangg yi1)"},
    });
}

// Neighbouring marks share one run (！”), as do \r and \n. The hanzi outside the BMP take two
// QChars each and must stay in one run with the ordinary hanzi after them.
void tst_TextRuns::hanziAndPunctuation_data()
{
    RUN_COLUMNS;
    addRows({
        {"今天天气很好。", "H(今天天气很好) P(。)"},
        {"“你好！”他说。", "P(“) H(你好) P(！”) H(他说) P(。)"},
        {"二〇二四年", "H(二〇二四年)"},
        {"人人々", "H(人人々)"},
        {"𠴲𡋯字", "H(𠴲𡋯字)"},
        {"好😀好", "H(好) P(😀) H(好)"},
        {"一\r\n二", "H(一) S(\r\n) H(二)"},
        {"中　文", "H(中) S(　) H(文)"},
    });
}

// The long rows repeat a pattern tens of thousands of times, so a scan that restarts for every
// character, or recurses once per character, shows as a very slow or crashing test. The rest put
// unpaired surrogates, controls and dangling symbols where a scanner looks ahead or behind.
void tst_TextRuns::badInputKeepsInvariants_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("100000 digits") << QString(100000, u'7');
    QTest::newRow("100000 ones before 个") << QString(100000, u'1') + u'个';
    QTest::newRow("100000 letters") << QString(100000, u'a');
    QTest::newRow("100000 capitals") << QString(100000, u'Q');
    QTest::newRow("100000 pinyin syllables") << u"ma1"_qs.repeated(100000);
    QTest::newRow("digits and points") << u"1."_qs.repeated(50000);
    QTest::newRow("digits and hyphens") << u"12-"_qs.repeated(50000);
    QTest::newRow("digits and commas") << u"1,234"_qs.repeated(30000);
    QTest::newRow("a long URL") << u"http://"_qs + QString(100000, u'x');
    QTest::newRow("unmatched symbols") << u"%%%((（【》$¥-~～:/.,℃‰"_qs;
    QTest::newRow("symbols after numbers") << u"3. 3, 3: 3/ 3- 3~ 3% 3℃ ¥ $ -"_qs;
    QTest::newRow("lone high surrogate at the end") << u"好"_qs + QChar(0xD840);
    QTest::newRow("lone high surrogate before hanzi") << QChar(0xD840) + u"好"_qs;
    QTest::newRow("lone low surrogate") << u"好"_qs + QChar(0xDC00) + u"好"_qs;
    QTest::newRow("lone surrogates in numbers")
        << u"3"_qs + QChar(0xDC00) + u".5"_qs + QChar(0xD800);
    QTest::newRow("outside the BMP") << u"𠴲1𡋯a😀2"_qs;
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the 1 would become part of it. The length 9 covers the eight characters and the
    // terminating zero, so a null stands inside the text as well as at its end.
    QTest::newRow("control characters") << QString::fromUtf8("a\x01"
                                                             "1\x7f"
                                                             "\x1b[0m",
                                                             9)
            + QChar(0);
    QTest::newRow("private use") << u"\uE031好\uE031"_qs;
    QTest::newRow("full-width symbols") << u"１２：３４／５６－７８％"_qs;
}

void tst_TextRuns::badInputKeepsInvariants()
{
    QFETCH(QString, text);
    const QString fault = faultIn(text, splitRuns(text));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The two surrogate halves are separate entries of the alphabet, so they turn up alone, in the
// wrong order and as a proper pair.
void tst_TextRuns::randomTextKeepsInvariants()
{
    // Texts drawn from the characters the scanners look at, in every order.
    const QString alphabet = u"0123456789０５.,:：/-−~～—%‰℃°¥$@_'aZuü年个第月日号后室电话 。，"_qs
        + QChar(0xD840) + QChar(0xDC00);
    // A fixed seed gives the same texts on each run, so a failure can be reproduced.
    QRandomGenerator random(20241001);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // The upper bound is exclusive: lengths run from 1 to 23.
        const int length = random.bounded(1, 24);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(alphabet.size()))];
        const QString fault = faultIn(text, splitRuns(text));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + u" of "_qs + text));
    }
}

// Splits a view that starts in the middle of a longer string. Run offsets must count from the
// start of the view; counted from the whole string, the first run would start at 2.
void tst_TextRuns::offsetsAreIntoTheViewGiven()
{
    const QString whole = u"前文2024年后文"_qs;
    const QStringView part = QStringView(whole).mid(2, 5); // 2024年
    const QList<Run> runs = splitRuns(part);
    QCOMPARE(describe(part, runs), u"R(2024:er4 ling2 er4 si4) H(年)"_qs);
    QCOMPARE(runs.first().start, 0);
}

// No application object is created, so splitRuns() has to work without one.
QTEST_APPLESS_MAIN(tst_TextRuns)
#include "tst_TextRuns.moc"
