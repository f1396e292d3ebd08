// The listener's dictionary laid over the front end: what is said for a word, which entry
// wins, the lines that cannot be used, and a rule that backtracks without end.
#include "../FrontEndFixture.h"
#include "DictionaryFile.h"
#include "Transcriber.h"
#include "UserDictionary.h"

#include <QtTest>

namespace {

// Built on the first call and then shared by the tests, which run only once initTestCase has found
// the index loaded.
const mandarin::Transcriber &frontEnd()
{
    static const mandarin::Transcriber transcriber(frontend::index());
    return transcriber;
}

// What is said for `word` (its first occurrence in `text`): the reading of the one span that
// covers exactly it, "-" when it is not one span of its own.
QString saidFor(const mandarin::ReadingSpans &spans, const QString &text, const QString &word)
{
    // A word that is not in the text gives -1, where no span starts, so the answer is "-".
    const qsizetype at = text.indexOf(word);
    for (const mandarin::ReadingSpan &span : spans) {
        if (span.start == at && span.end == at + word.size())
            return span.pinyin;
    }
    // Kept apart from an empty reading, which means that the word is a span of its own and nothing
    // is said for it.
    return QStringLiteral("-");
}

// Every '|' becomes a tab, so a rule written through this helper cannot use '|' for alternation.
QString tabbed(const char *lines)
{
    return QString::fromUtf8(lines).replace(u'|', u'\t');
}

} // namespace

class tst_UserDictionary : public QObject
{
    Q_OBJECT

private slots:
    // A failure in initTestCase keeps QtTest from running the other tests, so a missing index is
    // reported once and not by every row.
    void initTestCase() { frontend::requireIndex(); }
    void saysWhatTheEntryGives_data();
    void saysWhatTheEntryGives();
    void spansStayOrderedAndCoverTheSource();
    void unusableLinesAreToldAndTheRestLoads_data();
    void unusableLinesAreToldAndTheRestLoads();
    void entriesWriteBackAsTheyWereRead();
    void backtrackingRuleGivesUp();
    void matchRunningPastTheEndTakesItAlong();
    void fileIsReadAgainWhenItChanges();
    void fileThatCannotBeUsedIsToldWithItsName_data();
    void fileThatCannotBeUsedIsToldWithItsName();
};

