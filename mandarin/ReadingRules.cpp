#include "ReadingRules.h"

#include "Hanzi.h"

#include <QList>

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

// Characters that are no part of a given name: the words that follow a name
// (覃振被释放, 覃泓是) and the little words that would make one of a phrase.
bool isFunctionChar(char32_t c)
{
    return among(c,
                 U"的了着过地得是在被把将和与及或也都就才又还便即则乃遂亦而为于以对从向到"
                 U"自由给让叫使等之其所不没有无这那此每各个说曰称现曾已仍率任");
}

} // namespace

ReadingRules::ReadingRules(const PinyinIndex &index)
    : m_index(index)
    , m_polyphones(index)
    , m_neighbours(index)
    , m_yu2(index.syllableId(QLatin1StringView("yu2")))
    , m_li5(index.syllableId(QLatin1StringView("li5")))
{ }

void ReadingRules::apply(WordSequence &words, Edges edges) const
{
    applySurnames(words);
    applyParticles(words, edges.after);
    applyContext(words);
    m_neighbours.apply(words, edges.before);
}

// A surname the dictionary does not know as a name with its given name
// (覃振被释放, 朴正男、): the surname alone, then one or two characters that
// make no word, then a word, a function character or the end of the run.
// A given name of two characters the dictionary joins into a word is taken
// whole (朴在京成功, 缪表明反对, 覃明说了). Only surnames that alone are
// hardly anything else: 曾, 单 or 查 alone are mostly adverbs and verbs
// (曾获金奖). Not after another single character either, unless a little
// word (仅朴在京): there it is a given name itself (郑覃, 萧朴).
bool ReadingRules::startsName(const WordSequence &words, size_t i) const
{
    const SegmentedWord &w = words[i];
    if (w.chars.size() != 1 || !among(w.chars[0], U"覃朴缪仇翟"))
        return false;
    if (i > 0 && words[i - 1].chars.size() == 1 && !isFunctionChar(words[i - 1].chars[0])
        && !among(words[i - 1].chars[0], U"仅只唯令请派"))
        return false;
    if (i + 1 < words.size() && words[i + 1].chars.size() == 2)
        return true;
    size_t given = 0;
    while (i + 1 + given < words.size() && given < 3) {
        const SegmentedWord &g = words[i + 1 + given];
        if (g.chars.size() != 1 || isFunctionChar(g.chars[0]) || !g.syllables[0])
            break;
        ++given;
    }
    return given == 1 || given == 2;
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
        if (afterXing || isName || beforeTitle || startsName(words, i))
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
    // 哩 closing a spoken clause is the particle (做哩！); after a figure it
    // is a mile (20哩).
    if (closes && words.size() >= 2 && last.chars.size() == 1 && last.chars[0] == U'哩')
        last.syllables[0] = m_li5;
}

void ReadingRules::applyContext(WordSequence &words) const
{
    m_polyphones.apply(words);
}

} // namespace mandarin
