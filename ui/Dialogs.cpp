#include "Dialogs.h"

#include "FontDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace ui {

namespace {

// Qt's file dialog, as its static functions show it (a path names the folder
// and the file to select; the caption is Qt's own for the mode), with room
// for its columns when it is Qt's own dialog rather than the desktop's.
// With selectedFilter, the filter shown first and, on return, the one chosen.
std::optional<QString> fileName(QWidget *parent, QFileDialog::AcceptMode mode,
                                const QString &filter, const QString &initialPath,
                                QString *selectedFilter = nullptr)
{
    QFileDialog dialog(parent, QString(), initialPath, filter);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt makes its own dialog's widgets when it shows the dialog.
    QTimer::singleShot(0, &dialog, [&dialog] { fitFileDialogColumns(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

// The real dialogs.
class QtDialogProvider : public DialogProvider
{
public:
    std::optional<QString> openFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath) override
    {
        return fileName(parent, QFileDialog::AcceptOpen, filter, initialPath);
    }

    std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath,
                                        QString *selectedFilter) override
    {
        return fileName(parent, QFileDialog::AcceptSave, filter, initialPath, selectedFilter);
    }

    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial,
                                         FontDialogOptions options) override
    {
        return FontDialog::getFont(parent, initial, options);
    }

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        makeInformation(parent, title, text)->exec();
    }
};

DialogProvider *g_installed = nullptr;

} // namespace

DialogProvider &DialogProvider::instance()
{
    static QtDialogProvider real;
    return g_installed ? *g_installed : real;
}

void DialogProvider::setInstance(DialogProvider *provider)
{
    g_installed = provider;
}

void showMessage(QWidget *parent, const QString &text, const QString &title)
{
    DialogProvider::instance().information(parent, title, text);
}

void fitFileDialogColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->model() || view->model()->columnCount() < 4)
        return;
    // Name, size, type, date modified: the date is shown in the locale's short
    // form, and at Qt's width its time is cut off.
    constexpr int dateColumn = 3;
    QHeaderView *header = view->header();
    const QString latest = QLocale::system().toString(
        QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    const int margin =
        2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 16;
    const int dateWidth = view->fontMetrics().horizontalAdvance(latest) + margin;
    header->resizeSection(dateColumn, std::max(header->sectionSize(dateColumn), dateWidth));
    // Wide enough for every column, as far as the screen has room.
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    if (const QScreen *screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width() - 16);
    if (width > dialog.width())
        dialog.resize(width, dialog.height());
}

void useDialogFrame(QWidget &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

std::unique_ptr<QMessageBox> makeInformation(QWidget *parent, const QString &title,
                                             const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::Ok,
                                             parent);
    useDialogFrame(*box);
    return box;
}

} // namespace ui
