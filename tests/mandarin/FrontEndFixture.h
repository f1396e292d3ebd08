#pragma once

#include "PinyinIndex.h"
#include "ReadingSpan.h"

#include <QStringList>
#include <QtTest>

namespace frontend {

// The index the build compiled beside the program.
inline mandarin::PinyinIndex &index()
{
    static mandarin::PinyinIndex loaded;
    if (!loaded.isLoaded())
        loaded.load(qEnvironmentVariable("TINGSHU_BUILD") + QStringLiteral("/tingshu-pinyin.idx"));
    return loaded;
}

inline void requireIndex()
{
    QVERIFY2(index().isLoaded(), qPrintable(index().errorString()));
}

// What is said for the text in [start, end): the syllables of the hanzi in
// it, and the whole reading of each number or Latin span it touches.
inline QString readingOf(const mandarin::ReadingSpans &spans, const QString &text, qsizetype start,
                         qsizetype end)
{
    QStringList said;
    for (const mandarin::ReadingSpan &span : spans) {
        if (span.end <= start || span.start >= end)
            continue;
        if (span.kind != mandarin::ReadingSpan::Kind::Han) {
            said.append(span.pinyin);
            continue;
        }
        const QStringList syllables = span.pinyin.split(u' ');
        qsizetype k = 0;
        for (qsizetype i = span.start; i < span.end; ++k) {
            const qsizetype units = text[i].isHighSurrogate() && i + 1 < span.end ? 2 : 1;
            if (i >= start && i < end)
                said.append(syllables.value(k));
            i += units;
        }
    }
    return said.join(u' ');
}

} // namespace frontend
