#pragma once

#include "TextRuns.h"

#include <QString>
#include <QStringView>

namespace mandarin {

// Finds the extent of Latin text starting at a Latin letter: a URL, an e-mail address or a
// domain name, a word (with digits, inner apostrophes and hyphens), or pinyin with tone
// numbers; and what is to be said for it.
class LatinScanner
{
public:
    struct Result
    {
        qsizetype end = 0;
        RunKind kind = RunKind::Latin; // Reading for the user's pinyin
        QString reading;
    };

    static Result scan(QStringView text, qsizetype start);
};

} // namespace mandarin
