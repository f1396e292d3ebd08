#include "ReadingController.h"

#include "AudioFileStream.h"
#include "ParallelExport.h"
#include "PieceEncoder.h"
#include "VoiceFactory.h"

#include <QCoreApplication>
#include <QScopeGuard>

using namespace speech;

ReadingController::ReadingController(QObject *parent)
    : QObject(parent)
    , m_voice(VoiceFactory::instance().createVoice())
{
    Q_ASSERT(m_voice);
    connect(m_voice.get(), &Voice::stateChanged, this, &ReadingController::followVoice);
    connect(m_voice.get(), &Voice::sayingWord, this, [this](int start, int length) {
        // The voice's offsets count UTF-16 units of the text given to
        // read(), which may start anywhere in the window's text.
        Q_EMIT wordSpoken(m_textOffset + start, length);
    });
    connect(m_voice.get(), &Voice::errorOccurred, this, &ReadingController::fail);
    // One part an event-loop turn: the window stays live while a long text is handed on.
    m_partTimer.setInterval(0);
    connect(&m_partTimer, &QTimer::timeout, this, &ReadingController::handOnNextPart);
}

ReadingController::~ReadingController()
{
    // The voices go first: they may still be writing into the file stream.
    m_exportVoice.reset();
    m_parallelExport.reset();
    m_voice.reset();
    m_exportFile.reset();
}

