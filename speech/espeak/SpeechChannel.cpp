#include "SpeechChannel.h"

#include "LinePauses.h"
#include "PinyinSegment.h"
#include "SampleSink.h"
#include "VoiceParts.h"

#include <QScopeGuard>

#include <algorithm>

namespace speech {

void applyVolume(qint16 *samples, qsizetype count, int volume)
{
    if (volume >= 100)
        return;
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = qint16(samples[i] * volume / 100);
}

void SpeechChannel::resetLocked()
{
    ++m_generation;
    m_inFlight = false;
    m_segment = {};
    m_samples.clear();
    m_marks.clear();
    m_produced = m_taken = m_jobBase = 0;
    m_next = m_afterLastWord = m_producedWordEnd = 0;
    m_error = {};
}

void SpeechChannel::setNotifier(std::function<void()> notifier)
{
    std::lock_guard lock(m_mutex);
    m_notifier = std::move(notifier);
    m_notifierArmed = false;
}

void SpeechChannel::notifyLocked()
{
    if (!m_notifierArmed || !m_notifier)
        return;
    m_notifierArmed = false;
    m_notifier();
}

void SpeechChannel::begin(Utterance utterance)
{
    std::lock_guard lock(m_mutex);
    resetLocked();
    m_utterance = std::move(utterance);
    m_active = true;
}

void SpeechChannel::append(const QString &text, bool last)
{
    std::lock_guard lock(m_mutex);
    if (!m_active || !m_utterance.open)
        return;
    m_utterance.text += text;
    m_utterance.open = !last;
    notifyLocked();
}

void SpeechChannel::stop()
{
    std::lock_guard lock(m_mutex);
    resetLocked();
    m_utterance = {};
    m_active = false;
}

void SpeechChannel::setWordsPerMinute(int wpm)
{
    std::lock_guard lock(m_mutex);
    if (wpm == m_utterance.wordsPerMinute)
        return;
    m_utterance.wordsPerMinute = wpm;
    if (!m_active || m_utterance.file || m_error.isError())
        return;
    // Start again from the first word not yet taken, so the new rate is heard as soon as the
    // device has played what it already holds.
    const int restart = m_marks.empty() ? m_afterLastWord : m_marks.front().word.position;
    ++m_generation;
    m_inFlight = false;
    m_samples.clear();
    m_marks.clear();
    m_produced = m_taken;
    m_next = std::max(restart, m_afterLastWord);
    m_producedWordEnd = m_next;
}

void SpeechChannel::setVolume(int volume)
{
    std::lock_guard lock(m_mutex);
    m_utterance.volume = volume;
}

qsizetype SpeechChannel::take(qint16 *out, qsizetype max, std::vector<WordMark> &marks)
{
    std::lock_guard lock(m_mutex);
    const qsizetype n = std::min<qsizetype>(max, qsizetype(m_samples.size()));
    std::copy_n(m_samples.begin(), n, out);
    m_samples.erase(m_samples.begin(), m_samples.begin() + n);
    m_taken += n;
    // A word whose first sample is the one after the last produced waits for it, unless the
    // text is done and no sample will come.
    const bool done = !m_inFlight && allTakenLocked() && m_samples.empty();
    while (!m_marks.empty() && (m_marks.front().sample < m_taken || done)) {
        marks.push_back(m_marks.front());
        m_afterLastWord = m_marks.front().word.position + m_marks.front().word.length;
        m_marks.pop_front();
    }
    if (n < max && m_active && !done)
        m_notifierArmed = true;
    return n;
}

void SpeechChannel::takeWords(std::vector<WordMark> &marks)
{
    std::lock_guard lock(m_mutex);
    marks.insert(marks.end(), m_marks.begin(), m_marks.end());
    m_marks.clear();
    if (!isFinishedLocked())
        m_notifierArmed = true;
}

bool SpeechChannel::allTakenLocked() const
{
    return !m_utterance.open && m_next >= m_utterance.text.size();
}

bool SpeechChannel::wantsJobLocked() const
{
    if (!m_active || m_inFlight || m_error.isError())
        return false;
    const qsizetype left = m_utterance.text.size() - m_next;
    if (m_utterance.open ? left < kOpenEndMargin : left <= 0)
        return false;
    return m_utterance.file || m_produced - m_taken < kLookAheadSamples;
}

bool SpeechChannel::wantsJob() const
{
    std::lock_guard lock(m_mutex);
    return wantsJobLocked();
}

bool SpeechChannel::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return isFinishedLocked();
}

