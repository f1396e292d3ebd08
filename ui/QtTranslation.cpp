/*
 * Finds a catalogue of Qt's own texts by trying one locale after another and hands the first that
 * loads to the application. Installing runs the loading first, and a translator that found nothing
 * is discarded before Qt can ask it for texts.
 */
#include "QtTranslation.h"

#include "InterfaceTranslation.h"
#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstdio>

namespace ui {

namespace {
const QString kCatalogue = QStringLiteral("qtbase");
}

// The tries stop at the first success: a Hong Kong locale tries its own names, then qtbase_zh_TW,
// then qtbase_zh_CN.
bool QtTranslation::loadFor(const QLocale &locale, const QString &folder)
{
    // QTranslator tries each of the locale's UI languages in turn. Qt has
    // Traditional Chinese for Taiwan only: Hong Kong and Macau take it too.
    if (load(locale, kCatalogue, QStringLiteral("_"), folder)
        || (usesTraditionalChinese(locale)
            && load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
                    kCatalogue, QStringLiteral("_"), folder))
        || load(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
                kCatalogue, QStringLiteral("_"), folder)) {
        m_error.clear();
        return true;
    }
    m_error =
        QStringLiteral("no %1 translation for %2 or zh_CN in %3 (install qt6-translations-l10n)")
            .arg(kCatalogue, locale.name(), folder);
    return false;
}

QString QtTranslation::defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslation::install(QCoreApplication &app, const QLocale &locale)
{
    // On the heap because Qt keeps using an installed translator after this function returns; the
    // application is its parent and deletes it.
    auto *translation = new QtTranslation(&app);
    if (!translation->loadFor(locale)) {
        std::fprintf(stderr, "tingshu: English dialogs: %s\n",
                     qPrintable(translation->errorString()));
        delete translation;
        return;
    }
    QCoreApplication::installTranslator(translation);
}

} // namespace ui
