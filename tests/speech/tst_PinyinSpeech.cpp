// What the Mandarin voice says for a sentence carries the front end's reading:
// the string the backend hands espeak-ng is spoken by espeak-ng itself (its
// phoneme output, `-x`), and the phonemes of the word that matters are those
// of the expected reading said alone — syllable by syllable, each with its
// tone (espeak-ng's contours 55, 35, 21/214, 51 for the four tones, lower
// flat ones for the light tone).
#include "PinyinSegment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

struct Syllable
{
    QString sounds; // the phonemes without stress marks and tone
    int tone = 0;
    friend bool operator==(const Syllable &, const Syllable &) = default;
};

int toneOf(const QString &contour)
{
    if (contour == u"55")
        return 1;
    if (contour == u"35")
        return 2;
    if (contour == u"21" || contour == u"214" || contour == u"213")
        return 3;
    if (contour == u"51")
        return 4;
    return 5;
}

// espeak-ng's phonemes for `text` as syllables; English words are left out.
QList<Syllable> spoken(const QString &text)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-q"),
                  QStringLiteral("-x")});
    if (!espeak.waitForStarted())
        return {};
    espeak.write(text.toUtf8());
    espeak.closeWriteChannel();
    espeak.waitForFinished(30000);
    const QString phonemes = QString::fromUtf8(espeak.readAllStandardOutput());
    QList<Syllable> out;
    static const QRegularExpression separator(QStringLiteral("_\\|?|\\s+"));
    static const QRegularExpression syllable(QStringLiteral("^(\\D*?)(\\d+)(\\D*)$"));
    for (QString token : phonemes.split(separator, Qt::SkipEmptyParts)) {
        if (token.contains(u"(en)"))
            continue;
        token.remove(u'\'').remove(u',');
        const QRegularExpressionMatch m = syllable.match(token);
        if (m.hasMatch())
            out.append({m.captured(1) + m.captured(3), toneOf(m.captured(2))});
    }
    return out;
}

// The text the backend hands the engine for the whole of `text`.
QString voiceString(const QString &text)
{
    QString out;
    for (int from = 0; from < text.size();) {
        const speech::TextSegment plain =
            speech::TextSegmenter::segmentAt(text, from, speech::kPinyinMaxCodePoints);
        const speech::TextSegment said = speech::pinyinSegment(text, plain);
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(said.text.data()),
                                 qsizetype(said.text.size()));
        from = std::max(plain.end, from + 1);
    }
    return out;
}

} // namespace

class tst_PinyinSpeech : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saidAsTheFrontEndReadsIt_data();
    void saidAsTheFrontEndReadsIt();
    void tonesAreSaidAsSettled_data();
    void tonesAreSaidAsSettled();
    void signsAreSaidInChinese_data();
    void signsAreSaidInChinese();
    void englishStaysEnglish();
};

void tst_PinyinSpeech::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty(),
             "espeak-ng is missing; scripts/setup-deps.sh installs it");
    QVERIFY(speech::readsPinyin("sit/cmn-Latn-pinyin"));
    QVERIFY(!speech::readsPinyin("gmw/en"));
}

void tst_PinyinSpeech::saidAsTheFrontEndReadsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading"); // of the word that matters
    const struct
    {
        const char *kind, *text, *reading;
    } rows[] = {
        {"polyphone", "我去银行取钱。", "yin2 hang2"},
        {"polyphone", "孩子长大了。", "zhang3 da4"},
        {"polyphone", "我想睡觉了。", "shui4 jiao4"},
        {"polyphone", "明天还钱给你。", "huan2 qian2"},
        {"sandhi", "我一个人去。", "yi2 ge4"},
        {"sandhi", "这不是我的。", "bu2 shi4"},
        {"sandhi", "一天过去了。", "yi4 tian1"},
        {"name", "我去过厦门。", "xia4 men2"},
        {"name", "单先生来了。", "shan4 xian1 sheng1"},
        {"number", "2024年出版。", "er4 ling2 er4 si4 nian2"},
        {"number", "涨了3.6%。", "bai3 fen1 zhi1 san1 dian3 liu4"},
        {"number", "我有2个苹果。", "liang3 ge4"},
        {"classical", "学而时习之，不亦说乎？", "bu2 yi4 yue4 hu1"},
        {"classical", "知者乐水，仁者乐山。", "yao4 shui3"},
        {"traditional", "我去銀行取錢。", "yin2 hang2"},
        {"traditional", "重慶是一座山城。", "chong2 qing4"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s: %s", r.kind, r.text)
            << QString::fromUtf8(r.text) << QString::fromUtf8(r.reading);
}

void tst_PinyinSpeech::saidAsTheFrontEndReadsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    const QList<Syllable> sentence = spoken(voiceString(text));
    const QList<Syllable> word = spoken(reading);
    QVERIFY(!word.isEmpty());
    bool found = false;
    for (qsizetype at = 0; !found && at + word.size() <= sentence.size(); ++at)
        found = sentence.mid(at, word.size()) == word;
    QVERIFY2(found, qPrintable(voiceString(text)));
}

