// The listener's dictionary where the voice meets it: the string handed to espeak-ng says the
// entry, a replaced word is lit as one word of the source, a skipped note is never lit, and an
// entry across the place a segment would end is said whole.
#include "DictionaryFile.h"
#include "EspeakPhonemes.h"
#include "FileRendering.h"
#include "PinyinSegment.h"

#include <QDir>
#include <QtTest>

namespace {

void writeDictionary(const QString &lines)
{
    const QString path = mandarin::DictionaryFile::defaultPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.toUtf8());
}

// The text handed to the engine for the whole of `text`, segment after segment.
QString voiceString(const QString &text)
{
    QString out;
    for (int from = 0; from < text.size();) {
        const speech::TextSegment said = speech::pinyinSegment(
            text, speech::TextSegmenter::segmentAt(text, from, speech::kPinyinMaxCodePoints));
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(said.text.data()),
                                 qsizetype(said.text.size()));
        from = std::max(said.end, from + 1);
    }
    return out;
}

// The sounds of a phoneme string without its tone contours, which depend on what follows
// (a third tone is 21 before another, 214 at a clause's end), nor its brackets and spacing.
QString sounds(QString phonemes)
{
    phonemes.remove(QRegularExpression(QStringLiteral("[0-9\\[\\]]")));
    return phonemes.simplified();
}

// What espeak-ng is handed for a reading, as sounds.
QString soundsOf(const QString &word, const QString &reading)
{
    mandarin::ReadingSpans spans {{0, word.size(), mandarin::ReadingSpan::Kind::Reading, reading}};
    speech::spellAsPhonemes(word, spans);
    return sounds(spans.first().pinyin);
}

} // namespace

class tst_DictionarySpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saidAndLitAsTheEntryGives_data();
    void saidAndLitAsTheEntryGives();
};

void tst_DictionarySpeech::initTestCase()
{
    if (speech::EspeakEngine::instance().initError().isError())
        QSKIP(qPrintable(speech::EspeakEngine::instance().initError().message));
}

void tst_DictionarySpeech::saidAndLitAsTheEntryGives_data()
{
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<int>("skips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word"); // lit as one word, or never lit when `said` is empty
    QTest::addColumn<QString>("said"); // in the string handed to the engine
    QTest::newRow("replacement") << u"CPU\t=中央处理器\n"_qs << 0 << u"这台CPU很快。"_qs
                                 << u"CPU"_qs << u"zhong1 yang1 chu3 li3 qi4"_qs;
    QTest::newRow("reading") << u"银行\tyin2 xing2\n"_qs << 0 << u"我去银行取钱。"_qs << u"银行"_qs
                             << u"yin2 xing2"_qs;
    QTest::newRow("across a segment's end")
        << u"中华人民共和国\tzhong1 hua2 ren2 min2 gong4 he2 guo3\n"_qs << 0
        << QString(56, u'好') + u"中华人民共和国成立了。"_qs << u"中华人民共和国"_qs
        << u"zhong1 hua2 ren2 min2 gong4 he2 guo3"_qs;
    QTest::newRow("skipped note") << QString() << int(mandarin::ReadingSkip::Brackets)
                                  << u"他来了（注：昨天。后来又走了。）就走了。"_qs
                                  << u"（注：昨天。后来又走了。）"_qs << QString();
}

void tst_DictionarySpeech::saidAndLitAsTheEntryGives()
{
    QFETCH(QString, dictionary);
    QFETCH(int, skips);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, said);
    writeDictionary(dictionary);
    mandarin::DictionaryFile::shared().setSkips(mandarin::ReadingSkips(skips));
    const QString voice = sounds(voiceString(text));
    if (!said.isEmpty())
        QVERIFY2(voice.contains(soundsOf(word, said)),
                 qPrintable(voice + u" / "_qs + soundsOf(word, said)));
    else // 注 is said ts.'u
        QVERIFY2(!voice.contains(soundsOf(u"注"_qs, u"zhu4"_qs)), qPrintable(voice));

    FileRendering file;
    QVERIFY(!file.render(text).empty());
    QVERIFY2(file.recorder.errors.isEmpty(), qPrintable(file.recorder.errors.join(u'\n')));
    const QString fault = file.recorder.wordOrderFault(text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const qsizetype at = text.indexOf(word);
    bool lit = false;
    for (const SpeechRecorder::Word &w : file.recorder.words) {
        const bool overlaps = w.position < at + word.size() && w.position + w.length > at;
        if (!overlaps)
            continue;
        // Only the whole word, and only once.
        QCOMPARE(text.mid(w.position, w.length), word);
        QVERIFY(!lit);
        lit = true;
    }
    QCOMPARE(lit, !said.isEmpty());
    // Read on to the end, before the full stop.
    QVERIFY(!file.recorder.words.isEmpty());
    const SpeechRecorder::Word &last = file.recorder.words.last();
    QCOMPARE(last.position + last.length, text.size() - 1);
}

QTEST_GUILESS_MAIN(tst_DictionarySpeech)
#include "tst_DictionarySpeech.moc"
