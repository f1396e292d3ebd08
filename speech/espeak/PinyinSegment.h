#pragma once

#include "SpeechTypes.h"
#include "TextSegmenter.h"

#include <QString>

#include <optional>

namespace mandarin {
class PinyinIndex;
}

namespace speech {

// The voices that read tone-numbered pinyin as Mandarin (and Latin words as English): for
// them the Mandarin front end decides how each hanzi word is said.
bool readsPinyin(const std::string &voice);

// The longest segment of source text read as pinyin. espeak-ng 1.51 drops the last words of a
// clause of more than about 114 words (a run of hanzi without punctuation, one word a
// syllable): a segment this long stays well below that whatever its readings.
inline constexpr int kPinyinMaxCodePoints = 60;

// The segment as the Mandarin front end says it: each word's reading in place of its hanzi,
// digits and symbols as the words that are said, punctuation kept so that the pauses stay.
// Every code point handed to the engine maps back to the whole source word it stands for, so
// that a word the engine reports selects exactly that word. The English words among them are
// marked, for an English voice to say. The listener's dictionary is in force; where one of its
// entries starts in the segment and runs past its end, the segment returned ends with it.
TextSegment pinyinSegment(const QString &text, const TextSegment &source);

// What the user is told of a reading index that did not load (missing, unreadable, damaged,
// of another version): why, and that the voice reads hanzi its own way meanwhile. Nothing
// for an index that loaded.
std::optional<SpeechError> readingIndexProblem(const mandarin::PinyinIndex &index);

} // namespace speech
