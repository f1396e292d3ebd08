#include "MeasureWords.h"

namespace mandarin {

namespace {

struct Entry
{
    const char16_t *word;
    bool counts;
    int tone;
};

// Two-character words come first: 年级 must win over 年, 个月 over 个.
//
// 两 and 二 before measure words, by the usage notes of 现代汉语词典: before a measure word
// a bare 2 is 两 (两个, 两年, 两公里); before 百 it is 二 (二百); before 千, 万 and 亿 两 is
// usual. Ordinals keep 二 (第二个: the caller sees 第), and so do the words that name a place
// in a sequence rather than a count: 2年级 二年级, 2月 二月, 2号 二号, 2楼 二楼, 2层 二层 (the
// second floor as often as two floors), 2期, 2届; those are not in the table. 两 before 两 is
// 二两. 点 is the hour (两点), where 一点 keeps yi1.
const Entry entries[] = {
    {u"年级", false, 0}, {u"个月", true, 4}, {u"小时", true, 3}, {u"分钟", true, 1},
    {u"星期", true, 1},  {u"礼拜", true, 3}, {u"公里", true, 1}, {u"公斤", true, 1},
    {u"千米", true, 1},  {u"千克", true, 1}, {u"厘米", true, 2}, {u"毫米", true, 2},
    {u"毫升", true, 2},  {u"平方", true, 2}, {u"立方", true, 4}, {u"英里", true, 1},
    {u"个", true, 4},    {u"位", true, 4},   {u"只", true, 1},   {u"本", true, 3},
    {u"条", true, 2},    {u"张", true, 1},   {u"件", true, 4},   {u"次", true, 4},
    {u"天", true, 1},    {u"岁", true, 4},   {u"种", true, 3},   {u"把", true, 3},
    {u"块", true, 4},    {u"台", true, 2},   {u"辆", true, 4},   {u"部", true, 4},
    {u"支", true, 1},    {u"双", true, 1},   {u"对", true, 4},   {u"份", true, 4},
    {u"家", true, 1},    {u"间", true, 1},   {u"所", true, 3},   {u"座", true, 4},
    {u"头", true, 2},    {u"匹", true, 3},   {u"棵", true, 1},   {u"朵", true, 3},
    {u"片", true, 4},    {u"节", true, 2},   {u"封", true, 1},   {u"首", true, 3},
    {u"句", true, 4},    {u"篇", true, 1},   {u"段", true, 4},   {u"项", true, 4},
    {u"门", true, 2},    {u"场", true, 3},   {u"顿", true, 4},   {u"趟", true, 4},
    {u"遍", true, 4},    {u"回", true, 2},   {u"下", true, 4},   {u"声", true, 1},
    {u"步", true, 4},    {u"点", true, 0},   {u"分", true, 1},   {u"秒", true, 3},
    {u"周", true, 1},    {u"倍", true, 4},   {u"成", true, 2},   {u"亩", true, 3},
    {u"斤", true, 1},    {u"克", true, 4},   {u"吨", true, 1},   {u"米", true, 3},
    {u"升", true, 1},    {u"元", true, 2},   {u"角", true, 3},   {u"毛", true, 2},
    {u"人", true, 2},    {u"名", true, 2},   {u"杯", true, 1},   {u"瓶", true, 2},
    {u"碗", true, 3},    {u"盘", true, 2},   {u"包", true, 1},   {u"箱", true, 1},
    {u"袋", true, 4},    {u"盒", true, 2},   {u"根", true, 1},   {u"颗", true, 1},
    {u"粒", true, 4},    {u"滴", true, 1},   {u"口", true, 3},   {u"群", true, 2},
    {u"批", true, 1},    {u"套", true, 4},   {u"副", true, 4},   {u"架", true, 4},
    {u"艘", true, 1},    {u"栋", true, 4},   {u"幢", true, 4},   {u"排", true, 2},
    {u"列", true, 4},    {u"组", true, 3},   {u"队", true, 4},   {u"串", true, 4},
    {u"束", true, 4},    {u"堆", true, 1},   {u"页", true, 4},   {u"章", true, 1},
    {u"集", true, 2},    {u"年", true, 2},   {u"道", true, 4},   {u"笔", true, 3},
    {u"枚", true, 2},    {u"扇", true, 4},   {u"面", true, 4},   {u"具", true, 4},
    {u"盏", true, 3},    {u"顶", true, 3},   {u"里", true, 3},   {u"尺", true, 3},
    {u"寸", true, 4},    {u"丈", true, 4},   {u"千", true, 1},   {u"万", true, 4},
    {u"亿", true, 4},    {u"百", false, 3},
};

} // namespace

MeasureWords::Match MeasureWords::at(QStringView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return {};
    const char16_t first = text[pos].unicode();
    for (const Entry &e : entries) {
        if (e.word[0] != first)
            continue;
        const QStringView word(e.word);
        if (text.mid(pos).startsWith(word))
            return {word.size(), e.counts, e.tone};
    }
    return {};
}

} // namespace mandarin
