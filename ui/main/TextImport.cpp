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

std::optional<Imported> read(QWidget &window, const QString &path, const Reader &reader)
{
    // Shared with the thread, which may outlive this call when cancelled.
    auto result = std::make_shared<Imported>();
    QThread *const caller = QThread::currentThread();
    QThread *thread = QThread::create([reader, path, result, caller] {
        books::Book read = reader(path);
        result->error = read.error;
        if (read.error.isError())
            return;
        result->chapters = std::move(read.chapters);
        {
            // Side by side: the document takes most of the time, and the
            // digest only reads the text they share.
            std::thread digesting(
                [text = read.text, result] { result->digest = ReadingPlaces::digest(text); });
            const auto join = qScopeGuard([&] { digesting.join(); });
            result->document = ui::TextArea::makeDocument(std::exchange(read.text, QString()));
        }
        result->document->moveToThread(caller);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop wait;
    bool cancelled = false;
    QObject::connect(thread, &QThread::finished, &wait, &QEventLoop::quit);
    ImportProgress progress(&window);
    QObject::connect(&progress, &ImportProgress::cancelRequested, &wait, [&] {
        cancelled = true;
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
    progress.hide();
    if (cancelled)
        return std::nullopt;
    return std::move(*result);
}

} // namespace TextImport
