#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

namespace mandarin {

// What the listener may choose not to hear; each is off unless chosen.
enum class ReadingSkip {
    Brackets = 1, // （注：…）, (…), 【…】, […], 〔…〕
    Citations = 2, // [1], [2-4], ①, ⑴, ¹
    Urls = 4, // https://…, www.…
};
Q_DECLARE_FLAGS(ReadingSkips, ReadingSkip)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReadingSkips)

// The regular expressions that skip what `skips` names, for UserDictionary.
QStringList skipPatterns(ReadingSkips skips);

// As an environment variable carries them to the render workers: "brackets,urls".
QString skipsToString(ReadingSkips skips);
ReadingSkips skipsFromString(const QString &text);

} // namespace mandarin
