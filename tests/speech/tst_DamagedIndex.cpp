// A reading index that does not load leaves the voice reading hanzi its own way: the backend
// says why, as a value the window shows the user, once, instead of only on standard error.
#include "EspeakVoiceFactory.h"
#include "PinyinIndex.h"
#include "PinyinSegment.h"

#include <QTemporaryDir>
#include <QtTest>

using speech::ErrorReason;
using speech::SpeechError;

namespace {

QByteArray builtIndex()
{
    QFile file(qEnvironmentVariable("TINGSHU_BUILD") + u"/tingshu-pinyin.idx"_qs);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_DamagedIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachDamageIsTold_data();
    void eachDamageIsTold();
    void backendTellsEachAskerOnce();

private:
    QTemporaryDir m_dir;
    QString m_damaged;
};

// The process's own index is a damaged one: the program's index, cut short.
void tst_DamagedIndex::initTestCase()
{
    const QByteArray whole = builtIndex();
    QVERIFY(!whole.isEmpty());
    m_damaged = m_dir.filePath(u"tingshu-pinyin.idx"_qs);
    QFile file(m_damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(whole.left(whole.size() / 3)), whole.size() / 3);
    qputenv("TINGSHU_PINYIN_INDEX", m_damaged.toLocal8Bit());
}

void tst_DamagedIndex::eachDamageIsTold_data()
{
    const QByteArray whole = builtIndex();
    QByteArray otherVersion = whole;
    otherVersion[8] = char(otherVersion[8] + 1);

    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("told");
    QTest::newRow("sound") << whole << false;
    QTest::newRow("missing") << QByteArray() << true;
    QTest::newRow("cut short") << whole.left(whole.size() - 1) << true;
    QTest::newRow("zeroed") << QByteArray(whole.size(), '\0') << true;
    QTest::newRow("another version") << otherVersion << true;
}

void tst_DamagedIndex::eachDamageIsTold()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, told);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    mandarin::PinyinIndex index;
    index.load(path);

    const std::optional<SpeechError> problem = speech::readingIndexProblem(index);
    QCOMPARE(problem.has_value(), told);
    if (!told)
        return;
    QCOMPARE(problem->reason, ErrorReason::Degraded);
    // What it means for the reading, why, and where.
    QVERIFY2(problem->message.startsWith(u"读音可能不准，"_qs + index.errorString()),
             qPrintable(problem->message));
    QVERIFY(problem->message.contains(path));
    QVERIFY(problem->message.contains(u"espeak-ng 自己的读音"_qs));
}

// The backend reads its index once the event loop is first idle after start-up, and tells
// each who asked, once, on the asker's thread; one who asks after it knows is told too.
void tst_DamagedIndex::backendTellsEachAskerOnce()
{
    speech::EspeakVoiceFactory backend;
    QObject early;
    QList<SpeechError> toldEarly;
    QList<Qt::HANDLE> threads;
    QEventLoop running;
    backend.whenDegraded(&early, [&](const SpeechError &e) {
        toldEarly << e;
        threads << QThread::currentThreadId();
        running.quit();
    });
    // A loop that waits for events, as the program's does (QTRY_ only polls); the timer
    // only ends a test that would otherwise hang.
    QTimer::singleShot(60000, &running, &QEventLoop::quit);
    running.exec();
    QCOMPARE(toldEarly.size(), 1);
    QCOMPARE(toldEarly.first().reason, ErrorReason::Degraded);
    QVERIFY2(toldEarly.first().message.contains(m_damaged), qPrintable(toldEarly.first().message));
    QCOMPARE(threads.first(), QThread::currentThreadId());

    QObject late;
    QList<SpeechError> toldLate;
    backend.whenDegraded(&late, [&](const SpeechError &e) { toldLate << e; });
    QTRY_COMPARE(toldLate.size(), 1);
    QCOMPARE(toldLate.first().message, toldEarly.first().message);

    // Nothing more comes for either: drain what is queued, then look.
    QCoreApplication::processEvents();
    QCOMPARE(toldEarly.size(), 1);
    QCOMPARE(toldLate.size(), 1);
}

QTEST_GUILESS_MAIN(tst_DamagedIndex)
#include "tst_DamagedIndex.moc"
