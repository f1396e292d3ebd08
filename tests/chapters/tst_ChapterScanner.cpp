// Chapter headings: which lines are headings, and where a scan of whole
// texts made from the corpus finds them.
#include "ChapterScanner.h"
#include "TestSupport.h"

#include <QtTest>

using chapters::Chapter;

namespace {

// Entry i holds the number i + 1, so the heading function can index it with the book count, which
// starts at 0. There are twenty entries because corpusHeadings expects twenty books; a
// twenty-first heading would run past the end.
const QStringList kChineseNumbers {u"一"_qs,   u"二"_qs,   u"三"_qs,   u"四"_qs,   u"五"_qs,
                                   u"六"_qs,   u"七"_qs,   u"八"_qs,   u"九"_qs,   u"十"_qs,
                                   u"十一"_qs, u"十二"_qs, u"十三"_qs, u"十四"_qs, u"十五"_qs,
                                   u"十六"_qs, u"十七"_qs, u"十八"_qs, u"十九"_qs, u"二十"_qs};

// 论语 with each of its book titles (学而篇 ...) made a chapter heading of the
// given form; the headings made, in order, with their offsets.
QString lunyuWithHeadings(const std::function<QString(int, const QString &)> &heading,
                          QList<Chapter> &made)
{
    const QString lunyu = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    QString text;
    int book = 0;
    // SkipEmptyParts drops blank lines, so the offsets belong to the rebuilt text and not to the
    // corpus file.
    for (QStringView line : QStringView(lunyu).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        QString out = line.toString();
        // size() counts UTF-16 units: 学而篇 is 3. The limit of 5 keeps longer prose lines that
        // happen to end in 篇 from becoming headings.
        if (line.endsWith(u"篇") && line.size() <= 5) {
            out = heading(book++, out);
            // Recorded before the line is appended, so text.size() is the index at which the
            // heading will start. If 第一章 学而篇 (7 units) starts at 0, the line after it starts at 9,
            // past CR LF.
            made.append({int(text.size()), out});
        }
        text += out + u"\r\n"_qs;
    }
    return text;
}

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row. The
// first pair tests single lines through isHeading(), the others whole texts through scan().
class tst_ChapterScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void corpusHeadings_data();
    void corpusHeadings();
    void corpusProseHasNoHeadings();
    void offsetsOverEveryLineEnd_data();
    void offsetsOverEveryLineEnd();
};

void tst_ChapterScanner::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("heading");

    // The streamed values must follow the order and types of the columns added above.
    const auto row = [](const char *name, const QString &line, bool heading) {
        QTest::newRow(name) << line << heading;
    };
    row("第一章", u"第一章"_qs, true);
    row("with a title", u"第十二章 风起云涌"_qs, true);
    row("title run on", u"第十二章风起云涌"_qs, true);
    row("Arabic numerals", u"第12章 风起"_qs, true);
    row("full-width numerals", u"第１２章　风起"_qs, true);
    row("hundreds", u"第一百零八回 大结局"_qs, true);
    row("capital numerals", u"第壹卷 开端"_qs, true);
    row("回", u"第三回 宴桃园豪杰三结义"_qs, true);
    row("节", u"第二节"_qs, true);
    row("traditional 節", u"第二節 論學"_qs, true);
    row("卷", u"第一卷 风起"_qs, true);
    row("部", u"第二部"_qs, true);
    row("colon", u"第三章：相逢"_qs, true);
    row("title with a comma after a space", u"第五章 你好，世界"_qs, true);
    row("title with a question", u"第五章 谁是凶手？"_qs, true);
    // Ideographic spaces stand at both ends, so the indent and the trailing blank must both be
    // ignored.
    row("indented", u"　　第七章 归来　"_qs, true);
    row("序", u"序"_qs, true);
    row("序章", u"序章 初见"_qs, true);
    row("楔子", u"楔子"_qs, true);
    row("引子", u"引子：那一年"_qs, true);
    row("后记", u"后记"_qs, true);
    row("尾声", u"尾声 重逢"_qs, true);
    row("Chapter 12", u"Chapter 12"_qs, true);
    row("CHAPTER XII", u"CHAPTER XII"_qs, true);
    row("chapter with a title", u"Chapter 3: The Road"_qs, true);
    row("Prologue", u"Prologue"_qs, true);

    row("a sentence beginning 第一", u"第一次见到她的时候，我还很小。"_qs, false);
    row("第一 without a unit", u"第一天"_qs, false);
    row("第二天 in a sentence", u"第二天他就走了。"_qs, false);
    row("unit run on into a sentence", u"第一章节的内容很重要。"_qs, false);
    // 第五章 谁是凶手？ above is a heading with its question mark; a closing 。 makes the line prose.
    row("a title that ends a sentence", u"第三章 他走了。"_qs, false);
    row("第 without a number", u"第章"_qs, false);
    // The prefix adds 4 units to kMaxHeadingLength, so the line stays too long if that limit
    // changes.
    row("too long to be a heading", u"第一章 "_qs + QString(chapters::kMaxHeadingLength, u'长'),
        false);
    row("序 starting a word", u"序幕拉开了"_qs, false);
    row("后记 in a sentence", u"后记得他说过的话"_qs, false);
    row("尾声 run on", u"尾声响起时他哭了"_qs, false);
    row("chapter in a sentence", u"Chapter and verse, he said."_qs, false);
    row("chapter without a number", u"Chapter"_qs, false);
    row("chapterhouse", u"Chapterhouse 12"_qs, false);
    row("empty", QString(), false);
    row("spaces", u"　　 "_qs, false);
}

