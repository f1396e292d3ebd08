/*
 * Turns speech voices into Chinese names and puts them in the order of a list. The last part of a
 * voice's id is the key: it is looked up whole in a short table of Chinese voices, then by its
 * part before the first hyphen in a table of languages. chineseVoiceName makes the text from this,
 * and voicesInListOrder sorts by place in the first table, then by that text. The hash of
 * languages is built once and shared by later calls.
 */
#include "VoiceNames.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace settings {

namespace {

// The language code of an espeak-ng voice id, lower case.
QString languageCode(const speech::VoiceInfo &voice)
{
    // Section -1 is the text after the last slash, and an id without a slash is used whole. The
    // tables hold lower-case codes and are matched exactly, so "en-US" has to become "en-us" here.
    return voice.id().section(u'/', -1).toLower();
}

// Chinese voices by their full code, in the order they are listed.
struct ChineseVoice
{
    const char16_t *code;
    const char16_t *name;
};
// A row's position is the rank that voicesInListOrder sorts by, so moving a row reorders the list.
constexpr ChineseVoice kChineseVoices[] = {
    {u"cmn-latn-pinyin", u"普通话"},
    {u"cmn", u"普通话（拉丁字母读作英语）"},
    {u"yue", u"粤语"},
    {u"yue-latn-jyutping", u"粤语（拉丁字母读作粤拼）"},
    {u"hak", u"客家话"},
};

// Keyed by the code before the first hyphen, so a row such as "en-us" would never be found. The
// lambda runs at the first call only.
const QHash<QString, QString> &languageNames()
{
    static const QHash<QString, QString> names = [] {
        static const char16_t *const table[][2] = {
            {u"af", u"南非荷兰语"},
            {u"am", u"阿姆哈拉语"},
            {u"an", u"阿拉贡语"},
            {u"ar", u"阿拉伯语"},
            {u"as", u"阿萨姆语"},
            {u"az", u"阿塞拜疆语"},
            {u"ba", u"巴什基尔语"},
            {u"be", u"白俄罗斯语"},
            {u"bg", u"保加利亚语"},
            {u"bn", u"孟加拉语"},
            {u"bpy", u"比什努普莉亚语"},
            {u"bs", u"波斯尼亚语"},
            {u"ca", u"加泰罗尼亚语"},
            {u"chr", u"切罗基语"},
            {u"cs", u"捷克语"},
            {u"cv", u"楚瓦什语"},
            {u"cy", u"威尔士语"},
            {u"da", u"丹麦语"},
            {u"de", u"德语"},
            {u"el", u"希腊语"},
            {u"en", u"英语"},
            {u"eo", u"世界语"},
            {u"es", u"西班牙语"},
            {u"et", u"爱沙尼亚语"},
            {u"eu", u"巴斯克语"},
            {u"fa", u"波斯语"},
            {u"fi", u"芬兰语"},
            {u"fr", u"法语"},
            {u"ga", u"爱尔兰语"},
            {u"gd", u"苏格兰盖尔语"},
            {u"gn", u"瓜拉尼语"},
            {u"grc", u"古希腊语"},
            {u"gu", u"古吉拉特语"},
            {u"haw", u"夏威夷语"},
            {u"he", u"希伯来语"},
            {u"hi", u"印地语"},
            {u"hr", u"克罗地亚语"},
            {u"ht", u"海地克里奥尔语"},
            {u"hu", u"匈牙利语"},
            {u"hy", u"亚美尼亚语"},
            {u"hyw", u"西亚美尼亚语"},
            {u"ia", u"国际语"},
            {u"id", u"印度尼西亚语"},
            {u"io", u"伊多语"},
            {u"is", u"冰岛语"},
            {u"it", u"意大利语"},
            {u"ja", u"日语"},
            {u"jbo", u"逻辑语"},
            {u"ka", u"格鲁吉亚语"},
            {u"kk", u"哈萨克语"},
            {u"kl", u"格陵兰语"},
            {u"kn", u"卡纳达语"},
            {u"ko", u"朝鲜语"},
            {u"kok", u"孔卡尼语"},
            {u"ku", u"库尔德语"},
            {u"ky", u"吉尔吉斯语"},
            {u"la", u"拉丁语"},
            {u"lb", u"卢森堡语"},
            {u"lfn", u"新共同语"},
            {u"lt", u"立陶宛语"},
            {u"ltg", u"拉特加莱语"},
            {u"lv", u"拉脱维亚语"},
            {u"mi", u"毛利语"},
            {u"mk", u"马其顿语"},
            {u"ml", u"马拉雅拉姆语"},
            {u"mr", u"马拉地语"},
            {u"ms", u"马来语"},
            {u"mt", u"马耳他语"},
            {u"my", u"缅甸语"},
            {u"nb", u"挪威语"},
            {u"nci", u"古典纳瓦特尔语"},
            {u"ne", u"尼泊尔语"},
            {u"nl", u"荷兰语"},
            {u"nog", u"诺盖语"},
            {u"om", u"奥罗莫语"},
            {u"or", u"奥里亚语"},
            {u"pa", u"旁遮普语"},
            {u"pap", u"帕皮阿门托语"},
            {u"piqd", u"克林贡语"},
            {u"pl", u"波兰语"},
            {u"pt", u"葡萄牙语"},
            {u"py", u"派亚什语"},
            {u"qdb", u"贝尔特语"},
            {u"qu", u"克丘亚语"},
            {u"quc", u"基切语"},
            {u"qya", u"昆雅语"},
            {u"ro", u"罗马尼亚语"},
            {u"ru", u"俄语"},
            {u"sd", u"信德语"},
            {u"shn", u"掸语"},
            {u"si", u"僧伽罗语"},
            {u"sjn", u"辛达林语"},
            {u"sk", u"斯洛伐克语"},
            {u"sl", u"斯洛文尼亚语"},
            {u"smj", u"吕勒萨米语"},
            {u"sq", u"阿尔巴尼亚语"},
            {u"sr", u"塞尔维亚语"},
            {u"sv", u"瑞典语"},
            {u"sw", u"斯瓦希里语"},
            {u"ta", u"泰米尔语"},
            {u"te", u"泰卢固语"},
            {u"th", u"泰语"},
            {u"tk", u"土库曼语"},
            {u"tn", u"茨瓦纳语"},
            {u"tr", u"土耳其语"},
            {u"tt", u"鞑靼语"},
            {u"ug", u"维吾尔语"},
            {u"uk", u"乌克兰语"},
            {u"ur", u"乌尔都语"},
            {u"uz", u"乌兹别克语"},
            {u"vi", u"越南语"},
        };
        QHash<QString, QString> hash;
        for (const auto &[code, name] : table)
            hash.insert(QString::fromUtf16(code), QString::fromUtf16(name));
        return hash;
    }();
    return names;
}

// The place of a Chinese voice in the list, or -1 for any other.
int chineseRank(const QString &code)
{
    for (int i = 0; i < int(std::size(kChineseVoices)); ++i) {
        // The whole code must match: "yue" gives 2, but "yue-x" gives -1.
        if (code == QStringView(kChineseVoices[i].code))
            return i;
    }
    return -1;
}

} // namespace

