#pragma once

#include "ReadingSkips.h"
#include "ReadingSpan.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <span>

namespace mandarin {

class Transcriber;

// One line of the listener's dictionary, as written:
//   银行<TAB>yin2 hang2      a reading: tone-numbered pinyin, one syllable a character
//   CPU<TAB>=中央处理器       a replacement, said instead of the text ("=" alone: nothing)
//   re:\[\d+\]<TAB>=         a regular expression, with a replacement ($1 its first group)
//                            or a reading
struct DictionaryEntry
{
    QString key; // the text, or for a rule its pattern without "re:"
    bool isRule = false;
    bool isReplacement = false; // else a reading
    QString value; // the syllables, one space between ("yin2 hang2"), or the replacement
    int line = 0; // 1-based in its file; 0 for an entry made elsewhere

    // The line as the file keeps it.
    QString toLine() const;
    friend bool operator==(const DictionaryEntry &, const DictionaryEntry &) = default;
};

// A line of the file that cannot be used, and why.
struct DictionaryProblem
{
    int line = 0;
    QString message; // without the line number
    // "第3行：…"
    QString toString() const;
    friend bool operator==(const DictionaryProblem &, const DictionaryProblem &) = default;
};

// The listener's readings and replacements, laid over the front end's: an entry beats the
// front end's reading, a longer match beats a shorter one, and of two matches as long a later
// line beats an earlier one (so a key written again takes its later reading). What it is
// told to skip (ReadingSkips) counts as lines before the first. Immutable once made, cheap to
// copy, and safe to use from several threads at once.
class UserDictionary
{
    Q_DECLARE_TR_FUNCTIONS(UserDictionary)

public:
    UserDictionary();

    // The dictionary that `text` (a whole file's lines) makes: every line that can be used,
    // and one problem for each that cannot.
    static UserDictionary parse(QStringView text, ReadingSkips skips = {});
    // One line: its entry, or nothing with `problem` saying why (nothing and no problem
    // for a blank line or a comment).
    static std::optional<DictionaryEntry> parseLine(QStringView line, int number,
                                                    DictionaryProblem *problem);

    const QList<DictionaryEntry> &entries() const;
    const QList<DictionaryProblem> &problems() const;
    ReadingSkips skips() const;
    // Nothing to lay over the front end: no entry, nothing skipped.
    bool isEmpty() const;

    // The spans of text[from, to) with the dictionary in force, at offsets into `text`.
    // A match that starts before `to` may run past it: `end` is then where it ends, and the
    // spans cover [from, end). Text before `from` is context for the rules only.
    struct Pass
    {
        ReadingSpans spans;
        qsizetype end = 0;
    };
    // Which of the front end's readings fill the text between the entries: as its dictionary
    // gives them (Transcriber::transcribe), or as the voice is to say them, the third tones
    // in a row changed (Transcriber::spoken). An entry's reading is said as written.
    enum class Tones { Dictionary, Spoken };
    Pass transcribe(const Transcriber &frontEnd, QStringView text, qsizetype from, qsizetype to,
                    Tones tones = Tones::Dictionary) const;
    ReadingSpans transcribe(const Transcriber &frontEnd, QStringView text,
                            Tones tones = Tones::Dictionary) const;

    // The lines of the rules that gave up on some text at their limit, each told once on the
    // terminal as it happens.
    QList<int> costlyRuleLines() const;

private:
    struct RuleMatch;
    std::span<const RuleMatch> ruleMatches(QStringView text, qsizetype from, qsizetype to) const;

    struct Data;
    std::shared_ptr<const Data> d;
};

} // namespace mandarin
