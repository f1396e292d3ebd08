#include "ReadingSkips.h"

namespace mandarin {

namespace {

struct Named
{
    ReadingSkip skip;
    const char *name;
    const char16_t *pattern;
};

// Innermost brackets first: a note inside a note leaves its outer part to the next match.
// A line end closes none of them, so an unclosed bracket skips nothing. Hanzi are word
// characters to \b, so an address is told from the Latin letters before it instead.
constexpr Named kSkips[] = {
    {ReadingSkip::Brackets, "brackets",
     u"（[^（）\\n]*）|\\([^()\\n]*\\)|【[^【】\\n]*】|\\[[^\\[\\]\\n]*\\]|〔[^〔〕\\n]*〕"},
    {ReadingSkip::Citations, "citations",
     u"\\[\\d{1,4}(?:[-–—,，、]\\d{1,4})*\\]|［\\d{1,4}］"
     u"|[\\x{2460}-\\x{249B}\\x{24EA}-\\x{24FF}\\x{2776}-\\x{2793}]|[¹²³\\x{2070}-\\x{2079}]+"},
    {ReadingSkip::Urls, "urls",
     u"(?<![A-Za-z0-9])(?:https?|ftp)://[^\\s，。；！？、（）【】“”‘’<>\"]+"
     u"|(?<![A-Za-z0-9./])www\\.[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)+(?:/"
     u"[^\\s，。；！？、（）【】“”‘’<>\"]*)?"},
};

} // namespace

QStringList skipPatterns(ReadingSkips skips)
{
    QStringList patterns;
    for (const Named &n : kSkips) {
        if (skips.testFlag(n.skip))
            patterns.append(QString::fromUtf16(n.pattern));
    }
    return patterns;
}

QString skipsToString(ReadingSkips skips)
{
    QStringList names;
    for (const Named &n : kSkips) {
        if (skips.testFlag(n.skip))
            names.append(QLatin1StringView(n.name));
    }
    return names.join(u',');
}

ReadingSkips skipsFromString(const QString &text)
{
    ReadingSkips skips;
    for (const QString &name : text.split(u',', Qt::SkipEmptyParts)) {
        for (const Named &n : kSkips) {
            if (name.trimmed() == QLatin1StringView(n.name))
                skips |= n.skip;
        }
    }
    return skips;
}

} // namespace mandarin
