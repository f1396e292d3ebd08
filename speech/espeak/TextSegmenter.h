#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace speech {

// A word of the spoken text, in UTF-16 code units from the start of the text given to Speak.
struct WordRange
{
    int position = 0;
    int length = 0;

    friend bool operator==(const WordRange &, const WordRange &) = default;
};

// A piece of the text small enough to synthesise in one go. The engine reads it as wide
// characters (one code point each) and reports word positions as 1-based code-point indexes
// into it; the offsets table turns those back into UTF-16 offsets of the whole text.
struct TextSegment
{
    int start = 0; // UTF-16 offset of the first unit in the whole text
    int end = 0; // one past the last unit
    std::wstring text; // code points, NUL-free
    std::vector<int> offsets; // offsets[i]: whole-text UTF-16 offset of code point i; [size] = end
    // ends[i]: where the word that code point i stands for ends, when the text handed to the
    // engine is not the source itself (pinyin for hanzi); empty when each code point is its own.
    std::vector<int> ends;
    // The stretches of text said in English, as 0-based code-point indexes [first, last), in
    // order; empty when the voice reads the whole segment its own way.
    struct Stretch
    {
        int first = 0;
        int last = 0;
        friend bool operator==(const Stretch &, const Stretch &) = default;
    };
    std::vector<Stretch> english;

    bool isEmpty() const { return text.empty(); }
    // The word the engine reported (1-based code-point position, length in code points),
    // or nothing when it points outside the segment or covers no character of the source.
    std::optional<WordRange> wordRange(int position, int length) const;
};

// Turns into spaces what no voice says and what would only make it stumble: emoji and
// pictographs with the joiners, variation selectors, skin tones, flags and keycap marks that build
// them up, and combining marks that belong to no letter. espeak-ng reads such runs as silence or
// switches to English to say their names; blanked, a line of them passes at once. Each code point
// stays in its place, so that the engine's word positions still map back to the text.
void blankUnspeakable(std::wstring &text);

// Cuts the text into segments: after sentence punctuation where there is some, else after a
// clause mark or a space, else at maxCodePoints, so that a text of any length without a single
// punctuation mark still streams in small pieces.
class TextSegmenter
{
public:
    static constexpr int kDefaultMaxCodePoints = 120;

    // The segment that starts at UTF-16 offset `from` (empty at or past the end).
    static TextSegment segmentAt(const QString &text, int from,
                                 int maxCodePoints = kDefaultMaxCodePoints);
};

} // namespace speech
