/*
 * Reads the listener's dictionary and lays its entries over the front end's spans for a range of
 * text. Parsing sorts the usable lines into a trie of plain keys and a list of compiled rules,
 * with the chosen skips as rules ahead of them. Transcribing gathers the matches of both kinds as
 * candidates, keeps the best that do not overlap, and has the front end read the gaps between
 * them. Copies share one data block that stays unchanged after parsing, except for the record of
 * costly rules, which is atomic or locked. The window of rule matches and the working vectors
 * belong to each thread.
 */
#include "UserDictionary.h"

#include "Hanzi.h"
#include "KeyTrie.h"
#include "RegexRule.h"
#include "SpeakableText.h"
#include "Transcriber.h"
#include "UserPinyin.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace mandarin {

namespace {

constexpr QLatin1StringView kRulePrefix("re:");

// A character outside the BMP is two units but one syllable, so syllables are checked against code
// points.
qsizetype codePointCount(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++n) {
        int units = 1;
        codePointAt(s, i, &units);
        i += units;
    }
    return n;
}

// False for an empty string, which the loop alone would let through.
bool allHan(QStringView s)
{
    for (qsizetype i = 0; i < s.size();) {
        int units = 1;
        if (!isHanCodePoint(codePointAt(s, i, &units)))
            return false;
        i += units;
    }
    return !s.isEmpty();
}

