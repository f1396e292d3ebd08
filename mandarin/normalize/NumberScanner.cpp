/*
 * Turns a number in the text, with its sign, currency, unit or separators, into the syllables to
 * be said and the position after it. startsAt tells whether a number begins at a position, and
 * scan relies on that having held. scan tries the narrow forms first (date, time, dotted,
 * hyphenated code), then range, ratio and fraction, and ends with a single number. Each form that
 * can fail writes to the result after its last check, so a refusal leaves the result untouched for
 * the next one. Digits travel as ASCII strings, which keeps leading zeros and numbers of any
 * length.
 */
#include "NumberScanner.h"

#include "CharClass.h"
#include "MeasureWords.h"
#include "NumberContext.h"
#include "NumberSpeller.h"

#include <string>

namespace mandarin {

namespace {

using Speller = NumberSpeller;

// Bounds are checked here, so callers may probe one past a mark or past the end of the text.
bool digitAt(QStringView t, qsizetype i)
{
    return i >= 0 && i < t.size() && CharClass::isDigit(t[i].unicode());
}

bool isMinus(char16_t c)
{
    // Folding covers the full-width hyphen; U+2212 is the mathematical minus sign, which folding
    // leaves alone.
    return CharClass::foldWidth(c) == u'-' || c == 0x2212;
}

bool isRangeMark(char16_t c)
{
    const char16_t f = CharClass::foldWidth(c);
    // The full-width ～ arrives here folded to ~; the wave dash and the en and em dashes lie
    // outside the folded range and are compared as they are.
    return f == u'-' || f == u'~' || c == 0x301C || c == 0x2013 || c == 0x2014;
}

// The run of digits at i, as ASCII; i moves past it.
std::string readDigits(QStringView t, qsizetype &i)
{
    // Comes back empty, with i unmoved, where no digit stands at i. Full-width digits come out as
    // ASCII, so later tests such as g[0] == '0' hold for both forms.
    std::string digits;
    while (i < t.size()) {
        const int d = CharClass::digitValue(t[i].unicode());
        if (d < 0)
            break;
        digits += char('0' + d);
        ++i;
    }
    return digits;
}

// Exactly `count` digits at i, with no digit after them.
bool digitsExactly(QStringView t, qsizetype i, int count)
{
    for (int k = 0; k < count; ++k) {
        if (!digitAt(t, i + k))
            return false;
    }
    // The end of the text counts as no digit, so a number may close the text.
    return !digitAt(t, i + count);
}

int valueOf(const std::string &digits)
{
    // Reads at most the first six digits, so a long run cannot overflow int; an empty string gives
    // 0. Callers that need the exact value check the length as well.
    int v = 0;
    for (const char c : digits.substr(0, 6))
        v = v * 10 + (c - '0');
    return v;
}

// A number as written, not yet given a meaning. plain() holds for a bare run of digits, the one
// form that may be a code, a year or part of a fraction.
struct Numeral
{
    qsizetype end = 0;
    std::string integer;
    std::string fraction;
    bool grouped = false;
    bool plain() const { return !grouped && fraction.empty(); }
};

// Digits with thousands separators in groups of three (1,234,567) and a decimal part.
Numeral readNumeral(QStringView t, qsizetype i)
{
    Numeral n;
    n.integer = readDigits(t, i);
    if (n.integer.size() <= 3) {
        // A separator counts if exactly three digits follow: 1,234,567 is joined to 1234567, while
        // 1,2345 stops after the 1. A first group longer than three digits, as in 1234,567, never
        // gets here.
        while (i < t.size() && t[i] == u',' && digitsExactly(t, i + 1, 3)) {
            ++i;
            n.integer += readDigits(t, i);
            n.grouped = true;
        }
    }
    // The point needs a digit after it, so the full stop in "3." is left to the sentence.
    if (CharClass::foldedAt(t, i) == u'.' && digitAt(t, i + 1)) {
        ++i;
        n.fraction = readDigits(t, i);
    }
    n.end = i;
    return n;
}

// The first three named forms are said before the number (百分之五); After stands for a unit or
// currency said behind it.
enum class Suffix { None, Percent, Permille, Permyriad, After };

// A signed number with its suffix, as readQuantity finds it. This is not Speller::Quantity, which
// carries the influence of the following word: whether 2 becomes 两, and the tone that 一 adapts to.
struct Quantity
{
    bool negative = false;
    Numeral number;
    Suffix suffix = Suffix::None;
    const char *after = nullptr; // said after the number: a unit or a currency
    bool afterCounts = false; // 两 before that unit
    int afterTone = 0;
    qsizetype end = 0;
};

// counts and tone describe the reading, not the symbol: tone is that of its first syllable, as 1
// for gong1 li3, or 0 where 一 is to keep its own.
struct Unit
{
    const char16_t *symbol;
    const char *reading;
    bool counts;
    int tone;
};

// Unit symbols after a number. Letters are taken only where no other letter follows
// (5km, not 5kmh), and not alone (5G is a network, 5m could be minutes).
const Unit units[] = {
    {u"℃", "she4 shi4 du4", false, 0},
    {u"°C", "she4 shi4 du4", false, 0},
    {u"℉", "hua2 shi4 du4", false, 0},
    {u"°F", "hua2 shi4 du4", false, 0},
    {u"°", "du4", false, 0},
    // A unit per unit, and the squares and cubes, before the units they start with.
    {u"km/h", "qian1 mi3 mei3 xiao3 shi2", true, 1},
    {u"m/s", "mi3 mei3 miao3", true, 3},
    {u"km²", "ping2 fang1 gong1 li3", true, 2},
    {u"cm²", "ping2 fang1 li2 mi3", true, 2},
    {u"cm³", "li4 fang1 li2 mi3", true, 4},
    {u"m²", "ping2 fang1 mi3", true, 2},
    {u"m³", "li4 fang1 mi3", true, 4},
    {u"km", "gong1 li3", true, 1},
    {u"cm", "li2 mi3", true, 2},
    {u"mm", "hao2 mi3", true, 2},
    {u"kg", "qian1 ke4", true, 1},
    {u"mg", "hao2 ke4", true, 2},
    {u"ml", "hao2 sheng1", true, 2},
    {u"mL", "hao2 sheng1", true, 2},
};

// Each symbol is a single UTF-16 unit, which currencyAt relies on when it compares symbol[0]
// alone. ￥ has its own entry because foldWidth does not reach it.
const Unit currencies[] = {
    {u"¥", "yuan2", true, 2},     {u"￥", "yuan2", true, 2},      {u"$", "mei3 yuan2", true, 3},
    {u"€", "ou1 yuan2", true, 1}, {u"£", "ying1 bang4", true, 1},
};

const Unit *unitAt(QStringView t, qsizetype i)
{
    const QStringView rest = t.mid(i);
    for (const Unit &u : units) {
        const QStringView symbol(u.symbol);
        // The first match wins, so a longer symbol must precede its own beginning in the table. A
        // letter behind the symbol refuses that entry but not the search: 5km/hour fails km/h
        // because of the o, then matches km, which a slash follows. The comparison is
        // case-sensitive.
        if (rest.startsWith(symbol)
            && !CharClass::isLatinLetter(CharClass::foldedAt(t, i + symbol.size())))
            return &u;
    }
    return nullptr;
}

const Unit *currencyAt(QStringView t, qsizetype i)
{
    if (i >= t.size())
        return nullptr;
    for (const Unit &u : currencies) {
        if (t[i] == QChar(u.symbol[0]))
            return &u;
    }
    return nullptr;
}

// [minus] numeral [% ‰ ‱ or unit]
Quantity readQuantity(QStringView t, qsizetype i)
{
    Quantity q;
    if (i < t.size() && isMinus(t[i].unicode())) {
        // The sign is taken without a look at what follows it; callers make sure a digit comes
        // next.
        q.negative = true;
        ++i;
    }
    q.number = readNumeral(t, i);
    i = q.number.end;
    // The folded character lets ％ count as a percent sign; ‰ and ‱ pass through folding unchanged.
    const char16_t c = CharClass::foldedAt(t, i);
    if (c == u'%') {
        q.suffix = Suffix::Percent;
        ++i;
    } else if (c == 0x2030) {
        q.suffix = Suffix::Permille;
        ++i;
    } else if (c == 0x2031) {
        q.suffix = Suffix::Permyriad;
        ++i;
    } else if (const Unit *u = unitAt(t, i)) {
        q.suffix = Suffix::After;
        q.after = u->reading;
        q.afterCounts = u->counts;
        q.afterTone = u->tone;
        i += QStringView(u->symbol).size();
    }
    q.end = i;
    return q;
}

// How the hanzi after a number and the 第 before it shape a quantity.
Speller::Quantity quantityContext(QStringView t, qsizetype start, qsizetype end)
{
    // 第2个 keeps 二, so an ordinal returns an empty context before the measure word is looked up.
    if (NumberContext::isOrdinal(t, start))
        return {};
    // With no measure word at end, or at the end of the text, the match is empty and the context
    // has no effect: 2个 gives {true, 4}, a lone 2 gives {false, 0}.
    const MeasureWords::Match m = MeasureWords::at(t, end);
    return {m.counts, m.tone};
}

void sayQuantity(SyllableWriter &out, const Quantity &q, Speller::Quantity context)
{
    // The order of the calls is the spoken order: sign, then 百分之 or its kin, then the number, then
    // the unit. So -5% comes out as fu4 bai3 fen1 zhi1 and the five.
    if (q.negative)
        out.add("fu4");
    switch (q.suffix) {
    case Suffix::Percent:
        out.add("bai3 fen1 zhi1");
        break;
    case Suffix::Permille:
        out.add("qian1 fen1 zhi1");
        break;
    case Suffix::Permyriad:
        out.add("wan4 fen1 zhi1");
        break;
    case Suffix::After:
        // The unit stands between the number and the hanzi after it, so its own values replace the
        // caller's context.
        context = {q.afterCounts, q.afterTone};
        break;
    case Suffix::None:
        break;
    }
    // Runs after the switch so that a minus sign also clears what a unit has just set: 2km is said
    // with 两, -2km with 二.
    if (q.suffix == Suffix::Percent || q.suffix == Suffix::Permille || q.suffix == Suffix::Permyriad
        || q.negative)
        context = {};
    Speller::decimal(out, q.number.integer, q.number.fraction, context);
    if (q.after)
        out.add(q.after);
}

// 2024-10-01, 2024/10/1, 2024.10.01: a four-digit year, a month and a day with one separator.
bool readDate(QStringView t, qsizetype start, NumberScanner::Result &r)
{
    if (!digitsExactly(t, start, 4))
        return false;
    // The separator is kept folded and must come back after the month, so 2024-10/01 is not a
    // date.
    const char16_t sep = CharClass::foldedAt(t, start + 4);
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return false;
    qsizetype i = start + 5;
    const std::string month = readDigits(t, i);
    if (month.empty() || month.size() > 2 || CharClass::foldedAt(t, i) != sep)
        return false;
    ++i;
    const std::string day = readDigits(t, i);
    const int m = valueOf(month), d = valueOf(day);
    // The ranges keep other hyphenated numbers out: 2024-13-05 fails on the month and goes on to
    // readHyphenatedCode, where its three groups make it a code.
    if (day.empty() || day.size() > 2 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    // The year is read again through a second index, because i already stands past the day and
    // becomes the end of the result.
    qsizetype y = start;
    SyllableWriter out(r.reading);
    Speller::digits(out, readDigits(t, y), Speller::One::Yi);
    out.add("nian2");
    Speller::cardinal(out, month);
    out.add("yue4");
    Speller::cardinal(out, day);
    out.add("ri4");
    r.end = i;
    return true;
}

bool isColon(char16_t c)
{
    return CharClass::foldWidth(c) == u':';
}

// 8:30, 08:05, 23:59:30: hours, then minutes and seconds of exactly two digits.
bool readTime(QStringView t, qsizetype start, NumberScanner::Result &r)
{
    qsizetype i = start;
    // Two digits must follow the colon, no more and no fewer. This leaves 3:2 and 1:100 to
    // readRatio, as the limit of 24 does with 25:30.
    const std::string hours = readDigits(t, i);
    if (hours.size() > 2 || valueOf(hours) > 24 || i >= t.size() || !isColon(t[i].unicode())
        || !digitsExactly(t, i + 1, 2))
        return false;
    ++i;
    const std::string minutes = readDigits(t, i);
    // 16:90 is refused here and later read as a ratio.
    if (valueOf(minutes) > 59)
        return false;
    std::string seconds;
    if (i < t.size() && isColon(t[i].unicode()) && digitsExactly(t, i + 1, 2)) {
        qsizetype s = i + 1;
        seconds = readDigits(t, s);
        // Seconds out of range do not spoil the time: in 8:30:75 they are dropped, i stays after
        // the 30, and the result ends there.
        if (valueOf(seconds) > 59)
            seconds.clear();
        else
            i = s;
    }
    SyllableWriter out(r.reading);
    Speller::cardinal(out, hours, {true, 0}); // 两点, and 一点 keeps its tone
    out.add("dian3");
    if (seconds.empty()) {
        Speller::clockPart(out, minutes);
    } else {
        // Once seconds follow, the minutes need a name of their own even at zero: 8:00:05 has
        // ling2 fen1 between the hour and the seconds.
        if (minutes == "00")
            out.add("ling2");
        else
            Speller::clockPart(out, minutes);
        out.add("fen1");
        Speller::clockPart(out, seconds);
        if (seconds != "00")
            out.add("miao3");
    }
    r.end = i;
    return true;
}

// 010-12345678, 400-820-8820: groups of digits joined by hyphens that make a phone number.
bool readHyphenatedCode(QStringView t, qsizetype start, const Numeral &first,
                        NumberScanner::Result &r)
{
    // Thousands separators or a decimal part rule out a code.
    if (!first.plain())
        return false;
    std::vector<std::string> groups {first.integer};
    qsizetype i = first.end;
    // Hyphens alone join groups; other range marks, as in 3～5, are left to readRange. A hyphen
    // without a digit after it ends the code before the hyphen.
    while (i + 1 < t.size() && CharClass::foldWidth(t[i].unicode()) == u'-' && digitAt(t, i + 1)) {
        qsizetype j = i + 1;
        groups.push_back(readDigits(t, j));
        i = j;
    }
    if (groups.size() < 2)
        return false;
    // Any one sign is enough: three groups, a group of two or more digits with a leading zero, or
    // a group of at least five digits. So 400-820-8820 and 010-12345678 pass, and 2020-2024 does
    // not.
    bool code = groups.size() >= 3;
    std::size_t total = 0;
    for (const std::string &g : groups) {
        code = code || (g.size() >= 2 && g[0] == '0') || g.size() >= 5;
        total += g.size();
    }
    // 8888-6666 shows none of those signs, but its eight digits pass as a code after a word such
    // as 电话.
    code = code || (total >= 7 && NumberContext::followsCodeWord(t, start));
    if (!code)
        return false;
    // The hyphens are not said.
    SyllableWriter out(r.reading);
    for (const std::string &g : groups)
        Speller::digits(out, g, Speller::One::Yao);
    r.end = i;
    return true;
}

// 1.2.3, 192.168.1.1: numbers joined by points, each said digit by digit.
void readDotted(QStringView t, qsizetype start, NumberScanner::Result &r)
{
    // scan comes here after seeing digits, a point, digits, and another point with a digit, so
    // there are at least three parts.
    std::vector<std::string> parts;
    qsizetype i = start;
    parts.push_back(readDigits(t, i));
    while (CharClass::foldedAt(t, i) == u'.' && digitAt(t, i + 1)) {
        ++i;
        parts.push_back(readDigits(t, i));
    }
    // Four or more parts, as in an IP address, have 1 said as yao1; 1.2.3, with three, keeps yi1.
    const Speller::One one = parts.size() >= 4 ? Speller::One::Yao : Speller::One::Yi;
    SyllableWriter out(r.reading);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out.add("dian3");
        Speller::digits(out, parts[k], one);
    }
    r.end = i;
}

bool isYearLike(const Quantity &q)
{
    // The length test also keeps valueOf exact, as it reads six digits at most. A leading zero
    // fails the lower bound below: 0571 is 571.
    if (q.negative || q.suffix != Suffix::None || !q.number.plain() || q.number.integer.size() != 4)
        return false;
    const int v = valueOf(q.number.integer);
    return v >= 1000 && v <= 2999;
}

// A range (3-5, 3～5, 3%-5%, 2020-2024年), where the mark has a number on either side.
bool readRange(QStringView t, qsizetype start, const Quantity &from, NumberScanner::Result &r)
{
    const qsizetype mark = from.end;
    if (mark >= t.size() || !isRangeMark(t[mark].unicode()))
        return false;
    const bool hyphen = CharClass::foldWidth(t[mark].unicode()) == u'-';
    // A second number may carry its own minus after a mark that is not a hyphen (3～-5); 3--5 is
    // not a range.
    const bool signedTo = !hyphen && mark + 1 < t.size() && isMinus(t[mark + 1].unicode());
    if (!digitAt(t, mark + 1 + (signedTo ? 1 : 0)))
        return false;
    // Starts right after the mark, so readQuantity takes the sign itself if there is one.
    Quantity to = readQuantity(t, mark + 1);
    Quantity first = from;
    // A unit is not copied to the first number: 3-5km names it once, at the end.
    if (first.suffix == Suffix::None && to.suffix != Suffix::None && to.suffix != Suffix::After)
        first.suffix = to.suffix; // 3-5% is 百分之三到百分之五
    SyllableWriter out(r.reading);
    // Two year-like numbers are years if 年 follows, or if no measure word does: 2020-2024年 is said
    // digit by digit, 1000-2000米 as quantities. The fixed length of 4 is right because
    // isYearLike(to) has already held.
    const bool years = isYearLike(first) && isYearLike(to)
        && (NumberContext::isYear(t, to.end, 4) || MeasureWords::at(t, to.end).length == 0);
    if (years) {
        Speller::digits(out, first.number.integer, Speller::One::Yi);
        out.add("dao4");
        Speller::digits(out, to.number.integer, Speller::One::Yi);
    } else {
        // The measure word after the second number serves both. In 2-3个 the context is {true, 4};
        // the first number gets {true, 0}, so it is 两, but no tone change applies to it because 到
        // and not 个 comes next.
        const Speller::Quantity context = quantityContext(t, start, to.end);
        sayQuantity(out, first, {context.counted, 0});
        out.add("dao4");
        sayQuantity(out, to, context);
    }
    r.end = to.end;
    return true;
}

// 3:2, 1:100: a ratio (what is not a time).
bool readRatio(QStringView t, const Quantity &first, NumberScanner::Result &r)
{
    const qsizetype colon = first.end;
    if (colon >= t.size() || !isColon(t[colon].unicode()) || !digitAt(t, colon + 1))
        return false;
    const Quantity second = readQuantity(t, colon + 1);
    SyllableWriter out(r.reading);
    // Empty contexts keep 2:1 as 二比一, whatever hanzi follow.
    sayQuantity(out, first, {});
    out.add("bi3");
    sayQuantity(out, second, {});
    r.end = second.end;
    return true;
}

// 3/4: a fraction, said denominator first (四分之三).
bool readFraction(QStringView t, const Quantity &first, NumberScanner::Result &r)
{
    const qsizetype slash = first.end;
    // A sign on the first number is allowed and said ahead of the denominator, but a unit or
    // percent sign is not. A date such as 2024/10/1 never arrives here, as scan tries readDate
    // first.
    if (CharClass::foldedAt(t, slash) != u'/' || !digitAt(t, slash + 1) || !first.number.plain()
        || first.suffix != Suffix::None)
        return false;
    const Numeral denominator = readNumeral(t, slash + 1);
    // 3/4.5 is refused, and the 3 is then read as a single number that ends at the slash.
    if (!denominator.plain())
        return false;
    SyllableWriter out(r.reading);
    if (first.negative)
        out.add("fu4");
    Speller::cardinal(out, denominator.integer);
    out.add("fen1 zhi1");
    Speller::cardinal(out, first.number.integer);
    r.end = denominator.end;
    return true;
}

// A number alone: its form, then the words around it, decide how it is said.
void readSingle(QStringView t, qsizetype start, const Quantity &q, NumberScanner::Result &r)
{
    // The last resort of scan: it accepts whatever readQuantity found.
    SyllableWriter out(r.reading);
    r.end = q.end;
    // A sign, suffix, separator or decimal part means a quantity, so these skip the tests for
    // codes and years.
    if (q.negative || q.suffix != Suffix::None || !q.number.plain()) {
        sayQuantity(out, q, quantityContext(t, start, q.end));
        return;
    }
    const std::string &digits = q.number.integer;
    const qsizetype length = qsizetype(digits.size());
    // Codes come first, with 1 as yao1: 302室 and 0571 end here. 2024年 and 80后 fail that test and
    // are said digit by digit with yi1. The rest, such as 2个, are cardinals shaped by the measure
    // word.
    if (NumberContext::isCode(t, start, q.end, digits)) {
        Speller::digits(out, digits, Speller::One::Yao);
    } else if (NumberContext::isYear(t, q.end, length)
               || NumberContext::isGeneration(t, q.end, length, digits.back() == '0')) {
        Speller::digits(out, digits, Speller::One::Yi);
    } else {
        Speller::cardinal(out, digits, quantityContext(t, start, q.end));
    }
}

} // namespace

bool NumberScanner::startsAt(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return false;
    const char16_t c = text[pos].unicode();
    if (CharClass::isDigit(c))
        return true;
    // A currency symbol or minus counts only directly before a digit, which gives scan and
    // readQuantity the digit they expect after it.
    if (!digitAt(text, pos + 1))
        return false;
    if (currencyAt(text, pos))
        return true;
    // A minus sign, not a hyphen inside a word or code (COVID-19, A-1).
    if (isMinus(c)) {
        // The start of the text acts as a space, so a leading -5 is negative; in 5-3 the digit
        // before the hyphen rules a minus out.
        const char16_t before = pos > 0 ? text[pos - 1].unicode() : u' ';
        return !CharClass::isLatinLetter(before) && !CharClass::isDigit(before);
    }
    return false;
}

NumberScanner::Result NumberScanner::scan(QStringView text, qsizetype start)
{
    Result r;
    // The symbol is written before the number but said after it, so it is stored as the suffix: ¥2
    // becomes a quantity with after yuan2, afterCounts true and afterTone 2, and is said with 两.
    if (const Unit *currency = currencyAt(text, start);
        currency && !CharClass::isDigit(text[start].unicode())) {
        Quantity q = readQuantity(text, start + 1);
        if (q.suffix == Suffix::None) {
            q.suffix = Suffix::After;
            q.after = currency->reading;
            q.afterCounts = currency->counts;
            q.afterTone = currency->tone;
        }
        SyllableWriter out(r.reading);
        sayQuantity(out, q, {});
        r.end = q.end;
        return r;
    }
    // Both must precede the general forms, which would take 2024.10.01 as dotted numbers and 8:30
    // as a ratio.
    if (CharClass::isDigit(text[start].unicode())
        && (readDate(text, start, r) || readTime(text, start, r)))
        return r;

    const Quantity first = readQuantity(text, start);
    const bool bare = !first.negative && first.suffix == Suffix::None;
    // readNumeral stops after the first decimal part: for 1.2.3 it holds 1 and 2, and another
    // point with a digit behind it shows that this is no decimal. readDotted then starts over from
    // start.
    if (bare && !first.number.grouped && !first.number.fraction.empty()
        && CharClass::foldedAt(text, first.end) == u'.' && digitAt(text, first.end + 1)) {
        readDotted(text, start, r);
        return r;
    }
    // Must come before readRange, which accepts any hyphen with a digit after it and would say
    // 010-12345678 as a range.
    if (bare && readHyphenatedCode(text, start, first.number, r))
        return r;
    // These three look for different marks after the first quantity, so their order among
    // themselves does not matter.
    if (readRange(text, start, first, r) || readRatio(text, first, r)
        || readFraction(text, first, r))
        return r;
    readSingle(text, start, first, r);
    return r;
}

} // namespace mandarin
