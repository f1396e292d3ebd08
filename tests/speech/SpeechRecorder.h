#pragma once

#include "EspeakVoice.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

// Says the text and waits until it has been said: true when it was, without a failure.
inline bool sayAndWait(speech::Voice &voice, const QString &text)
{
    return voice.say(text) && voice.waitUntilDone(-1) && voice.state() != speech::State::Error;
}

// Records what a voice raises, in order: "start" when a text starts (the state leaves Ready or
// Error), "end" when it ends (the state comes back to either), and the words with the text each
// word's range selects.
struct SpeechRecorder
{
    struct Word
    {
        int position = 0;
        int length = 0;
        // Of the espeak-ng voice: the word's first sample, from the start of its text.
        qint64 sample = 0;
        qint64 atMs = 0;
    };

    explicit SpeechRecorder(speech::Voice &voice)
    {
        clock.start();
        const auto *espeak = qobject_cast<const speech::EspeakVoice *>(&voice);
        QObject::connect(
            &voice, &speech::Voice::stateChanged, &context, [this](speech::State state) {
                const bool on = state == speech::State::Speaking || state == speech::State::Paused;
                if (on != speaking)
                    events.append(on ? QStringLiteral("start") : QStringLiteral("end"));
                speaking = on;
            });
        QObject::connect(&voice, &speech::Voice::sayingWord, &context,
                         [this, espeak](int position, int length) {
                             const qint64 sample = espeak ? espeak->lastWordSample() : 0;
                             words.append({position, length, sample, clock.elapsed()});
                             events.append(QStringLiteral("word"));
                         });
        QObject::connect(
            &voice, &speech::Voice::errorOccurred, &context,
            [this](speech::ErrorReason, const QString &message) { errors.append(message); });
    }

    int count(const QString &event) const { return int(events.count(event)); }
    // The texts the words selected.
    QStringList spoken(const QString &text) const
    {
        QStringList result;
        for (const Word &w : words)
            result.append(text.mid(w.position, w.length));
        return result;
    }

    // What is wrong with the words raised for `text`, or nothing: each must move forward without
    // overlapping the one before, select a non-empty part of the text that is not white space,
    // and never split a surrogate pair.
    QString wordOrderFault(const QString &text) const
    {
        int previousEnd = 0;
        for (const Word &w : words) {
            const QString word = text.mid(w.position, w.length);
            const QString at = QStringLiteral(" at %1+%2: ").arg(w.position).arg(w.length) + word;
            if (w.position < previousEnd)
                return QStringLiteral("a word goes back or overlaps the one before") + at;
            if (w.length <= 0 || w.position + w.length > text.size())
                return QStringLiteral("a word outside the text") + at;
            if (word.trimmed().isEmpty())
                return QStringLiteral("a word of white space") + at;
            if (word.front().isLowSurrogate() || word.back().isHighSurrogate())
                return QStringLiteral("a word splits a surrogate pair") + at;
            previousEnd = w.position + w.length;
        }
        return {};
    }

    QObject context; // the connections end with the recorder
    QElapsedTimer clock;
    QStringList events;
    QList<Word> words;
    QStringList errors;
    bool speaking = false;
};
