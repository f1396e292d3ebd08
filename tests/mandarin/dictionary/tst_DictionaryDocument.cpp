// The dictionary file as the window edits it: what was written by hand stays, an entry
// written again replaces its line, an import merges, saving is all or nothing; and the
// readings each character has in the index, for the listener to choose from.
#include "../FrontEndFixture.h"
#include "CharacterReadings.h"
#include "DictionaryDocument.h"

#include <QtTest>

using mandarin::DictionaryDocument;
using mandarin::DictionaryEntry;

class tst_DictionaryDocument : public QObject
{
    Q_OBJECT

private slots:
    void editingKeepsWhatWasWrittenByHand();
    void importMergesAndTellsTheLinesItCannotUse();
    void saveIsAllOrNothing();
    void charactersOfferTheirReadings_data();
    void charactersOfferTheirReadings();
};

void tst_DictionaryDocument::editingKeepsWhatWasWrittenByHand()
{
    DictionaryDocument doc(u"# 我的词典\r\n坏行\n银行\tyin2 hang2\n\nCPU\t=中央处理器\n"_qs);
    QCOMPARE(doc.entries().size(), 2);
    QCOMPARE(doc.problems().size(), 1);
    QCOMPARE(doc.problems().first().line, 2);
    // The same key: its line changes in place.
    QCOMPARE(doc.setEntry({u"银行"_qs, false, false, u"yin2 xing2"_qs}), 3);
    // A new key, and a rule whose pattern is also a key: both at the end.
    QCOMPARE(doc.setEntry({u"重庆"_qs, false, false, u"chong2 qing4"_qs}), 6);
    QCOMPARE(doc.setEntry({u"CPU"_qs, true, true, QString()}), 7);
    doc.removeLine(5);
    doc.replaceLine(2, {u"行"_qs, false, false, u"xing2"_qs});
    QCOMPARE(doc.text(),
             u"# 我的词典\n行\txing2\n银行\tyin2 xing2\n\n重庆\tchong2 qing4\nre:CPU\t=\n"_qs);
    QVERIFY(doc.problems().isEmpty());
}

void tst_DictionaryDocument::importMergesAndTellsTheLinesItCannotUse()
{
    DictionaryDocument doc(u"# 注释\n银行\tyin2 hang2\n"_qs);
    const QList<mandarin::DictionaryProblem> problems = doc.import(
        u"# 别人的词典\n银行\tyin2 xing2\n坏\tbad\n长城\tchang2 cheng2\n长城\tchang2 cheng3\n"_qs);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().line, 3);
    QCOMPARE(doc.text(), u"# 注释\n银行\tyin2 xing2\n长城\tchang2 cheng3\n"_qs);
}

void tst_DictionaryDocument::saveIsAllOrNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tingshu/dictionary.tsv"_qs);
    mandarin::DictionaryFileError error;
    DictionaryDocument doc = DictionaryDocument::load(path, &error); // none yet: empty
    QVERIFY(!error.isError());
    doc.setEntry({u"银行"_qs, false, false, u"yin2 xing2"_qs});
    QVERIFY(!doc.save(path).isError());
    QCOMPARE(DictionaryDocument::load(path, &error).text(), doc.text());

    // Where no file can be: told with the path, and the document and the old file stay.
    const QString blocked = dir.filePath(u"tingshu/dictionary.tsv/inside.tsv"_qs);
    const mandarin::DictionaryFileError failed = doc.save(blocked);
    QCOMPARE(failed.reason, mandarin::DictionaryFileError::Reason::Unwritable);
    QVERIFY2(failed.message.contains(QDir::toNativeSeparators(blocked)),
             qPrintable(failed.message));
    QCOMPARE(DictionaryDocument::load(path, &error).text(), doc.text());

    QVERIFY(QDir().mkpath(dir.filePath(u"folder.tsv"_qs)));
    DictionaryDocument::load(dir.filePath(u"folder.tsv"_qs), &error);
    QCOMPARE(error.reason, mandarin::DictionaryFileError::Reason::Unreadable);
}

void tst_DictionaryDocument::charactersOfferTheirReadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("among"); // each must be offered
    QTest::newRow("行") << u"银行"_qs << 1 << QStringList {u"xing2"_qs, u"hang2"_qs};
    QTest::newRow("长") << u"长大"_qs << 0 << QStringList {u"chang2"_qs, u"zhang3"_qs};
    QTest::newRow("重") << u"重庆"_qs << 0 << QStringList {u"zhong4"_qs, u"chong2"_qs};
    QTest::newRow("outside the BMP") << u"𠀀行"_qs << 1 << QStringList {u"xing2"_qs};
}

void tst_DictionaryDocument::charactersOfferTheirReadings()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QStringList, among);
    frontend::requireIndex();
    const QList<QStringList> readings = mandarin::characterReadings(frontend::index(), text);
    QCOMPARE(readings.size(), text.toUcs4().size());
    for (const QString &reading : among)
        QVERIFY2(readings[at].contains(reading), qPrintable(readings[at].join(u' ')));
    QStringList unique = readings[at];
    QCOMPARE(unique.removeDuplicates(), 0);
}

QTEST_GUILESS_MAIN(tst_DictionaryDocument)
#include "tst_DictionaryDocument.moc"
