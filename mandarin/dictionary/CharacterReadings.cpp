/*
 * Gathers the readings of a text's characters in one pass over the index's words, then builds a
 * list for each character. The pass tallies how often each wanted character has each syllable; the
 * lists are then put together from the character's own entry, the tally and its surname reading,
 * in that order. A character that occurs twice in the text gets the same list twice.
 */
#include "CharacterReadings.h"

#include "Hanzi.h"
#include "PinyinIndex.h"

#include <QHash>

#include <algorithm>

namespace mandarin {

QList<QStringList> characterReadings(const PinyinIndex &index, QStringView text)
{
    QList<char32_t> characters;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        characters.append(codePointAt(text, i, &units));
        i += units;
    }
    // For each character wanted, how many words read it each way.
    QHash<char32_t, QHash<quint16, int>> counts;
    // Only characters with a tally here are counted below, so the pass over all words keeps
    // nothing for the others.
    for (const char32_t c : characters)
        counts.insert(c, {});
    index.forEachWord([&](QStringView key, const quint16 *syllables) {
        qsizetype k = 0;
        for (qsizetype i = 0; i < key.size(); ++k) {
            int units = 1;
            const char32_t c = codePointAt(key, i, &units);
            i += units;
            const auto it = counts.find(c);
            // Syllable 0 means that no reading is known, so it is not counted.
            if (it != counts.end() && syllables[k])
                ++(*it)[syllables[k]];
        }
    });
    QList<QStringList> out;
    for (const char32_t c : characters) {
        const QString alone = QString::fromUcs4(&c, 1);
        QStringList readings;
        const PinyinIndex::Entry own = index.find(alone);
        if (own.isWord() && index.readingOf(own)[0])
            readings.append(index.syllable(index.readingOf(own)[0]));
        QList<std::pair<int, quint16>> others;
        const QHash<quint16, int> &byReading = counts.value(c);
        for (auto it = byReading.cbegin(); it != byReading.cend(); ++it)
            others.append({it.value(), it.key()});
        std::sort(others.begin(), others.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        // The reading alone is already in the list and keeps its first place: with xing2 alone,
        // and hang2 in 40 words against xing2 in 30, the list is xing2, hang2.
        for (const auto &[count, id] : others) {
            const QString reading = index.syllable(id);
            if (!reading.isEmpty() && !readings.contains(reading))
                readings.append(reading);
        }
        if (const quint16 surname = index.surnameReading(c)) {
            const QString reading = index.syllable(surname);
            if (!reading.isEmpty() && !readings.contains(reading))
                readings.append(reading);
        }
        out.append(readings);
    }
    return out;
}

} // namespace mandarin
