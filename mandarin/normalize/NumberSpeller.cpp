#include "NumberSpeller.h"

namespace mandarin {

namespace {

const char *const digitNames[10] = {"ling2", "yi1",  "er4", "san1", "si4",
                                    "wu3",   "liu4", "qi1", "ba1",  "jiu3"};
// 十 百 千 inside a group of four digits.
const char *const placeNames[4] = {nullptr, "shi2", "bai3", "qian1"};

std::string_view withoutLeadingZeros(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// 一 before a syllable of the given tone: yi2 before the fourth, yi4 before the others.
const char *yiBefore(int tone)
{
    if (tone == 4)
        return "yi2";
    if (tone >= 1 && tone <= 3)
        return "yi4";
    return "yi1";
}

} // namespace

const char *NumberSpeller::digitSyllable(int digit, One one)
{
    if (digit == 1 && one == One::Yao)
        return "yao1";
    return digitNames[digit];
}

void NumberSpeller::digits(SyllableWriter &out, std::string_view digits, One one)
{
    for (const char c : digits)
        out.add(digitSyllable(c - '0', one));
}

void NumberSpeller::cardinal(SyllableWriter &out, std::string_view digits)
{
    cardinal(out, digits, Quantity {});
}

void NumberSpeller::cardinal(SyllableWriter &out, std::string_view digits, Quantity quantity)
{
    const std::string_view number = withoutLeadingZeros(digits);
    if (number.empty()) {
        out.add("ling2");
        return;
    }
    if (number.size() > maxCardinalDigits) {
        NumberSpeller::digits(out, number, One::Yi);
        return;
    }
    if (number.size() == 1) {
        const int d = number[0] - '0';
        if (d == 2 && quantity.counted)
            out.add("liang3");
        else if (d == 1)
            out.add(yiBefore(quantity.nextTone));
        else
            out.add(digitNames[d]);
        return;
    }

    // Walk the digits from the highest power of ten down. Within each group of four the
    // places are 千 百 十 and the ones; each group ends with its unit: 万 for the second and
    // the fourth group, 亿 for the third (the fourth group's 亿 comes with the third's).
    bool started = false; // a digit other than 0 has been said
    bool zeroPending = false; // zeros since the last digit said: one 零 before the next
    bool groupHasDigit = false;
    bool highHasDigit = false; // the groups of 亿 and 万亿 together
    const std::size_t n = number.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t power = n - 1 - i;
        const std::size_t place = power % 4;
        const std::size_t group = power / 4;
        const int d = number[i] - '0';
        if (d == 0) {
            if (started)
                zeroPending = true;
        } else {
            if (zeroPending)
                out.add("ling2");
            zeroPending = false;
            if (d == 1) {
                if (place == 1 && !started)
                    ; // 十五, 十万: a leading 一 before 十 is not said
                else if (place == 2 || place == 3)
                    out.add("yi4"); // 一百, 一千
                else if (place == 0 && group > 0 && !groupHasDigit)
                    out.add("yi2"); // 一万, 一亿
                else
                    out.add("yi1");
            } else if (d == 2 && quantity.counted && !started
                       && (place == 3 || (place == 0 && group > 0))) {
                out.add("liang3"); // 两千, 两万, 两亿
            } else {
                out.add(digitNames[d]);
            }
            if (placeNames[place])
                out.add(placeNames[place]);
            started = true;
            groupHasDigit = true;
            if (group >= 2)
                highHasDigit = true;
        }
        if (place == 0 && group > 0) {
            if (group == 2) {
                if (highHasDigit)
                    out.add("yi4");
            } else if (groupHasDigit) {
                out.add("wan4");
            }
            groupHasDigit = false;
        }
    }
}

void NumberSpeller::decimal(SyllableWriter &out, std::string_view integer,
                            std::string_view fraction, Quantity quantity)
{
    if (fraction.empty()) {
        cardinal(out, integer, quantity);
        return;
    }
    // 二点五, not 两点五: the point makes it a measurement, not a count.
    cardinal(out, integer.empty() ? std::string_view("0") : integer);
    out.add("dian3");
    digits(out, fraction, One::Yi);
}

void NumberSpeller::clockPart(SyllableWriter &out, std::string_view twoDigits)
{
    if (twoDigits.size() == 2 && twoDigits[0] == '0') {
        if (twoDigits[1] != '0') {
            out.add("ling2");
            out.add(digitNames[twoDigits[1] - '0']);
        }
        return;
    }
    cardinal(out, twoDigits);
}

} // namespace mandarin
