/*
 * Turns numbered pinyin into espeak-ng phoneme strings, either for one syllable or for the
 * readings of a whole text. Tokens are parsed against a sorted table whose two halves leave a gap
 * for the tone digits. For a whole text, the tokens of the spoken spans first go into one flat
 * list, so a third tone can look past its own word to the next syllable. Clause ends and erhua are
 * settled on that list before anything is spelled, because the contours depend on both. The last
 * pass then writes the bracketed phonemes back over each span's pinyin.
 */
#include "EspeakPhonemes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace speech {

namespace {

// What espeak-ng 1.51's sit/cmn-Latn-pinyin voice says for each syllable in the first tone
// (`espeak-ng -v sit/cmn-Latn-pinyin -x -q ba1`), split where it puts the tone: the tone
// goes between the two halves. Sorted by syllable.
struct Phonemes
{
    // The contour digits go between before and after: ban with 55 gives p'a55n, and ba, whose
    // after is empty, gives p'A55. In this table after is empty, n or N, and rColoured relies on
    // that to recognise a nasal final. The views point at string literals, so they stay valid for
    // the life of the program.
    std::string_view syllable, before, after;
};
// The letter v stands for ü here, as in lv and nve, since parse accepts nothing outside a to z.
// There is no entry for a bare r, which parse looks up as er.
constexpr Phonemes kPhonemes[] = {
    {"a", "'A", ""},           {"ai", "'ai", ""},         {"an", "'a", "n"},
    {"ang", "'A", "N"},        {"ao", "'Au", ""},         {"ba", "p'A", ""},
    {"bai", "p'ai", ""},       {"ban", "p'a", "n"},       {"bang", "p'a", "N"},
    {"bao", "p'Au", ""},       {"bei", "p'ei", ""},       {"ben", "p'@", "n"},
    {"beng", "p'@", "N"},      {"bi", "p'i", ""},         {"bian", "p'iE", "n"},
    {"biao", "pj'Au", ""},     {"bie", "p'iE", ""},       {"bin", "p'i", "n"},
    {"bing", "p'i", "N"},      {"bo", "p'o", ""},         {"bu", "p'u", ""},
    {"ca", "tsh'A", ""},       {"cai", "tsh'ai", ""},     {"can", "tsh'a", "n"},
    {"cang", "tsh'a", "N"},    {"cao", "tsh'Au", ""},     {"ce", "tsh'o-", ""},
    {"cen", "tsh'@", "n"},     {"ceng", "tsh'@", "N"},    {"cha", "ts.h'A", ""},
    {"chai", "ts.h'ai", ""},   {"chan", "ts.h'a", "n"},   {"chang", "ts.h'A", "N"},
    {"chao", "ts.h'Au", ""},   {"che", "ts.h'o-", ""},    {"chen", "ts.h'@", "n"},
    {"cheng", "ts.h'@", "N"},  {"chi", "ts.h'i.", ""},    {"chong", "ts.h'ong", ""},
    {"chou", "ts.h'ou", ""},   {"chu", "ts.h'u", ""},     {"chua", "ts.hw'A", ""},
    {"chuai", "ts.h'uai", ""}, {"chuan", "ts.h'ua", "n"}, {"chuang", "ts.hw'A", "N"},
    {"chui", "ts.h'uei", ""},  {"chun", "ts.h'u@", "n"},  {"chuo", "ts.h'uo", ""},
    {"ci", "tsh'i[", ""},      {"cong", "tsh'ong", ""},   {"cou", "tsh'ou", ""},
    {"cu", "tsh'u", ""},       {"cuan", "tsh'ua", "n"},   {"cui", "tsh'uei", ""},
    {"cun", "tsh'u@", "n"},    {"cuo", "tsh'uo", ""},     {"da", "t'A", ""},
    {"dai", "t'ai", ""},       {"dan", "t'a", "n"},       {"dang", "t'a", "N"},
    {"dao", "t'Au", ""},       {"de", "t'@", ""},         {"dei", "t'ei", ""},
    {"den", "t'@", "n"},       {"deng", "t'@", "N"},      {"di", "t'i", ""},
    {"dia", "t'iA", ""},       {"dian", "t'iE", "n"},     {"diao", "tj'Au", ""},
    {"die", "t'iE", ""},       {"ding", "t'i", "N"},      {"diu", "t'iou", ""},
    {"dong", "t'ong", ""},     {"dou", "t'ou", ""},       {"du", "t'u", ""},
    {"duan", "t'ua", "n"},     {"dui", "t'uei", ""},      {"dun", "t'u@", "n"},
    {"duo", "t'uo", ""},       {"e", "'o-", ""},          {"ei", "'ei", ""},
    {"en", "'@", "n"},         {"eng", "'@", "N"},        {"er", "'@r", ""},
    {"fa", "f'A", ""},         {"fan", "f'a", "n"},       {"fang", "f'a", "N"},
    {"fei", "f'ei", ""},       {"fen", "f'@", "n"},       {"feng", "f'@", "N"},
    {"fo", "f'o", ""},         {"fou", "f'ou", ""},       {"fu", "f'u", ""},
    {"ga", "k'A", ""},         {"gai", "k'ai", ""},       {"gan", "k'a", "n"},
    {"gang", "k'a", "N"},      {"gao", "k'Au", ""},       {"ge", "k'o-", ""},
    {"gei", "k'ei", ""},       {"gen", "k'@", "n"},       {"geng", "k'@", "N"},
    {"gong", "k'ong", ""},     {"gou", "k'ou", ""},       {"gu", "k'u", ""},
    {"gua", "kw'A", ""},       {"guai", "k'uai", ""},     {"guan", "kw'a", "n"},
    {"guang", "kw'a", "N"},    {"gui", "k'uei", ""},      {"gun", "k'u@", "n"},
    {"guo", "k'uo", ""},       {"ha", "X'A", ""},         {"hai", "X'ai", ""},
    {"han", "X'a", "n"},       {"hang", "X'a", "N"},      {"hao", "X'Au", ""},
    {"he", "X'o-", ""},        {"hei", "X'ei", ""},       {"hen", "X'@", "n"},
    {"heng", "X'@", "N"},      {"hong", "X'ong", ""},     {"hou", "X'ou", ""},
    {"hu", "X'u", ""},         {"hua", "Xw'A", ""},       {"huai", "X'uai", ""},
    {"huan", "X'ua", "n"},     {"huang", "Xw'A", "N"},    {"hui", "X'uei", ""},
    {"hun", "Xw'u@", "n"},     {"huo", "X'uo", ""},       {"ji", "tS;'i", ""},
    {"jia", "tS;'iA", ""},     {"jian", "tS;'iE", "n"},   {"jiang", "tS;'iA", "N"},
    {"jiao", "tS;j'Au", ""},   {"jie", "tS;'iE", ""},     {"jin", "tS;'i", "n"},
    {"jing", "tS;'i", "N"},    {"jiong", "tS;'y", "N"},   {"jiu", "tS;'iou", ""},
    {"ju", "tS;'y", ""},       {"juan", "tS;'y&", "n"},   {"jue", "tS;'yE", ""},
    {"jun", "tS;'y@", "n"},    {"ka", "kh'A", ""},        {"kai", "kh'ai", ""},
    {"kan", "kh'a", "n"},      {"kang", "kh'A", "N"},     {"kao", "kh'Au", ""},
    {"ke", "kh'o-", ""},       {"kei", "kh'ei", ""},      {"ken", "kh'@", "n"},
    {"keng", "kh'@", "N"},     {"kong", "kh'ong", ""},    {"kou", "kh'ou", ""},
    {"ku", "kh'u", ""},        {"kua", "khw'A", ""},      {"kuai", "kh'uai", ""},
    {"kuan", "khw'a", "n"},    {"kuang", "khw'a", "N"},   {"kui", "kh'uei", ""},
    {"kun", "khw'u@", "n"},    {"kuo", "kh'uo", ""},      {"la", "l'A", ""},
    {"lai", "l'ai", ""},       {"lan", "l'a", "n"},       {"lang", "l'a", "N"},
    {"lao", "l'Au", ""},       {"le", "l'@", ""},         {"lei", "l'ei", ""},
    {"leng", "l'@", "N"},      {"li", "l'i", ""},         {"lia", "l'iA", ""},
    {"lian", "l'iE", "n"},     {"liang", "l'iA", "N"},    {"liao", "lj'Au", ""},
    {"lie", "l'iE", ""},       {"lin", "l'i", "n"},       {"ling", "l'i", "N"},
    {"liu", "l'iou", ""},      {"lo", "l'o", ""},         {"long", "l'ong", ""},
    {"lou", "l'ou", ""},       {"lu", "l'u", ""},         {"luan", "l'ua", "n"},
    {"lun", "l'u@", "n"},      {"luo", "l'uo", ""},       {"lv", "l'y", ""},
    {"lve", "l'yE", ""},       {"ma", "m'A", ""},         {"mai", "m'ai", ""},
    {"man", "m'a", "n"},       {"mang", "m'a", "N"},      {"mao", "m'Au", ""},
    {"me", "m'o-", ""},        {"mei", "m'ei", ""},       {"men", "m'@", "n"},
    {"meng", "m'@", "N"},      {"mi", "m'i", ""},         {"mian", "m'iE", "n"},
    {"miao", "mj'Au", ""},     {"mie", "m'iE", ""},       {"min", "m'i", "n"},
    {"ming", "m'i", "N"},      {"miu", "m'iou", ""},      {"mo", "m'o", ""},
    {"mou", "m'ou", ""},       {"mu", "m'u", ""},         {"na", "n'A", ""},
    {"nai", "n'ai", ""},       {"nan", "n'a", "n"},       {"nang", "n'a", "N"},
    {"nao", "n'Au", ""},       {"ne", "n'@", ""},         {"nei", "n'ei", ""},
    {"nen", "n'@", "n"},       {"neng", "n'@", "N"},      {"ng", "'N-", ""},
    {"ni", "n'i", ""},         {"nian", "n'iE", "n"},     {"niang", "n'iA", "N"},
    {"niao", "nj'Au", ""},     {"nie", "n'iE", ""},       {"nin", "n'i", "n"},
    {"ning", "n'i", "N"},      {"niu", "n'iou", ""},      {"nong", "n'ong", ""},
    {"nou", "n'ou", ""},       {"nu", "n'u", ""},         {"nuan", "n'ua", "n"},
    {"nuo", "n'uo", ""},       {"nv", "n'y", ""},         {"nve", "n'yE", ""},
    {"o", "'o", ""},           {"ou", "'ou", ""},         {"pa", "ph'A", ""},
    {"pai", "ph'ai", ""},      {"pan", "ph'a", "n"},      {"pang", "ph'a", "N"},
    {"pao", "ph'Au", ""},      {"pei", "ph'ei", ""},      {"pen", "ph'@", "n"},
    {"peng", "ph'@", "N"},     {"pi", "ph'i", ""},        {"pian", "ph'iE", "n"},
    {"piao", "phj'Au", ""},    {"pie", "ph'iE", ""},      {"pin", "ph'i", "n"},
    {"ping", "ph'i", "N"},     {"po", "ph'o", ""},        {"pou", "ph'ou", ""},
    {"pu", "ph'u", ""},        {"qi", "tS;h'i", ""},      {"qia", "tS;h'iA", ""},
    {"qian", "tS;h'iE", "n"},  {"qiang", "tS;h'iA", "N"}, {"qiao", "tS;hj'Au", ""},
    {"qie", "tS;h'iE", ""},    {"qin", "tS;h'i", "n"},    {"qing", "tS;h'i", "N"},
    {"qiong", "tS;h'u", "N"},  {"qiu", "tS;h'iou", ""},   {"qu", "tS;h'y", ""},
    {"quan", "tS;h'y&", "n"},  {"que", "tS;h'yE", ""},    {"qun", "tS;h'yi", "n"},
    {"ran", "z.'a", "n"},      {"rang", "z.'a", "N"},     {"rao", "z.'Au", ""},
    {"re", "z.'o-", ""},       {"ren", "z.'@", "n"},      {"reng", "z.'@", "N"},
    {"ri", "z.'i.", ""},       {"rong", "z.'ong", ""},    {"rou", "z.'ou", ""},
    {"ru", "z.'u", ""},        {"rua", "z.w'A", ""},      {"ruan", "z.'ua", "n"},
    {"rui", "z.'uei", ""},     {"run", "z.'u@", "n"},     {"ruo", "z.'uo", ""},
    {"sa", "s'A", ""},         {"sai", "s'ai", ""},       {"san", "s'a", "n"},
    {"sang", "s'a", "N"},      {"sao", "s'Au", ""},       {"se", "s'o-", ""},
    {"sen", "s'@", "n"},       {"seng", "s'@", "N"},      {"sha", "s.'A", ""},
    {"shai", "s.'ai", ""},     {"shan", "s.'a", "n"},     {"shang", "s.'a", "N"},
    {"shao", "s.'Au", ""},     {"she", "s.'o-", ""},      {"shei", "s.'ei", ""},
    {"shen", "s.'@", "n"},     {"sheng", "s.'@", "N"},    {"shi", "s.'i.", ""},
    {"shou", "s.'ou", ""},     {"shu", "s.'u", ""},       {"shua", "s.w'A", ""},
    {"shuai", "s.'uai", ""},   {"shuan", "s.'ua", "n"},   {"shuang", "s.w'A", "N"},
    {"shui", "s.w'ei", ""},    {"shun", "s.w'o-", "n"},   {"shuo", "s.w'o", ""},
    {"si", "s'i[", ""},        {"song", "s'ong", ""},     {"sou", "s'ou", ""},
    {"su", "s'u", ""},         {"suan", "s'ua", "n"},     {"sui", "s'uei", ""},
    {"sun", "s'u@", "n"},      {"suo", "s'uo", ""},       {"ta", "th'A", ""},
    {"tai", "th'ai", ""},      {"tan", "th'a", "n"},      {"tang", "th'a", "N"},
    {"tao", "th'Au", ""},      {"te", "th'@", ""},        {"tei", "th'ei", ""},
    {"teng", "th'@", "N"},     {"ti", "th'i", ""},        {"tian", "th'iE", "n"},
    {"tiao", "thj'Au", ""},    {"tie", "th'iE", ""},      {"ting", "th'i", "N"},
    {"tong", "th'ong", ""},    {"tou", "th'ou", ""},      {"tu", "th'u", ""},
    {"tuan", "th'ua", "n"},    {"tui", "th'uei", ""},     {"tun", "thw'u@", "n"},
    {"tuo", "th'uo", ""},      {"wa", "w'A", ""},         {"wai", "w'ai", ""},
    {"wan", "w'A", "n"},       {"wang", "w'A", "N"},      {"wei", "w'ei", ""},
    {"wen", "w'u@", "n"},      {"weng", "w'u@", "N"},     {"wo", "w'o", ""},
    {"wu", "w'u", ""},         {"xi", "S;'i", ""},        {"xia", "S;'iA", ""},
    {"xian", "S;'iE", "n"},    {"xiang", "S;'iA", "N"},   {"xiao", "S;j'Au", ""},
    {"xie", "S;'iE", ""},      {"xin", "S;'i", "n"},      {"xing", "S;'i", "N"},
    {"xiong", "S;'y", "N"},    {"xiu", "S;'iou", ""},     {"xu", "S;'y", ""},
    {"xuan", "S;'y&", "n"},    {"xue", "S;'yE", ""},      {"xun", "S;'y@", "n"},
    {"ya", "j'iA", ""},        {"yan", "j'iE", "n"},      {"yang", "j'iA", "N"},
    {"yao", "j'Au", ""},       {"ye", "j'iE", ""},        {"yi", "j'i", ""},
    {"yin", "j'i", "n"},       {"ying", "j'i", "N"},      {"yo", "j'io", ""},
    {"yong", "'yu", "N"},      {"you", "j'iou", ""},      {"yu", ";'y", ""},
    {"yuan", "'y&", "n"},      {"yue", "'yE", ""},        {"yun", ";'y@", "n"},
    {"za", "ts'A", ""},        {"zai", "ts'ai", ""},      {"zan", "ts'a", "n"},
    {"zang", "ts'a", "N"},     {"zao", "ts'Au", ""},      {"ze", "ts'o-", ""},
    {"zei", "ts'ei", ""},      {"zen", "ts'@", "n"},      {"zeng", "ts'@", "N"},
    {"zha", "ts.'A", ""},      {"zhai", "ts.'ai", ""},    {"zhan", "ts.'a", "n"},
    {"zhang", "ts.'a", "N"},   {"zhao", "ts.'Au", ""},    {"zhe", "ts.'o-", ""},
    {"zhei", "ts.'ei", ""},    {"zhen", "ts.'@", "n"},    {"zheng", "ts.'@", "N"},
    {"zhi", "ts.'i.", ""},     {"zhong", "ts.'ong", ""},  {"zhou", "ts.'ou", ""},
    {"zhu", "ts.'u", ""},      {"zhua", "ts.w'A", ""},    {"zhuai", "ts.'uai", ""},
    {"zhuan", "ts.'ua", "n"},  {"zhuang", "ts.w'A", "N"}, {"zhui", "ts.'uei", ""},
    {"zhun", "ts.'u@", "n"},   {"zhuo", "ts.'uo", ""},    {"zi", "ts'i[", ""},
    {"zong", "ts'ong", ""},    {"zou", "ts'ou", ""},      {"zu", "ts'u", ""},
    {"zuan", "ts'ua", "n"},    {"zui", "ts'uei", ""},     {"zun", "ts'u@", "n"},
    {"zuo", "ts'uo", ""},
};

// The binary search in find needs this order, so an entry put in the wrong place stops the build
// instead of making lookups miss. Two equal neighbours would still pass, and find would then
// return the first of them.
static_assert(std::is_sorted(std::begin(kPhonemes), std::end(kPhonemes),
                             [](const Phonemes &a, const Phonemes &b) {
                                 return a.syllable < b.syllable;
                             }));

// Returns a pointer into the static table, or null when the syllable is not listed, so callers
// neither own nor free it.
const Phonemes *find(std::string_view syllable)
{
    // lower_bound gives the first entry not less than the syllable, which may be a different one
    // or the end: bz would land on ca. Hence the end check, then the comparison for equality.
    const auto it =
        std::lower_bound(std::begin(kPhonemes), std::end(kPhonemes), syllable,
                         [](const Phonemes &p, std::string_view s) { return p.syllable < s; });
    return it != std::end(kPhonemes) && it->syllable == syllable ? it : nullptr;
}

// A token of a reading: a syllable without its tone digit, the tone, and whether it ends in
// the r of erhua.
struct Token
{
    // A joined erhua syllable keeps its r here (nar), though its phonemes are those of na. A lone
    // r also stays r, which is how spellAsPhonemes recognises it later.
    std::string syllable; // ASCII, lower case; empty for what is no syllable
    // 1 to 5 once the token has the form of letters and a digit, 5 being the light tone; 0 when
    // parsing stopped earlier.
    int tone = 0;
    bool erhua = false;
    // Null means the token cannot be spelled as phonemes. The code below tests this, not the tone,
    // which may be set even for a syllable the table lacks.
    const Phonemes *phonemes = nullptr;
};

// Splits off the final tone digit, then looks up the letters before it. For wanr2 the tone is 2,
// wanr is not in the table, and wan is found once the r is taken off, so the result is wan's
// phonemes with erhua set.
Token parse(QStringView token)
{
    Token t;
    // At least one letter and a digit from 1 to 5 are needed. A hanzi left in the reading fails
    // here and comes back with null phonemes.
    if (token.size() < 2 || token.back() < u'1' || token.back() > u'5')
        return t;
    for (qsizetype i = 0; i + 1 < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        // Checking the range first makes the narrowing to char below lossless. Capitals, ü and
        // accented vowels end the parse with null phonemes.
        if (c < u'a' || c > u'z')
            return t;
        t.syllable.push_back(char(c));
    }
    t.tone = token.back().unicode() - u'0';
    // The r of erhua written on its own (那儿 na4 r5) is er where no syllable takes it.
    t.phonemes = find(t.syllable == "r" ? std::string_view("er") : std::string_view(t.syllable));
    // The whole syllable has been tried first, so er is found as itself and is not split into e
    // and an r. The size check keeps the base from becoming empty.
    if (!t.phonemes && t.syllable.size() > 1 && t.syllable.back() == 'r') {
        // A joined erhua syllable: nar, wanr, dianr.
        std::string base = t.syllable.substr(0, t.syllable.size() - 1);
        if (const Phonemes *p = find(base)) {
            t.phonemes = p;
            t.erhua = true;
        }
    }
    // The tone stays set, but without phonemes it is not used.
    if (!t.phonemes)
        t.syllable.clear();
    return t;
}

bool endsWith(const QString &s, QLatin1StringView end)
{
    return s.endsWith(end);
}

// The syllable with an r-coloured final: a final n or ng goes, and so does the i of ai, ei
// and the apical vowels (事儿 shir is shər); an i or ü that ends the syllable takes a schwa
// before the r (鸡儿 jiər), all in one syllable.
QString rColoured(const Phonemes &p, QLatin1StringView contour)
{
    // The table holds plain ASCII, so Latin-1 conversion keeps it character for character. These
    // are copies, free to be cut without touching the shared table.
    QString before = QString::fromLatin1(p.before.data(), qsizetype(p.before.size()));
    QString after = QString::fromLatin1(p.after.data(), qsizetype(p.after.size()));
    // The nasal is dropped before the vowel is examined, so that jin ends in 'i below just as ji
    // does, and both get the same r-coloured ending.
    const bool nasal = after == u"n" || after == u"N";
    if (nasal)
        after.clear();
    // dui, t'uei, becomes t'u@, and with the contour 51 the result is t'u@51r.
    if (endsWith(before, QLatin1StringView("uei"))) {
        before.chop(2);
        before += u'@';
    } else if (endsWith(before, QLatin1StringView("ai"))) {
        // Only the i goes, and the a stays as the vowel: hai, X'ai, with 35 gives X'a35r. Finals
        // in uai come through here too, kh'uai becoming kh'ua.
        before.chop(1);
    } else if (endsWith(before, QLatin1StringView("ei"))) {
        // bei, p'ei, becomes p'@.
        before.chop(2);
        before += u'@';
    } else if (endsWith(before, QLatin1StringView("i["))
               || endsWith(before, QLatin1StringView("i."))) {
        // Both apical vowels are two characters long, so the same cut serves both: shi, s.'i.,
        // with 51 gives s.'@51r.
        before.chop(2);
        before += u'@';
    } else if (endsWith(before, QLatin1StringView("'i"))) {
        // The stress mark is cut along with the i and put back after the j, so the i turns into a
        // glide and the stress falls on the schwa: ji, tS;'i, becomes tS;j'@.
        before.chop(2);
        before += QLatin1StringView("j'@");
    } else if (endsWith(before, QLatin1StringView("'y"))) {
        // Here the vowel stays and the schwa is added after it: ju, tS;'y, becomes tS;'y@. A final
        // such as that of jun already has its schwa and matches no case.
        before += u'@';
    }
    // The r is added again after the contour, so keeping this one would put an r on both sides of
    // the tone digits.
    if (before.endsWith(QLatin1StringView("@r")))
        before.chop(1); // er itself
    // A final that matched no case keeps its vowel: na with 51 gives n'A51r, and wan, having lost
    // its n, gives w'A35r with 35.
    return before + contour + after + u'r';
}

// Puts the contour into the gap between the halves, hao with 21 giving X'Au21, or hands an erhua
// syllable to rColoured, which reshapes the final first.
QString spelled(const Phonemes &p, bool erhua, QLatin1StringView contour)
{
    if (erhua)
        return rColoured(p, contour);
    return QString::fromLatin1(p.before.data(), qsizetype(p.before.size())) + contour
        + QString::fromLatin1(p.after.data(), qsizetype(p.after.size()));
}

// Marks after which espeak-ng ends a clause, and with it a run of tones.
bool endsClause(QChar c)
{
    return QStringView(u"，。！？；：、,.!?;:…\n").contains(c);
}

// One token of a spoken span along with what its neighbours decide about it. Places are added span
// by span in reading order, so those of one span lie next to each other.
struct Place
{
    Token token;
    // A view into the span's pinyin, which is overwritten when the span is finished. It must
    // therefore be copied out before that and not read afterwards.
    QStringView text; // the token as the reading writes it
    // The index in spans of the word this token came from, and so where its phonemes are written
    // back.
    qsizetype span = 0;
    bool clauseEndsAfter = false;
    bool dropped = false; // an r5 said as the r of the syllable before
};

// Picks the tone digits for the syllable at i. Four of the tones have a fixed contour, while the
// third depends on the places after it, so clause ends and dropped marks must be final before this
// is called. In ni3 hao3 at the end of a clause, ni gets 21 and hao 214.
QLatin1StringView contourOf(const std::vector<Place> &places, size_t i)
{
    switch (places[i].token.tone) {
    case 1:
        return QLatin1StringView("55");
    case 2:
        return QLatin1StringView("35");
    case 4:
        return QLatin1StringView("51");
    case 5:
        return QLatin1StringView("11");
    default:
        break;
    }
    // The third: what follows in the clause decides how much of it is said.
    for (size_t j = i; !places[j].clauseEndsAfter && j + 1 < places.size();) {
        // The loop condition has already checked that no clause ends after the place being left. A
        // dropped r5 is passed over as a syllable, but a clause end marked on it still stops the
        // search on the next round.
        ++j;
        if (places[j].dropped)
            continue;
        // A token without phonemes is written outside the brackets and has no tone to lean on, so
        // the third tone before it is said as at a clause end.
        if (!places[j].token.phonemes)
            break;
        // Tone 5 is the light tone: hao3 before de5 gets 214, and before any other tone 21.
        return places[j].token.tone == 5 ? QLatin1StringView("214") : QLatin1StringView("21");
    }
    // Reached when the clause or the list ends first, or when the next token has no phonemes.
    return QLatin1StringView("214");
}

} // namespace

