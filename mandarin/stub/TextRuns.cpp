/*
 * A simpler splitRuns() that works in two passes: the first groups neighbouring code points by
 * kindOf(), the second fills in readings from the finished ranges. Digits are said one by one, so
 * 26 gives "er4 liu4", and Latin text is copied unchanged.
 */
#include "TextRuns.h"

#include "Hanzi.h"

namespace mandarin {

namespace {

RunKind kindOf(char32_t c)
{
    if (isHanCodePoint(c))
        return RunKind::Han;
    if (c >= '0' && c <= '9')
        return RunKind::Reading;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return RunKind::Latin;
    if (QChar::isSpace(c))
        return RunKind::Space;
    return RunKind::Punctuation;
}

} // namespace

QList<Run> splitRuns(QStringView text)
{
    static const char *const digits[] = {"ling2", "yi1",  "er4", "san1", "si4",
                                         "wu3",   "liu4", "qi1", "ba1",  "jiu3"};
    QList<Run> runs;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const RunKind kind = kindOf(codePointAt(text, i, &units));
        // Punctuation opens a new run each time, so "?!" gives two runs, while two spaces share
        // one.
        if (runs.isEmpty() || runs.last().kind != kind || kind == RunKind::Punctuation)
            runs.append(Run {i, i, kind, {}});
        i += units;
        runs.last().end = i;
    }
    for (Run &run : runs) {
        if (run.kind == RunKind::Reading) {
            QStringList syllables;
            // Stepping by UTF-16 unit works because kindOf() gives Reading to ASCII digits only.
            for (qsizetype i = run.start; i < run.end; ++i)
                syllables.append(QLatin1String(digits[text[i].unicode() - '0']));
            run.reading = syllables.join(u' ');
        } else if (run.kind == RunKind::Latin) {
            run.reading = text.sliced(run.start, run.end - run.start).toString();
        }
    }
    return runs;
}

} // namespace mandarin
