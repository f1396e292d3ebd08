// The front end's readings of sentences of each kind our users read, as the
// 现代汉语词典 gives them, and its spans on input that is anything but a
// sentence.
#include "FrontEndFixture.h"
#include "Transcriber.h"

#include <QtTest>

using mandarin::ReadingSpan;

class TestTranscriber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { frontend::requireIndex(); }

    void readings_data();
    void readings();
    void thirdTonesAsSaidInARow_data();
    void thirdTonesAsSaidInARow();
    void classicalLinesAreSaidWordByWord_data();
    void classicalLinesAreSaidWordByWord();
    void latinAndReadingRunsKeepTheirReading_data();
    void latinAndReadingRunsKeepTheirReading();
    void badInputGivesOrderedSpansInRange_data();
    void badInputGivesOrderedSpansInRange();
    void withoutIndexHanziStayAsTheyAre();
};

// Each row: a sentence, the word in it that matters, and the syllables said
// for that word (after the tone changes of 一 and 不).
void TestTranscriber::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    const struct
    {
        const char *kind, *text, *word, *expected;
    } rows[] = {
        {"polyphone", "我去银行取钱。", "银行", "yin2 hang2"},
        {"polyphone", "他在路上行走。", "行走", "xing2 zou3"},
        {"polyphone", "我喜欢听音乐。", "音乐", "yin1 yue4"},
        {"polyphone", "祝你生日快乐。", "快乐", "kuai4 le4"},
        {"polyphone", "我想睡觉了。", "睡觉", "shui4 jiao4"},
        {"polyphone", "我觉得很好。", "觉得", "jue2 de5"},
        {"polyphone", "明天还钱给你。", "还钱", "huan2 qian2"},
        {"polyphone", "你还是去吧。", "还是", "hai2 shi4"},
        {"polyphone", "孩子长大了。", "长大", "zhang3 da4"},
        {"polyphone", "我们去爬长城。", "长城", "chang2 cheng2"},
        {"polyphone", "这件衣服很便宜。", "便宜", "pian2 yi5"},
        {"polyphone", "这里交通很方便。", "方便", "fang1 bian4"},
        {"polyphone", "她的头发很长。", "头发", "tou2 fa5"},
        {"polyphone", "我很了解他。", "了解", "liao3 jie3"},
        {"polyphone", "好了，我们走吧。", "了", "le5"},
        {"polyphone", "我们重新开始吧。", "重新", "chong2 xin1"},
        {"polyphone", "这件事很重要。", "重要", "zhong4 yao4"},
        {"polyphone", "他在写一本传记。", "传记", "zhuan4 ji4"},
        {"polyphone", "这是一个古老的传说。", "传说", "chuan2 shuo1"},
        {"polyphone", "警察正在调查。", "调查", "diao4 cha2"},
        {"polyphone", "我们需要调整计划。", "调整", "tiao2 zheng3"},
        {"polyphone", "他演的角色很有名。", "角色", "jue2 se4"},
        {"polyphone", "他看着我笑。", "着", "zhe5"},
        {"polyphone", "你别着急。", "着急", "zhao2 ji2"},
        {"polyphone", "为了明天，我们努力。", "为了", "wei4 le5"},
        {"polyphone", "他成为了一名医生。", "成为", "cheng2 wei2"},
        {"polyphone", "东西藏在床下。", "藏", "cang2"},
        {"polyphone", "我想去西藏旅游。", "西藏", "xi1 zang4"},
        {"polyphone", "他的成绩很差。", "差", "cha4"},
        {"polyphone", "我得走了。", "得", "dei3"},
        {"polyphone", "他得了第一。", "得", "de2"},
        {"polyphone", "他跑得很快。", "得", "de5"},
        {"polyphone", "我的目的很简单。", "目的", "mu4 di4"},
        {"polyphone", "首都北京。", "都", "du1"},
        {"polyphone", "他们都是学生。", "都", "dou1"},
        {"polyphone", "这个行业很好。", "行业", "hang2 ye4"},
        {"polyphone", "会计师。", "会计", "kuai4 ji4"},
        {"polyphone", "他高兴地说。", "地", "de5"},
        {"polyphone", "他认真地看书。", "地", "de5"},
        {"polyphone", "她在地上坐着。", "地", "di4"},
        {"polyphone", "这本书很薄。", "薄", "bao2"},
        {"polyphone", "她唱得很好听。", "得", "de5"},
        {"polyphone", "他说得对。", "得", "de5"},
        {"polyphone", "获得成功。", "获得", "huo4 de2"},
        {"polyphone", "他中了大奖。", "中", "zhong4"},
        {"polyphone", "中国的首都是北京。", "中国", "zhong1 guo2"},
        {"polyphone", "请你给我倒一杯水。", "倒", "dao4"},
        {"polyphone", "他倒在地上。", "倒", "dao3"},
        {"polyphone", "他种了很多树。", "种", "zhong4"},
        {"polyphone", "这种方法很好。", "种", "zhong3"},
        {"polyphone", "我教你唱歌。", "教", "jiao1"},
        {"polyphone", "他们在教室里。", "教室", "jiao4 shi4"},
        {"polyphone", "他一心一意地工作。", "地", "de5"},
        {"polyphone", "她穿着一件红衣服。", "穿着", "chuan1 zhe5"},
        {"polyphone", "她写了一本传记。", "记", "ji4"},
        {"polyphone", "此地原为一座古城。", "为", "wei2"},
        {"polyphone", "他被贬为淮阴侯。", "为", "wei2"},
        {"polyphone", "他为人民服务。", "为", "wei4"},
        {"polyphone", "工人在铣床上铣削零件。", "铣床", "xi3 chuang2"},
        {"polyphone", "钻机开始钻井。", "钻机", "zuan4 ji1"},
        {"polyphone", "他学习很有后劲。", "后劲", "hou4 jin4"},
        {"polyphone", "他突然感到眩晕。", "眩晕", "xuan4 yun4"},
        {"polyphone", "他住在新华路40弄。", "弄", "long4"},
        {"polyphone", "他把衣服弄干了。", "弄干", "nong4 gan1"},
        {"polyphone", "三年五载过去了。", "三年五载", "san1 nian2 wu3 zai3"},
        {"polyphone", "他们满载而归。", "满载而归", "man3 zai4 er2 gui1"},
        {"polyphone", "书放在右边。", "右边", "you4 bian5"},
        {"polyphone", "他站在湖边。", "湖边", "hu2 bian1"},
        {"polyphone", "他累迁至尚书。", "累", "lei3"},
        {"polyphone", "他今天很累。", "累", "lei4"},
        {"polyphone", "守军开城迎降。", "降", "xiang2"},
        {"polyphone", "飞机开始下降。", "下降", "xia4 jiang4"},
        {"polyphone", "他去盛饭了。", "盛", "cheng2"},
        {"polyphone", "这里盛产茶叶。", "盛产", "sheng4 chan3"},
        {"polyphone", "她会唱侗歌。", "侗", "dong4"},
        // 过 after a verb of doing is the particle; after a verb of passing,
        // or as a verb itself, guò.
        {"polyphone", "他去过上海。", "去过", "qu4 guo5"},
        {"polyphone", "这里发生过大地震。", "过", "guo5"},
        {"polyphone", "我们吃过饭了。", "过", "guo5"},
        {"polyphone", "他没有见过大海。", "见过", "jian4 guo5"},
        {"polyphone", "他走过那座桥。", "走过", "zou3 guo4"},
        {"polyphone", "她把书拿过来。", "过来", "guo4 lai2"},
        {"polyphone", "我们一起过春节。", "过", "guo4"},
        // 将 after a state is its general; elsewhere it says what will be.
        {"polyphone", "蜀将关羽镇守荆州。", "将", "jiang4"},
        {"polyphone", "汉将李广善射。", "汉将", "han4 jiang4"},
        {"polyphone", "会议将在明天举行。", "将", "jiang1"},
        {"polyphone", "本周将有大雨。", "将", "jiang1"},
        {"polyphone", "他们将军队撤回。", "将", "jiang1"},
        {"polyphone", "他是一员大将。", "大将", "da4 jiang4"},
        // 炸 fries food; it blows up everything else.
        {"polyphone", "妈妈给我买了炸鸡。", "炸鸡", "zha2 ji1"},
        {"polyphone", "把肉片炸至金黄。", "炸", "zha2"},
        {"polyphone", "再续炸两分钟。", "炸", "zha2"},
        {"polyphone", "他爱吃炸酱面。", "炸酱面", "zha2 jiang4 mian4"},
        {"polyphone", "敌人炸了那座桥。", "炸", "zha4"},
        {"polyphone", "炸弹没有爆炸。", "炸弹", "zha4 dan4"},
        // 杆 of a stick held in the hand gǎn, of a pole standing gān.
        {"polyphone", "飞行员握紧驾驶杆。", "杆", "gan3"},
        {"polyphone", "他手里拿着一杆枪。", "杆", "gan3"},
        {"polyphone", "他拖着拉杆箱。", "拉杆箱", "la1 gan3 xiang1"},
        {"polyphone", "旗杆上有一面旗。", "旗杆", "qi2 gan1"},
        {"polyphone", "他扶着栏杆往下看。", "栏杆", "lan2 gan1"},
        {"polyphone", "单杆最高得分。", "杆", "gan1"},
        // 撒 sǎ scattered onto something, sā let loose.
        {"polyphone", "面上撒上一层糖。", "撒", "sa3"},
        {"polyphone", "农民在地里撒种子。", "撒", "sa3"},
        {"polyphone", "渔民在海上撒网。", "撒网", "sa1 wang3"},
        {"polyphone", "他撒手不管了。", "撒手", "sa1 shou3"},
        // 柏 beginning a foreign name bó; the tree bǎi.
        {"polyphone", "他从柏克莱回来。", "柏", "bo2"},
        {"polyphone", "山上种满了柏树。", "柏树", "bai3 shu4"},
        // 相 after a state is its minister; elsewhere 相 "each other".
        {"polyphone", "齐相管仲治国有方。", "相", "xiang4"},
        {"polyphone", "他被任命为国相。", "国相", "guo2 xiang4"},
        {"polyphone", "两国相互支持。", "相互", "xiang1 hu4"},
        // 臭 a smell after 无, a stench elsewhere.
        {"polyphone", "这种气体无色无臭。", "臭", "xiu4"},
        {"polyphone", "垃圾发出阵阵臭味。", "臭味", "chou4 wei4"},
        {"polyphone", "馆中所藏古画很多。", "藏", "cang2"},
        {"polyphone", "他说这件事与他无关，想撇清关系。", "撇清", "pie1 qing1"},
        {"polyphone", "蛇褪去了旧皮。", "褪去", "tun4 qu4"},
        {"polyphone", "衣服已经褪色了。", "褪色", "tui4 se4"},
        // Words the dictionary also says with the full tone.
        {"polyphone", "船停在码头。", "码头", "ma3 tou2"},
        {"polyphone", "大家都很佩服他。", "佩服", "pei4 fu2"},
        {"polyphone", "团结就是力量。", "力量", "li4 liang4"},
        {"polyphone", "这条鱼很新鲜。", "新鲜", "xin1 xian1"},
        {"polyphone", "这个故事很滑稽。", "滑稽", "hua2 ji1"},
        {"polyphone", "这块石头很重。", "石头", "shi2 tou5"},
        {"polyphone", "他创造性地解决了问题。", "创造性地", "chuang4 zao4 xing4 de5"},
        {"polyphone", "这是一个中性地区。", "地区", "di4 qu1"},
        {"polyphone", "他死得很惨。", "死得", "si3 de5"},
        {"polyphone", "朝廷降其地为县。", "为", "wei2"},
        {"polyphone", "他们改北平为北京。", "为", "wei2"},
        {"polyphone", "我为你高兴。", "为你", "wei4 ni3"},
        {"polyphone", "我还有活要做哩！", "哩", "li5"},
        {"polyphone", "全长20哩。", "哩", "li3"},
        {"polyphone", "火势迅速蔓延。", "蔓延", "man4 yan2"},
        {"polyphone", "这台电脑的处理器很快。", "处理器", "chu3 li3 qi4"},
        {"polyphone", "这是少年儿童读物。", "少年儿童", "shao4 nian2 er2 tong2"},
        {"polyphone", "他开始咳血。", "咳血", "ke2 xue4"},
        {"polyphone", "她把衣服洗干净了。", "衣服", "yi1 fu5"},
        {"sandhi", "我一个人去。", "一个", "yi2 ge4"},
        {"sandhi", "我们一样高。", "一样", "yi2 yang4"},
        {"sandhi", "一天过去了。", "一天", "yi4 tian1"},
        {"sandhi", "一年又一年。", "一年", "yi4 nian2"},
        {"sandhi", "我们一起走。", "一起", "yi4 qi3"},
        {"sandhi", "他得了第一。", "第一", "di4 yi1"},
        {"sandhi", "国家统一了。", "统一", "tong3 yi1"},
        {"sandhi", "今天是十一月。", "十一月", "shi2 yi1 yue4"},
        {"sandhi", "一九八四年出版。", "一九八四", "yi1 jiu3 ba1 si4"},
        {"sandhi", "你看一看。", "看一看", "kan4 yi5 kan4"},
        {"sandhi", "我想了一想。", "想了一想", "xiang3 le5 yi5 xiang3"},
        {"sandhi", "这不是我的。", "不是", "bu2 shi4"},
        {"sandhi", "这不好。", "不好", "bu4 hao3"},
        {"sandhi", "我不去。", "不去", "bu2 qu4"},
        {"sandhi", "不对。", "不对", "bu2 dui4"},
        {"sandhi", "你说好不好？", "好不好", "hao3 bu5 hao3"},
        {"sandhi", "这一次不行。", "一次", "yi2 ci4"},
        {"name", "他姓单。", "单", "shan4"},
        {"name", "单先生来了。", "单", "shan4"},
        {"name", "他的单位很远。", "单位", "dan1 wei4"},
        // jieba tags 朴素 as a name: its 朴 must not become the surname piáo.
        {"name", "他生活朴素。", "朴素", "pu3 su4"},
        {"name", "郑覃说：“自古如此。”", "覃", "tan2"},
        {"name", "他姓覃。", "覃", "qin2"},
        {"name", "曾老师好。", "曾", "zeng1"},
        {"name", "我曾经去过。", "曾经", "ceng2 jing1"},
        {"name", "解先生走了。", "解", "xie4"},
        {"name", "查先生是作家。", "查", "zha1"},
        {"name", "姓仇的人不多。", "仇", "qiu2"},
        {"name", "朴先生是韩国人。", "朴", "piao2"},
        {"name", "他姓区。", "区", "ou1"},
        // A surname the dictionary does not know with its given name.
        {"name", "那天覃振来了。", "覃", "qin2"},
        {"name", "朴正男是朝鲜人。", "朴", "piao2"},
        {"name", "缪先生来了。", "缪", "miao4"},
        // A given name the dictionary joins with what follows into a word.
        {"name", "朴在京说他要回国。", "朴", "piao2"},
        {"name", "后来仅朴在京回国。", "朴", "piao2"},
        {"name", "当时缪表明反对。", "缪", "miao4"},
        {"name", "覃明说了一句话。", "覃", "qin2"},
        {"name", "他和弗缪尔见面。", "缪", "miu4"},
        {"name", "他的风格简洁古朴。", "古朴", "gu3 pu3"},
        // After another single character it is the given name itself.
        {"name", "萧朴生于辽朝。", "朴", "pu3"},
        {"name", "他有仇必报。", "有仇必报", "you3 chou2 bi4 bao4"},
        {"name", "贾平凹写了很多小说。", "贾平凹", "jia3 ping2 wa1"},
        {"name", "他是宁波人。", "宁波", "ning2 bo1"},
        {"name", "我去过厦门。", "厦门", "xia4 men2"},
        {"name", "蚌埠在安徽。", "蚌埠", "beng4 bu4"},
        {"name", "六安是个好地方。", "六安", "lu4 an1"},
        {"name", "番禺在广州。", "番禺", "pan1 yu2"},
        {"name", "丽水很美。", "丽水", "li2 shui3"},
        {"name", "长沙很热。", "长沙", "chang2 sha1"},
        {"name", "夹江县在四川。", "夹江", "jia1 jiang1"},
        {"name", "重庆是一座山城。", "重庆", "chong2 qing4"},
        {"classical", "学而时习之，不亦说乎？", "说", "yue4"},
        {"classical", "他说话很快。", "说", "shuo1"},
        {"classical", "诲女知之乎？", "女", "ru3"},
        {"classical", "知者乐水，仁者乐山。", "乐", "yao4"},
        {"classical", "吾日三省吾身。", "省", "xing3"},
        {"classical", "巧言令色，鲜矣仁！", "鲜", "xian3"},
        {"classical", "其为仁之本与！", "与", "yu2"},
        {"classical", "我与你。", "与", "yu3"},
        {"classical", "图穷匕见。", "见", "xian4"},
        {"traditional", "我去銀行取錢。", "銀行", "yin2 hang2"},
        {"traditional", "重慶是一座山城。", "重慶", "chong2 qing4"},
        {"traditional", "孩子長大了。", "長大", "zhang3 da4"},
        {"traditional", "我想睡覺了。", "睡覺", "shui4 jiao4"},
        {"traditional", "她的頭髮很長。", "頭髮", "tou2 fa5"},
        {"traditional", "乾隆皇帝。", "乾隆", "qian2 long2"},
        {"traditional", "天氣很乾燥。", "乾燥", "gan1 zao4"},
        {"number", "2024年出版。", "2024", "er4 ling2 er4 si4"},
        {"number", "花了26.8元。", "26.8", "er4 shi2 liu4 dian3 ba1"},
        {"number", "涨了3.6%。", "3.6%", "bai3 fen1 zhi1 san1 dian3 liu4"},
        {"number", "我有2个苹果。", "2", "liang3"},
        {"number", "第12章", "12", "shi2 er4"},
        {"number", "3/4的人", "3/4", "si4 fen1 zhi1 san1"},
        {"latin", "请按yin2hang2读。", "yin2hang2", "yin2 hang2"},
        // The light tone the dictionary ties with a full one.
        {"light tone", "种子发芽了。", "种子", "zhong3 zi5"},
        {"light tone", "他的儿子来了。", "儿子", "er2 zi5"},
        {"light tone", "奶奶很好。", "奶奶", "nai3 nai5"},
        {"light tone", "鼻子很高。", "鼻子", "bi2 zi5"},
        {"light tone", "电子邮件", "电子", "dian4 zi3"},
        // A longer word the dictionary ties is read as its parts read.
        {"parts", "我非常高兴。", "非常高兴", "fei1 chang2 gao1 xing4"},
        {"parts", "她很漂亮。", "很漂亮", "hen3 piao4 liang4"},
        {"parts", "这一切都好。", "这一切", "zhe4 yi2 qie4"},
        {"parts", "日本首相访华。", "日本首相", "ri4 ben3 shou3 xiang4"},
        {"parts", "大功率电机", "大功率", "da4 gong1 lv4"},
        {"parts", "提高工作效率。", "提高工作效率", "ti2 gao1 gong1 zuo4 xiao4 lv4"},
        {"parts", "钉子户", "钉子户", "ding1 zi5 hu4"},
        // Single characters settled by their neighbours.
        {"neighbours", "他被描述为英雄。", "为", "wei2"},
        {"neighbours", "他扒了皮。", "扒", "ba1"},
        {"neighbours", "小心扒手。", "扒手", "pa2 shou3"},
        {"neighbours", "门缝里有光。", "缝", "feng4"},
        {"neighbours", "她在缝衣服。", "缝", "feng2"},
        {"neighbours", "地上铺满了落叶。", "铺", "pu1"},
        {"neighbours", "街边的店铺。", "铺", "pu4"},
        {"neighbours", "他在攒钱。", "攒", "zan3"},
        {"neighbours", "人头攒动。", "攒", "cuan2"},
        {"neighbours", "古代有二十八宿。", "宿", "xiu4"},
        {"neighbours", "缪斯女神。", "缪斯", "miu4 si1"},
        {"iteration mark", "天色渐々暗了。", "渐々", "jian4 jian4"},
    };
    for (const auto &r : rows) {
        QTest::addRow("%s: %s", r.kind, r.text)
            << QString::fromUtf8(r.text) << QString::fromUtf8(r.word)
            << QString::fromUtf8(r.expected);
    }
}

