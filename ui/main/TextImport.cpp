#include "TextImport.h"

#include "Dialogs.h"
#include "ImportProgress.h"
#include "ReadingPlaces.h"
#include "TextArea.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

namespace TextImport {

namespace {
int g_progressDelayMs = 1000;
}

int progressDelayMs()
{
    return g_progressDelayMs;
}

void setProgressDelayMs(int ms)
{
    g_progressDelayMs = ms;
}

std::optional<Imported> read(QWidget &window, ui::TextArea &text, const QString &path,
                             const Reader &reader)
{
    struct Work
    {
        Imported imported;
        ui::TextArea::PreparedText text;
    };
    // Shared with the thread, which may outlive this call when cancelled.
    auto work = std::make_shared<Work>();
    QThread *thread = QThread::create([reader, path, work] {
        books::Book read = reader(path);
        work->imported.error = read.error;
        if (read.error.isError())
            return;
        work->imported.chapters = std::move(read.chapters);
        // Side by side: both only read the text they share, and the digest's
        // copy goes before the text is handed over.
        std::thread digesting(
            [text = read.text, work] { work->imported.digest = ReadingPlaces::digest(text); });
        const auto join = qScopeGuard([&] { digesting.join(); });
        work->text = ui::TextArea::prepareText(std::exchange(read.text, QString()));
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop wait;
    bool cancelled = false;
    bool done = false;
    // The text goes in a piece a turn of the event loop, once it is read.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, &wait, [&] {
        if (done || text.replaceStep())
            return;
        done = true;
        steps.stop();
        wait.quit();
    });
    QObject::connect(thread, &QThread::finished, &wait, [&] {
        if (cancelled)
            return;
        if (work->imported.error.isError()) {
            wait.quit();
            return;
        }
        text.beginReplacing(std::move(work->text));
        steps.start(0);
    });
    ImportProgress progress(&window);
    QObject::connect(&progress, &ImportProgress::cancelRequested, &wait, [&] {
        // Too late once the text is in: the import is over.
        cancelled = !done;
        wait.quit();
    });
    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, &progress, &QWidget::show);
    showProgress.start(g_progressDelayMs);

    thread->start();
    {
        // What is told meanwhile (a damaged configuration found at start-up,
        // a reading's failure) waits until the import is over.
        const ui::MessageHold hold;
        wait.exec();
    }
    steps.stop();
    progress.hide();
    if (cancelled) {
        text.cancelReplacing();
        return std::nullopt;
    }
    return std::move(work->imported);
}

} // namespace TextImport