void tst_ChapterScanner::lines()
{
    QFETCH(QString, line);
    QFETCH(bool, heading);
    QCOMPARE(chapters::isHeading(line), heading);
}

void tst_ChapterScanner::corpusHeadings_data()
{
    using Heading = std::function<QString(int, const QString &)>;
    // The column type must be the very type that QFETCH names in corpusHeadings; the alias stands
    // for the same std::function.
    QTest::addColumn<Heading>("heading");
    QTest::newRow("第一章 学而篇") << Heading([](int i, const QString &title) {
        return u"第%1章 %2"_qs.arg(kChineseNumbers.at(i), title);
    });
    // The number goes in first and the title second, each arg() filling the lowest marker left.
    // Book 0 gives 第1回：学而篇.
    QTest::newRow("第1回：学而篇") << Heading(
        [](int i, const QString &title) { return u"第%1回：%2"_qs.arg(i + 1).arg(title); });
    QTest::newRow("Chapter 1 学而篇") << Heading(
        [](int i, const QString &title) { return u"Chapter %1 %2"_qs.arg(i + 1).arg(title); });
}

void tst_ChapterScanner::corpusHeadings()
{
    QFETCH(std::function<QString(int, const QString &)>, heading);
    QList<Chapter> made;
    const QString text = lunyuWithHeadings(heading, made);
    // Checked before the scan: with no titles found in the corpus, two empty lists would compare
    // equal and prove nothing.
    QCOMPARE(made.size(), 20);
    QCOMPARE(chapters::scan(text), made);
}

// Real prose, with its short lines, quotations and sayings that begin 子曰,
// holds no heading by itself.
void tst_ChapterScanner::corpusProseHasNoHeadings()
{
    for (const QString &file : {u"lunyu.utf8.txt"_qs, u"songci-rare.utf8.txt"_qs}) {
        const QList<Chapter> found =
            chapters::scan(QString::fromUtf8(testsupport::readCorpus(file)));
        // value(0) gives a default Chapter when the list is empty, so the message can be built
        // even when the check passes.
        QVERIFY2(found.isEmpty(), qPrintable(file + u": "_qs + found.value(0).title));
    }
}

void tst_ChapterScanner::offsetsOverEveryLineEnd_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("CR LF") << u"\r\n"_qs;
    QTest::newRow("LF") << u"\n"_qs;
    QTest::newRow("CR") << u"\r"_qs;
}

void tst_ChapterScanner::offsetsOverEveryLineEnd()
{
    QFETCH(QString, lineEnd);
    // 𠴲 takes two UTF-16 units, and the empty string makes a blank line. 第二章 therefore starts at
    // 15 units plus four line ends: 23 with CR LF, 19 with LF or CR.
    const QStringList lines {u"书名"_qs, u"第一章 开始"_qs, u"正文𠴲一行。"_qs, u""_qs,
                             u"第二章"_qs};
    const QString text = lines.join(lineEnd);
    // The offsets come from the joined text, so they follow the line end in use. indexOf() finds
    // the right place because each prefix occurs once.
    const QList<Chapter> expected {{int(text.indexOf(u"第一章")), u"第一章 开始"_qs},
                                   {int(text.indexOf(u"第二章")), u"第二章"_qs}};
    QCOMPARE(chapters::scan(text), expected);
}

QTEST_GUILESS_MAIN(tst_ChapterScanner)
#include "tst_ChapterScanner.moc"
