#include "FakeDialogs.h"

namespace testsupport {

FakeDialogs::FakeDialogs()
{
    ui::DialogProvider::setInstance(this);
}

FakeDialogs::~FakeDialogs()
{
    ui::DialogProvider::setInstance(nullptr);
}

template<typename T>
static std::optional<T> takeAnswer(QList<std::optional<T>> &answers)
{
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

std::optional<QString> FakeDialogs::openFileName(QWidget *, const QString &filter,
                                                 const QString &initialPath)
{
    filters << filter;
    initialPaths << initialPath;
    return takeAnswer(openAnswers);
}

std::optional<QString> FakeDialogs::saveFileName(QWidget *, const QString &filter,
                                                 const QString &initialPath,
                                                 QString *selectedFilter)
{
    filters << filter;
    initialPaths << initialPath;
    const int chosen = saveFilterAnswers.isEmpty() ? 0 : saveFilterAnswers.takeFirst();
    if (selectedFilter)
        *selectedFilter = filter.split(QStringLiteral(";;")).value(chosen);
    return takeAnswer(saveAnswers);
}

std::optional<ui::FontChoice> FakeDialogs::chooseFont(QWidget *, const ui::FontChoice &initial,
                                                      ui::FontDialogOptions options)
{
    fontInitials << initial;
    fontOptions << options;
    return takeAnswer(fontAnswers);
}

void FakeDialogs::information(QWidget *, const QString &title, const QString &text)
{
    messages << Message {title, text};
}

} // namespace testsupport
