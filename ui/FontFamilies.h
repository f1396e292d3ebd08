#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ui {

// The font families a font dialog offers: each once, whatever foundries make
// it (Qt lists "D050000L [urw]" and "D050000L [URW ]" apart), under its
// Chinese name where fontconfig has one (Qt knows the family by that name
// too), sorted as Qt sorts them.
class FontFamilies
{
public:
    static QStringList names();

    // The listed family that stands in for a family the system lacks, such as
    // 宋体, which the windows and kept settings name; the family itself when it is listed; empty
    // when nothing is listed.
    static QString standIn(const QString &family, const QStringList &listed = names());

    // The name to show for a family with these (language, name) pairs from
    // fontconfig, first the family's own: Simplified Chinese first, then
    // Traditional, then any Chinese, else the family's own name.
    static QString displayName(const QList<QPair<QString, QString>> &namesByLanguage);

    // A family name without Qt's foundry suffix: "D050000L [urw]" is "D050000L".
    static QString withoutFoundry(const QString &family);
};

} // namespace ui
