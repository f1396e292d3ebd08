#include "ReadingRules.h"

#include <string_view>

namespace mandarin {

namespace {

// Words that follow a surname when it names a person: 单先生, 曾老师.
bool isTitle(const SegmentedWord &w)
{
    static const QList<QStringView> titles = {
        u"先生", u"女士", u"小姐", u"老师", u"教授", u"同学", u"师傅", u"老板", u"大夫", u"医生",
        u"局长", u"书记", u"主任", u"经理", u"总",   u"某",   u"氏",   u"家",   u"姓",   u"老",
        u"大爷", u"大妈", u"阿姨", u"叔叔", u"队长", u"校长", u"院长", u"县长",
    };
    const QString key = QString::fromUcs4(w.chars.constData(), w.chars.size());
    return titles.contains(QStringView(key));
}

} // namespace

ReadingRules::ReadingRules(const PinyinIndex &index)
    : m_index(index)
    , m_yu2(index.syllableId(QLatin1StringView("yu2")))
    , m_wei2(index.syllableId(QLatin1StringView("wei2")))
    , m_dei3(index.syllableId(QLatin1StringView("dei3")))
    , m_cang2(index.syllableId(QLatin1StringView("cang2")))
    , m_zang4(index.syllableId(QLatin1StringView("zang4")))
    , m_de5(index.syllableId(QLatin1StringView("de5")))
    , m_bao2(index.syllableId(QLatin1StringView("bao2")))
{ }

void ReadingRules::apply(WordSequence &words, char32_t after) const
{
    applySurnames(words);
    applyParticles(words, after);
    applyContext(words);
}

void ReadingRules::applySurnames(WordSequence &words) const
{
    for (size_t i = 0; i < words.size(); ++i) {
        SegmentedWord &w = words[i];
        // Inside a word: 姓单 written as one.
        for (qsizetype k = 1; k < w.chars.size(); ++k) {
            if (w.chars[k - 1] == U'姓') {
                if (const quint16 s = m_index.surnameReading(w.chars[k]))
                    w.syllables[k] = s;
            }
        }
        const quint16 surname = m_index.surnameReading(w.chars[0]);
        if (!surname)
            continue;
        const bool afterXing = i > 0 && words[i - 1].chars.back() == U'姓';
        // A full name the dictionary knows (朴正熙); a surname alone is not
        // taken for one: jieba tags many single characters as names.
        const bool isName =
            w.chars.size() >= 2 && w.chars.size() <= 4 && (w.entry.flags() & index::IsPersonName);
        // A surname standing alone before a title or a given name of one or
        // two characters that form no word with it.
        const bool beforeTitle =
            w.chars.size() == 1 && i + 1 < words.size() && isTitle(words[i + 1]);
        if (afterXing || isName || beforeTitle)
            w.syllables[0] = surname;
    }
}

void ReadingRules::applyParticles(WordSequence &words, char32_t after) const
{
    if (words.empty())
        return;
    // 与 closing a clause of the classics is the particle yú (欤):
    // 其为仁之本与！ 求之与，抑与之与？ A modern clause never ends on it.
    SegmentedWord &last = words.back();
    const bool closes = after == U'？' || after == U'！' || after == U'。' || after == U'，'
        || after == u'?' || after == u'!' || after == U'；';
    if (closes && last.chars.size() == 1 && last.chars[0] == U'与')
        last.syllables[0] = m_yu2;
}

namespace {

bool among(char32_t c, std::u32string_view set)
{
    return c && set.find(c) != std::u32string_view::npos;
}

bool isSingle(const SegmentedWord &w, char32_t c)
{
    return w.chars.size() == 1 && w.chars[0] == c;
}

} // namespace

void ReadingRules::applyContext(WordSequence &words) const
{
    bool sawYi = false; // 以 standing alone earlier in the run: 以 X 为 Y
    for (size_t i = 0; i < words.size(); ++i) {
        SegmentedWord &w = words[i];
        const SegmentedWord *prev = i > 0 ? &words[i - 1] : nullptr;
        const SegmentedWord *next = i + 1 < words.size() ? &words[i + 1] : nullptr;
        const char32_t before = prev ? prev->chars.back() : 0;
        const char32_t after = next ? next->chars.front() : 0;
        if (isSingle(w, U'为')) {
            // 为 "to be, to become" after a verb that names or makes
            // (贬为, 改为 written apart), after 以 (以德为本), and after a
            // side or part (自西向东为大厅); else the preposition wèi.
            const bool verbBefore = prev && prev->chars.size() == 1
                && among(before,
                         U"贬召改选封任立升降拜奉尊定列划并称视更变化转译名分合推擢授追谥号作成");
            const bool sideBefore = among(before, U"东西南北面边侧部端");
            if (verbBefore || sawYi || sideBefore)
                w.syllables[0] = m_wei2;
        } else if (w.chars.back() == U'薄' && w.chars.size() <= 3 && (prev || w.chars.size() > 1)) {
            // 薄 said of a thing (很薄, 太薄, written as one word or apart)
            // is báo; written, in names and in the literary sense it is bó.
            static const QList<QStringView> degrees = {u"很",   u"太",   u"更",   u"最",
                                                       u"挺",   u"这么", u"那么", u"比较",
                                                       u"非常", u"变",   u"越"};
            const QString head = w.chars.size() == 1
                ? QString::fromUcs4(prev->chars.constData(), prev->chars.size())
                : QString::fromUcs4(w.chars.constData(), w.chars.size() - 1);
            if (degrees.contains(QStringView(head)))
                w.syllables.back() = m_bao2;
        } else if (isSingle(w, U'藏')) {
            // 藏 alone is Tibet (驻藏, 藏军) unless something is hidden.
            const bool hidden =
                among(after, U"在着起于了到进入匿有身") || among(before, U"躲收隐珍埋储暗窝私偷");
            w.syllables[0] = hidden ? m_cang2 : m_zang4;
        } else if (w.chars.back() == U'得' && w.chars.size() <= 3 && next) {
            // 得 "must" (我得走了, 还得去, written as one word or apart)
            // after a person or an adverb of time and need, unless
            // something is obtained (我得了第一, 我得到了).
            static const QList<QStringView> subjects = {
                u"我",   u"你",   u"他",   u"她",   u"我们", u"你们", u"他们",
                u"她们", u"咱们", u"大家", u"还",   u"就",   u"也",   u"都",
                u"总",   u"可",   u"只",   u"必须", u"非",   u"又",   u"还是"};
            const bool alone = w.chars.size() == 1;
            const QString head = alone && prev
                ? QString::fromUcs4(prev->chars.constData(), prev->chars.size())
                : QString::fromUcs4(w.chars.constData(), w.chars.size() - 1);
            if (!(w.entry.flags() & index::IsClassical) && subjects.contains(QStringView(head))
                && !among(after, U"了到过奖分病知益失逞意")) {
                w.syllables.back() = m_dei3;
            }
        }
        if (w.chars.front() == U'地' && w.chars.size() <= 2 && prev && (next || w.chars.size() == 2)
            && prev->chars.size() >= 2) {
            // 地 after a word that says how (慢慢, 高兴, 认真) and before
            // what is done is the particle de: 他高兴地说 (地说 is a word of
            // the dictionary too).
            static const QList<QStringView> manners = {
                u"高兴",   u"认真",     u"努力",     u"不断", u"逐渐", u"渐渐",   u"悄悄",
                u"轻轻",   u"默默",     u"静静",     u"大声", u"小声", u"热情",   u"仔细",
                u"深深",   u"紧紧",     u"明显",     u"积极", u"主动", u"有效",   u"迅速",
                u"彻底",   u"完全",     u"真正",     u"充分", u"广泛", u"顺利",   u"成功",
                u"简单",   u"具体",     u"直接",     u"坚决", u"不停", u"耐心",   u"勇敢",
                u"愉快",   u"满意",     u"激动",     u"兴奋", u"紧张", u"安静",   u"清楚",
                u"清醒",   u"冷静",     u"亲切",     u"温柔", u"狠狠", u"偷偷",   u"飞快",
                u"拼命",   u"用力",     u"好好",     u"慢慢", u"快快", u"一步步", u"一点点",
                u"一天天", u"不知不觉", u"不由自主", u"自觉", u"独立"};
            const QString previous = QString::fromUcs4(prev->chars.constData(), prev->chars.size());
            const qsizetype n = prev->chars.size();
            const bool doubled = (n == 2 && prev->chars[0] == prev->chars[1])
                || (n == 4 && prev->chars[0] == prev->chars[1] && prev->chars[2] == prev->chars[3]);
            if (doubled || manners.contains(QStringView(previous)) || prev->chars.back() == U'然')
                w.syllables.front() = m_de5;
        }
        if (isSingle(w, U'以'))
            sawYi = true;
    }
}

} // namespace mandarin
