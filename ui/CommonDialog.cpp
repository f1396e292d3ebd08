/*
 * Keeps the settings of a window's file and font dialogs in public fields: a Show call reads them,
 * asks the shared dialog provider, and writes the answer back. A cancel is reported through the
 * return value as CancelError directs, so with CancelError false the caller has to look at the
 * fields themselves.
 */
#include "CommonDialog.h"

#include "Color.h"

#include <QStringList>
#include <QWidget>

namespace ui {

CommonDialog::CommonDialog(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{ }

QString CommonDialog::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps by pairs; a last part without a partner is dropped, and an empty filter gives an empty
    // result.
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
        // The description's own parentheses give way to the real patterns: "文本文件(*.txt)" with
        // "*.txt;*.log" becomes "文本文件(*.txt *.log)". A parenthesis at position 0 is kept, as
        // cutting there would leave no description.
        if (const qsizetype open = description.lastIndexOf(u'('); open > 0)
            description.truncate(open);
        out << description + u'(' + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

bool CommonDialog::ShowOpen()
{
    return takeFileName(DialogProvider::instance().openFileName(
        m_owner, toQtFilter(Filter), FileName.isEmpty() ? m_lastPath : FileName));
}

bool CommonDialog::ShowSave()
{
    return takeFileName(DialogProvider::instance().saveFileName(
        m_owner, toQtFilter(Filter), FileName.isEmpty() ? m_lastPath : FileName));
}

bool CommonDialog::takeFileName(const std::optional<QString> &name)
{
    // m_lastPath outlives the cancel, so the next dialog still starts from the last accepted path
    // although FileName is empty.
    if (!name) {
        FileName.clear();
        return !CancelError;
    }
    FileName = m_lastPath = *name;
    return true;
}

bool CommonDialog::ShowFont()
{
    const FontChoice initial {FontName,      FontSize,       FontBold,      FontItalic,
                              FontUnderline, FontStrikethru, fromBgr(Color)};
    const auto choice = DialogProvider::instance().chooseFont(m_owner, initial, Flags);
    // After a cancel the font fields keep their earlier values, even when true is returned.
    if (!choice)
        return !CancelError;
    FontName = choice->name;
    FontSize = choice->size;
    FontBold = choice->bold;
    FontItalic = choice->italic;
    FontUnderline = choice->underline;
    FontStrikethru = choice->strikeout;
    Color = toBgr(choice->color);
    return true;
}

} // namespace ui
