#pragma once

#include "Dialogs.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace testsupport {

// Stands in for every dialog and message box while it lives: answers from
// queues the test fills (an empty queue answers "cancelled") and records
// each dialog asked for and each message shown, so no test waits on a modal
// window.
class FakeDialogs : public ui::Dialogs
{
public:
    struct Message
    {
        QString title;
        QString text;
    };

    FakeDialogs();
    ~FakeDialogs() override;

    std::optional<QString> openTextFile(QWidget *parent, const QString &initialPath) override;
    std::optional<QString> saveTextFile(QWidget *parent, const QString &initialPath) override;
    std::optional<QString> openDictionaryFile(QWidget *parent, const QString &initialPath) override;
    std::optional<QString> saveDictionaryFile(QWidget *parent, const QString &initialPath) override;
    std::optional<ui::AudioFileChoice> saveAudioFile(QWidget *parent,
                                                     const QString &initialPath) override;
    std::optional<ui::AudiobookChoice>
    audiobookOptions(QWidget *parent, const ui::AudiobookSummary &summary) override;
    std::optional<ui::FontChoice> chooseFont(QWidget *parent, const ui::FontChoice &initial,
                                             ui::FontDialogOptions options) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;

    // Answers, taken in order; std::nullopt answers as a cancel. The save
    // answers serve the text, dictionary and audio save dialogs alike, the open answers
    // both open dialogs.
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;
    QList<std::optional<ui::FontChoice>> fontAnswers;
    // The format each accepted audio save dialog answers with; when empty, WAV.
    QList<audiofile::AudioFormat> audioFormatAnswers;

    // The audiobook dialog's answers; when empty it is accepted as it opens (one file, no
    // cover), so that a test of the export need not answer it.
    QList<std::optional<ui::AudiobookChoice>> audiobookAnswers;

    // What was asked and shown.
    QList<ui::AudiobookSummary> audiobookSummaries;
    QStringList asked; // each file dialog by its function's name: openTextFile, saveAudioFile...
    QStringList initialPaths; // the initial path of each file dialog
    QList<ui::FontChoice> fontInitials;
    QList<ui::FontDialogOptions> fontOptions;
    QList<Message> messages;
};

} // namespace testsupport