void TestTranscriber::readings()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    const qsizetype at = text.indexOf(word);
    QVERIFY2(at >= 0, "the word is not in the sentence");
    const mandarin::Transcriber transcriber(frontend::index());
    QCOMPARE(frontend::readingOf(transcriber.transcribe(text), text, at, at + word.size()),
             expected);
}

void TestTranscriber::thirdTonesAsSaidInARow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // every syllable of the text, as said
    const struct
    {
        const char *kind, *text, *expected;
    } rows[] = {
        {"a word", "你好。", "ni2 hao3"},
        {"a word of a word and one", "展览馆", "zhan2 lan2 guan3"},
        {"a word of one and a word", "小老虎", "xiao3 lao2 hu3"},
        {"one syllable leans on the word after it", "我想买水果。", "wo2 xiang2 mai3 shui2 guo3"},
        {"and at the end on the one before", "老板好。", "lao2 ban2 hao3"},
        {"two single syllables are a foot", "请你给我打水。", "qing2 ni3 gei2 wo3 da2 shui3"},
        {"between two longer words it stays", "雨伞很好。", "yu2 san3 hen2 hao3"},
        {"a number among the words", "他有5本书。", "ta1 you3 wu2 ben3 shu1"},
        {"a comma ends the run", "水果，好吃。", "shui2 guo3 hao3 chi1"},
        {"a light tone ends it too", "姐姐走了。", "jie3 jie5 zou3 le5"},
        {"no third tone", "我们去银行。", "wo3 men5 qu4 yin2 hang2"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s: %s", r.kind, r.text)
            << QString::fromUtf8(r.text) << QString::fromUtf8(r.expected);
}

// What the voice is given: a third tone before another third is said as a second, by how
// the syllables group into words and the words into prosodic words, not all along the run.
void TestTranscriber::thirdTonesAsSaidInARow()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const mandarin::Transcriber transcriber(frontend::index());
    QCOMPARE(frontend::readingOf(transcriber.spoken(text), text, 0, text.size()), expected);
}

