#include "PolyphoneRules.h"

#include "Hanzi.h"

#include <QList>
#include <QString>

namespace mandarin {

namespace {

bool isSingle(const SegmentedWord &w, char32_t c)
{
    return w.chars.size() == 1 && w.chars[0] == c;
}

QString textOf(const SegmentedWord &w, qsizetype count)
{
    return QString::fromUcs4(w.chars.constData(), count);
}

// What comes before the word's last character: the rest of the word when
// the dictionary wrote the two as one (很薄, 我得), else the word before it.
QString headOf(const SegmentedWord &w, const SegmentedWord *prev)
{
    if (w.chars.size() > 1)
        return textOf(w, w.chars.size() - 1);
    return prev ? textOf(*prev, prev->chars.size()) : QString();
}

bool isPronoun(const QString &word)
{
    static const QList<QStringView> pronouns = {u"我",   u"你",   u"他",   u"她",   u"它",  u"我们",
                                                u"你们", u"他们", u"她们", u"咱们", u"大家"};
    return pronouns.contains(QStringView(word));
}

} // namespace

PolyphoneRules::PolyphoneRules(const PinyinIndex &index)
    : m_wei2(index.syllableId(QLatin1StringView("wei2")))
    , m_cang2(index.syllableId(QLatin1StringView("cang2")))
    , m_zang4(index.syllableId(QLatin1StringView("zang4")))
    , m_dei3(index.syllableId(QLatin1StringView("dei3")))
    , m_de5(index.syllableId(QLatin1StringView("de5")))
    , m_bao2(index.syllableId(QLatin1StringView("bao2")))
    , m_zhong4(index.syllableId(QLatin1StringView("zhong4")))
    , m_dao4(index.syllableId(QLatin1StringView("dao4")))
    , m_jiao1(index.syllableId(QLatin1StringView("jiao1")))
{ }

void PolyphoneRules::apply(WordSequence &words) const
{
    bool afterMaking = false;
    for (size_t i = 0; i < words.size(); ++i) {
        Context c {words[i], i > 0 ? &words[i - 1] : nullptr,
                   i + 1 < words.size() ? &words[i + 1] : nullptr, afterMaking};
        wei(c);
        zang(c);
        dei(c);
        de(c);
        bao(c);
        verbs(c);
        // 以 X 为 Y, and a verb that makes X into Y standing alone before X:
        // 降镇远府为镇远州, 改福州都卫为福建都指挥使司, 封其子为王.
        afterMaking = afterMaking
            || (c.word.chars.size() == 1
                && among(c.word.chars[0], U"以改降升贬封拜立奉尊追划并分"));
    }
}

// 为 "to be, to become" after a verb that names or makes (贬为, 改为
// written apart, 被贬为, 称作为), after an adverb of being (原为, 均为,
// 皆为), after 以 or a verb of making earlier (以德为本, 改 X 为 Y), after a side or part
// (自西向东为 大厅), and before a figure (女性为63%); else the preposition wèi.
void PolyphoneRules::wei(Context &c) const
{
    if (!isSingle(c.word, U'为'))
        return;
    const char32_t before = c.prev ? c.prev->chars.back() : 0;
    const bool verbBefore = c.prev && c.prev->chars.size() <= 2
        && among(before,
                 U"贬召改选封任立升降拜奉尊定列划并称视更变化转译名分合推擢授追谥号作成讹"
                 U"述评誉释解写记读编绘喻判算认"
                 U"原均皆亦仍乃即");
    const bool figureAfter = c.next && QChar::isDigit(c.next->chars.front());
    if (verbBefore || figureAfter || c.afterMaking || among(before, U"东西南北面边侧部端"))
        c.word.syllables[0] = m_wei2;
}

// 藏 alone is Tibet (驻藏, 藏军) unless something is hidden or kept (所藏).
void PolyphoneRules::zang(Context &c) const
{
    if (!isSingle(c.word, U'藏'))
        return;
    const char32_t before = c.prev ? c.prev->chars.back() : 0;
    const char32_t after = c.next ? c.next->chars.front() : 0;
    const bool hidden =
        among(after, U"在着起于了到进入匿有身") || among(before, U"躲收隐珍埋储暗窝私偷所");
    c.word.syllables[0] = hidden ? m_cang2 : m_zang4;
}

// 得 "must" (我得走了, 还得去, written as one word or apart) after a person
// or an adverb of time and need, unless something is obtained (我得了第一,
// 我得到了); after any other verb written with it (唱得, 跑得) the particle.
void PolyphoneRules::dei(Context &c) const
{
    SegmentedWord &w = c.word;
    if (w.entry.flags() & index::IsClassical)
        return;
    // A verb and its 得 written as one word (唱得, 说得对): the particle.
    static constexpr std::u32string_view verbs =
        U"唱说做写跑走吃睡看听学讲打干玩长变活笑哭飞跳画弄搞想记洗站坐穿住开读念拉推爬游喊叫死来"
        U"去忙急气病累饿冷热";
    if ((w.chars.size() == 2 || w.chars.size() == 3) && w.chars[1] == U'得'
        && among(w.chars[0], verbs)) {
        w.syllables[1] = m_de5;
        return;
    }
    if (w.chars.back() != U'得' || w.chars.size() > 3 || !c.next)
        return;
    static const QList<QStringView> adverbs = {u"还", u"就",   u"也", u"都", u"总",  u"可",
                                               u"只", u"必须", u"非", u"又", u"还是"};
    const QString head = headOf(w, c.prev);
    if ((isPronoun(head) || adverbs.contains(QStringView(head)))
        && !among(c.next->chars.front(), U"了到过奖分病知益失逞意"))
        w.syllables.back() = m_dei3;
}

// 地 after a word that says how (慢慢, 高兴, 认真, or an idiom) and before
// what is done is the particle de: 他高兴地说 (地说 is a word of the
// dictionary too).
void PolyphoneRules::de(Context &c) const
{
    SegmentedWord &w = c.word;
    // The dictionary writes some of these adverbs with their 地 (创造性地).
    const qsizetype n0 = w.chars.size();
    if (n0 >= 3 && w.chars[n0 - 1] == U'地' && w.chars[n0 - 2] == U'性') {
        w.syllables.back() = m_de5;
        return;
    }
    if (w.chars.front() != U'地' || w.chars.size() > 2 || !c.prev || c.prev->chars.size() < 2
        || (w.chars.size() == 1 && !c.next))
        return;
    static const QList<QStringView> manners = {
        u"高兴",   u"认真",   u"努力",   u"不断", u"逐渐", u"渐渐", u"悄悄", u"轻轻", u"默默",
        u"静静",   u"大声",   u"小声",   u"热情", u"仔细", u"深深", u"紧紧", u"明显", u"积极",
        u"主动",   u"有效",   u"迅速",   u"彻底", u"完全", u"真正", u"充分", u"广泛", u"顺利",
        u"成功",   u"简单",   u"具体",   u"直接", u"坚决", u"不停", u"耐心", u"勇敢", u"愉快",
        u"满意",   u"激动",   u"兴奋",   u"紧张", u"安静", u"清楚", u"清醒", u"冷静", u"亲切",
        u"温柔",   u"狠狠",   u"偷偷",   u"飞快", u"拼命", u"用力", u"好好", u"慢慢", u"快快",
        u"一步步", u"一点点", u"一天天", u"自觉", u"独立"};
    const SegmentedWord &p = *c.prev;
    const qsizetype n = p.chars.size();
    const bool doubled = n == 2 && p.chars[0] == p.chars[1];
    // Four characters: an idiom (一心一意, 兴高采烈) says how something is done.
    const bool idiom = n == 4 && w.chars.size() == 1;
    // An adverb made with 性 (预见性地, 选择性地) before the verb alone.
    const bool ofKind = w.chars.size() == 1 && p.chars.back() == U'性';
    if (doubled || idiom || ofKind || manners.contains(QStringView(textOf(p, n)))
        || p.chars.back() == U'然')
        w.syllables.front() = m_de5;
}

// 薄 said of a thing (很薄, 太薄, written as one word or apart) is báo;
// written, in names and in the literary sense it is bó.
void PolyphoneRules::bao(Context &c) const
{
    SegmentedWord &w = c.word;
    if (w.chars.back() != U'薄' || w.chars.size() > 3)
        return;
    static const QList<QStringView> degrees = {u"很",   u"太",   u"更",   u"最", u"挺", u"这么",
                                               u"那么", u"比较", u"非常", u"变", u"越"};
    if (degrees.contains(QStringView(headOf(w, c.prev))))
        w.syllables.back() = m_bao2;
}

// Verbs whose reading the dictionary gives for the noun: 中了 (hit, won)
// zhòng; 倒 a cup or water dào; 种了 (planted) zhòng; 教 someone jiāo.
void PolyphoneRules::verbs(Context &c) const
{
    SegmentedWord &w = c.word;
    const char32_t last = w.chars.back();
    const char32_t after = c.next ? c.next->chars.front() : 0;
    if ((isSingle(w, U'中') || (last == U'种' && w.chars.size() <= 2)) && among(after, U"了过着"))
        w.syllables.back() = m_zhong4;
    if (isSingle(w, U'倒') && c.next) {
        const qsizetype n = c.next->chars.size();
        const bool measure = n >= 2 && among(c.next->chars[0], U"一两半几")
            && among(c.next->chars[1], U"杯碗盆壶瓶桶勺");
        if (measure || among(after, U"水茶酒汤油满进入"))
            w.syllables[0] = m_dao4;
    }
    if (w.chars.front() == U'教') {
        // 教你, 教他们 (the dictionary writes some as one word) or 教 before one.
        const bool alone = w.chars.size() == 1;
        const QString object = alone
            ? (c.next ? textOf(*c.next, c.next->chars.size()) : QString())
            : QString::fromUcs4(w.chars.constData() + 1, w.chars.size() - 1);
        if (isPronoun(object))
            w.syllables[0] = m_jiao1;
    }
}

} // namespace mandarin
