/*
 * Shows the program's file, font, audiobook and message dialogs through one replaceable Dialogs
 * object, and builds the name filters they offer. Callers reach the object through
 * Dialogs::instance(), which gives the installed one or else the real Qt one. Messages take a
 * longer path: while a MessageHold exists, showMessage queues them, and the end of the last hold
 * schedules their showing from the event loop. The installed object, the hold count and the queue
 * are plain globals without locking, so all of this belongs to the GUI thread.
 */
#include "Dialogs.h"

#include "AudiobookDialog.h"
#include "BookReader.h"
#include "FontDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

// Qt's file dialog, as its static functions show it (a path names the folder
// and the file to select; the caption is Qt's own for the mode), with room
// for its columns when it is Qt's own dialog rather than the desktop's.
// With selectedFilter, the filter shown first and, on return, the one chosen.
std::optional<QString> fileName(QWidget *parent, QFileDialog::AcceptMode mode,
                                const QStringList &filters, const QString &initialPath,
                                QString *selectedFilter = nullptr)
{
    // The dialog lives on the stack through exec(), whose event loop fires the timer set below.
    // Being the timer's context object as well, it takes the pending call with it when destroyed,
    // so the captured reference cannot dangle.
    QFileDialog dialog(parent, QString(), initialPath);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt makes its own dialog's widgets when it shows the dialog.
    QTimer::singleShot(0, &dialog, [&dialog] { fitFileDialogColumns(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Written after acceptance alone; a cancel leaves the caller's string as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

// The real dialogs.
class QtDialogs : public Dialogs
{
public:
    std::optional<QString> openTextFile(QWidget *parent, const QString &initialPath) override
    {
        return fileName(parent, QFileDialog::AcceptOpen, importFileFilters(), initialPath);
    }

    std::optional<QString> saveTextFile(QWidget *parent, const QString &initialPath) override
    {
        return fileName(parent, QFileDialog::AcceptSave, textFileFilters(), initialPath);
    }

    std::optional<QString> openDictionaryFile(QWidget *parent, const QString &initialPath) override
    {
        return fileName(parent, QFileDialog::AcceptOpen, dictionaryFileFilters(), initialPath);
    }

    std::optional<QString> saveDictionaryFile(QWidget *parent, const QString &initialPath) override
    {
        return fileName(parent, QFileDialog::AcceptSave, dictionaryFileFilters(), initialPath);
    }

    std::optional<AudioFileChoice> saveAudioFile(QWidget *parent,
                                                 const QString &initialPath) override
    {
        QString selected;
        const std::optional<QString> path =
            fileName(parent, QFileDialog::AcceptSave, audioFileFilters(), initialPath, &selected);
        if (!path)
            return std::nullopt;
        // The chosen filter comes back as text and is turned into a format again to go with the
        // path. The entry for all files matches no format and counts as WAV.
        return AudioFileChoice {
            *path, audiofile::audioFormatForFileName(*path, audioFormatOfFilter(selected))};
    }

    std::optional<AudiobookChoice> audiobookOptions(QWidget *parent,
                                                    const AudiobookSummary &summary) override
    {
        AudiobookDialog dialog(parent, summary);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    }

    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial,
                                         FontDialogOptions options) override
    {
        return FontDialog::getFont(parent, initial, options);
    }

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        // The temporary unique_ptr lives to the end of the full expression, so the box exists
        // until exec() returns and is deleted right after.
        makeInformation(parent, title, text)->exec();
    }
};

// Not owned. Null means that the real dialogs are used.
Dialogs *g_installed = nullptr;

// On Linux "*.*" would leave out every file without a dot in its name, which
// is not what "all files" promises.
QString allFilesFilter()
{
    return QCoreApplication::translate("ui::Dialogs", "所有文件") + u"(*)"_s;
}

// audioFormatOfFilter finds a format by comparing with this text, so each format needs a text of
// its own, and the same one on every call.
QString audioFilter(audiofile::AudioFormat format)
{
    const QString pattern = u"(*."_s + audiofile::audioFormatExtension(format) + u')';
    // WAV keeps the dialog's first entry as it always was.
    if (format == audiofile::AudioFormat::Wav)
        return QCoreApplication::translate("ui::Dialogs", "音频文件") + pattern;
    return QCoreApplication::translate("ui::Dialogs", "%1音频文件")
               .arg(audiofile::audioFormatName(format))
        + pattern;
}

} // namespace

Dialogs &Dialogs::instance()
{
    static QtDialogs real;
    return g_installed ? *g_installed : real;
}

void Dialogs::setInstance(Dialogs *dialogs)
{
    // The object must outlive its installation; passing null brings the real dialogs back.
    g_installed = dialogs;
}

QStringList textFileFilters()
{
    return {QCoreApplication::translate("ui::Dialogs", "文本文件") + u"(*.txt)"_s,
            allFilesFilter()};
}

QStringList dictionaryFileFilters()
{
    return {QCoreApplication::translate("ui::Dialogs", "读音词典") + u"(*.tsv *.txt)"_s,
            allFilesFilter()};
}

QStringList importFileFilters()
{
    using books::Format;
    // The names are only marked for translation here and looked up in the loop below, so they
    // follow the translators installed at the time of the call.
    const std::pair<const char *, Format> kinds[] = {
        {QT_TRANSLATE_NOOP("ui::Dialogs", "文本文件"), Format::Text},
        {QT_TRANSLATE_NOOP("ui::Dialogs", "EPUB 电子书"), Format::Epub},
        {QT_TRANSLATE_NOOP("ui::Dialogs", "网页"), Format::Html},
        {QT_TRANSLATE_NOOP("ui::Dialogs", "FB2 电子书"), Format::Fb2},
    };
    QStringList all;
    QStringList each;
    for (const auto &[name, format] : kinds) {
        const QString patterns = books::patterns(format).join(u' ');
        all << patterns;
        each << QCoreApplication::translate("ui::Dialogs", name) + u'(' + patterns + u')';
    }
    // The combined entry comes first, which makes it the one a file dialog starts with; then one
    // entry for each kind, and all files last.
    return QStringList {QCoreApplication::translate("ui::Dialogs", "所有能导入的文件") + u'('
                        + all.join(u' ') + u')'}
    + each + QStringList {allFilesFilter()};
}

QStringList audioFileFilters()
{
    QStringList filters;
    for (audiofile::AudioFormat format : audiofile::writableAudioFormats())
        filters << audioFilter(format);
    filters << allFilesFilter();
    return filters;
}

audiofile::AudioFormat audioFormatOfFilter(const QString &filter)
{
    // Compares whole filter texts, translation included. Text that matches none, such as the all
    // files entry or an empty string, falls through to WAV.
    for (audiofile::AudioFormat format : audiofile::writableAudioFormats()) {
        if (audioFilter(format) == filter)
            return format;
    }
    return audiofile::AudioFormat::Wav;
}

namespace {

struct HeldMessage
{
    // The parent may be destroyed while the message waits. The pointer then turns null and the
    // message is shown without a parent.
    QPointer<QWidget> parent;
    QString title;
    QString text;
};

// Counts the holds alive, so that nested ones release the messages together at the end of the
// outermost.
int g_holds = 0;
QList<HeldMessage> g_held;

void showHeldMessages()
{
    // A message shown here may itself be held again by a wait it leads to.
    while (g_holds == 0 && !g_held.isEmpty()) {
        // Taken off the queue before it is shown: a message box runs its own event loop, and a
        // second call of this function from there must not show the same message again.
        const HeldMessage message = g_held.takeFirst();
        Dialogs::instance().information(message.parent, message.title, message.text);
    }
}

} // namespace

void showMessage(QWidget *parent, const QString &text, const QString &title)
{
    // Queued messages keep their order. Note that title and text change places between this
    // function's parameters and the struct.
    if (g_holds > 0) {
        g_held.append({parent, title, text});
        return;
    }
    Dialogs::instance().information(parent, title, text);
}

MessageHold::MessageHold()
{
    ++g_holds;
}

MessageHold::~MessageHold()
{
    // With two nested holds the count goes from 2 to 1 and nothing happens, then from 1 to 0 and
    // the showing is scheduled. The timer lets the code that held the messages unwind first,
    // rather than opening a dialog inside a destructor. If a new hold begins before the timer
    // fires, showHeldMessages finds the count above 0 and leaves the queue to the end of that
    // hold.
    if (--g_holds == 0 && !g_held.isEmpty())
        QTimer::singleShot(0, qApp, showHeldMessages);
}

void fitFileDialogColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // A desktop's native dialog has no such view among its children, and is left alone.
    if (!view || !view->model() || view->model()->columnCount() < 4)
        return;
    // Name, size, type, date modified: the date is shown in the locale's short
    // form, and at Qt's width its time is cut off.
    constexpr int dateColumn = 3;
    QHeaderView *header = view->header();
    // A sample with two digits in month, day, hour, minute and second, to measure a long form of
    // the date in the system's locale.
    const QString latest = QLocale::system().toString(
        QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    const int margin =
        2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 16;
    const int dateWidth = view->fontMetrics().horizontalAdvance(latest) + margin;
    // Widens the column if needed, but does not narrow one that is already wider.
    header->resizeSection(dateColumn, std::max(header->sectionSize(dateColumn), dateWidth));
    // Wide enough for every column, as far as the screen has room.
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0)
        return;
    // The dialog grows by what the columns lack. With columns of 700 pixels in a view of 520, a
    // dialog 800 wide would become 980; a screen with 900 available caps that at 884. A cap below
    // the present width changes nothing, as the last test lets the dialog grow but not shrink.
    int width = dialog.width() + missing;
    if (const QScreen *screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width() - 16);
    if (width > dialog.width())
        dialog.resize(width, dialog.height());
}

void useDialogFrame(QWidget &dialog)
{
    // Replaces all window flags, so the Qt::Dialog type has to be given again. With
    // CustomizeWindowHint the window gets just the hints listed, hence no minimize, maximize or
    // help button. Changing the flags hides a visible widget, so this belongs before the dialog is
    // shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// Returns the box ready but not shown. The caller owns it although it also has a Qt parent, so it
// must be released before that parent is destroyed; its destructor takes it off the parent's list
// of children.
std::unique_ptr<QMessageBox> makeInformation(QWidget *parent, const QString &title,
                                             const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::Ok,
                                             parent);
    useDialogFrame(*box);
    return box;
}

} // namespace ui
