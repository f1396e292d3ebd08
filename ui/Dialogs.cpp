#include "Dialogs.h"

#include "FontDialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ui {

namespace {

// The real dialogs.
class QtDialogProvider : public DialogProvider
{
public:
    std::optional<QString> openFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath) override
    {
        const QString name = QFileDialog::getOpenFileName(parent, QString(), initialPath, filter);
        return name.isEmpty() ? std::nullopt : std::optional(name);
    }

    std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath,
                                        QString *selectedFilter) override
    {
        const QString name =
            QFileDialog::getSaveFileName(parent, QString(), initialPath, filter, selectedFilter);
        return name.isEmpty() ? std::nullopt : std::optional(name);
    }

    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial,
                                         FontDialogOptions options) override
    {
        return FontDialog::getFont(parent, initial, options);
    }

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(parent, title, text);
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

} // namespace ui