// Each row is a small dictionary, the skips switched on, a text, and what must be said for one
// word of it. Where entries compete, length decides first: in 中国银行 the key 中国 starts at 0 with two
// characters and 国银行 at 1 with three, so 国银行 wins. At equal length the later line wins, whether it
// is a plain entry or a rule. An expected "-" means that no span covers exactly that word, as for
// CPU inside CPUs.
void tst_UserDictionary::saysWhatTheEntryGives_data()
{
    QTest::addColumn<QString>("dictionary"); // '|' for a tab
    QTest::addColumn<int>("skips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("said"); // for the word, "-" when it is no span of its own
    const int none = 0;
    // The flags travel as int because the column is declared as int; the test turns them back into
    // ReadingSkips.
    const int brackets = int(mandarin::ReadingSkip::Brackets);
    const int citations = int(mandarin::ReadingSkip::Citations);
    const int urls = int(mandarin::ReadingSkip::Urls);
    const struct
    {
        const char *name, *dictionary;
        int skips;
        const char *text, *word, *said;
    } rows[] = {
        {"reading beats the front end", "银行|yin2 xing2", none, "他去中国银行了。", "银行",
         "yin2 xing2"},
        {"reading beside other words", "长大|zhang3 da4", none, "孩子长大了", "孩子", "hai2 zi5"},
        {"pinyin written joined", "重庆|Chong2qing4", none, "我在重庆。", "重庆", "chong2 qing4"},
        {"replacement said as one word", "CPU|=中央处理器", none, "这台CPU很快", "CPU",
         "zhong1 yang1 chu3 li3 qi4"},
        {"no entry inside a Latin word", "CPU|=中央处理器", none, "两个CPUs", "CPU", "-"},
        {"replacement in English", "WHO|=World Health Organization", none, "WHO说", "WHO",
         "World Health Organization"},
        {"empty replacement skips", "注|=", none, "一注二", "注", ""},
        {"longer match beats shorter", "中国|zhong1 guo3\n中国银行|zhong1 guo2 yin2 xing2", none,
         "中国银行", "中国银行", "zhong1 guo2 yin2 xing2"},
        {"longer beats an earlier start", "中国|zhong1 guo3\n国银行|guo2 yin2 xing2", none,
         "中国银行", "国银行", "guo2 yin2 xing2"},
        {"later line beats earlier", "银行|yin2 xing2\n银行|yin2 hang3", none, "银行", "银行",
         "yin2 hang3"},
        {"later rule beats an entry as long", "银行|yin2 xing2\nre:银.|yin3 hang3", none, "银行",
         "银行", "yin3 hang3"},
        {"rule skips citations", "re:\\[\\d+\\]|=", none, "见上文[12]。", "[12]", ""},
        {"rule with a group", "re:第(\\d+)号|=$1号", none, "第12号", "第12号", "shi2 er4 hao4"},
        {"rule with a reading", "re:[Xx]{2}|mou3 mou3", none, "张XX说", "XX", "mou3 mou3"},
        {"traditional key", "銀行|yin2 xing2", none, "銀行", "銀行", "yin2 xing2"},
        {"comment and blank lines", "# 我的词典\n\n银行|yin2 xing2", none, "银行", "银行",
         "yin2 xing2"},
        {"skip a note", "", brackets, "他来了（注：昨天。）就走", "（注：昨天。）", ""},
        {"skip square brackets", "", brackets, "正文[编者按]后文", "[编者按]", ""},
        {"brackets kept unless chosen", "", citations, "正文【按】后文", "【按】", "-"},
        {"skip a circled number", "", citations, "此说有误①。", "①", ""},
        {"skip a citation", "", citations, "此说有误[3]。", "[3]", ""},
        {"skip a URL", "", urls, "见https://example.com/a?b=1，后文", "https://example.com/a?b=1",
         ""},
        {"skip www", "", urls, "见www.example.com。", "www.example.com", ""},
        {"an entry inside a note is skipped with it", "昨天|zuo2 tian2", brackets, "他（昨天）来",
         "（昨天）", ""},
    };
    // Only the dictionary column has its '|' turned into tabs; text, word and reading are taken as
    // they stand.
    for (const auto &r : rows)
        QTest::newRow(r.name) << tabbed(r.dictionary) << r.skips << QString::fromUtf8(r.text)
                              << QString::fromUtf8(r.word) << QString::fromUtf8(r.said);
}

void tst_UserDictionary::saysWhatTheEntryGives()
{
    QFETCH(QString, dictionary);
    QFETCH(int, skips);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, said);
    const mandarin::UserDictionary user =
        mandarin::UserDictionary::parse(dictionary, mandarin::ReadingSkips(skips));
    // A row whose dictionary has an unusable line would test something else, so that is ruled out
    // first. value(0) gives a default problem for an empty list, so the message can be built even
    // when the check passes.
    QVERIFY2(user.problems().isEmpty(), qPrintable(user.problems().value(0).toString()));
    QCOMPARE(saidFor(user.transcribe(frontEnd(), text), text, word), said);
}

void tst_UserDictionary::spansStayOrderedAndCoverTheSource()
{
    // Whatever the entries, the spans are in order, inside the text, and everything outside
    // the entries reads as the front end reads it alone.
    const mandarin::UserDictionary user = mandarin::UserDictionary::parse(
        tabbed("银行|yin2 xing2\nre:\\d+|=\nCPU|=中央处理器\n𠀀|a1"),
        mandarin::ReadingSkips(mandarin::ReadingSkip::Brackets));
    // Brings the cases together: digits dropped by a rule, a plain entry, a bracketed note, a
    // Latin replacement, and 𠀀, which takes two UTF-16 units and so would expose offsets counted
    // in characters.
    const QString text = u"2024年，中国银行(总行)的CPU在𠀀北京。"_qs;
    const mandarin::ReadingSpans spans = user.transcribe(frontEnd(), text);
    qsizetype cursor = 0;
    for (const mandarin::ReadingSpan &span : spans) {
        // Gaps between spans are allowed, overlaps are not: each span starts at or after the end
        // of the one before.
        QVERIFY(span.start >= cursor);
        QVERIFY(span.end > span.start);
        QVERIFY(span.end <= text.size());
        cursor = span.end;
    }
    // 北京 stands after all the entries, so a position that slipped earlier in the text would show
    // here.
    QCOMPARE(saidFor(spans, text, u"北京"_qs),
             saidFor(frontEnd().transcribe(text), text, u"北京"_qs));
    // The word is two units long, so the span must cover both halves of the surrogate pair to be
    // found.
    QCOMPARE(saidFor(spans, text, u"𠀀"_qs), u"a1"_qs);
}