bool isAsciiWordUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// "$1" in a rule's replacement is its first group, "$$" a dollar sign.
QString expand(QStringView replacement, QStringView text, const RegexRule::Match &m)
{
    if (!replacement.contains(u'$'))
        return replacement.toString();
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // Only one digit is read, so "$12" is group 1 and then "2"; "$0" is the whole match, and a
        // group not taken adds nothing. With (\d+):(\d+) on 8:30, "$1点$2" gives 8点30. A dollar
        // sign before anything else, or at the end, stays as it is.
        if (c == u'$' && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next == u'$') {
                out += u'$';
                ++i;
                continue;
            }
            if (next >= u'0' && next <= u'9') {
                const auto [start, end] = m.groups[size_t(next.unicode() - u'0')];
                if (start >= 0)
                    out += text.sliced(start, end - start);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString DictionaryEntry::toLine() const
{
    QString text = isRule ? kRulePrefix + key : key;
    text += u'\t';
    if (isReplacement)
        text += u'=';
    text += value;
    return text;
}

QString DictionaryProblem::toString() const
{
    // The message goes in last, so a "%1" quoted from the listener's line is not taken for a place
    // to fill.
    return QCoreApplication::translate("UserDictionary", "第%1行：%2").arg(line).arg(message);
}

struct UserDictionary::RuleMatch
{
    int rule = 0; // into Data::rules
    RegexRule::Match match;
};

struct UserDictionary::Data
{
    quint64 serial = 0; // told apart from every other dictionary made in this process
    QList<DictionaryEntry> entries;
    QList<DictionaryProblem> problems;
    ReadingSkips skips;
    KeyTrie trie; // value: index into entries
    struct Rule
    {
        RegexRule regex;
        int entry = -1; // into entries; -1 for a skip, which says nothing
        int priority = 0; // its line
    };
    std::vector<Rule> rules;
    // Mutable because a const search marks a rule here when it gives up. The flag lets one thread
    // alone report the rule; the mutex guards the list of lines.
    mutable std::unique_ptr<std::atomic<bool>[]> costly; // one per rule
    mutable std::mutex costlyMutex;
    mutable QList<int> costlyLines;
};

// Leaves `costly` null, which is never reached: with no rules, ruleMatches returns before it looks
// there.
UserDictionary::UserDictionary()
    : d(std::make_shared<Data>())
{ }

std::optional<DictionaryEntry> UserDictionary::parseLine(QStringView line, int number,
                                                         DictionaryProblem *problem)
{
    auto fail = [&](const QString &message) -> std::optional<DictionaryEntry> {
        if (problem)
            *problem = {number, message};
        return std::nullopt;
    };
    // Lines are split at \n, so a file with CRLF line ends leaves a \r on each.
    if (line.endsWith(u'\r'))
        line.chop(1);
    // A line handed over from the window (a selection of several lines) would be two in the
    // file.
    if (line.contains(u'\n') || line.contains(u'\r'))
        return fail(tr("词条和读音都只能写在一行里"));
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    // The first tab divides the line, so a pattern has to write a tab as \t.
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0)
        return fail(tr("词条和读音之间没有制表符"));
    DictionaryEntry entry;
    entry.line = number;
    QStringView key = line.first(tab);
    QStringView value = line.sliced(tab + 1);
    // The pattern is not trimmed: a space at either end of it is part of what it matches.
    if (key.startsWith(kRulePrefix)) {
        entry.isRule = true;
        key = key.sliced(kRulePrefix.size());
    } else {
        // Spaces around a word are the editor's, not the word's.
        key = key.trimmed();
    }
    if (key.isEmpty())
        return fail(entry.isRule ? tr("正则表达式是空的") : tr("词条是空的"));
    entry.key = key.toString();
    if (value.startsWith(u'=')) {
        entry.isReplacement = true;
        entry.value = value.sliced(1).trimmed().toString();
    } else {
        QStringList syllables;
        for (const QStringView token : value.trimmed().split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<QString> read = UserPinyin::read(token);
            if (!read)
                return fail(tr("“%1”不是带声调数字的拼音（例如 yin2 hang2）").arg(token));
            // Split again, so that a token read as several syllables counts as that many.
            syllables += read->split(u' ');
        }
        if (syllables.isEmpty())
            return fail(tr("没有读音：写拼音，或写“=”加上要说的话"));
        // 银行 needs exactly two syllables. A rule is exempt, as its matches may differ in length.
        if (!entry.isRule) {
            const qsizetype characters = codePointCount(key);
            if (characters != syllables.size())
                return fail(tr("“%1”有%2个字，读音却有%3个音节")
                                .arg(key)
                                .arg(characters)
                                .arg(syllables.size()));
        }
        entry.value = syllables.join(u' ');
    }
    // Compiled only to check it; the result is dropped. parse compiles the pattern again for use
    // and relies on this check having passed.
    if (entry.isRule) {
        QString error;
        if (!RegexRule::compile(entry.key, &error))
            return fail(tr("正则表达式无法使用：%1").arg(error));
    }
    return entry;
}

UserDictionary UserDictionary::parse(QStringView text, ReadingSkips skips)
{
    // The first dictionary parsed gets 1, so 0, a window's serial before its first search, matches
    // none of them.
    static std::atomic<quint64> made {0};
    auto data = std::make_shared<Data>();
    data->serial = ++made;
    data->skips = skips;
    int priority = 0;
    for (const QString &pattern : skipPatterns(skips)) {
        // Skips get -1, -2 and so on, below any line number, so a listener's line beats a skip of
        // the same length, and an earlier skip beats a later one.
        if (std::optional<RegexRule> rule = RegexRule::compile(pattern, nullptr))
            data->rules.push_back({std::move(*rule), -1, --priority});
    }
    int number = 0;
    for (const QStringView line : text.split(u'\n')) {
        ++number;
        DictionaryProblem problem;
        std::optional<DictionaryEntry> entry = parseLine(line, number, &problem);
        if (!entry) {
            // Numbers start at 1, so a line still 0 means parseLine reported nothing: the line was
            // blank or a comment.
            if (problem.line)
                data->problems.append(problem);
            continue;
        }
        // Taken before the append below, which puts the entry at this very index; the trie and the
        // rules refer to it by that number.
        const int index = int(data->entries.size());
        if (entry->isRule)
            data->rules.push_back({*RegexRule::compile(entry->key, nullptr), index, number});
        else
            data->trie.insert(entry->key, index);
        data->entries.append(std::move(*entry));
    }
    // Has to follow the loop, when the number of rules is final. The flags all start false.
    data->costly = std::make_unique<std::atomic<bool>[]>(data->rules.size());
    UserDictionary dictionary;
    dictionary.d = std::move(data);
    return dictionary;
}

const QList<DictionaryEntry> &UserDictionary::entries() const
{
    return d->entries;
}

const QList<DictionaryProblem> &UserDictionary::problems() const
{
    return d->problems;
}

ReadingSkips UserDictionary::skips() const
{
    return d->skips;
}

bool UserDictionary::isEmpty() const
{
    return d->trie.isEmpty() && d->rules.empty();
}

QList<int> UserDictionary::costlyRuleLines() const
{
    // Returns a copy made under the lock, as another thread may be adding a line at the same
    // moment.
    std::lock_guard lock(d->costlyMutex);
    return d->costlyLines;
}

namespace {

// A trie hit and a rule match take the same form, so that both compete in one sort.
struct Candidate
{
    qsizetype start;
    qsizetype end;
    int rule; // index into rules, or -1 for a plain entry
    int entry; // index into entries, -1 for a skip
    int priority;
    RegexRule::Match match;
};

ReadingSpans frontEndSpans(const Transcriber &frontEnd, QStringView text,
                           UserDictionary::Tones tones)
{
    return tones == UserDictionary::Tones::Spoken ? frontEnd.spoken(text)
                                                  : frontEnd.transcribe(text);
}

// Appends the front end's spans for text[from, to), at offsets into `text`.
void appendFrontEnd(const Transcriber &frontEnd, UserDictionary::Tones tones, QStringView text,
                    qsizetype from, qsizetype to, ReadingSpans &out)
{
    if (from >= to)
        return;
    ReadingSpans spans = frontEndSpans(frontEnd, text.sliced(from, to - from), tones);
    // The front end sees only the slice and counts from its start: for a slice at 10, a span [0,
    // 2) becomes [10, 12).
    for (ReadingSpan &span : spans) {
        span.start += from;
        span.end += from;
    }
    if (out.isEmpty())
        out = std::move(spans);
    else
        out.append(std::move(spans));
}

// What is said for a replacement: the front end's readings of it with its punctuation, as
// one word, so that the whole source it replaces is lit while it is said.
ReadingSpan replacementSpan(const Transcriber &frontEnd, UserDictionary::Tones tones,
                            const QString &replacement, qsizetype start, qsizetype end)
{
    ReadingSpan span {start, end, ReadingSpan::Kind::Reading, {}};
    // An empty replacement still gives a span over its source, with nothing to say.
    if (replacement.trimmed().isEmpty())
        return span;
    const ReadingSpans parts = frontEndSpans(frontEnd, replacement, tones);
    span.pinyin = SpeakableText(replacement, parts).text().simplified();
    // all_of is true of an empty list, so a replacement the front end finds no spans in has to be
    // ruled out first.
    const bool english = !parts.isEmpty()
        && std::all_of(parts.begin(), parts.end(),
                       [](const ReadingSpan &s) { return s.kind == ReadingSpan::Kind::Latin; });
    if (english)
        span.kind = ReadingSpan::Kind::Latin;
    return span;
}

} // namespace

// The rules are searched over a window of the text at a time and the matches kept, as the
// speech layer asks for one short segment after another: one search per rule for many
// segments, not one for each. The window is used again only while the text it was searched
// in (with what the rules may have looked at around it) is still the same.
std::span<const UserDictionary::RuleMatch>
UserDictionary::ruleMatches(QStringView text, qsizetype from, qsizetype to) const
{
    // In a long text, a request for [100, 160) searches up to 2148, and one for [160, 230) is then
    // answered from the same window.
    constexpr qsizetype kWindow = 2048;
    constexpr qsizetype kBehind = 256; // what a look-behind or an anchor sees before it
    struct Window
    {
        quint64 serial = 0;
        qsizetype size = -1;
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype seenFrom = 0;
        QString seen; // text[seenFrom, ...) as it was searched
        std::vector<RuleMatch> matches; // by start
    };
    thread_local Window w;
    const Data &data = *d;
    if (data.rules.empty())
        return {};
    // The size is compared before the text is sliced: in a shorter text the remembered stretch
    // could lie out of range. The serial comes first, so another dictionary's matches are never
    // used.
    const bool same = w.serial == data.serial && w.size == text.size() && from >= w.from
        && to <= w.to && QStringView(w.seen) == text.sliced(w.seenFrom, w.seen.size());
    if (!same) {
        w.serial = data.serial;
        w.size = text.size();
        w.from = from;
        // A request longer than the window stretches it, so the matches cover all that was asked
        // for.
        w.to = std::max(to, std::min(text.size(), from + kWindow));
        w.seenFrom = std::max<qsizetype>(0, from - kBehind);
        const qsizetype seenTo = std::min(text.size(), w.to + RegexRule::kMaxMatchLength);
        w.seen = text.sliced(w.seenFrom, seenTo - w.seenFrom).toString();
        w.matches.clear();
        RegexRule::Units units;
        // Only the units in the window count, as a match has to start there.
        units.add(text.sliced(w.from, w.to - w.from));
        thread_local std::vector<RegexRule::Match> found;
        for (size_t r = 0; r < data.rules.size(); ++r) {
            const Data::Rule &rule = data.rules[r];
            if (!rule.regex.mayStartIn(units))
                continue;
            found.clear();
            const RegexRule::Outcome outcome = rule.regex.findAll(text, w.from, w.to, found);
            // exchange returns the old value, so a rule is reported the first time it gives up,
            // whichever thread meets it, and not again.
            if (outcome != RegexRule::Outcome::Done && !data.costly[r].exchange(true)) {
                // A skip has a negative priority and no line of its own, so the message shows 0.
                const DictionaryProblem problem {std::max(rule.priority, 0),
                                                 tr("正则表达式太费时，已在一段文字上放弃")};
                qWarning("tingshu: %s", qPrintable(problem.toString()));
                std::lock_guard lock(data.costlyMutex);
                data.costlyLines.append(rule.priority);
            }
            // Also after a search that gave up: what it found before that still counts.
            for (const RegexRule::Match &m : found)
                w.matches.push_back({int(r), m});
        }
        // Put in order of start for the binary searches below; they were collected rule by rule.
        std::stable_sort(
            w.matches.begin(), w.matches.end(),
            [](const RuleMatch &a, const RuleMatch &b) { return a.match.start < b.match.start; });
    }
    const auto byStart = [](const RuleMatch &m, qsizetype at) {
        return m.match.start < at;
    };
    // Chosen by start alone: a match that began before `from` is left out even if it reaches into
    // the range, and one that starts before `to` is kept whole.
    const auto first = std::lower_bound(w.matches.begin(), w.matches.end(), from, byStart);
    const auto last = std::lower_bound(first, w.matches.end(), to, byStart);
    // Points into this thread's window, so it holds only until the next call here that searches
    // anew.
    return {first, last};
}

UserDictionary::Pass UserDictionary::transcribe(const Transcriber &frontEnd, QStringView text,
                                                qsizetype from, qsizetype to, Tones tones) const
{
    // `from` is settled first, since it is the lower bound for `to`: a range given backwards
    // becomes an empty one.
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    Pass pass;
    pass.end = to;
    if (isEmpty()) {
        appendFrontEnd(frontEnd, tones, text, from, to, pass.spans);
        return pass;
    }
    thread_local std::vector<Candidate> candidates;
    candidates.clear();
    const Data &data = *d;
    if (!data.trie.isEmpty()) {
        // A key that starts on the last unit before `to` may need its whole length beyond it.
        const qsizetype limit = std::min(text.size(), to + data.trie.maxKeyLength());
        for (qsizetype i = from; i < to; ++i) {
            // The second half of a surrogate pair is no place for a word to start.
            if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
                continue;
            const KeyTrie::Hit hit = data.trie.longestAt(text, i, limit);
            if (hit.value < 0)
                continue;
            const qsizetype end = i + hit.length;
            // CPU is not the start of CPUs, nor IT the start of ITEM.
            if ((isAsciiWordUnit(text[i]) && i > 0 && isAsciiWordUnit(text[i - 1]))
                || (isAsciiWordUnit(text[end - 1]) && end < text.size()
                    && isAsciiWordUnit(text[end])))
                continue;
            candidates.push_back(
                {i, end, -1, hit.value, data.entries[hit.value].line, RegexRule::Match {}});
        }
    }
    // The matches are copied into the candidates at once, so a later change of the window does not
    // touch them.
    for (const RuleMatch &m : ruleMatches(text, from, to)) {
        const Data::Rule &rule = data.rules[size_t(m.rule)];
        candidates.push_back(
            {m.match.start, m.match.end, m.rule, rule.entry, rule.priority, m.match});
    }
    if (candidates.empty()) {
        appendFrontEnd(frontEnd, tones, text, from, to, pass.spans);
        return pass;
    }
    // The longest first; of two as long the later line, then the earlier place.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        const qsizetype la = a.end - a.start;
        const qsizetype lb = b.end - b.start;
        if (la != lb)
            return la > lb;
        if (a.priority != b.priority)
            return a.priority > b.priority;
        return a.start < b.start;
    });
    // The flags cover [from, reach), one per unit, as a match may run past `to`. With `from` at
    // 10, a match [12, 15) takes flags 2 to 4.
    qsizetype reach = to;
    for (const Candidate &c : candidates)
        reach = std::max(reach, c.end);
    thread_local std::vector<char> taken;
    taken.assign(size_t(reach - from), 0);
    // Holds pointers into `candidates`, which must not be sorted or added to from here on.
    thread_local std::vector<const Candidate *> chosen;
    chosen.clear();
    // Each candidate in turn takes its units unless a better one has any of them. On 银行卡, the key
    // 银行卡 beats 银行 even from an earlier line, being 3 units to 2, and 银行 is then dropped.
    for (const Candidate &c : candidates) {
        const auto first = taken.begin() + (c.start - from);
        const auto last = taken.begin() + (c.end - from);
        if (std::find(first, last, 1) != last)
            continue;
        std::fill(first, last, 1);
        chosen.push_back(&c);
    }
    // Back from order of merit to order of place, which the filling of gaps relies on.
    std::sort(chosen.begin(), chosen.end(),
              [](const Candidate *a, const Candidate *b) { return a->start < b->start; });
    qsizetype cursor = from;
    for (const Candidate *c : chosen) {
        // With one match [3, 5) in ten units, the front end reads [0, 3) here and [5, 10) after
        // the loop. Two matches side by side leave an empty gap, which adds nothing.
        appendFrontEnd(frontEnd, tones, text, cursor, c->start, pass.spans);
        if (c->entry < 0) {
            // A skip keeps its place as a span with no reading, so the spans still cover the text
            // without a hole.
            pass.spans.append({c->start, c->end, ReadingSpan::Kind::Reading, {}});
        } else {
            const DictionaryEntry &e = data.entries[c->entry];
            if (e.isReplacement) {
                // Only a rule has groups to fill in; a plain entry's "$1" is passed on as written.
                const QString said = c->rule >= 0 ? expand(e.value, text, c->match) : e.value;
                pass.spans.append(replacementSpan(frontEnd, tones, said, c->start, c->end));
            } else {
                // Only a plain key of nothing but Hanzi is marked Han: parseLine has made sure it
                // has one syllable a character, which holds for no rule.
                const bool han = !e.isRule && allHan(e.key);
                pass.spans.append({c->start, c->end,
                                   han ? ReadingSpan::Kind::Han : ReadingSpan::Kind::Reading,
                                   e.value});
            }
        }
        cursor = c->end;
    }
    // With `to` at 20, a last match [18, 23) gives an end of 23 and nothing left to fill; one that
    // ends at 15 leaves [15, 20) to the front end.
    pass.end = std::max(to, cursor);
    appendFrontEnd(frontEnd, tones, text, cursor, pass.end, pass.spans);
    return pass;
}

ReadingSpans UserDictionary::transcribe(const Transcriber &frontEnd, QStringView text,
                                        Tones tones) const
{
    // Nothing can run past the end of the whole text, so the pass's end says nothing new and is
    // dropped.
    return transcribe(frontEnd, text, 0, text.size(), tones).spans;
}

} // namespace mandarin
