/*
 * Decides where a stretch of Latin text ends and what is to be said for it. scan takes text
 * opening with a web prefix as an address outright. Otherwise it measures a word, then widens it
 * to an e-mail address or domain if the next characters allow it and the whole passes isEmail or
 * isDomain. What remains goes to UserPinyin first and to LatinReading::word if that yields
 * nothing.
 */
#include "LatinScanner.h"

#include "CharClass.h"
#include "LatinReading.h"
#include "UserPinyin.h"

namespace mandarin {

namespace {

bool isAlnum(char16_t c)
{
    return CharClass::isLatinLetter(c) || CharClass::isDigit(c);
}

bool isApostrophe(char16_t c)
{
    return c == u'\'' || c == 0x2019;
}

// A word: letters and digits, with apostrophes and hyphens between them (don't, Wi-Fi,
// COVID-19, xi1'an1) and the colon of lu:4.
qsizetype wordEnd(QStringView t, qsizetype i)
{
    // Needs i to be at least 1, since t[i - 1] is read; scan passes start + 1 and takes the first
    // character unchecked.
    const qsizetype n = t.size();
    while (i < n) {
        const char16_t c = t[i].unicode();
        if (isAlnum(c)) {
            ++i;
            continue;
        }
        const char16_t next = i + 1 < n ? t[i + 1].unicode() : u'\0';
        const char16_t prev = t[i - 1].unicode();
        if ((isApostrophe(c) || c == u'-') && isAlnum(prev) && isAlnum(next)) {
            // The character after the mark is already known to be alphanumeric, so both are passed
            // at once. A closing quote has none after it and stays outside the word.
            i += 2;
            continue;
        }
        if (c == u':' && (prev == u'u' || prev == u'U') && next >= u'1' && next <= u'5') {
            i += 2;
            continue;
        }
        break;
    }
    return i;
}

bool startsWithAscii(QStringView t, qsizetype i, QLatin1StringView prefix)
{
    return t.mid(i, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Characters a URL or address is made of (RFC 3986), ASCII only.
bool isAddressChar(char16_t c)
{
    // Hanzi and full-width punctuation fail here, which ends an address written straight against
    // Chinese text.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QLatin1StringView("-._~:/?#[]@!$&*+;=%").contains(QChar(c));
}

qsizetype addressEnd(QStringView t, qsizetype i)
{
    while (i < t.size() && isAddressChar(t[i].unicode()))
        ++i;
    return i;
}

// An address does not end in the punctuation of the sentence around it.
qsizetype trimSentencePunctuation(QStringView t, qsizetype start, qsizetype end)
{
    while (end > start && QLatin1StringView(".,;:!?").contains(t[end - 1]))
        --end;
    return end;
}

const char *const topLevelDomains[] = {"com",  "net", "org", "cn", "edu", "gov", "io",
                                       "info", "biz", "me",  "tv", "cc",  "uk",  "us",
                                       "jp",   "de",  "fr",  "ru", "hk",  "tw",  "top"};

bool isTopLevelDomain(QStringView label)
{
    for (const char *tld : topLevelDomains) {
        if (label.compare(QLatin1StringView(tld), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// name@example.com: one @, a local part, and a domain with a point in it.
bool isEmail(QStringView a)
{
    const qsizetype at = a.indexOf(u'@');
    if (at <= 0 || a.indexOf(u'@', at + 1) >= 0)
        return false;
    const QStringView domain = a.mid(at + 1);
    const qsizetype dot = domain.lastIndexOf(u'.');
    // At least two characters must follow the last point: for b.cn dot is 1 and 3 < 4 holds, for
    // b.c 3 < 3 fails.
    return dot > 0 && dot + 2 < domain.size() && !domain.contains(u'/');
}

// example.com, news.sina.com.cn: labels of letters, digits and hyphens ending in a known
// top-level domain, perhaps with a path after.
bool isDomain(QStringView a)
{
    const qsizetype slash = a.indexOf(u'/');
    const QStringView host = slash >= 0 ? a.first(slash) : a;
    const qsizetype dot = host.lastIndexOf(u'.');
    if (dot <= 0 || host.contains(u'@'))
        return false;
    for (const QChar c : host) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            return false;
    }
    // The known ending is what tells example.com from Node.js, whose js is not in the table.
    return isTopLevelDomain(host.mid(dot + 1));
}

} // namespace

LatinScanner::Result LatinScanner::scan(QStringView text, qsizetype start)
{
    Result r;
    if (startsWithAscii(text, start, QLatin1StringView("http://"))
        || startsWithAscii(text, start, QLatin1StringView("https://"))
        || startsWithAscii(text, start, QLatin1StringView("ftp://"))
        || startsWithAscii(text, start, QLatin1StringView("www."))) {
        r.end = trimSentencePunctuation(text, start, addressEnd(text, start));
        r.reading = LatinReading::address(text.mid(start, r.end - start));
        return r;
    }

    r.end = wordEnd(text, start + 1);
    const char16_t next = CharClass::foldedAt(text, r.end);
    if ((next == u'@' || next == u'.' || next == u'_' || next == u'+')
        && isAlnum(CharClass::foldedAt(text, r.end + 1))) {
        const qsizetype end = trimSentencePunctuation(text, start, addressEnd(text, start));
        const QStringView address = text.mid(start, end - start);
        // addressEnd starts again from start and takes ASCII alone, so in café.com it stops at é,
        // inside the word; end > r.end rejects that and the word stands.
        if (end > r.end && (isEmail(address) || isDomain(address))) {
            r.end = end;
            r.reading = LatinReading::address(address);
            return r;
        }
    }

    const QStringView token = text.mid(start, r.end - start);
    // Tried before the ordinary reading, which would split xi1'an1 into letters and digits and say
    // them separately.
    if (std::optional<QString> pinyin = UserPinyin::read(token)) {
        r.kind = RunKind::Reading;
        r.reading = std::move(*pinyin);
        return r;
    }
    r.reading = LatinReading::word(token);
    return r;
}

} // namespace mandarin