// The digit in the syllable must be there for parse to accept it, but it does not choose the tone:
// hao3 with contour 35 gives X'Au35. The result carries no brackets, so the caller adds them where
// they are needed.
QString syllablePhonemes(QStringView syllable, QLatin1StringView contour)
{
    const Token t = parse(syllable);
    return t.phonemes ? spelled(*t.phonemes, t.erhua, contour) : QString();
}

// Works in three passes: collect the tokens and mark clause ends, fold each light r into its
// syllable, then spell and write back. The text is read only for the marks between spans, so the
// spans must be in text order with start and end indexing into it. Latin spans, and spans whose
// pinyin holds no token, keep their pinyin.
void spellAsPhonemes(QStringView text, mandarin::ReadingSpans &spans)
{
    // One list for all the spans, so that contourOf can see the first syllable of the next word.
    std::vector<Place> places;
    for (qsizetype s = 0; s < spans.size(); ++s) {
        const mandarin::ReadingSpan &span = spans[s];
        const bool said = span.kind != mandarin::ReadingSpan::Kind::Latin;
        if (said) {
            for (QStringView token : QStringView(span.pinyin).tokenize(u' ', Qt::SkipEmptyParts))
                places.push_back({parse(token), token, s});
        }
        // Between this span and the next: a clause mark, a Latin word, or the end.
        bool ends = !said || s + 1 == spans.size()
            || spans[s + 1].kind == mandarin::ReadingSpan::Kind::Latin;
        // Looks for a clause mark in the gap from this span's end up to the next one's start. For
        // the last span ends is already true, and testing it first keeps spans[s + 1] from being
        // read out of range.
        for (qsizetype i = span.end; !ends && i < spans[s + 1].start && i < text.size(); ++i)
            ends = endsClause(text[i]);
        // The mark goes on the last token collected so far, which belongs to an earlier span when
        // this one added none. Text that opens with a Latin word has no token to mark yet.
        if (!places.empty() && (ends || !said))
            places.back().clauseEndsAfter = true;
    }
    // A light r after a syllable of the same word is that syllable's r colour.
    for (size_t i = 1; i < places.size(); ++i) {
        Place &here = places[i];
        Place &before = places[i - 1];
        // An r that fails these tests, such as one that starts a span or follows a token without
        // phonemes, keeps the phonemes of er and is said as a syllable of its own.
        if (here.token.syllable == "r" && here.span == before.span && before.token.phonemes
            && !before.token.erhua && !before.clauseEndsAfter) {
            here.dropped = true;
            // The syllable before keeps its own tone, and that of the r is not used: na4 r5 is
            // spelled n'A51r.
            before.token.erhua = true;
        }
    }
    QString out;
    // The span whose phonemes are being gathered in out; -1 before the first.
    qsizetype current = -1;
    // Whether out has a [[ still waiting for its ]].
    bool open = false;
    // Closes the span being gathered and stores its result. It runs at each change of span and
    // once more after the loop, because the last span has no change after it.
    auto finish = [&] {
        if (current < 0)
            return;
        if (open)
            out += QLatin1StringView("]]");
        // Spaces around the brackets keep the words apart, as between pinyin words; and
        // phonemes right after a mark such as “ get no word event of their own.
        out += u' ';
        // A span ni3 hao3 before a full stop ends up as [[n'i21 X'Au214]] with a space on either
        // side.
        spans[current].pinyin = u' ' + out;
    };
    for (size_t i = 0; i < places.size(); ++i) {
        const Place &p = places[i];
        // Since the places of a span are adjacent, a new index means the previous span is complete
        // and its pinyin may be replaced.
        if (p.span != current) {
            finish();
            out.clear();
            open = false;
            current = p.span;
        }
        // Its sound is already in the syllable before. The first token of a span is never dropped,
        // so a span that gets here always has something to write.
        if (p.dropped)
            continue;
        // The brackets are closed around such a token so that it is not read as phonemes: ni3 X
        // hao3 becomes [[n'i214]] X [[X'Au214]].
        if (!p.token.phonemes) {
            if (open)
                out += QLatin1StringView("]] ");
            else if (!out.isEmpty())
                out += u' ';
            out += p.text;
            open = false;
            continue;
        }
        // Syllables in a row share one pair of brackets with a space between them; a new pair
        // opens at the start of a span or after a token left as it is.
        if (open)
            out += u' ';
        else
            out += out.isEmpty() ? QLatin1StringView("[[") : QLatin1StringView(" [[");
        open = true;
        // Needs the whole list and not just this span, as the syllable that decides a third tone
        // may be in the next word.
        out += spelled(*p.token.phonemes, p.token.erhua, contourOf(places, i));
    }
    // Stores the last span; with no places at all, current is still -1 and nothing is changed.
    finish();
}

} // namespace speech