QString chineseVoiceName(const speech::VoiceInfo &voice)
{
    const QString code = languageCode(voice);
    // The whole code is tried first because "cmn", "yue" and "hak" have no row among the
    // languages: cut down to its base, "yue-latn-jyutping" would be named as an unknown language.
    if (const int rank = chineseRank(code); rank >= 0)
        return QString::fromUtf16(kChineseVoices[rank].name);
    const QString base = code.section(u'-', 0, 0);
    const QString name = languageNames().value(base);
    if (name.isEmpty())
        return QStringLiteral("其他语言（%1）").arg(voice.name().replace(u'_', u' '));
    // A plain "de" gives 德语, while "en-gb" has the base "en" and gives 英语（en-gb）, which keeps
    // variants of one language apart.
    return base == code ? name : QStringLiteral("%1（%2）").arg(name, code);
}

QList<speech::VoiceInfo> voicesInListOrder(const QList<speech::VoiceInfo> &voices)
{
    struct Entry
    {
        speech::VoiceInfo token;
        int rank;
        // Made once for each voice, so that the sort need not build it at each comparison.
        QString name;
    };
    QList<Entry> entries;
    for (const speech::VoiceInfo &voice : voices) {
        const int rank = chineseRank(languageCode(voice));
        // A rank of -1 would sort ahead of the Chinese voices at 0 to 4, so other voices take 5,
        // the size of the table, and land behind them.
        entries.append(
            {voice, rank < 0 ? int(std::size(kChineseVoices)) : rank, chineseVoiceName(voice)});
    }
    // Chinese names in pinyin order where the collator knows it.
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // The sort is stable, so voices that tie on rank and name keep the order they came in. Two
    // voices with the same Chinese code tie, since the code fixes both.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return collator.compare(a.name, b.name) < 0;
    });
    QList<speech::VoiceInfo> ordered;
    for (const Entry &entry : entries)
        ordered.append(entry.token);
    return ordered;
}

} // namespace settings