void ReadingController::setState(ReadingState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void ReadingController::followVoice(State state)
{
    switch (state) {
    case State::Speaking:
        setState(ReadingState::Reading);
        break;
    // A text that starts while the voice is held (paused before it began) is paused.
    case State::Paused:
        setState(ReadingState::Paused);
        break;
    case State::Ready:
    case State::Error: // errorOccurred tells why
        // The text ended (it was stopped, or failed): nothing more of it is said.
        dropParts();
        setState(ReadingState::Idle);
        break;
    }
}

void ReadingController::fail(ErrorReason reason, const QString &message)
{
    m_lastError = {reason, message};
    Q_EMIT errorOccurred(reason, message);
}

void ReadingController::read(const QString &text, int textOffset)
{
    read(TextPart {text, true}, textOffset, {});
}

void ReadingController::read(const TextPart &first, int textOffset, std::function<TextPart()> next)
{
    dropParts();
    m_textOffset = textOffset;
    const bool whole = first.last || !next;
    if (!(whole ? m_voice->say(first.text) : m_voice->beginSaying(first.text))) {
        fail(m_voice->errorReason(), m_voice->errorString());
        return;
    }
    if (whole)
        return;
    m_nextPart = std::move(next);
    m_partTimer.start();
}

void ReadingController::handOnNextPart()
{
    if (!m_nextPart) {
        m_partTimer.stop();
        return;
    }
    TextPart part = m_nextPart();
    if (part.last)
        dropParts();
    m_voice->sayMore(part.text, part.last);
}

void ReadingController::dropParts()
{
    m_nextPart = {};
    m_partTimer.stop();
}

void ReadingController::stop()
{
    dropParts();
    m_voice->stop();
    // A voice's pause outlasts its texts: left held, the next read would start silent
    // while it shows as reading.
    if (m_voicePaused) {
        m_voicePaused = false;
        m_voice->resume();
    }
    setState(ReadingState::Idle);
}

void ReadingController::pause()
{
    // Paused is shown at once: the voice falls silent within the audio
    // device's short look-ahead.
    if (m_state == ReadingState::Reading)
        setState(ReadingState::Paused);
    m_voicePaused = true;
    m_voice->pause();
}

void ReadingController::resume()
{
    if (m_state == ReadingState::Paused)
        setState(ReadingState::Reading);
    m_voicePaused = false;
    m_voice->resume();
}

bool ReadingController::exportToFile(const QString &path, const QString &text,
                                     audiofile::AudioFormat otherwise)
{
    m_lastError = {};
    m_exportCancelled = false;
    if (isExporting()) {
        // Named by the format of the file being written, which is not this one's.
        m_lastError = {ErrorReason::Input,
                       tr("另一个%1文件正在转存，请等它完成。")
                           .arg(audiofile::audioFormatName(m_exportFile->format()))};
        return false;
    }
    if (!m_exportFile)
        m_exportFile = std::make_shared<audiofile::AudioFileStream>();
    // Whatever ends the rendering, its voice goes and nothing half-written stays.
    const auto cleanUp = qScopeGuard([this] {
        if (m_exportVoice && m_exportVoice->outputStream())
            m_exportVoice->setOutputStream(nullptr);
        m_exportVoice.reset();
        m_parallelExport.reset();
        m_exportFile->discard();
        m_exportTags = {};
        m_exportChapterOffsets.clear();
    });
    m_exportChapterSamples = QList<qint64>(m_exportChapterOffsets.size(), 0);
    return render(path, text, otherwise);
}

void ReadingController::setExportTags(const audiofile::AudioTags &tags,
                                      const QList<int> &chapterOffsets)
{
    m_exportTags = tags;
    m_exportChapterOffsets = chapterOffsets;
}

QString ReadingController::voiceName() const
{
    const VoiceInfo voice = m_voice->voice();
    for (const VoiceInfo &installed : m_voice->availableVoices()) {
        if (installed.id() == voice.id() || voice.isNull())
            return installed.name();
    }
    return voice.name();
}

// The tags go in with the chapters' times as rendered, then the file takes its name.
bool ReadingController::finishExport()
{
    if (!m_exportTags.isEmpty()) {
        const int rate = std::max(1, m_exportFile->sampleRate());
        for (qsizetype i = 0; i < m_exportTags.chapters.size(); ++i) {
            if (i < m_exportChapterSamples.size())
                m_exportTags.chapters[i].startMs = m_exportChapterSamples.at(i) * 1000 / rate;
        }
        m_exportTags.lengthMs = m_exportFile->samplesWritten() * 1000 / rate;
        m_exportFile->setTags(m_exportTags);
    }
    if (!m_exportFile->finish()) {
        m_lastError = m_exportFile->error();
        return false;
    }
    return true;
}

namespace {
constexpr int kExportWaitSliceMs = 50;
}

bool ReadingController::render(const QString &path, const QString &text,
                               audiofile::AudioFormat otherwise)
{
    const auto failWith = [this](const SpeechError &error) {
        m_lastError = error;
        return false;
    };
    if (!m_exportFile->open(path, otherwise))
        return failWith(m_exportFile->error());
    if (const QString program = VoiceFactory::instance().renderWorkerProgram(); !program.isEmpty())
        return renderInWorkers(program, text);

    m_exportVoice = VoiceFactory::instance().createVoice();
    if (!m_voice->voice().isNull())
        m_exportVoice->setVoice(m_voice->voice());
    m_exportVoice->setRate(m_voice->rate());
    m_exportVoice->setVolume(m_voice->volume());
    const int total = int(text.size());
    connect(m_exportVoice.get(), &Voice::sayingWord, this, [this, total](int start, int length) {
        // A chapter starts about where the first word at or past it is rendered.
        for (qsizetype i = 0; i < m_exportChapterOffsets.size(); ++i) {
            if (m_exportChapterSamples[i] == 0 && m_exportChapterOffsets[i] > 0
                && start >= m_exportChapterOffsets[i])
                m_exportChapterSamples[i] = m_exportFile->samplesWritten();
        }
        Q_EMIT exportProgress(qBound(0, start + length, total), total);
    });
    SpeechError renderError;
    connect(m_exportVoice.get(), &Voice::errorOccurred, this,
            [this, &renderError](ErrorReason reason, const QString &message) {
                if (!renderError.isError())
                    renderError = {reason, message};
                // The rest of the text would go nowhere.
                m_exportVoice->stop();
            });
    // renderError lives in this frame only; the voice outlives it briefly.
    const auto disconnectVoice =
        qScopeGuard([this] { QObject::disconnect(m_exportVoice.get(), nullptr, this, nullptr); });

    m_exportVoice->setOutputStream(m_exportFile);
    if (!m_exportVoice->say(text))
        return failWith({m_exportVoice->errorReason(), m_exportVoice->errorString()});
    // Waits in slices, letting user input through in between: the progress
    // dialog's Cancel must work, whatever input the voice's own wait admits.
    // (The caller's window-modal dialog keeps input from the main window.)
    while (!m_exportVoice->waitUntilDone(kExportWaitSliceMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, kExportWaitSliceMs);
    m_exportVoice->setOutputStream(nullptr);

    if (m_exportCancelled)
        return false;
    if (renderError.isError())
        return failWith(renderError);
    if (m_exportFile->error().isError()) // a write that failed without an event
        return failWith(m_exportFile->error());
    if (!finishExport())
        return false;
    Q_EMIT exportProgress(total, total);
    return true;
}

bool ReadingController::renderInWorkers(const QString &program, const QString &text)
{
    m_parallelExport = std::make_unique<ParallelExport>(program);
    connect(m_parallelExport.get(), &ParallelExport::progress, this,
            &ReadingController::exportProgress);
    // MP3 and Opus are encoded where they are rendered, on every core: this process only
    // joins the pieces.
    const audiofile::AudioFormat format = m_exportFile->format();
    const render::RenderSettings settings {m_voice->voice().id(), m_voice->rate(),
                                           m_voice->volume(),
                                           audiofile::encodesInPieces(format) ? int(format) : -1};
    m_parallelExport->setCuts(m_exportChapterOffsets);
    const bool rendered = m_parallelExport->run(text, settings, *m_exportFile);
    m_exportChapterSamples = m_parallelExport->cutSamples();
    if (m_exportCancelled)
        return false;
    if (!rendered) {
        m_lastError = m_parallelExport->error();
        return false;
    }
    if (!finishExport())
        return false;
    Q_EMIT exportProgress(int(text.size()), int(text.size()));
    return true;
}

void ReadingController::cancelExport()
{
    if (m_parallelExport) {
        m_exportCancelled = true;
        m_parallelExport->cancel();
        return;
    }
    if (!m_exportVoice)
        return;
    m_exportCancelled = true;
    m_exportVoice->stop();
}

QString ReadingController::voiceId() const
{
    return m_voice->voice().id();
}

bool ReadingController::setVoiceId(const QString &id)
{
    for (const VoiceInfo &voice : m_voice->availableVoices()) {
        if (voice.id() == id) {
            m_voice->setVoice(voice);
            return true;
        }
    }
    return false;
}

QList<VoiceInfo> ReadingController::voices() const
{
    return m_voice->availableVoices();
}

QList<AudioOutput> ReadingController::audioOutputs() const
{
    return m_voice->audioOutputs();
}

void ReadingController::setRate(int rate)
{
    const int before = m_voice->rate();
    m_voice->setRate(rate);
    if (m_voice->rate() != before)
        Q_EMIT rateChanged(m_voice->rate());
}

int ReadingController::rate() const
{
    return m_voice->rate();
}

void ReadingController::setVolume(int volume)
{
    m_voice->setVolume(volume);
}

int ReadingController::volume() const
{
    return m_voice->volume();
}