bool SpeechChannel::isFinishedLocked() const
{
    if (!m_active)
        return true;
    if (m_error.isError())
        return !m_inFlight && m_marks.empty();
    return !m_inFlight && allTakenLocked() && m_samples.empty() && m_marks.empty();
}

SpeechError SpeechChannel::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

qint64 SpeechChannel::samplesTaken() const
{
    std::lock_guard lock(m_mutex);
    return m_taken;
}

std::optional<SynthJob> SpeechChannel::takeJob()
{
    std::lock_guard lock(m_mutex);
    while (wantsJobLocked()) {
        const bool pinyin = readsPinyin(m_utterance.voice);
        m_segment = TextSegmenter::segmentAt(m_utterance.text, m_next,
                                             pinyin ? kPinyinMaxCodePoints
                                                    : TextSegmenter::kDefaultMaxCodePoints);
        m_next = std::max(m_segment.end, m_next + 1);
        if (m_segment.isEmpty())
            continue;
        if (pinyin) {
            m_segment = pinyinSegment(m_utterance.text, m_segment);
            // The listener's dictionary may have taken in more of the text (an entry across
            // the cut), or left nothing to say (a note it skips: passed over below).
            m_next = std::max(m_next, m_segment.end);
        }
        blankUnspeakable(m_segment.text);
        // Nothing in it to say (a line of emoji, say): passed over without asking the engine.
        if (std::all_of(m_segment.text.begin(), m_segment.text.end(),
                        [](wchar_t c) { return QChar::isSpace(char32_t(c)); }))
            continue;
        pauseAtLineEnds(m_segment);
        m_inFlight = true;
        m_jobBase = m_produced;
        return SynthJob {m_segment.text, m_utterance.voice, m_utterance.wordsPerMinute,
                         m_generation,
                         voiceParts(m_segment, m_utterance.voice, m_utterance.englishVoice)};
    }
    // The rest was passed over: the voice, waiting for more, learns that there is no more.
    if (m_active && !m_inFlight && allTakenLocked())
        notifyLocked();
    return std::nullopt;
}

bool SpeechChannel::deliver(const SynthJob &job, const qint16 *samples, int count,
                            const std::vector<EngineWord> &words)
{
    std::lock_guard lock(m_mutex);
    if (!m_active || job.tag != m_generation)
        return false;
    const auto notify = qScopeGuard([this] { notifyLocked(); });
    for (const EngineWord &w : words) {
        // In numbers espeak-ng reports a word again from each digit on ("1234567",
        // "234567个", ...): only a word that starts after the last one is a new word.
        const std::optional<WordRange> range = m_segment.wordRange(w.position, w.length);
        if (!range || range->position < m_producedWordEnd)
            continue;
        m_producedWordEnd = range->position + range->length;
        m_marks.push_back({m_jobBase + w.sample, *range});
    }
    if (m_utterance.file) {
        // The file gets the voice's volume as gain; the device gets it when it plays.
        m_scratch.assign(samples, samples + count);
        applyVolume(m_scratch.data(), count, m_utterance.volume);
        if (count > 0 && !m_utterance.file->writeSamples(m_scratch.data(), count)) {
            const SpeechError fileError = m_utterance.file->error();
            m_error = {ErrorReason::File,
                       fileError.message.isEmpty() ? QStringLiteral("无法写入WAV文件。")
                                                   : fileError.message};
            return false;
        }
        m_produced += count;
        m_taken = m_produced;
        return true;
    }
    m_samples.insert(m_samples.end(), samples, samples + count);
    m_produced += count;
    return true;
}

void SpeechChannel::finish(const SynthJob &job, const SpeechError &error)
{
    std::lock_guard lock(m_mutex);
    if (job.tag != m_generation)
        return;
    m_inFlight = false;
    if (error.isError() && !m_error.isError())
        m_error = error;
    notifyLocked();
}

} // namespace speech
