#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// ffprobe's idea of the file's duration in seconds (what a player shows, from the headers
// where the format has them), or a negative number.
inline double probedSeconds(const QString &ffprobe, const QString &path)
{
    QProcess probe;
    probe.start(ffprobe,
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

} // namespace testsupport
