// The front end's readings as espeak-ng phonemes: each tone's contour spelled as the voice is
// to say it, so that espeak-ng changes none of them again, and erhua in one syllable.
#include "EspeakPhonemes.h"

#include <QtTest>

using mandarin::ReadingSpan;

class tst_EspeakPhonemes : public QObject
{
    Q_OBJECT

private slots:
    void spelled_data();
    void spelled();
};

void tst_EspeakPhonemes::spelled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("readings"); // one a word, in order, with nothing between
    QTest::addColumn<QString>("expected"); // the readings handed on, joined by |
    QTest::newRow("a third tone before another tone is the half third")
        << u"你好"_qs << QStringList {u"ni2 hao3"_qs} << u" [[n'i35 X'Au214]] "_qs;
    QTest::newRow("two thirds the front end kept are said as such")
        << u"雨伞很好"_qs << QStringList {u"yu2 san3"_qs, u"hen2 hao3"_qs}
        << u" [[;'y35 s'a21n]] | [[X'@35n X'Au214]] "_qs;
    QTest::newRow("before a light tone espeak-ng lowers it and lifts the light one")
        << u"姐姐"_qs << QStringList {u"jie3 jie5"_qs} << u" [[tS;'iE214 tS;'iE11]] "_qs;
    QTest::newRow("a comma ends the clause: the full third")
        << u"好，好"_qs << QStringList {u"hao3"_qs, u"hao3"_qs}
        << u" [[X'Au214]] | [[X'Au214]] "_qs;
    QTest::newRow("erhua written apart")
        << u"那儿"_qs << QStringList {u"na4 r5"_qs} << u" [[n'A51r]] "_qs;
    QTest::newRow("erhua written joined")
        << u"玩儿"_qs << QStringList {u"wanr2"_qs} << u" [[w'A35r]] "_qs;
    QTest::newRow("what is no syllable stays text")
        << u"𠀀好"_qs << QStringList {u"𠀀 hao3"_qs} << u" 𠀀 [[X'Au214]] "_qs;
}

void tst_EspeakPhonemes::spelled()
{
    QFETCH(QString, text);
    QFETCH(QStringList, readings);
    QFETCH(QString, expected);
    // Each word takes as many UTF-16 units of the text as it has syllables, one after another;
    // a comma between two words is skipped over.
    mandarin::ReadingSpans spans;
    qsizetype at = 0;
    for (const QString &r : readings) {
        while (at < text.size() && text[at] == u'，')
            ++at;
        qsizetype units = 0;
        for (qsizetype n = r.split(u' ').size(); n > 0 && at + units < text.size(); --n)
            units += text[at + units].isHighSurrogate() ? 2 : 1;
        spans.append({at, at + units, ReadingSpan::Kind::Han, r});
        at += units;
    }
    speech::spellAsPhonemes(text, spans);
    QStringList said;
    for (const ReadingSpan &s : spans)
        said.append(s.pinyin);
    QCOMPARE(said.join(u'|'), expected);
}

QTEST_GUILESS_MAIN(tst_EspeakPhonemes)
#include "tst_EspeakPhonemes.moc"
