#pragma once

// Stand-in for the text normaliser until its library lands: the same API,
// with digits read one by one and Latin text passed through.
#include <QList>
#include <QString>
#include <QStringView>

namespace mandarin {

enum class RunKind { Han, Reading, Latin, Punctuation, Space };
struct Run
{
    qsizetype start = 0;
    qsizetype end = 0;
    RunKind kind = RunKind::Han;
    QString reading;
};

QList<Run> splitRuns(QStringView text);

} // namespace mandarin