// Each row is one bad line and a fragment its message must contain. The syllable rows show the
// count that is told: 银行 with one syllable names its 2 characters, 行 with two names the 2
// syllables.
void tst_UserDictionary::unusableLinesAreToldAndTheRestLoads_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("told"); // a part of the message
    QTest::newRow("no tab") << u"银行 yin2 hang2"_qs << u"制表符"_qs;
    QTest::newRow("no tone") << u"银行\tyin hang"_qs << u"“yin”"_qs;
    QTest::newRow("not a syllable") << u"银行\tyin2 hxng2"_qs << u"“hxng2”"_qs;
    QTest::newRow("too few syllables") << u"银行\tyin2"_qs << u"2个字"_qs;
    QTest::newRow("too many syllables") << u"行\txing2 hang2"_qs << u"2个音节"_qs;
    QTest::newRow("no reading") << u"银行\t"_qs << u"没有读音"_qs;
    QTest::newRow("empty key") << u"\tyin2"_qs << u"词条是空的"_qs;
    QTest::newRow("regex does not compile") << u"re:(\t="_qs << u"正则表达式"_qs;
    QTest::newRow("empty regex") << u"re:\t="_qs << u"正则表达式是空的"_qs;
}

void tst_UserDictionary::unusableLinesAreToldAndTheRestLoads()
{
    QFETCH(QString, line);
    QFETCH(QString, told);
    const QString file = u"# 词典\n长城\tchang2 cheng2\n"_qs + line + u"\r\nCPU\t=中央处理器\n"_qs;
    const mandarin::UserDictionary user = mandarin::UserDictionary::parse(file);
    QCOMPARE(user.problems().size(), 1);
    QCOMPARE(user.problems().first().line, 3);
    QVERIFY2(user.problems().first().message.contains(told),
             qPrintable(user.problems().first().message));
    QVERIFY(user.problems().first().toString().startsWith(u"第3行"));
    QCOMPARE(user.entries().size(), 2);
    QCOMPARE(user.entries().last().line, 4);
}

void tst_UserDictionary::entriesWriteBackAsTheyWereRead()
{
    // Covers a plain key and a rule, each with a reading and with a replacement, one of them
    // empty. There are no comments, blank lines or final newline, since only entries are written
    // back and joined for the comparison.
    const QString file = tabbed("银行|yin2 hang2\nCPU|=中央处理器\nre:\\[\\d+\\]|=\nre:X+|mou3");
    const mandarin::UserDictionary user = mandarin::UserDictionary::parse(file);
    QStringList lines;
    for (const mandarin::DictionaryEntry &e : user.entries())
        lines << e.toLine();
    QCOMPARE(lines.join(u'\n'), file);
}

void tst_UserDictionary::backtrackingRuleGivesUp()
{
    // (a+)+$ tries every way of cutting the a's before failing at the b: without a limit it
    // would run for longer than the universe has. The rule gives up, is told, and the other
    // rules and entries still do their work on the same text.
    const mandarin::UserDictionary user =
        mandarin::UserDictionary::parse(tabbed("re:(a+)+$|=\nre:\\[\\d+\\]|=\n银行|yin2 xing2"));
    const QString text = u"银行[1]"_qs + QString(30000, u'a') + u"b"_qs;
    const mandarin::ReadingSpans spans = user.transcribe(frontEnd(), text);
    QCOMPARE(user.costlyRuleLines(), QList<int> {1});
    QCOMPARE(saidFor(spans, text, u"银行"_qs), u"yin2 xing2"_qs);
    QCOMPARE(saidFor(spans, text, u"[1]"_qs), QString());
    // The long run of a's and the b must still be covered up to the end of the text, although the
    // rule meant for them gave up.
    QVERIFY(!spans.isEmpty() && spans.last().end == text.size());
}

