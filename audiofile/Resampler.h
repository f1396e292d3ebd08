#pragma once

#include <QtGlobal>

#include <vector>

namespace audiofile {

// Changes the rate of a stream of mono 16-bit samples by a fixed ratio, a block at a time:
// a windowed-sinc filter in polyphase form, with no delay, so that the output lasts as long
// as the input and its samples line up with it. Used for the formats that do not take the
// engine's own rate.
class Resampler
{
public:
    Resampler(int fromHz, int toHz);

    // Appends to `out` the samples that the input so far fully determines.
    void push(const qint16 *samples, qsizetype count, std::vector<qint16> &out);
    // The input is over: appends the rest, so the output lasts as long as the input.
    void flush(std::vector<qint16> &out);

private:
    void produce(qint64 availableInput, qint64 limitOutput, std::vector<qint16> &out);

    qint64 m_up = 1;
    qint64 m_down = 1;
    int m_taps = 0;
    std::vector<float> m_coefficients; // phase-major: [phase * m_taps + tap]
    std::vector<float> m_input; // the input still needed, m_input[0] at index m_base
    qint64 m_base = 0;
    qint64 m_inputCount = 0;
    qint64 m_outputCount = 0;
};

} // namespace audiofile
