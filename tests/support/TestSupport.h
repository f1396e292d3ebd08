#pragma once

#include <QString>
#include <QtTest>

namespace testsupport {

// True when CI asked that every device be present (TINGSHU_REQUIRE_DEVICES=1).
bool devicesRequired();

// The seed of a test's random sequences: TINGSHU_STORM_SEED when set (to repeat a run that
// found something), else a fixed one. The test prints it.
quint32 stormSeed();

// A file of the Chinese test texts (tests/corpus), and the same read whole.
QString corpusPath(const QString &fileName);
QByteArray readCorpus(const QString &fileName);

// Writes the bytes as the whole file (a test failure when it cannot); reads a
// whole file, "<unreadable>" when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace testsupport

// Skips the test, with the reason, when a device it needs is missing; fails
// instead where every device is required, so nothing passes silently in CI.
#define TS_REQUIRE_DEVICE(condition, reason)                                                       \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (testsupport::devicesRequired())                                                    \
                QFAIL(qPrintable(QStringLiteral("device required: ") + (reason)));                 \
            QSKIP(qPrintable(reason));                                                             \
        }                                                                                          \
    } while (false)
