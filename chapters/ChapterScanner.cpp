#include "ChapterScanner.h"

#include <algorithm>
#include <array>

namespace chapters {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00a0' || c == u'\ufeff';
}

QStringView trimmed(QStringView line)
{
    while (!line.isEmpty() && isSpace(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isSpace(line.back()))
        line.chop(1);
    return line;
}

bool isNumeral(QChar c)
{
    static constexpr std::u16string_view numerals =
        u"零〇一二三四五六七八九十百千万两壹贰叁肆伍陆柒捌玖拾佰仟兩貳參陸";
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'０' && u <= u'９')
        || numerals.find(u) != std::u16string_view::npos;
}

bool isChapterUnit(QChar c)
{
    static constexpr std::u16string_view units = u"章回节節卷部";
    return units.find(c.unicode()) != std::u16string_view::npos;
}

// What may stand between a heading's number and its title.
bool isSeparator(QChar c)
{
    static constexpr std::u16string_view separators = u":：、.．·・-—–_";
    return isSpace(c) || separators.find(c.unicode()) != std::u16string_view::npos;
}

// Punctuation that ends or splits a sentence, which a heading run straight
// on from its number does not hold.
bool isSentencePunctuation(QChar c)
{
    static constexpr std::u16string_view marks = u"。，；！？,;!?“”\"";
    return marks.find(c.unicode()) != std::u16string_view::npos;
}

// What follows the number and unit (or the keyword): nothing; a separator and
// a title that does not end a sentence; or, run straight on, a short title
// with no sentence punctuation at all ("第一章风起").
bool isTitleRest(QStringView rest, bool mayRunOn)
{
    if (rest.isEmpty())
        return true;
    if (isSeparator(rest.front())) {
        while (!rest.isEmpty() && isSeparator(rest.front()))
            rest = rest.mid(1);
        return rest.isEmpty() || (rest.back() != u'。' && rest.back() != u'，');
    }
    constexpr qsizetype kMaxRunOnTitle = 20;
    return mayRunOn && rest.size() <= kMaxRunOnTitle
        && std::none_of(rest.begin(), rest.end(), isSentencePunctuation);
}

bool isNumberedHeading(QStringView line)
{
    // 第 + numerals + unit.
    qsizetype i = 1;
    while (i < line.size() && isNumeral(line[i]))
        ++i;
    constexpr qsizetype kMaxDigits = 12;
    if (i == 1 || i - 1 > kMaxDigits || i >= line.size() || !isChapterUnit(line[i]))
        return false;
    return isTitleRest(line.mid(i + 1), true);
}

bool isKeywordHeading(QStringView line)
{
    static const std::array<QStringView, 14> keywords {
        u"序章", u"序言", u"序",   u"前言",     u"楔子",     u"引子",     u"后记",
        u"後記", u"尾声", u"尾聲", u"Prologue", u"Epilogue", u"PROLOGUE", u"EPILOGUE",
    };
    return std::any_of(keywords.begin(), keywords.end(), [line](QStringView word) {
        return line.startsWith(word) && isTitleRest(line.mid(word.size()), false);
    });
}

bool isRomanNumeral(QChar c)
{
    static constexpr std::u16string_view roman = u"IVXLCDMivxlcdm";
    return roman.find(c.unicode()) != std::u16string_view::npos;
}

bool isEnglishHeading(QStringView line)
{
    constexpr QStringView kChapter = u"chapter";
    if (!line.startsWith(kChapter, Qt::CaseInsensitive) || line.size() <= kChapter.size()
        || !isSpace(line[kChapter.size()]))
        return false;
    QStringView rest = trimmed(line.mid(kChapter.size()));
    const bool arabic = !rest.isEmpty() && rest.front().isDigit();
    qsizetype i = 0;
    while (i < rest.size() && (arabic ? rest[i].isDigit() : isRomanNumeral(rest[i])))
        ++i;
    return i > 0 && isTitleRest(rest.mid(i), false);
}

} // namespace

bool isHeading(QStringView line)
{
    line = trimmed(line);
    if (line.isEmpty() || line.size() > kMaxHeadingLength)
        return false;
    switch (line.front().unicode()) {
    case u'第':
        return isNumberedHeading(line);
    case u'C':
    case u'c':
        return isEnglishHeading(line);
    default:
        return isKeywordHeading(line);
    }
}

QList<Chapter> scan(QStringView text)
{
    QList<Chapter> found;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        // Most lines of a novel are long paragraphs: only a short one is looked at.
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        if (line.size() <= 2 * kMaxHeadingLength && isHeading(line))
            found.append({int(start), trimmed(line).toString()});
        start = end;
        if (start < text.size() && text[start] == u'\r')
            ++start;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return found;
}

} // namespace chapters
