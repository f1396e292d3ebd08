// The audio export's worker processes read with the listener's dictionary, as reading in
// the program does: the same file, the same skips, the same sound.
#include "AudioFileStream.h"
#include "DictionaryFile.h"
#include "EspeakBackend.h"
#include "EspeakVoice.h"
#include "ParallelExport.h"
#include "TestSupport.h"
#include "WavReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace speech;

namespace {

// Takes the first units UTF-16 code units, not characters. An unreadable corpus gives an empty
// string, which initTestCase turns into a skip.
QString corpusText(qsizetype units)
{
    QFile file(qEnvironmentVariable("TINGSHU_CORPUS") + u"/lunyu.utf8.txt"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).left(units);
}

qsizetype renderedHere(const QString &text)
{
    QTemporaryDir dir;
    auto stream = std::make_shared<audiofile::AudioFileStream>();
    EspeakVoice voice;
    voice.setOutputStream(stream);
    const QString path = dir.filePath(u"here.wav"_qs);
    // The short-circuit order matters: the stream is open before the voice speaks, and is finished
    // only after the voice is done without an error. The file must be read back before dir goes
    // out of scope and removes it.
    if (!stream->open(path) || !voice.say(text) || !voice.waitUntilDone(-1)
        || voice.state() == State::Error || !stream->finish())
        return -1;
    return qsizetype(testsupport::readWav(path).samples.size());
}

qsizetype renderedInWorkers(const QString &text, QString *error)
{
    QTemporaryDir dir;
    audiofile::AudioFileStream stream;
    const QString path = dir.filePath(u"workers.wav"_qs);
    if (!stream.open(path))
        return -1;
    ParallelExport parallel(VoiceFactory::instance().renderWorkerProgram());
    parallel.setWorkerCount(2);
    if (!parallel.run(text, {}, stream) || !stream.finish()) {
        *error = parallel.error().message;
        return -1;
    }
    return qsizetype(testsupport::readWav(path).samples.size());
}

// Replaces the whole file at the default path, so an empty array leaves an empty dictionary. The
// lines are sure to be on disk only once file is closed on return, before either rendering starts.
void writeDictionary(const QByteArray &lines)
{
    const QString path = mandarin::DictionaryFile::defaultPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines);
}

} // namespace

class tst_DictionaryExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workersReadWithTheDictionary_data();
    void workersReadWithTheDictionary();

private:
    testsupport::EspeakBackend m_backend;
};

void tst_DictionaryExport::initTestCase()
{
    if (EspeakEngine::instance().initError().isError())
        QSKIP(qPrintable(EspeakEngine::instance().initError().message));
    if (corpusText(10).isEmpty())
        QSKIP("the corpus (TINGSHU_CORPUS) is missing");
}

void tst_DictionaryExport::workersReadWithTheDictionary_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<int>("skips");
    // An upper bound: at 0.3, a plain rendering of 1,000,000 samples allows fewer than 300,000.
    QTest::addColumn<double>("most"); // of the length without the dictionary
    // The pattern takes everything up to a newline, so each non-empty line becomes a single 好; in
    // the next row nothing replaces it.
    QTest::newRow("every line said as one word") << QByteArray("re:[^\\n]+\t=好\n") << 0 << 0.3;
    QTest::newRow("every line skipped") << QByteArray("re:[^\\n]+\t=\n") << 0 << 0.05;
    QTest::newRow("brackets skipped")
        << QByteArray() << int(mandarin::ReadingSkip::Brackets) << 0.7;
}

void tst_DictionaryExport::workersReadWithTheDictionary()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(int, skips);
    QFETCH(double, most);
    QString text = corpusText(600);
    // A long note in every paragraph, for the skip of brackets.
    text.replace(u'\n', u"（这是一段很长的注释，读者可以选择不听它，它也就不会被读出来。）\n"_qs);
    mandarin::DictionaryFile &shared = mandarin::DictionaryFile::shared();
    // The dictionary file and the shared skips outlive a data row, so both are cleared before the
    // baseline is measured.
    writeDictionary({});
    shared.setSkips({});
    const qsizetype plain = renderedHere(text);
    QVERIFY(plain > 0);

    writeDictionary(dictionary);
    shared.setSkips(mandarin::ReadingSkips(skips));
    QString error;
    const qsizetype workers = renderedInWorkers(text, &error);
    QVERIFY2(workers >= 0, qPrintable(error));
    // Still under the row's dictionary and skips, so it differs from the workers' rendering only
    // in where the text was read.
    const qsizetype here = renderedHere(text);
    QVERIFY2(double(workers) < most * double(plain),
             qPrintable(u"%1 samples against %2 without"_qs.arg(workers).arg(plain)));
    // The slack is measured against the plain length because here can be close to nothing when
    // every line is skipped. With 2,000,000 plain samples it is 40,000 + 22,050, the second part
    // being one second of sound.
    QVERIFY2(std::abs(double(workers) - double(here)) <= 0.02 * double(plain) + 22050,
             qPrintable(u"workers %1 samples, here %2"_qs.arg(workers).arg(here)));
}

QTEST_GUILESS_MAIN(tst_DictionaryExport)
#include "tst_DictionaryExport.moc"