void TestTranscriber::classicalLinesAreSaidWordByWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the syllables, each span in brackets
    QTest::newRow("学而时习之") << QStringLiteral("学而时习之。")
                                << QStringLiteral("(xue2)(er2)(shi2)(xi2)(zhi1)");
    QTest::newRow("人不知而不愠") << QStringLiteral("人不知而不愠")
                                  << QStringLiteral("(ren2 bu4 zhi1)(er2 bu2)(yun4)");
}

// A line of the classics is read as the commentaries read it, but said and highlighted a
// word at a time, not as one span of the whole line.
void TestTranscriber::classicalLinesAreSaidWordByWord()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const mandarin::Transcriber transcriber(frontend::index());
    QString said;
    for (const ReadingSpan &span : transcriber.transcribe(text))
        said += u'(' + span.pinyin + u')';
    QCOMPARE(said, expected);
}

void TestTranscriber::latinAndReadingRunsKeepTheirReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("latin");
    QTest::newRow("English word") << QStringLiteral("他说Hello就走了") << QStringLiteral("Hello");
    QTest::newRow("abbreviation") << QStringLiteral("这台电脑的CPU很快") << QStringLiteral("CPU");
    QTest::newRow("URL") << QStringLiteral("请访问https://example.com。")
                         << QStringLiteral("https://example.com");
}

