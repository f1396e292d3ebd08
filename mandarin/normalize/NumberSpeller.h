#pragma once

#include "SyllableWriter.h"

#include <string_view>

namespace mandarin {

// Says numbers in Mandarin as tone-numbered pinyin. Digits come as ASCII '0'..'9' only: the
// scanner has already folded full-width digits and dropped thousands separators.
class NumberSpeller
{
public:
    // How 1 is said when a number is read digit by digit: yi1 in years and versions, yao1 in
    // phone numbers, room numbers and other codes, as people say them.
    enum class One { Yi, Yao };

    struct Quantity
    {
        // The number counts things before a measure word: a bare 2 and a leading 2 before
        // 千, 万 and 亿 become 两.
        bool counted = false;
        // Tone (1..4) of the syllable after a bare 1, for the tone change of 一 before it;
        // 0 where nothing follows that it changes before (dates, ordinals, the end).
        int nextTone = 0;
    };

    // The longest integer said as a quantity (up to 万亿); longer ones are said digit by digit.
    static constexpr std::size_t maxCardinalDigits = 16;

    static void digits(SyllableWriter &out, std::string_view digits, One one);
    // An integer as a quantity (二十六, 一万零一), with the tone changes of 一 inside it.
    static void cardinal(SyllableWriter &out, std::string_view digits, Quantity quantity);
    static void cardinal(SyllableWriter &out, std::string_view digits);
    // An integer part and the digits after the point (二十六点八); no point without them.
    static void decimal(SyllableWriter &out, std::string_view integer, std::string_view fraction,
                        Quantity quantity);
    // Minutes or seconds of a time: "05" is 零五, "00" nothing, "30" 三十.
    static void clockPart(SyllableWriter &out, std::string_view twoDigits);

    static const char *digitSyllable(int digit, One one = One::Yi);
};

} // namespace mandarin
