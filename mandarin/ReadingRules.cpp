#include "ReadingRules.h"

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
    , m_polyphones(index)
    , m_yu2(index.syllableId(QLatin1StringView("yu2")))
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

void ReadingRules::applyContext(WordSequence &words) const
{
    m_polyphones.apply(words);
}

} // namespace mandarin