// Latin text is the normaliser's to read; the front end passes its span on
// whole, for the voice to read as English, and the hanzi around it keep
// their own spans.
void TestTranscriber::latinAndReadingRunsKeepTheirReading()
{
    QFETCH(QString, text);
    QFETCH(QString, latin);
    const mandarin::Transcriber transcriber(frontend::index());
    const mandarin::ReadingSpans spans = transcriber.transcribe(text);
    const qsizetype at = text.indexOf(latin);
    const auto it = std::find_if(spans.begin(), spans.end(),
                                 [&](const ReadingSpan &s) { return s.start == at; });
    QVERIFY(it != spans.end());
    QCOMPARE(it->kind, ReadingSpan::Kind::Latin);
    QCOMPARE(it->end, at + latin.size());
    QVERIFY(!it->pinyin.isEmpty());
    QVERIFY(std::any_of(spans.begin(), spans.end(),
                        [](const ReadingSpan &s) { return s.kind == ReadingSpan::Kind::Han; }));
}

void TestTranscriber::badInputGivesOrderedSpansInRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("digits") << QString(100000, u'7');
    QTest::newRow("Latin letters") << QString(100000, u'x');
    QTest::newRow("hanzi outside the BMP") << QStringLiteral("𠀀").repeated(20000);
    QTest::newRow("one hanzi many times") << QString(50000, u'的');
    QTest::newRow("unmatched symbols")
        << QStringLiteral("（（【《“‘「『<<{[(银行)))》】”’」』>>}]");
    QTest::newRow("outside the BMP") << QStringLiteral("𠀀𪚥𫠠银𰀀行😀𝄞");
    QTest::newRow("lone surrogates") << (QStringLiteral("银") + QChar(0xD800) + QStringLiteral("行")
                                         + QChar(0xDC00) + QStringLiteral("一") + QChar(0xD800));
    QTest::newRow("controls and NUL") << QStringLiteral("银\0行\x01\x7f一\t不\r\n");
    QTest::newRow("mixed") << QStringLiteral("一不一不1.2.3.4%%%//--++一一一不不不ABCabc銀行𠀀");
}

