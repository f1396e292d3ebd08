#pragma once

#include "Dialogs.h"
#include "ProgramStrings.h"

#include <QObject>

class QWidget;

namespace ui {

// The file-open, file-save and font dialogs of a window, with the settings a
// caller sets before showing and reads after.
class StandardDialog : public QObject
{
    Q_OBJECT

public:
    explicit StandardDialog(QWidget *owner);

    // "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*": description and pattern pairs.
    QString filter;
    // The chosen full path; kept from one showing to the next.
    QString fileName;
    // The filter pair chosen in the last accepted save dialog, from 1 (the first).
    int filterIndex = 1;
    // When true, cancelling any dialog is a failure for the caller.
    bool cancelError = false;
    FontDialogOptions fontOptions;

    QString fontName = kSongFace;
    double fontSize = 9;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;
    // 0x00BBGGRR.
    quint32 color = 0;

    // Each returns true when the dialog was accepted, or cancelled while
    // cancelError is false; false when cancelled with cancelError set. A
    // cancelled file dialog leaves fileName empty, so callers that test the
    // name stop there.
    bool showOpen();
    bool showSave();
    bool showFont();

    // filter converted to Qt's "Description (patterns);;..." form.
    static QString toQtFilter(const QString &pairs);

private:
    // Keeps the chosen name, or empties fileName after a cancel; the result of the Show call.
    bool takeFileName(const std::optional<QString> &name);

    QWidget *m_owner;
    QString m_lastPath;
};

} // namespace ui