void tst_UserDictionary::matchRunningPastTheEndTakesItAlong()
{
    const mandarin::UserDictionary user = mandarin::UserDictionary::parse(
        tabbed("中华人民共和国|zhong1 hua2 ren2 min2 gong4 he2 guo2"), {});
    const QString text = u"我爱中华人民共和国。"_qs;
    // Asked for the text up to 民: the entry starts before and takes the rest of it.
    const mandarin::UserDictionary::Pass pass = user.transcribe(frontEnd(), text, 0, 5);
    // 中 is at offset 2 and the entry has 7 characters, so it ends at 2 + 7 = 9, beyond the 5 asked
    // for.
    QCOMPARE(pass.end, 9);
    // Spans are placed in the whole text, not relative to the part asked for, so they can be
    // looked up in it directly.
    QCOMPARE(saidFor(pass.spans, text, u"中华人民共和国"_qs),
             u"zhong1 hua2 ren2 min2 gong4 he2 guo2"_qs);
    // Without a match across it, the end stays.
    QCOMPARE(user.transcribe(frontEnd(), text, 0, 2).end, 2);
}

void tst_UserDictionary::fileIsReadAgainWhenItChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dictionary.tsv"_qs);
    // One object is kept through the whole test and made before the file exists, so each current()
    // below has to notice the change by itself.
    mandarin::DictionaryFile file(path);
    const QString text = u"银行"_qs;
    QVERIFY(file.current().isEmpty()); // no file yet: nothing, and no error
    QVERIFY(file.errorString().isEmpty());
    // The QFile closes when the lambda returns, so the bytes are on their way to the file system
    // before current() reads them.
    auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("银行\tyin2 xing2\n");
    QCOMPARE(saidFor(file.current().transcribe(frontEnd(), text), text, text), u"yin2 xing2"_qs);
    // Only the reading differs, xing2 against hang3, so the size gives nothing away, and on a
    // coarse clock the modification time may not either.
    write("银行\tyin2 hang3\n"); // the same size, at once
    QCOMPARE(saidFor(file.current().transcribe(frontEnd(), text), text, text), u"yin2 hang3"_qs);
    // The file has not changed here; the new skips must show in the next current() all the same.
    file.setSkips(mandarin::ReadingSkip::Citations);
    QCOMPARE(file.current().skips(), mandarin::ReadingSkips(mandarin::ReadingSkip::Citations));
    // Removing the file counts as a change too: the entries read from it must not linger.
    QVERIFY(QFile::remove(path));
    QVERIFY(file.current().entries().isEmpty());
}

void tst_UserDictionary::fileThatCannotBeUsedIsToldWithItsName_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told"); // part of the error, or of the one line's problem
    QTest::newRow("a folder") << u"folder"_qs << u"无法读取"_qs;
    QTest::newRow("huge") << u"huge"_qs << u"太大"_qs;
    QTest::newRow("a line not UTF-8") << u"bytes"_qs << u"UTF-8"_qs;
}

void tst_UserDictionary::fileThatCannotBeUsedIsToldWithItsName()
{
    QFETCH(QString, damage);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dictionary.tsv"_qs);
    if (damage == u"folder") {
        // A directory stands at the file's own path, so the path exists but cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first line is a valid entry with its Chinese written as UTF-8 bytes; the second
        // starts with FF FE, bytes that never occur in UTF-8.
        f.write("CPU\t=\xE4\xB8\xAD\xE5\xA4\xAE\n\xFF\xFE\tyin2\n");
        if (damage == u"huge")
            QVERIFY(f.resize(mandarin::DictionaryFile::kMaxBytes + 1));
    }
    mandarin::DictionaryFile file(path);
    // current() does the reading, so it comes before errorString() and problems() are asked.
    const mandarin::UserDictionary user = file.current();
    // A bad line is a problem of that line only: the file as a whole has no error, and the CPU
    // entry above it still loads.
    if (damage == u"bytes") {
        QVERIFY(file.errorString().isEmpty());
        QCOMPARE(file.problems().size(), 1);
        QCOMPARE(file.problems().first().line, 2);
        QVERIFY(file.problems().first().message.contains(told));
        QCOMPARE(user.entries().size(), 1);
        return;
    }
    // For a folder or a file one byte over the limit nothing is loaded at all, and the error names
    // the path. The huge file holds the bad bytes as well, but its size is what must be told.
    QVERIFY(user.isEmpty());
    QVERIFY2(file.errorString().contains(told), qPrintable(file.errorString()));
    QVERIFY2(file.errorString().contains(QDir::toNativeSeparators(path)),
             qPrintable(file.errorString()));
}

QTEST_GUILESS_MAIN(tst_UserDictionary)
#include "tst_UserDictionary.moc"