// Whatever the input, the spans lie inside it, in order, without overlap,
// and a hanzi word has one syllable for each of its characters.
void TestTranscriber::badInputGivesOrderedSpansInRange()
{
    QFETCH(QString, text);
    const mandarin::Transcriber transcriber(frontend::index());
    const mandarin::ReadingSpans spans = transcriber.transcribe(text);
    qsizetype previousEnd = 0;
    for (const ReadingSpan &span : spans) {
        QVERIFY(span.start >= previousEnd);
        QVERIFY(span.end > span.start);
        QVERIFY(span.end <= text.size());
        QVERIFY(!span.pinyin.isEmpty());
        if (span.kind == ReadingSpan::Kind::Han) {
            const qsizetype characters =
                QStringView(text).sliced(span.start, span.end - span.start).toUcs4().size();
            QCOMPARE(span.pinyin.split(u' ').size(), characters);
        }
        previousEnd = span.end;
    }
    // Saying the tones in a row changes tones, never the spans.
    const mandarin::ReadingSpans spoken = transcriber.spoken(text);
    QCOMPARE(spoken.size(), spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i)
        QCOMPARE(spoken[i].pinyin.size(), spans[i].pinyin.size());
}

// With no index (a broken installation) every hanzi is its own span and is
// handed to the voice as it is: the text is still read, not lost.
void TestTranscriber::withoutIndexHanziStayAsTheyAre()
{
    const mandarin::PinyinIndex none;
    const mandarin::Transcriber transcriber(none);
    const QString text = QStringLiteral("银行，2个");
    const mandarin::ReadingSpans spans = transcriber.transcribe(text);
    QCOMPARE(spans.size(), 4);
    QCOMPARE(spans[0].pinyin, QStringLiteral("银"));
    QCOMPARE(spans[1].pinyin, QStringLiteral("行"));
    QCOMPARE(spans[2].kind, ReadingSpan::Kind::Reading);
}

QTEST_GUILESS_MAIN(TestTranscriber)
#include "tst_Transcriber.moc"
