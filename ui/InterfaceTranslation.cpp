/*
 * Chooses, loads and installs the Traditional Chinese catalogue for a locale; without one, the
 * texts stay as written.
 */
#include "InterfaceTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

namespace ui {

bool usesTraditionalChinese(const QLocale &locale)
{
    // The script decides, not the territory: zh_Hant_CN counts, zh_Hans_HK does not.
    return locale.language() == QLocale::Chinese
        && locale.script() == QLocale::TraditionalChineseScript;
}

std::unique_ptr<QTranslator> makeInterfaceTranslation(const QLocale &locale)
{
    if (!usesTraditionalChinese(locale))
        return nullptr;
    auto translation = std::make_unique<QTranslator>();
    if (!translation->load(QStringLiteral(":/tingshu/i18n/tingshu_zh_TW.qm"))) {
        // Built into the program: missing only from a broken build.
        std::fprintf(stderr, "tingshu: the Traditional Chinese texts are missing\n");
        return nullptr;
    }
    return translation;
}

bool installInterfaceTranslation(QCoreApplication &app, const QLocale &locale)
{
    std::unique_ptr<QTranslator> translation = makeInterfaceTranslation(locale);
    if (!translation)
        return false;
    // installTranslator() takes no ownership, so the application is made the parent before
    // release() gives the pointer up.
    translation->setParent(&app);
    QCoreApplication::installTranslator(translation.release());
    return true;
}

} // namespace ui
