#pragma once

#include "Voice.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

// Records what a voice raises, in order: "start", "end" and the words with the text each
// word's range selects.
struct SpeechRecorder
{
    struct Word
    {
        int position = 0;
        int length = 0;
        qint64 streamPosition = 0;
        qint64 atMs = 0;
    };

    explicit SpeechRecorder(speech::Voice &voice)
    {
        clock.start();
        QObject::connect(&voice, &speech::Voice::streamStarted, &context,
                         [this](int, qint64) { events.append(QStringLiteral("start")); });
        QObject::connect(&voice, &speech::Voice::streamEnded, &context,
                         [this](int, qint64) { events.append(QStringLiteral("end")); });
        QObject::connect(&voice, &speech::Voice::wordReached, &context,
                         [this](int, qint64 streamPosition, int position, int length) {
                             words.append({position, length, streamPosition, clock.elapsed()});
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
};
