#include "AudioOutputs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <algorithm>
#include <memory>

namespace speech {

namespace {

struct FreeLoop
{
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};
struct DropContext
{
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct DropOperation
{
    void operator()(pa_operation *operation) const { pa_operation_unref(operation); }
};

// A server that has not answered in this long hangs: the list is empty, as with no server.
constexpr int kAnswerMs = 2000;

// Runs the loop until `done` says so; false when the connection fails or the server does not
// answer in time.
template<typename Done>
bool runUntil(pa_mainloop *loop, pa_context *context, const QDeadlineTimer &deadline, Done done)
{
    while (!done()) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || deadline.hasExpired())
            return false;
        const int usec = int(std::max<qint64>(1, deadline.remainingTimeNSecs() / 1000));
        if (pa_mainloop_prepare(loop, usec) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

} // namespace

QList<AudioOutput> AudioOutputs::list()
{
    // A private loop run on this thread: the list is wanted now, and the call is rare (the
    // settings dialog, a check before reading), so no thread of its own is kept for it.
    const std::unique_ptr<pa_mainloop, FreeLoop> loop(pa_mainloop_new());
    if (!loop)
        return {};
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    const std::unique_ptr<pa_context, DropContext> context(pa_context_new(
        pa_mainloop_get_api(loop.get()), name.isEmpty() ? "tingshu" : name.constData()));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return {};
    const QDeadlineTimer deadline(kAnswerMs);
    if (!runUntil(loop.get(), context.get(), deadline,
                  [&] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; }))
        return {};

    struct Query
    {
        QList<AudioOutput> outputs;
        bool done = false;
    } query;
    const std::unique_ptr<pa_operation, DropOperation> operation(pa_context_get_sink_info_list(
        context.get(),
        [](pa_context *, const pa_sink_info *info, int eol, void *data) {
            auto *q = static_cast<Query *>(data);
            if (eol != 0) {
                q->done = true;
                return;
            }
            if (info)
                q->outputs.append(
                    {QString::fromUtf8(info->name), QString::fromUtf8(info->description)});
        },
        &query));
    if (!operation || !runUntil(loop.get(), context.get(), deadline, [&] { return query.done; }))
        return {};
    return query.outputs;
}

} // namespace speech
