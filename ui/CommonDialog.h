#pragma once

#include "Dialogs.h"

#include <QObject>

class QWidget;

namespace ui {

// The file-open, file-save and font dialogs of a window, with the settings a
// caller sets before showing and reads after.
class CommonDialog : public QObject
{
    Q_OBJECT

public:
    explicit CommonDialog(QWidget *owner);

    // "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*": description and pattern pairs.
    QString Filter;
    // The chosen full path; kept from one showing to the next.
    QString FileName;
    // When true, cancelling any dialog is a failure for the caller.
    bool CancelError = false;
    int Flags = 0;

    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    // 0x00BBGGRR.
    quint32 Color = 0;

    // Each returns true when the dialog was accepted, or cancelled while
    // CancelError is false; false when cancelled with CancelError set. A
    // cancelled file dialog leaves FileName empty, so callers that test the
    // name stop there.
    bool ShowOpen();
    bool ShowSave();
    bool ShowFont();

    // Filter converted to Qt's "Description (patterns);;..." form.
    static QString toQtFilter(const QString &filter);

private:
    // Keeps the chosen name, or empties FileName after a cancel; the result of the Show call.
    bool takeFileName(const std::optional<QString> &name);

    QWidget *m_owner;
    QString m_lastPath;
};

} // namespace ui
