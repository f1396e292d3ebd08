#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace mandarin {

// Symbols as a Chinese reader says them, where the voice would name them in English or Greek
// (or not at all): ± 正负, × 乘, ≥ 大于等于, ½ 二分之一, β 贝塔, ① 一, Ⅲ 三, and / as 每
// between a quantity and its unit (5元/斤). Numbers with their signs, units and ranges are
// the number scanner's; what is left to this table stands on its own. A Greek letter next
// to another is a Greek word, and stays Greek.
class SymbolReadings
{
public:
    enum class Where {
        Anywhere,
        BetweenOperands, // between numbers or letters (3>2, a+b), not as a bracket or a mark
        Isolated, // no letter of its own script beside it
    };
    struct Row
    {
        char16_t symbol; // full-width forms are looked up as their ASCII counterparts
        const char *reading; // tone-numbered syllables
        Where where;
    };

    // Every row of the table.
    static std::span<const Row> rows();

    struct Result
    {
        qsizetype end = 0; // past the symbol; the start when there is none to say
        QString reading;
    };
    // The symbol at `i` and what is said for it, when it is one to say there.
    static Result at(QStringView text, qsizetype i);
};

} // namespace mandarin
