/*
 * Compiles one pattern with PCRE2 and collects its matches in a range of UTF-16 text, each search
 * held to fixed limits. Compiling also records what PCRE2 knows about the first unit of a match,
 * which the start test compares with a summary of the text, so a caller can leave out a search
 * that would find nothing. Copies of a rule share the compiled code, which is only read once made.
 * What a search writes to is kept one per thread, so several threads can search with one rule
 * without a lock.
 */
#include "RegexRule.h"

// Must come before pcre2.h: it makes the plain pcre2_ names mean the 16-bit functions, which take
// QString's units as they are.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

namespace mandarin {

namespace {

// Limits on one search: far above what a rule over kMaxMatchLength units needs, far below
// what takes a listener's notice (a few milliseconds at worst).
constexpr uint32_t kMatchLimit = 200'000;
// The depth and heap limits bind the interpreter; JIT code is held by the match limit and by the
// size of its own stack.
constexpr uint32_t kDepthLimit = 2'000;
constexpr uint32_t kHeapLimitKiB = 4'096;

struct MatchContext
{
    pcre2_match_context *context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack *stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
    // Ten pairs, the whole match and groups 1 to 9, as many as Match::groups holds. A pattern with
    // more groups still matches, and pcre2_match then returns 0.
    pcre2_match_data *data = pcre2_match_data_create(10, nullptr);
    MatchContext()
    {
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
        // With a null callback PCRE2 takes the last argument as the stack itself. Two threads may
        // not run on one JIT stack at once, hence one context per thread.
        pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~MatchContext()
    {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
    }
    MatchContext(const MatchContext &) = delete;
    MatchContext &operator=(const MatchContext &) = delete;
};

MatchContext &matchContext()
{
    thread_local MatchContext context;
    return context;
}

PCRE2_SPTR16 units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

} // namespace

// Owns the compiled pattern, freed when the last copy of the rule goes.
struct RegexRule::Code
{
    pcre2_code *code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

std::optional<RegexRule> RegexRule::compile(QStringView pattern, QString *error)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    // USE_OFFSET_LIMIT is what allows findAll to set an offset limit; without it pcre2_match
    // returns an error. MATCH_INVALID_UTF keeps a lone surrogate in the text from failing the
    // whole search.
    pcre2_code *compiled = pcre2_compile(units(pattern), PCRE2_SIZE(pattern.size()),
                                         PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF
                                             | PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT,
                                         &code, &offset, nullptr);
    if (!compiled) {
        if (error) {
            PCRE2_UCHAR16 message[256];
            const int n = pcre2_get_error_message(code, message, 256);
            *error = QStringLiteral("%1 (%2)")
                         .arg(QString::fromUtf16(reinterpret_cast<const char16_t *>(message),
                                                 std::max(0, n)))
                         .arg(qsizetype(offset) + 1);
        }
        return std::nullopt;
    }
    // Without JIT (an unusual build of PCRE2) the interpreter runs under the same limits.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    RegexRule rule;
    auto owned = std::make_shared<Code>();
    owned->code = compiled;
    uint32_t captures = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &captures);
    rule.m_captures = int(captures);
    uint32_t firstType = 0;
    uint32_t first = 0;
    // Both cases are kept because PCRE2 does not say here whether the unit is caseless: for a
    // pattern starting with p, p and P are stored. A pattern that can only start at a line start
    // has type 2 and gets neither unit nor set, so it is searched in each stretch.
    if (pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTCODETYPE, &firstType) == 0 && firstType == 1
        && pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTCODEUNIT, &first) == 0 && first > 0
        && first < 0x10000) {
        const QChar unit {char16_t(first)};
        rule.m_first[0] = unit.toLower().unicode();
        rule.m_first[1] = unit.toUpper().unicode();
    } else if (firstType == 0) {
        const uint8_t *bitmap = nullptr;
        if (pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
            std::bitset<256> set;
            // Unit u is bit u % 8 of byte u / 8: for 'A' (65), bit 1 of byte 8.
            for (int u = 0; u < 256; ++u)
                set[size_t(u)] = (bitmap[u / 8] >> (u % 8)) & 1;
            rule.m_startSet = set;
        }
    }
    rule.m_code = std::move(owned);
    return rule;
}

void RegexRule::Units::add(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x4E2D sets bit 0xE2D, as does any unit with the same low 12 bits. A set bit may thus be
        // a false alarm, but a clear one proves the unit absent.
        hashed.set(u & (hashed.size() - 1));
        low.set(std::min<char16_t>(u, 255));
    }
}

// False means no match can start in the stretch; true only that one might, as for a rule with
// neither a first unit nor a set.
bool RegexRule::mayStartIn(const Units &units) const
{
    if (m_first[0])
        return units.hashed.test(m_first[0] & (units.hashed.size() - 1))
            || units.hashed.test(m_first[1] & (units.hashed.size() - 1));
    return !m_startSet || (*m_startSet & units.low).any();
}

RegexRule::Outcome RegexRule::findAll(QStringView text, qsizetype from, qsizetype to,
                                      std::vector<Match> &out) const
{
    if (!m_code || from >= to)
        return Outcome::Done;
    MatchContext &m = matchContext();
    const qsizetype limit = std::min(text.size(), to + kMaxMatchLength);
    const QStringView subject = text.first(limit);
    qsizetype at = from;
    while (at < to) {
        // No match may start at or past `to`: PCRE2 stops trying there itself.
        pcre2_set_offset_limit(m.context, PCRE2_SIZE(to - 1));
        const int rc = pcre2_match(m_code->code, units(subject), PCRE2_SIZE(subject.size()),
                                   PCRE2_SIZE(at), PCRE2_NOTEMPTY, m.data, m.context);
        if (rc == PCRE2_ERROR_NOMATCH)
            return Outcome::Done;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT
            || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT)
            return Outcome::TooCostly;
        if (rc < 0)
            return Outcome::Failed;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m.data);
        const uint32_t pairs = pcre2_get_ovector_count(m.data);
        Match match;
        match.start = qsizetype(ovector[0]);
        match.end = qsizetype(ovector[1]);
        for (uint32_t g = 0; g < match.groups.size(); ++g) {
            // rc is one more than the highest group taken, or 0 when there were more than the
            // pairs can hold. For (a)|(b) on "b" it is 3: group 1 is unset, group 2 is [0, 1).
            const bool taken = g < pairs && g < uint32_t(rc == 0 ? pairs : uint32_t(rc))
                && ovector[2 * g] != PCRE2_UNSET;
            match.groups[g] = taken
                ? std::pair {qsizetype(ovector[2 * g]), qsizetype(ovector[2 * g + 1])}
                : std::pair {qsizetype(-1), qsizetype(-1)};
        }
        // A look-behind can end a match before where it started looking (\K): such a match
        // says nothing usable.
        if (match.start < at || match.end <= match.start) {
            ++at;
            continue;
        }
        // \K can also move the start forward, past `to`, though the attempt began before it.
        if (match.start >= to)
            return Outcome::Done;
        out.push_back(match);
        // After a match [5, 8) the next search starts at 8, so none overlap.
        at = match.end;
    }
    return Outcome::Done;
}

} // namespace mandarin
