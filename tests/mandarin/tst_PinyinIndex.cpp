// The reading index: it loads what the build compiled, and refuses a file
// that is missing, damaged or of another version with a reason and a message
// instead of reading past its end.
#include "FrontEndFixture.h"
#include "PinyinIndex.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPinyinIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { frontend::requireIndex(); }
    void findsWordsAndTheirReadings();
    void refusesABadFile_data();
    void refusesABadFile();
    void survivesItsFileCutShort_data();
    void survivesItsFileCutShort();

private:
    QTemporaryDir m_dir;
};

void TestPinyinIndex::findsWordsAndTheirReadings()
{
    const mandarin::PinyinIndex &index = frontend::index();
    const mandarin::PinyinIndex::Entry bank = index.find(u"银行");
    QVERIFY(bank.isWord());
    QCOMPARE(index.syllable(index.readingOf(bank)[0]), QLatin1StringView("yin2"));
    QCOMPARE(index.syllable(index.readingOf(bank)[1]), QLatin1StringView("hang2"));
    QVERIFY(index.find(u"银").isPrefix());
    QVERIFY(!index.find(u"银行银行银行").slot);
    QVERIFY(index.isTraditional(U'銀'));
    QVERIFY(!index.isTraditional(U'银'));
    QCOMPARE(index.syllable(index.surnameReading(U'单')), QLatin1StringView("shan4"));
    QCOMPARE(index.surnameReading(U'王'), 0);
    QCOMPARE(index.syllable(60000), QLatin1StringView());
}

void TestPinyinIndex::refusesABadFile_data()
{
    QFile real(qEnvironmentVariable("TINGSHU_BUILD") + QStringLiteral("/tingshu-pinyin.idx"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray whole = real.readAll();
    QByteArray otherVersion = whole;
    otherVersion[8] = char(otherVersion[8] + 1);
    QByteArray badOffsets = whole;
    // The slots' offset (after magic, version, size and count) pointing past the end.
    badOffsets[20] = char(0xff);
    badOffsets[21] = char(0xff);
    badOffsets[22] = char(0xff);
    badOffsets[23] = char(0x7f);

    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("write");
    QTest::addColumn<mandarin::PinyinIndex::Error>("error");
    QTest::newRow("missing") << QByteArray() << false << mandarin::PinyinIndex::Error::NotFound;
    QTest::newRow("empty") << QByteArray() << true << mandarin::PinyinIndex::Error::Corrupt;
    QTest::newRow("not an index") << QByteArray(4096, 'x') << true
                                  << mandarin::PinyinIndex::Error::Corrupt;
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << true
                               << mandarin::PinyinIndex::Error::Corrupt;
    QTest::newRow("zeroed") << QByteArray(whole.size(), '\0') << true
                            << mandarin::PinyinIndex::Error::Corrupt;
    QTest::newRow("another version")
        << otherVersion << true << mandarin::PinyinIndex::Error::WrongVersion;
    QTest::newRow("offsets past the end")
        << badOffsets << true << mandarin::PinyinIndex::Error::Corrupt;
}

void TestPinyinIndex::refusesABadFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, write);
    QFETCH(mandarin::PinyinIndex::Error, error);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (write) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    mandarin::PinyinIndex index;
    QVERIFY(!index.load(path));
    QCOMPARE(index.error(), error);
    QVERIFY(index.errorString().contains(path));
    QVERIFY(!index.isLoaded());
    QVERIFY(!index.find(u"银行").slot);
}

void TestPinyinIndex::survivesItsFileCutShort_data()
{
    QTest::addColumn<qint64>("left");
    QTest::newRow("emptied") << qint64(0);
    QTest::newRow("halved") << qint64(-2);
    QTest::newRow("one page left") << qint64(4096);
}

// Another program (a build, an upgrade done by hand) may cut the file short while the
// program reads with it: the index it loaded goes on answering as before.
void TestPinyinIndex::survivesItsFileCutShort()
{
    QFETCH(qint64, left);
    const QString path = m_dir.filePath(u"in-use.idx"_qs);
    QFile::remove(path);
    QVERIFY(QFile::copy(qEnvironmentVariable("TINGSHU_BUILD") + u"/tingshu-pinyin.idx"_qs, path));
    mandarin::PinyinIndex index;
    QVERIFY2(index.load(path), qPrintable(index.errorString()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(left < 0 ? file.size() / -left : left));
    file.close();

    // Words all over the table, so that pages the load never touched are read too.
    for (const QStringView word : {u"银行", u"行走", u"重庆", u"长大", u"音乐", u"快乐"}) {
        const mandarin::PinyinIndex::Entry e = index.find(word);
        QVERIFY2(e.isWord(), qPrintable(word.toString()));
        QVERIFY(!index.syllable(index.readingOf(e)[0]).isEmpty());
    }
    QVERIFY(index.isTraditional(U'銀'));
    QCOMPARE(index.syllable(index.surnameReading(U'单')), QLatin1StringView("shan4"));
}

QTEST_GUILESS_MAIN(TestPinyinIndex)
#include "tst_PinyinIndex.moc"
