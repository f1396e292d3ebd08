/*
 * Lists the font families to offer and finds a listed one to represent a family that is not there.
 * names() takes Qt's families, strips the foundry suffix, replaces a name by its Chinese one from
 * a table read out of fontconfig, and drops repeats. The table's keys are case-folded, so a lookup
 * must fold its name too.
 */
#include "FontFamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace ui {

namespace {

// The family's own name (the one Qt lists) to its Chinese name, for every
// family fontconfig knows a Chinese name of.
QHash<QString, QString> chineseNames()
{
    QHash<QString, QString> names;
    // An empty pattern matches every font; the object set limits what is returned to the family
    // names and their languages.
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet *fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    // Runs on each return below; the checks are needed because any of the three may be null.
    const auto release = qScopeGuard([&] {
        if (fonts)
            FcFontSetDestroy(fonts);
        if (objects)
            FcObjectSetDestroy(objects);
        if (pattern)
            FcPatternDestroy(pattern);
    });
    if (!fonts)
        return names;
    for (int i = 0; i < fonts->nfont; ++i) {
        QList<QPair<QString, QString>> byLanguage;
        FcChar8 *family = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch;
             ++k) {
            // The name and the language with the same index k belong together; a name without a
            // language is kept with an empty one.
            FcChar8 *language = nullptr;
            const QString lang =
                FcPatternGetString(fonts->fonts[i], FC_FAMILYLANG, k, &language) == FcResultMatch
                ? QString::fromUtf8(reinterpret_cast<const char *>(language))
                : QString();
            byLanguage.append({lang, QString::fromUtf8(reinterpret_cast<const char *>(family))});
        }
        if (byLanguage.isEmpty())
            continue;
        const QString shown = FontFamilies::displayName(byLanguage);
        // Only names that change are stored; names() falls back to the family's own for the rest.
        if (shown != byLanguage.constFirst().second)
            names.insert(byLanguage.constFirst().second.toCaseFolded(), shown);
    }
    return names;
}

} // namespace

QString FontFamilies::withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.lastIndexOf(QStringLiteral(" ["));
    return bracket > 0 && family.endsWith(u']') ? family.left(bracket) : family;
}

QString FontFamilies::displayName(const QList<QPair<QString, QString>> &namesByLanguage)
{
    if (namesByLanguage.isEmpty())
        return {};
    const char *const preferred[] = {"zh-cn", "zh-sg", "zh-tw", "zh-hk", "zh-mo", "zh"};
    // The preference is the outer loop, so zh-cn wins even when zh-tw comes earlier in the pairs.
    for (const char *language : preferred) {
        for (const auto &[lang, name] : namesByLanguage) {
            if (lang.compare(QLatin1String(language), Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    for (const auto &[lang, name] : namesByLanguage) {
        if (lang.startsWith(QLatin1String("zh"), Qt::CaseInsensitive))
            return name;
    }
    return namesByLanguage.constFirst().second;
}

QStringList FontFamilies::names()
{
    const QHash<QString, QString> chinese = chineseNames();
    QStringList out;
    QSet<QString> seen;
    for (const QString &family : QFontDatabase::families()) {
        const QString own = withoutFoundry(family);
        const QString shown = chinese.value(own.toCaseFolded(), own);
        // Case is ignored, and the first spelling met is the one kept.
        if (!seen.contains(shown.toCaseFolded())) {
            seen.insert(shown.toCaseFolded());
            out << shown;
        }
    }
    return out;
}

QString FontFamilies::standIn(const QString &family, const QStringList &listed)
{
    for (const QString &name : listed) {
        if (name.compare(family, Qt::CaseInsensitive) == 0)
            return name;
    }
    // What Qt draws for the family, under the name the list shows for it.
    // (QFontInfo names the foundry where several make the family.)
    const auto drawnFor = [](const QString &name) {
        return withoutFoundry(QFontInfo(QFont(name)).family());
    };
    const QString drawn = drawnFor(family);
    // Listed names may be Chinese while Qt reports the family's own name, so each is also resolved
    // to what Qt draws for it before comparing.
    for (const QString &name : listed) {
        if (name.compare(drawn, Qt::CaseInsensitive) == 0
            || drawnFor(name).compare(drawn, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace ui