void tst_PinyinSpeech::tonesAreSaidAsSettled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tones"); // of every syllable said, in order
    QTest::addColumn<QString>("rColoured"); // 1 for each syllable said with an r
    const struct
    {
        const char *kind, *text, *tones, *rColoured;
    } rows[] = {
        // espeak-ng itself would say wo2 xiang2 mai2 shui2 guo3.
        {"third tones by word", "我想买水果。", "22323", "00000"},
        {"third tones by word", "雨伞很好。", "2323", "0000"},
        {"third tones by word", "展览馆。", "223", "000"},
        {"third tones by word", "小老虎。", "323", "000"},
        {"a light tone after a third", "姐姐来了。", "3525", "0000"},
        // Said as a full third tone, 子 would make 种 a second.
        {"a light tone after a third", "种子发芽了。", "35125", "00000"},
        {"erhua, one syllable", "那儿有人。", "432", "100"},
        {"erhua, one syllable", "我们去哪儿玩儿？", "35432", "00011"},
        {"one third tone", "今天很热。", "1134", "0000"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s: %s", r.kind, r.text)
            << QString::fromUtf8(r.text) << QString::fromLatin1(r.tones)
            << QString::fromLatin1(r.rColoured);
}

// The voice says the tones the front end settled, none changed again: the third tone before
// another third is said as a second where the words group so, and kept where they do not;
// an erhua word is one syllable fewer, its r said in the syllable before.
void tst_PinyinSpeech::tonesAreSaidAsSettled()
{
    QFETCH(QString, text);
    QFETCH(QString, tones);
    QFETCH(QString, rColoured);
    const QList<Syllable> said = spoken(voiceString(text));
    QString heard, r;
    for (const Syllable &s : said) {
        heard += QString::number(s.tone);
        r += s.sounds.endsWith(u'r') ? u'1' : u'0';
    }
    QCOMPARE(heard, tones);
    QCOMPARE(r, rColoured);
}

void tst_PinyinSpeech::signsAreSaidInChinese_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"反装甲/反舰导弹。", "温度±5℃。", "β粒子。", "3×4=12，10÷2。",
                             "速度60km/h。", "5元/斤。", "①吃饭②睡觉。", "第Ⅲ章。",
                             "约~5个，#3号。", "半杯½。", "他写了[[ni3]]。", "约翰・列侬。"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

// Nothing of a Chinese sentence is heard in a foreign language: the voice switches to
// English or Greek for no sign of it.
void tst_PinyinSpeech::signsAreSaidInChinese()
{
    QFETCH(QString, text);
    const QString said = voiceString(text);
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-q"),
                  QStringLiteral("-x"), said});
    QVERIFY(espeak.waitForFinished(30000));
    const QString phonemes = QString::fromUtf8(espeak.readAllStandardOutput());
    QVERIFY2(!phonemes.contains(u'(') && !phonemes.isEmpty(),
             qPrintable(said + QStringLiteral(" → ") + phonemes));
}

// An English word inside a Chinese sentence is handed on as English, and
// the voice switches to its English voice for it.
void tst_PinyinSpeech::englishStaysEnglish()
{
    const QString said = voiceString(QStringLiteral("他说Hello就走了。"));
    QVERIFY2(said.contains(u"Hello"), qPrintable(said));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-q"),
                  QStringLiteral("-x"), said});
    QVERIFY(espeak.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(espeak.readAllStandardOutput()).contains(u"(en)"));
}

QTEST_GUILESS_MAIN(tst_PinyinSpeech)
#include "tst_PinyinSpeech.moc"
