#include "VoiceParts.h"

#include <QChar>

#include <algorithm>

namespace speech {

namespace {

// A word, or the brackets around the phonemes of one: the punctuation a part takes with it
// stops there, and a part that ends in them ends in a word, with no pause of a clause.
bool isWordCharacter(wchar_t c)
{
    return c == L'[' || c == L']' || QChar::isLetterOrNumber(char32_t(c));
}

} // namespace

std::vector<SynthPart> voiceParts(const TextSegment &segment, const std::string &voice,
                                  const std::string &englishVoice)
{
    std::vector<SynthPart> parts;
    if (englishVoice.empty() || segment.english.empty() || englishVoice == voice)
        return parts;
    const int count = int(segment.text.size());
    // The parts follow one another without a gap: each starts where the one before ended.
    auto add = [&](int last, const std::string &by) {
        const int first = parts.empty() ? 0 : parts.back().last;
        if (last <= first)
            return;
        const bool sayable =
            std::any_of(segment.text.begin() + first, segment.text.begin() + last, isWordCharacter);
        // Spaces and punctuation alone are no call of their own: the part next to them says
        // them.
        if (!sayable && parts.empty())
            return;
        if (!parts.empty() && (!sayable || parts.back().voice == by))
            parts.back().last = last;
        else
            parts.push_back({first, last, by, false});
    };
    int at = 0;
    for (size_t i = 0; i < segment.english.size(); ++i) {
        const int first = std::clamp(segment.english[i].first, at, count);
        int last = std::clamp(segment.english[i].last, first, count);
        const int next = i + 1 < segment.english.size()
            ? std::clamp(segment.english[i + 1].first, last, count)
            : count;
        while (last < next && !isWordCharacter(segment.text[size_t(last)]))
            ++last;
        add(first, voice);
        add(last, englishVoice);
        at = last;
    }
    add(count, voice);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int end = parts[i].last;
        while (end > parts[i].first && segment.text[size_t(end - 1)] == L' ')
            --end;
        parts[i].pauseAfter =
            end > parts[i].first && !isWordCharacter(segment.text[size_t(end - 1)]);
    }
    if (parts.size() == 1 && parts.front().voice == voice)
        parts.clear();
    return parts;
}

} // namespace speech
