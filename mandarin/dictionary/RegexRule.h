#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <vector>

namespace mandarin {

// One regular expression of the listener's dictionary, compiled by PCRE2 with limits on the
// work a search may do: a rule that backtracks without end ((a+)+$ over a long line of a's)
// gives up after a bounded effort instead of stopping the reading. Patterns are Perl's, with
// Unicode classes (\d matches ３ too) and ^ and $ at line ends. Safe to search from several
// threads at once.
class RegexRule
{
public:
    // How far past the place searched a match may reach, in UTF-16 units: a search looks at
    // no more of the text than that, so its cost does not grow with the text.
    static constexpr qsizetype kMaxMatchLength = 1024;

    // What a search found; a capture not taken is {-1, -1}.
    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
        std::array<std::pair<qsizetype, qsizetype>, 10> groups {}; // [0] is the whole match
    };
    enum class Outcome {
        Done, // every match was found
        TooCostly, // the search gave up at its limit: the matches before it are kept
        Failed, // PCRE2 failed otherwise
    };

    // The rule for `pattern`, or nothing with `error` saying why it does not compile.
    static std::optional<RegexRule> compile(QStringView pattern, QString *error);

    // Appends the matches that start in [from, to) of `text`, none empty, none overlapping,
    // in order. Text before `from` is seen by look-behinds and anchors.
    Outcome findAll(QStringView text, qsizetype from, qsizetype to, std::vector<Match> &out) const;

    int captureCount() const { return m_captures; }

    // The UTF-16 units of a stretch of text, in brief: a rule whose every match starts with
    // one unit, or with one of a set below 256, need not search a stretch without it.
    struct Units
    {
        std::bitset<4096> hashed; // every unit, by its low 12 bits
        std::bitset<256> low; // the units below 256; [255] any unit from 255 on
        void add(QStringView text);
    };
    bool mayStartIn(const Units &units) const;

private:
    struct Code;
    std::shared_ptr<const Code> m_code;
    int m_captures = 0;
    // The unit every match starts with in either case, when the pattern has one; else the
    // set of units a match may start with, as PCRE2 works it out, when it has one.
    char16_t m_first[2] = {0, 0};
    std::optional<std::bitset<256>> m_startSet;
};

} // namespace mandarin
