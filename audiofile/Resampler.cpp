#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace audiofile {

namespace {
constexpr int kTaps = 32; // input samples that make each output sample
} // namespace

Resampler::Resampler(int fromHz, int toHz)
    : m_taps(kTaps)
{
    const qint64 divisor = std::gcd(qint64(fromHz), qint64(toHz));
    m_up = toHz / divisor;
    m_down = fromHz / divisor;
    // The pass band ends a little below the lower Nyquist frequency, relative to the input.
    const double cutoff = 0.92 * std::min(1.0, double(m_up) / double(m_down));
    const int half = m_taps / 2;
    m_coefficients.resize(size_t(m_up * m_taps));
    for (qint64 phase = 0; phase < m_up; ++phase) {
        double sum = 0;
        for (int tap = 0; tap < m_taps; ++tap) {
            // Distance of the input sample from the output sample's place, in input samples.
            const double d = double(tap - half + 1) - double(phase) / double(m_up);
            const double x = std::numbers::pi * cutoff * d;
            const double sinc = d == 0 ? 1.0 : std::sin(x) / x;
            // Blackman window over the span of the taps.
            const double w = (d + half) / double(m_taps);
            const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w)
                + 0.08 * std::cos(4 * std::numbers::pi * w);
            const double c = sinc * std::max(0.0, window);
            m_coefficients[size_t(phase * m_taps + tap)] = float(c);
            sum += c;
        }
        // Unity gain at every phase, so a constant stays constant.
        for (int tap = 0; tap < m_taps; ++tap)
            m_coefficients[size_t(phase * m_taps + tap)] /= float(sum);
    }
    // The samples before the first count as silence.
    m_base = -(half - 1);
    m_input.assign(size_t(half - 1), 0.0f);
}

void Resampler::produce(qint64 availableInput, qint64 limitOutput, std::vector<qint16> &out)
{
    const int half = m_taps / 2;
    while (m_outputCount < limitOutput) {
        const qint64 t = m_outputCount * m_down;
        const qint64 index = t / m_up;
        const qint64 phase = t % m_up;
        if (index + half >= availableInput) // its last tap has not come yet
            break;
        const float *x = m_input.data() + (index - half + 1 - m_base);
        const float *c = m_coefficients.data() + phase * m_taps;
        float sum = 0;
        for (int tap = 0; tap < m_taps; ++tap)
            sum += x[tap] * c[tap];
        out.push_back(qint16(std::clamp(std::lround(sum), -32768L, 32767L)));
        ++m_outputCount;
    }
    // Keep only what the next output sample reaches back to.
    const qint64 nextFirst = (m_outputCount * m_down) / m_up - half + 1;
    const qint64 drop = std::clamp<qint64>(nextFirst - m_base, 0, qint64(m_input.size()));
    m_input.erase(m_input.begin(), m_input.begin() + drop);
    m_base += drop;
}

void Resampler::push(const qint16 *samples, qsizetype count, std::vector<qint16> &out)
{
    m_input.insert(m_input.end(), samples, samples + count);
    m_inputCount += count;
    produce(m_inputCount, std::numeric_limits<qint64>::max(), out);
}

void Resampler::flush(std::vector<qint16> &out)
{
    // The samples after the last count as silence too.
    m_input.insert(m_input.end(), size_t(m_taps / 2), 0.0f);
    const qint64 total = (m_inputCount * m_up + m_down - 1) / m_down;
    produce(m_inputCount + m_taps / 2, total, out);
}

} // namespace audiofile
