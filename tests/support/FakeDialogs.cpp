/*
 * Puts itself in place of the program's dialogs on construction, so that code calling through
 * ui::Dialogs gets scripted answers at once. Each call records its arguments before it takes an
 * answer, so a cancelled dialog leaves a record too. Dialogs of different kinds share the open and
 * save queues, so answers must be queued in the order in which the dialogs will appear.
 */
#include "FakeDialogs.h"

namespace testsupport {

FakeDialogs::FakeDialogs()
{
    ui::Dialogs::setInstance(this);
}

FakeDialogs::~FakeDialogs()
{
    // Clears the instance instead of restoring an earlier one, so the lifetimes of two fakes
    // should not overlap.
    ui::Dialogs::setInstance(nullptr);
}

template<typename T>
static std::optional<T> takeAnswer(QList<std::optional<T>> &answers)
{
    // A queued std::nullopt is used up like any other answer: with a cancel and then a path
    // queued, the first call cancels and the second gets the path.
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

std::optional<QString> FakeDialogs::openTextFile(QWidget *, const QString &initialPath)
{
    asked << QStringLiteral("openTextFile");
    initialPaths << initialPath;
    return takeAnswer(openAnswers);
}

std::optional<QString> FakeDialogs::saveTextFile(QWidget *, const QString &initialPath)
{
    asked << QStringLiteral("saveTextFile");
    initialPaths << initialPath;
    return takeAnswer(saveAnswers);
}

std::optional<QString> FakeDialogs::openDictionaryFile(QWidget *, const QString &initialPath)
{
    asked << QStringLiteral("openDictionaryFile");
    initialPaths << initialPath;
    return takeAnswer(openAnswers);
}

std::optional<QString> FakeDialogs::saveDictionaryFile(QWidget *, const QString &initialPath)
{
    asked << QStringLiteral("saveDictionaryFile");
    initialPaths << initialPath;
    return takeAnswer(saveAnswers);
}

std::optional<ui::AudioFileChoice> FakeDialogs::saveAudioFile(QWidget *, const QString &initialPath)
{
    asked << QStringLiteral("saveAudioFile");
    initialPaths << initialPath;
    // The format is taken before the path is known, so a cancelled dialog uses up a queued format
    // as well.
    const audiofile::AudioFormat format =
        audioFormatAnswers.isEmpty() ? audiofile::AudioFormat::Wav : audioFormatAnswers.takeFirst();
    const std::optional<QString> path = takeAnswer(saveAnswers);
    if (!path)
        return std::nullopt;
    return ui::AudioFileChoice {*path, format};
}

std::optional<ui::AudiobookChoice>
FakeDialogs::audiobookOptions(QWidget *, const ui::AudiobookSummary &summary)
{
    audiobookSummaries << summary;
    // Only a queued std::nullopt cancels here, unlike in takeAnswer().
    return audiobookAnswers.isEmpty() ? ui::AudiobookChoice {} : audiobookAnswers.takeFirst();
}

std::optional<ui::FontChoice> FakeDialogs::chooseFont(QWidget *, const ui::FontChoice &initial,
                                                      ui::FontDialogOptions options)
{
    // Font dialogs are not listed in `asked`; the same index in these two lists describes one
    // call.
    fontInitials << initial;
    fontOptions << options;
    return takeAnswer(fontAnswers);
}

void FakeDialogs::information(QWidget *, const QString &title, const QString &text)
{
    messages << Message {title, text};
}

} // namespace testsupport
