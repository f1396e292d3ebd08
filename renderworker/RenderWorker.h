#pragma once

#include "RenderProtocol.h"
#include "Voice.h"

#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <memory>

class PipeSink;

// The worker's side of a parallel export: reads settings and pieces of text from standard
// input, renders each piece in turn with the backend's own voice into standard output, and
// quits when the input ends. One voice for every piece, so the pieces sound alike.
class RenderWorker : public QObject
{
    Q_OBJECT

public:
    RenderWorker(std::unique_ptr<speech::Voice> voice, int sampleRate);
    ~RenderWorker() override;

private:
    void readInput();
    void handle(const speech::render::Frame &frame);
    void startNext();
    void pieceEnded();
    void failWith(speech::ErrorReason reason, const QString &message);

    std::unique_ptr<speech::Voice> m_voice;
    std::shared_ptr<PipeSink> m_sink;
    QSocketNotifier m_input;
    speech::render::FrameReader m_reader;
    std::deque<std::pair<qint32, QString>> m_pieces;
    qint32 m_current = -1; // the piece being rendered
    bool m_configured = false;
    bool m_inputEnded = false;
    bool m_failed = false;
};
