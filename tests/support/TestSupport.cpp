/*
 * Reads the run's settings from environment variables afresh at each call, and moves whole files
 * in and out of memory. A corpus file that cannot be opened ends the process.
 */
#include "TestSupport.h"

#include <QFile>

namespace testsupport {

bool devicesRequired()
{
    return qEnvironmentVariableIntValue("TINGSHU_REQUIRE_DEVICES") == 1;
}

QString corpusPath(const QString &fileName)
{
    return qEnvironmentVariable("TINGSHU_CORPUS") + u'/' + fileName;
}

QByteArray readCorpus(const QString &fileName)
{
    QFile file(corpusPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the corpus file %s", qPrintable(file.fileName()));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check leaves only this function; the caller runs on in a failed test.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

quint32 stormSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("TINGSHU_STORM_SEED").toUInt(&ok);
    // Unset or not a number gives the fixed seed; 0 is taken as given.
    return ok ? seed : 20261222u;
}

} // namespace testsupport
