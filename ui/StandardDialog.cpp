/*
 * Shows open, save and font dialogs through the shared DialogProvider, with the object's fields as
 * both input and result. A caller fills the fields, calls a show method and reads them back. The
 * last chosen path is kept between calls, so a dialog without a file name starts from there.
 * Cancelling returns false only when cancelError is set.
 */
#include "StandardDialog.h"

#include "Color.h"

#include <algorithm>

#include <QStringList>
#include <QWidget>

namespace ui {

StandardDialog::StandardDialog(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{ }

// Turns "Text|*.txt;*.log|All (*.*)|*.*" into "Text(*.txt *.log);;All (*)". A last description
// without patterns is dropped.
QString StandardDialog::toQtFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses of the description. On
        // Linux "*.*" would leave out every file without a dot in its name,
        // which is not what "all files" promises.
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        QString description = parts.at(i);
        // The old parenthesis is cut off since the patterns are added anew; a description that
        // begins with one is kept whole.
        if (const qsizetype open = description.lastIndexOf(u'('); open > 0)
            description.truncate(open);
        out << description + u'(' + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

bool StandardDialog::showOpen()
{
    return takeFileName(DialogProvider::instance().openFileName(
        m_owner, toQtFilter(filter), fileName.isEmpty() ? m_lastPath : fileName));
}

bool StandardDialog::showSave()
{
    const QString qtFilter = toQtFilter(filter);
    QString selected;
    const std::optional<QString> name = DialogProvider::instance().saveFileName(
        m_owner, qtFilter, fileName.isEmpty() ? m_lastPath : fileName, &selected);
    // The index counts from 1, found by comparing the chosen filter with the very string the
    // dialog was given. A filter not found there gives 1, and a cancelled dialog leaves the index
    // alone.
    if (name)
        filterIndex =
            int(std::max<qsizetype>(0, qtFilter.split(QStringLiteral(";;")).indexOf(selected))) + 1;
    return takeFileName(name);
}

bool StandardDialog::takeFileName(const std::optional<QString> &name)
{
    if (!name) {
        // With cancelError off the result is true even now, so an empty fileName is what tells the
        // caller of the cancel. m_lastPath stays for the next dialog.
        fileName.clear();
        return !cancelError;
    }
    fileName = m_lastPath = *name;
    return true;
}

bool StandardDialog::showFont()
{
    const FontChoice initial {fontName,      fontSize,       fontBold,      fontItalic,
                              fontUnderline, fontStrikethru, fromBgr(color)};
    const auto choice = DialogProvider::instance().chooseFont(m_owner, initial, fontOptions);
    // Cancelling leaves all the font fields as they were, so with cancelError off it looks the
    // same as accepting the initial font.
    if (!choice)
        return !cancelError;
    fontName = choice->name;
    fontSize = choice->size;
    fontBold = choice->bold;
    fontItalic = choice->italic;
    fontUnderline = choice->underline;
    fontStrikethru = choice->strikeout;
    color = toBgr(choice->color);
    return true;
}

} // namespace ui
