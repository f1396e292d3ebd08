#pragma once

#include "Dialogs.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace testsupport {

// Stands in for every dialog and message box while it lives: answers from
// queues the test fills (an empty queue answers "cancelled") and records
// each message shown, so no test waits on a modal window.
class FakeDialogs : public ui::DialogProvider
{
public:
    struct Message
    {
        QString title;
        QString text;
    };

    FakeDialogs();
    ~FakeDialogs() override;

    std::optional<QString> openFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                        const QString &initialPath,
                                        QString *selectedFilter = nullptr) override;
    std::optional<ui::FontChoice> chooseFont(QWidget *parent, const ui::FontChoice &initial,
                                             ui::FontDialogOptions options) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;

    // Answers, taken in order; std::nullopt answers as a cancel.
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;
    QList<std::optional<ui::FontChoice>> fontAnswers;
    // The filter each accepted save dialog reports as chosen, by its index in
    // the Qt filter (0 the first); when empty, the first filter.
    QList<int> saveFilterAnswers;

    // What was asked and shown.
    QStringList filters; // the Qt filter of each file dialog
    QStringList initialPaths; // the initial path of each file dialog
    QList<ui::FontChoice> fontInitials;
    QList<ui::FontDialogOptions> fontOptions;
    QList<Message> messages;
};

} // namespace testsupport
