#pragma once

#include <QColor>
#include <QFlags>
#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace ui {

// What a font dialog chooses.
struct FontChoice
{
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color = Qt::black;

    friend bool operator==(const FontChoice &, const FontChoice &) = default;
};

// What a font dialog offers besides the font itself.
enum class FontDialogOption : int {
    ScreenFonts = 0x1,
    PrinterFonts = 0x2,
    Effects = 0x100, // colour, underline and strike-out
};
Q_DECLARE_FLAGS(FontDialogOptions, FontDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontDialogOptions)

// Every modal dialog and message box of the program goes through here, so
// that tests replace them and never wait on a modal window.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;

    // filter in Qt's form ("Text (*.txt);;All (*)"); nullopt when cancelled.
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &filter,
                                                const QString &initialPath) = 0;
    // selectedFilter, when given, receives the filter the user chose (one of
    // filter's entries): a name without a known extension may take its format.
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                                const QString &initialPath,
                                                QString *selectedFilter = nullptr) = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial,
                                                 FontDialogOptions options) = 0;
    // An information message: information icon, one OK button.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;

    // The installed provider, else the one that shows real Qt dialogs.
    static DialogProvider &instance();
    // Installs a provider the caller keeps alive; nullptr restores the real one.
    static void setInstance(DialogProvider *provider);
};

// Shows an information message through the provider.
void showMessage(QWidget *parent, const QString &text, const QString &title);

// Widens Qt's own file dialog and its date column until the dates show
// whole (Qt's width cuts off their time); a desktop's dialog is left alone.
void fitFileDialogColumns(QFileDialog &dialog);

// Gives a dialog the frame of a dialog: a title and a close box, no minimise
// or maximise box (Qt leaves those to the window manager, which may add them).
void useDialogFrame(QWidget &dialog);

// The information message the real provider shows: information icon, one OK
// button, a dialog's frame.
std::unique_ptr<QMessageBox> makeInformation(QWidget *parent, const QString &title,
                                             const QString &text);

} // namespace ui
