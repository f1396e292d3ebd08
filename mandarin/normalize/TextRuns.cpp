/*
 * Splits text in one left-to-right pass: at each position the first matching kind wins, in the
 * order hanzi, number, Latin, space, symbol, and what is left becomes punctuation. The scanners
 * return where their match ends and the loop resumes there, which keeps the runs contiguous.
 * RunList collects the runs and merges touching punctuation or space.
 */
#include "TextRuns.h"

#include "CharClass.h"
#include "LatinScanner.h"
#include "NumberScanner.h"
#include "SymbolReadings.h"

namespace mandarin {

namespace {

// UTF-16 units of the hanzi at i: 1 or 2 (outside the BMP), 0 for anything else.
qsizetype hanLength(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (CharClass::isHanBmp(c))
        return 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size()
        && QChar::isLowSurrogate(text[i + 1].unicode())
        && CharClass::isHanAstral(QChar::surrogateToUcs4(c, text[i + 1].unicode())))
        return 2;
    return 0;
}

// Units of the character at i that is none of the other kinds (a surrogate pair stays whole).
qsizetype otherLength(QStringView text, qsizetype i)
{
    if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size()
        && QChar::isLowSurrogate(text[i + 1].unicode()))
        return 2;
    // A lone surrogate counts as one unit, so the main loop still moves forward.
    return 1;
}

class RunList
{
public:
    explicit RunList(QList<Run> &runs)
        : m_runs(runs)
    { }

    // Adds [start, end); a run of Punctuation or Space joins the one before it of its kind.
    void add(qsizetype start, qsizetype end, RunKind kind, QString reading = {})
    {
        // Reading and Latin runs are not merged, as each carries its own reading.
        if ((kind == RunKind::Punctuation || kind == RunKind::Space) && !m_runs.isEmpty()
            && m_runs.back().kind == kind && m_runs.back().end == start) {
            m_runs.back().end = end;
            return;
        }
        m_runs.append(Run {start, end, kind, std::move(reading)});
    }

private:
    QList<Run> &m_runs;
};

} // namespace

QList<Run> splitRuns(QStringView text)
{
    QList<Run> runs;
    RunList list(runs);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (qsizetype h = hanLength(text, i)) {
            const qsizetype start = i;
            // h already holds the first hanzi's length, so step over it before measuring the next.
            do {
                i += h;
            } while (i < n && (h = hanLength(text, i)) > 0);
            list.add(start, i, RunKind::Han);
        } else if (NumberScanner::startsAt(text, i)) {
            NumberScanner::Result number = NumberScanner::scan(text, i);
            list.add(i, number.end, RunKind::Reading, std::move(number.reading));
            i = number.end;
        } else if (CharClass::isLatinLetter(c)) {
            LatinScanner::Result latin = LatinScanner::scan(text, i);
            list.add(i, latin.end, latin.kind, std::move(latin.reading));
            i = latin.end;
        } else if (CharClass::isSpace(c)) {
            list.add(i, i + 1, RunKind::Space);
            // An end equal to i means there is nothing to say here, as for a / with no hanzi after
            // it; the character then falls through to punctuation.
            ++i;
        } else if (SymbolReadings::Result symbol = SymbolReadings::at(text, i); symbol.end > i) {
            list.add(i, symbol.end, RunKind::Reading, std::move(symbol.reading));
            i = symbol.end;
        } else {
            const qsizetype length = otherLength(text, i);
            list.add(i, i + length, RunKind::Punctuation);
            i += length;
        }
    }
    return runs;
}

} // namespace mandarin
