#include "NeighbourRules.h"

#include "Hanzi.h"

#include <array>

namespace mandarin {

namespace {

bool isNumeral(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９')
        || among(c, U"一二三四五六七八九十百千万两半几数");
}

constexpr std::u32string_view kDirections = U"左右上下前后里外东西南北";

// Verbs of doing whose 过 is the particle of experience (去过, 见过,
// 效力过, 出现过), not the verbs of passing by or through (走过, 穿过,
// 越过), whose 过 is a verb itself.
constexpr std::u32string_view kVerbsOfDoing =
    U"去来到见看听吃喝做干说讲写读学用住待试玩演唱拍画当任有受遇碰想梦问提谈爱哭笑教办犯打"
    U"生现加历力作活习究访示版摄";

// States and dynasties whose general is meant by the 将 after them: 魏将,
// 秦将白起. Not 韩 or 赵, the surnames of most people who "will" (韩将出席).
constexpr std::u32string_view kStates = U"魏蜀吴秦楚齐燕晋汉唐宋元隋辽金";

// The characters readingOf has a rule for.
constexpr std::u32string_view kRuled = U"弄载边累降盛侗过将炸杆撒柏相臭扒缝铺攒";

} // namespace

NeighbourRules::NeighbourRules(const PinyinIndex &index)
{
    static constexpr std::array names = {
        "long4", "zai3", "bian5", "lei3",   "xiang2", "cheng2", "dong4", "guo5", "jiang4", "zha2",
        "gan3",  "sa3",  "bo2",   "xiang4", "xiu4",   "ba1",    "feng4", "pu1",  "zan3"};
    static_assert(names.size() == Count, "a syllable for every reading");
    for (int r = 0; r < Count; ++r)
        m_syllables[r] = index.syllableId(QLatin1StringView(names[r]));
}

int NeighbourRules::readingOf(const Site &s)
{
    const bool alone = s.n == 1;
    switch (s.c) {
    case U'弄': // A lane is numbered, a thing done to something is not: 弄 after
                // its number only, and never inside a word (弄清, 弄干).
        return alone && isNumeral(s.left) ? Long4 : Count;
    case U'载': // 二载, 三年五载, 千载难逢; not 满载 or 下载.
        return isNumeral(s.left) && (s.k > 0 || alone) ? Zai3 : Count;
    case U'边': // The side of something: 右边, 西南边, 里边; 一边 and 周边 keep theirs.
        return s.k == s.n - 1 && s.n >= 2 && s.n <= 3 && among(s.first, kDirections)
                && among(s.left, kDirections)
            ? Bian5
            : Count;
    case U'累': // 累迁, 累官至, 累转: promoted time and again.
        return alone && among(s.right, U"迁转官升擢任加赠封") ? Lei3 : Count;
    case U'降': // 出城迎降, 请降: giving oneself up.
        return alone && among(s.left, U"迎请乞纳受招劝诱逼") ? Xiang2 : Count;
    case U'盛': // Filling a bowl: 盛饭, 盛米饭, 盛汤.
        return alone && among(s.right, U"饭米汤粥菜水酒满") ? Cheng2 : Count;
    case U'侗': // 侗歌, 侗戏, 侗寨: the people's; a given name keeps tóng.
        return alone && among(s.right, U"歌戏寨语乡家人族") ? Dong4 : Count;
    case U'过': // 去过, 吃过饭, 没有见过; 看过来 and 拿过去 are a direction.
        return (s.k > 0 || alone) && (s.n <= 3 || s.k == s.n - 1) && among(s.left, kVerbsOfDoing)
                && !among(s.right, U"来去")
            ? Guo5
            : Count;
    case U'将': // 魏将张郃, and the dictionary's 汉将; 秦将统一 is rarer.
        return ((alone && s.leftAlone) || (s.n == 2 && s.k == 1)) && among(s.left, kStates) ? Jiang4
                                                                                            : Count;
    case U'炸': // Frying: 炸鱼块, 续炸三分钟, 炸至金黄.
        return alone && (among(s.right, U"鸡鱼虾肉酱糕丸薯排豆春至") || among(s.left, U"煎续复"))
            ? Zha2
            : Count;
    case U'杆': // A stick held by the hand (笔杆, 驾驶杆) or counted (一杆枪);
                // a pole standing keeps gān (旗杆, 栏杆).
        return among(s.left, U"枪笔烟秤杠拉摇驶纵")
                || (isNumeral(s.left) && among(s.right, U"枪秤笔烟"))
            ? Gan3
            : Count;
    case U'撒': // Scattering onto something: 撒上, 撒向, 撒种子; 撒手 lets go.
        return alone && among(s.right, U"上在满入进些点到向遍落种盐粉") ? Sa3 : Count;
    case U'柏': // A foreign name: 柏培拉, 柏克; the tree and the surname bǎi.
        return s.k == 0 && among(s.right, U"拉培尔克斯特德纳诺罗利莱") ? Bo2 : Count;
    case U'相': // The minister of a state: 秦相范雎, 国相 (written as one or apart).
        return ((alone && s.leftAlone && among(s.left, kStates)) || (alone && s.left == U'国')
                || (s.n == 2 && s.k == 1 && s.left == U'国'))
            ? Xiang4
            : Count;
    case U'臭': // 无色无臭, 无声无臭: without a smell, not without a stench.
        return s.left == U'无' && s.right != U'氧' ? Xiu4 : Count;
    case U'扒': // Stripping or digging with the hands: 扒开, 扒皮, 扒下来; a thief's 扒 is pá.
        return alone && among(s.right, U"开皮拉下掉光土出住着了去在衣裤") ? Ba1 : Count;
    case U'缝': // A gap (门缝, 一条缝, 缝里); sewing keeps féng (缝衣服, 缝上).
        return (alone && (among(s.left, U"条道丝门墙石岩指牙") || among(s.right, U"里中内儿")))
                || (s.n == 2 && s.k == 1 && among(s.left, U"门墙石岩指牙"))
            ? Feng4
            : Count;
    case U'铺': // Spreading (铺床, 铺上, 铺满, 铺路); a shop or a berth keeps pù.
        return (alone || (s.n == 2 && s.k == 0))
                && among(s.right, U"上开满平成在床路好着了下地垫展陈")
            ? Pu1
            : Count;
    case U'攒': // Saving up (攒钱, 攒下, 积攒); a crowd gathering keeps cuán (攒动).
        return (s.right == U'钱' || (alone && among(s.right, U"下够足起着了点")) || s.left == U'积')
            ? Zan3
            : Count;
    default:
        return Count;
    }
}

void NeighbourRules::apply(WordSequence &words, char32_t before) const
{
    for (size_t i = 0; i < words.size(); ++i) {
        SegmentedWord &w = words[i];
        const qsizetype n = w.chars.size();
        const SegmentedWord *next = i + 1 < words.size() ? &words[i + 1] : nullptr;
        for (qsizetype k = 0; k < n; ++k) {
            // Most characters have no rule: they cost no look at their neighbours.
            if (!among(w.chars[k], kRuled))
                continue;
            Site s {w.chars[k], k, n, 0, 0, w.chars[0], false};
            if (k > 0) {
                s.left = w.chars[k - 1];
            } else if (i > 0) {
                s.left = words[i - 1].chars.back();
                s.leftAlone = words[i - 1].chars.size() == 1;
            } else {
                s.left = before;
            }
            if (k + 1 < n)
                s.right = w.chars[k + 1];
            else if (next)
                s.right = next->chars.front();
            const int reading = readingOf(s);
            if (reading != Count && m_syllables[reading])
                w.syllables[k] = m_syllables[reading];
        }
    }
}

} // namespace mandarin
