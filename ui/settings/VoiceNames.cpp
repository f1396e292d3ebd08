#include "VoiceNames.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace settings {

namespace {

// The language code of an espeak-ng voice id, lower case.
QString languageCode(const speech::VoiceInfo &voice)
{
    return voice.id().section(u'/', -1).toLower();
}

// Chinese voices by their full code, in the order they are listed.
struct ChineseVoice
{
    const char16_t *code;
    const char *name; // translated where it is shown
};
constexpr ChineseVoice kChineseVoices[] = {
    {u"cmn-latn-pinyin", QT_TRANSLATE_NOOP("settings::VoiceNames", "普通话")},
    {u"cmn", QT_TRANSLATE_NOOP("settings::VoiceNames", "普通话（拉丁字母读作英语）")},
    {u"yue", QT_TRANSLATE_NOOP("settings::VoiceNames", "粤语")},
    {u"yue-latn-jyutping", QT_TRANSLATE_NOOP("settings::VoiceNames", "粤语（拉丁字母读作粤拼）")},
    {u"hak", QT_TRANSLATE_NOOP("settings::VoiceNames", "客家话")},
};

const QHash<QString, QString> &languageNames()
{
    static const QHash<QString, QString> names = [] {
        static const struct
        {
            const char16_t *code;
            const char *name;
        } table[] = {
            {u"af", QT_TRANSLATE_NOOP("settings::VoiceNames", "南非荷兰语")},
            {u"am", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿姆哈拉语")},
            {u"an", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿拉贡语")},
            {u"ar", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿拉伯语")},
            {u"as", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿萨姆语")},
            {u"az", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿塞拜疆语")},
            {u"ba", QT_TRANSLATE_NOOP("settings::VoiceNames", "巴什基尔语")},
            {u"be", QT_TRANSLATE_NOOP("settings::VoiceNames", "白俄罗斯语")},
            {u"bg", QT_TRANSLATE_NOOP("settings::VoiceNames", "保加利亚语")},
            {u"bn", QT_TRANSLATE_NOOP("settings::VoiceNames", "孟加拉语")},
            {u"bpy", QT_TRANSLATE_NOOP("settings::VoiceNames", "比什努普莉亚语")},
            {u"bs", QT_TRANSLATE_NOOP("settings::VoiceNames", "波斯尼亚语")},
            {u"ca", QT_TRANSLATE_NOOP("settings::VoiceNames", "加泰罗尼亚语")},
            {u"chr", QT_TRANSLATE_NOOP("settings::VoiceNames", "切罗基语")},
            {u"cs", QT_TRANSLATE_NOOP("settings::VoiceNames", "捷克语")},
            {u"cv", QT_TRANSLATE_NOOP("settings::VoiceNames", "楚瓦什语")},
            {u"cy", QT_TRANSLATE_NOOP("settings::VoiceNames", "威尔士语")},
            {u"da", QT_TRANSLATE_NOOP("settings::VoiceNames", "丹麦语")},
            {u"de", QT_TRANSLATE_NOOP("settings::VoiceNames", "德语")},
            {u"el", QT_TRANSLATE_NOOP("settings::VoiceNames", "希腊语")},
            {u"en", QT_TRANSLATE_NOOP("settings::VoiceNames", "英语")},
            {u"eo", QT_TRANSLATE_NOOP("settings::VoiceNames", "世界语")},
            {u"es", QT_TRANSLATE_NOOP("settings::VoiceNames", "西班牙语")},
            {u"et", QT_TRANSLATE_NOOP("settings::VoiceNames", "爱沙尼亚语")},
            {u"eu", QT_TRANSLATE_NOOP("settings::VoiceNames", "巴斯克语")},
            {u"fa", QT_TRANSLATE_NOOP("settings::VoiceNames", "波斯语")},
            {u"fi", QT_TRANSLATE_NOOP("settings::VoiceNames", "芬兰语")},
            {u"fr", QT_TRANSLATE_NOOP("settings::VoiceNames", "法语")},
            {u"ga", QT_TRANSLATE_NOOP("settings::VoiceNames", "爱尔兰语")},
            {u"gd", QT_TRANSLATE_NOOP("settings::VoiceNames", "苏格兰盖尔语")},
            {u"gn", QT_TRANSLATE_NOOP("settings::VoiceNames", "瓜拉尼语")},
            {u"grc", QT_TRANSLATE_NOOP("settings::VoiceNames", "古希腊语")},
            {u"gu", QT_TRANSLATE_NOOP("settings::VoiceNames", "古吉拉特语")},
            {u"haw", QT_TRANSLATE_NOOP("settings::VoiceNames", "夏威夷语")},
            {u"he", QT_TRANSLATE_NOOP("settings::VoiceNames", "希伯来语")},
            {u"hi", QT_TRANSLATE_NOOP("settings::VoiceNames", "印地语")},
            {u"hr", QT_TRANSLATE_NOOP("settings::VoiceNames", "克罗地亚语")},
            {u"ht", QT_TRANSLATE_NOOP("settings::VoiceNames", "海地克里奥尔语")},
            {u"hu", QT_TRANSLATE_NOOP("settings::VoiceNames", "匈牙利语")},
            {u"hy", QT_TRANSLATE_NOOP("settings::VoiceNames", "亚美尼亚语")},
            {u"hyw", QT_TRANSLATE_NOOP("settings::VoiceNames", "西亚美尼亚语")},
            {u"ia", QT_TRANSLATE_NOOP("settings::VoiceNames", "国际语")},
            {u"id", QT_TRANSLATE_NOOP("settings::VoiceNames", "印度尼西亚语")},
            {u"io", QT_TRANSLATE_NOOP("settings::VoiceNames", "伊多语")},
            {u"is", QT_TRANSLATE_NOOP("settings::VoiceNames", "冰岛语")},
            {u"it", QT_TRANSLATE_NOOP("settings::VoiceNames", "意大利语")},
            {u"ja", QT_TRANSLATE_NOOP("settings::VoiceNames", "日语")},
            {u"jbo", QT_TRANSLATE_NOOP("settings::VoiceNames", "逻辑语")},
            {u"ka", QT_TRANSLATE_NOOP("settings::VoiceNames", "格鲁吉亚语")},
            {u"kk", QT_TRANSLATE_NOOP("settings::VoiceNames", "哈萨克语")},
            {u"kl", QT_TRANSLATE_NOOP("settings::VoiceNames", "格陵兰语")},
            {u"kn", QT_TRANSLATE_NOOP("settings::VoiceNames", "卡纳达语")},
            {u"ko", QT_TRANSLATE_NOOP("settings::VoiceNames", "朝鲜语")},
            {u"kok", QT_TRANSLATE_NOOP("settings::VoiceNames", "孔卡尼语")},
            {u"ku", QT_TRANSLATE_NOOP("settings::VoiceNames", "库尔德语")},
            {u"ky", QT_TRANSLATE_NOOP("settings::VoiceNames", "吉尔吉斯语")},
            {u"la", QT_TRANSLATE_NOOP("settings::VoiceNames", "拉丁语")},
            {u"lb", QT_TRANSLATE_NOOP("settings::VoiceNames", "卢森堡语")},
            {u"lfn", QT_TRANSLATE_NOOP("settings::VoiceNames", "新共同语")},
            {u"lt", QT_TRANSLATE_NOOP("settings::VoiceNames", "立陶宛语")},
            {u"ltg", QT_TRANSLATE_NOOP("settings::VoiceNames", "拉特加莱语")},
            {u"lv", QT_TRANSLATE_NOOP("settings::VoiceNames", "拉脱维亚语")},
            {u"mi", QT_TRANSLATE_NOOP("settings::VoiceNames", "毛利语")},
            {u"mk", QT_TRANSLATE_NOOP("settings::VoiceNames", "马其顿语")},
            {u"ml", QT_TRANSLATE_NOOP("settings::VoiceNames", "马拉雅拉姆语")},
            {u"mr", QT_TRANSLATE_NOOP("settings::VoiceNames", "马拉地语")},
            {u"ms", QT_TRANSLATE_NOOP("settings::VoiceNames", "马来语")},
            {u"mt", QT_TRANSLATE_NOOP("settings::VoiceNames", "马耳他语")},
            {u"my", QT_TRANSLATE_NOOP("settings::VoiceNames", "缅甸语")},
            {u"nb", QT_TRANSLATE_NOOP("settings::VoiceNames", "挪威语")},
            {u"nci", QT_TRANSLATE_NOOP("settings::VoiceNames", "古典纳瓦特尔语")},
            {u"ne", QT_TRANSLATE_NOOP("settings::VoiceNames", "尼泊尔语")},
            {u"nl", QT_TRANSLATE_NOOP("settings::VoiceNames", "荷兰语")},
            {u"nog", QT_TRANSLATE_NOOP("settings::VoiceNames", "诺盖语")},
            {u"om", QT_TRANSLATE_NOOP("settings::VoiceNames", "奥罗莫语")},
            {u"or", QT_TRANSLATE_NOOP("settings::VoiceNames", "奥里亚语")},
            {u"pa", QT_TRANSLATE_NOOP("settings::VoiceNames", "旁遮普语")},
            {u"pap", QT_TRANSLATE_NOOP("settings::VoiceNames", "帕皮阿门托语")},
            {u"piqd", QT_TRANSLATE_NOOP("settings::VoiceNames", "克林贡语")},
            {u"pl", QT_TRANSLATE_NOOP("settings::VoiceNames", "波兰语")},
            {u"pt", QT_TRANSLATE_NOOP("settings::VoiceNames", "葡萄牙语")},
            {u"py", QT_TRANSLATE_NOOP("settings::VoiceNames", "派亚什语")},
            {u"qdb", QT_TRANSLATE_NOOP("settings::VoiceNames", "贝尔特语")},
            {u"qu", QT_TRANSLATE_NOOP("settings::VoiceNames", "克丘亚语")},
            {u"quc", QT_TRANSLATE_NOOP("settings::VoiceNames", "基切语")},
            {u"qya", QT_TRANSLATE_NOOP("settings::VoiceNames", "昆雅语")},
            {u"ro", QT_TRANSLATE_NOOP("settings::VoiceNames", "罗马尼亚语")},
            {u"ru", QT_TRANSLATE_NOOP("settings::VoiceNames", "俄语")},
            {u"sd", QT_TRANSLATE_NOOP("settings::VoiceNames", "信德语")},
            {u"shn", QT_TRANSLATE_NOOP("settings::VoiceNames", "掸语")},
            {u"si", QT_TRANSLATE_NOOP("settings::VoiceNames", "僧伽罗语")},
            {u"sjn", QT_TRANSLATE_NOOP("settings::VoiceNames", "辛达林语")},
            {u"sk", QT_TRANSLATE_NOOP("settings::VoiceNames", "斯洛伐克语")},
            {u"sl", QT_TRANSLATE_NOOP("settings::VoiceNames", "斯洛文尼亚语")},
            {u"smj", QT_TRANSLATE_NOOP("settings::VoiceNames", "吕勒萨米语")},
            {u"sq", QT_TRANSLATE_NOOP("settings::VoiceNames", "阿尔巴尼亚语")},
            {u"sr", QT_TRANSLATE_NOOP("settings::VoiceNames", "塞尔维亚语")},
            {u"sv", QT_TRANSLATE_NOOP("settings::VoiceNames", "瑞典语")},
            {u"sw", QT_TRANSLATE_NOOP("settings::VoiceNames", "斯瓦希里语")},
            {u"ta", QT_TRANSLATE_NOOP("settings::VoiceNames", "泰米尔语")},
            {u"te", QT_TRANSLATE_NOOP("settings::VoiceNames", "泰卢固语")},
            {u"th", QT_TRANSLATE_NOOP("settings::VoiceNames", "泰语")},
            {u"tk", QT_TRANSLATE_NOOP("settings::VoiceNames", "土库曼语")},
            {u"tn", QT_TRANSLATE_NOOP("settings::VoiceNames", "茨瓦纳语")},
            {u"tr", QT_TRANSLATE_NOOP("settings::VoiceNames", "土耳其语")},
            {u"tt", QT_TRANSLATE_NOOP("settings::VoiceNames", "鞑靼语")},
            {u"ug", QT_TRANSLATE_NOOP("settings::VoiceNames", "维吾尔语")},
            {u"uk", QT_TRANSLATE_NOOP("settings::VoiceNames", "乌克兰语")},
            {u"ur", QT_TRANSLATE_NOOP("settings::VoiceNames", "乌尔都语")},
            {u"uz", QT_TRANSLATE_NOOP("settings::VoiceNames", "乌兹别克语")},
            {u"vi", QT_TRANSLATE_NOOP("settings::VoiceNames", "越南语")},
        };
        QHash<QString, QString> hash;
        for (const auto &[code, name] : table)
            hash.insert(QString::fromUtf16(code),
                        QCoreApplication::translate("settings::VoiceNames", name));
        return hash;
    }();
    return names;
}

// The place of a Chinese voice in the list, or -1 for any other.
int chineseRank(const QString &code)
{
    for (int i = 0; i < int(std::size(kChineseVoices)); ++i) {
        if (code == QStringView(kChineseVoices[i].code))
            return i;
    }
    return -1;
}

} // namespace

QString chineseVoiceName(const speech::VoiceInfo &voice)
{
    const QString code = languageCode(voice);
    if (const int rank = chineseRank(code); rank >= 0)
        return QCoreApplication::translate("settings::VoiceNames", kChineseVoices[rank].name);
    const QString base = code.section(u'-', 0, 0);
    const QString name = languageNames().value(base);
    if (name.isEmpty())
        return QCoreApplication::translate("settings::VoiceNames", "其他语言（%1）")
            .arg(voice.name().replace(u'_', u' '));
    return base == code
        ? name
        : QCoreApplication::translate("settings::VoiceNames", "%1（%2）").arg(name, code);
}

QList<speech::VoiceInfo> voicesInListOrder(const QList<speech::VoiceInfo> &voices)
{
    struct Entry
    {
        speech::VoiceInfo token;
        int rank;
        QString name;
    };
    QList<Entry> entries;
    for (const speech::VoiceInfo &voice : voices) {
        const int rank = chineseRank(languageCode(voice));
        entries.append(
            {voice, rank < 0 ? int(std::size(kChineseVoices)) : rank, chineseVoiceName(voice)});
    }
    // Chinese names in pinyin order where the collator knows it.
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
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
