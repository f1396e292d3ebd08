#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

class QCoreApplication;

namespace ui {

// Qt's own texts (the standard buttons, the file and message dialogs) in the
// user's language. The program itself speaks Chinese, so where Qt has no
// translation for the user's locale (a C or POSIX locale, most often) its
// dialogs are in Simplified Chinese rather than English.
class QtTranslation : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    // Loads qtbase's catalogue for the locale's languages, else zh_CN, from
    // Qt's translations folder (or `folder`); false, with errorString, when
    // neither is there.
    bool loadFor(const QLocale &locale, const QString &folder = defaultFolder());
    QString errorString() const { return m_error; }

    // Where Debian's qt6-translations-l10n puts the catalogues.
    static QString defaultFolder();

    // Loads the catalogue for the user's locale and installs it in the
    // application, which owns it; without one, Qt's texts stay English and one
    // line on stderr says why.
    static void install(QCoreApplication &app, const QLocale &locale = QLocale());

private:
    QString m_error;
};

} // namespace ui
