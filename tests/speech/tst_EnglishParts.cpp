// English words inside Mandarin text, through the real engine: the backend hands them to the
// English voice in parts of one job, and what comes back is one stream whose words still
// select the source words.
#include "FileRendering.h"
#include "PinyinSegment.h"
#include "VoiceParts.h"

#include <QtTest>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

using namespace speech;

namespace {

const std::string kPinyinVoice = "sit/cmn-Latn-pinyin";

// Hands the engine one job and keeps what comes back.
class OneJob : public SynthClient
{
public:
    explicit OneJob(SynthJob job)
        : m_job(std::move(job))
    { }

    std::optional<SynthJob> takeJob() override
    {
        std::lock_guard lock(m_mutex);
        if (m_taken)
            return std::nullopt;
        m_taken = true;
        return m_job;
    }
    bool deliver(const SynthJob &, const qint16 *s, int count,
                 const std::vector<EngineWord> &w) override
    {
        std::lock_guard lock(m_mutex);
        samples.insert(samples.end(), s, s + count);
        words.insert(words.end(), w.begin(), w.end());
        return true;
    }
    void finish(const SynthJob &, const SpeechError &e) override
    {
        std::lock_guard lock(m_mutex);
        error = e;
        m_finished = true;
        m_done.notify_all();
    }
    // Not a measure of speed: a guard against a hung engine failing every later test.
    bool waitForFinish()
    {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::minutes(2), [this] { return m_finished; });
    }

    std::vector<qint16> samples;
    std::vector<EngineWord> words;
    SpeechError error;

private:
    SynthJob m_job;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_taken = false;
    bool m_finished = false;
};

// A sentence short enough to be one segment, as the backend hands it to the engine.
struct Said
{
    QString source;
    TextSegment segment;
    std::vector<qint16> samples;
    std::vector<EngineWord> words;
    SpeechError error;

    // The source text each reported word selects, with its first sample, as the channel takes
    // them: a word reported again (espeak-ng does so in numbers) once.
    struct Heard
    {
        QString word;
        qint64 sample = 0;
    };
    std::vector<Heard> heardWords() const
    {
        std::vector<Heard> out;
        int end = 0;
        for (const EngineWord &w : words) {
            const std::optional<WordRange> r = segment.wordRange(w.position, w.length);
            if (!r || r->position < end)
                continue;
            end = r->position + r->length;
            out.push_back({source.mid(r->position, r->length), w.sample});
        }
        return out;
    }
    QStringList heard() const
    {
        QStringList out;
        for (const Heard &h : heardWords())
            out << h.word;
        return out;
    }
    // The samples from the first word that selects `word` to the next word after it.
    qint64 durationOf(const QString &word) const
    {
        qint64 from = -1;
        for (const EngineWord &w : words) {
            const std::optional<WordRange> r = segment.wordRange(w.position, w.length);
            const bool inWord = r && source.mid(r->position, r->length) == word;
            if (from < 0 && inWord)
                from = w.sample;
            else if (from >= 0 && !inWord)
                return w.sample - from;
        }
        return from < 0 ? 0 : qint64(samples.size()) - from;
    }
    double seconds() const
    {
        return double(samples.size()) / EspeakEngine::instance().sampleRate();
    }
    // The longest run of near-silent samples from the first word to the last, in milliseconds.
    double longestPauseMs() const
    {
        qint64 longest = 0, run = 0;
        for (qint64 i = words.front().sample; i < words.back().sample; ++i) {
            run = std::abs(samples[size_t(i)]) < 64 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return 1000.0 * double(longest) / EspeakEngine::instance().sampleRate();
    }
};

// Says `source` (one segment) in parts cut for `englishVoice`, or all in the pinyin voice.
Said say(const QString &source, const std::string &englishVoice,
         const std::function<void(std::vector<SynthPart> &)> &change = {})
{
    Said said;
    said.source = source;
    said.segment =
        pinyinSegment(source, TextSegmenter::segmentAt(source, 0, speech::kPinyinMaxCodePoints));
    SynthJob job {said.segment.text, kPinyinVoice, 175, 0,
                  voiceParts(said.segment, kPinyinVoice, englishVoice)};
    if (change)
        change(job.parts);
    auto client = std::make_shared<OneJob>(job);
    EspeakEngine::instance().attach(client);
    EspeakEngine::instance().wake();
    const bool finished = client->waitForFinish();
    EspeakEngine::instance().detach(client.get());
    if (!finished) {
        said.error = {ErrorReason::Input, u"the engine did not finish"_qs};
        return said;
    }
    said.samples = std::move(client->samples);
    said.words = std::move(client->words);
    said.error = client->error;
    return said;
}

} // namespace

class tst_EnglishParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void englishWordsAreSaidAsEnglish_data();
    void englishWordsAreSaidAsEnglish();
    void missingEnglishVoiceFallsBackToTheJobsVoice();
    void fileGetsEveryPartsSamples();
    void emojiAreNeitherNamedNorWaitedFor_data();
    void emojiAreNeitherNamedNorWaitedFor();
};

void tst_EnglishParts::initTestCase()
{
    EspeakEngine &engine = EspeakEngine::instance();
    if (engine.initError().isError())
        QSKIP(qPrintable(engine.initError().message));
    QVERIFY2(engine.defaultVoice() == kPinyinVoice, engine.defaultVoice().c_str());
    QVERIFY2(!engine.englishVoice().empty(), "espeak-ng-data has no English voice");
}

void tst_EnglishParts::englishWordsAreSaidAsEnglish_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word"); // the English word among its Mandarin
    QTest::newRow("a name among hanzi") << u"我用Windows电脑"_qs << u"Windows"_qs;
    QTest::newRow("first in the sentence") << u"Twitter上说"_qs << u"Twitter"_qs;
    QTest::newRow("before a comma") << u"打开Windows，再看"_qs << u"Windows"_qs;
    QTest::newRow("after a comma") << u"好的，Twitter上说"_qs << u"Twitter"_qs;
}

// The pinyin voice spells a word it has no English entry for letter by letter; the English
// voice says it as a word, in a fraction of the time. Its word event selects the whole source
// word, the Mandarin words around it are heard as before, and the change of voice adds no
// pause of its own.
void tst_EnglishParts::englishWordsAreSaidAsEnglish()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    const Said spelled = say(text, {});
    const Said english = say(text, EspeakEngine::instance().englishVoice());
    QVERIFY2(!spelled.error.isError(), qPrintable(spelled.error.message));
    QVERIFY2(!english.error.isError(), qPrintable(english.error.message));

    QCOMPARE(english.heard(), spelled.heard());
    QVERIFY2(english.heard().contains(word), qPrintable(english.heard().join(u'|')));
    const double rate = EspeakEngine::instance().sampleRate();
    qInfo("%s: %.2f s spelled, %.2f s in English; the sentence %.2f s, %.2f s; its longest "
          "pause %.0f ms, %.0f ms",
          qPrintable(word), spelled.durationOf(word) / rate, english.durationOf(word) / rate,
          spelled.samples.size() / rate, english.samples.size() / rate, spelled.longestPauseMs(),
          english.longestPauseMs());
    const double ratio = double(english.durationOf(word)) / double(spelled.durationOf(word));
    QVERIFY2(ratio < 0.6, qPrintable(QString::number(ratio)));
    QVERIFY2(english.longestPauseMs() < spelled.longestPauseMs() + 80,
             qPrintable(QString::number(english.longestPauseMs())));

    // One stream: each word starts after the one before, inside the samples.
    for (size_t i = 1; i < english.words.size(); ++i)
        QVERIFY(english.words[i].sample >= english.words[i - 1].sample);
    QVERIFY(english.words.back().sample <= qint64(english.samples.size()));
}

// With no such voice the English part is still said, by the job's own voice, and the job
// goes on to its end: as if the part had asked for that voice.
void tst_EnglishParts::missingEnglishVoiceFallsBackToTheJobsVoice()
{
    const QString text = u"我用Windows电脑"_qs;
    const Said asked = say(text, "gmw/en", [](std::vector<SynthPart> &parts) {
        for (SynthPart &p : parts)
            p.voice = p.voice == kPinyinVoice ? p.voice : "zz/no-such-voice";
    });
    const Said fallen = say(text, "gmw/en", [](std::vector<SynthPart> &parts) {
        for (SynthPart &p : parts)
            p.voice = kPinyinVoice;
    });
    QVERIFY2(!asked.error.isError(), qPrintable(asked.error.message));
    QCOMPARE(asked.heard(), (QStringList {u"我用"_qs, u"Windows"_qs, u"电脑"_qs}));
    QCOMPARE(asked.heard(), fallen.heard());
    // espeak-ng's output varies by a few samples from call to call.
    QVERIFY2(std::abs(asked.seconds() - fallen.seconds()) < 0.05 * fallen.seconds(),
             qPrintable(u"%1 s, %2 s"_qs.arg(asked.seconds()).arg(fallen.seconds())));
}

// A WAV export of mixed text holds every part, in order, without a gap or a drop where the
// voice changes: as long as what the engine makes for the segment, each word where it says it.
void tst_EnglishParts::fileGetsEveryPartsSamples()
{
    const QString text = u"我用Windows电脑看the time，好吗？"_qs;
    const Said engine = say(text, EspeakEngine::instance().englishVoice());
    QVERIFY(!engine.error.isError());
    FileRendering file;
    const std::vector<qint16> wav = file.render(text);
    QVERIFY2(file.recorder.errors.isEmpty(), qPrintable(file.recorder.errors.join(u'\n')));
    const qint64 total = qint64(engine.samples.size());
    // espeak-ng's output varies by a few samples from call to call.
    const qint64 slack = total / 20;
    QVERIFY2(std::abs(qint64(wav.size()) - total) < slack,
             qPrintable(u"%1 samples, %2"_qs.arg(wav.size()).arg(total)));
    const std::vector<Said::Heard> expectedWords = engine.heardWords();
    QStringList heard;
    for (const SpeechRecorder::Word &w : file.recorder.words) {
        heard << text.mid(w.position, w.length);
        const qint64 at = w.sample;
        QVERIFY(at < qint64(wav.size()));
        const qint64 expected = heard.size() <= qsizetype(expectedWords.size())
            ? expectedWords[heard.size() - 1].sample
            : -1;
        QVERIFY2(std::abs(at - expected) < slack,
                 qPrintable(u"%1 at %2, %3"_qs.arg(heard.last()).arg(at).arg(expected)));
    }
    QCOMPARE(heard, engine.heard());
    QVERIFY(heard.contains(u"the"_qs) && heard.contains(u"time"_qs));
}

void tst_EnglishParts::emojiAreNeitherNamedNorWaitedFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain"); // the same without what cannot be said
    const QString line =
        u"👩🏽\u200d💻🧑\u200d🤝\u200d🧑👨\u200d👨\u200d👦\u200d👦🇨🇳🇺🇸👋🏻☺\ufe0f"_qs
            .repeated(8);
    QTest::newRow("a line of emoji between hanzi") << u"好"_qs + line + u"\n好"_qs << u"好\n好"_qs;
    QTest::newRow("among keycaps")
        << u"好"_qs + (u"#\ufe0f\u20e31\ufe0f\u20e3"_qs + line.left(24)).repeated(10) + u"。好"_qs
        << u"好"_qs + u"#1"_qs.repeated(10) + u"。好"_qs;
    QTest::newRow("combining marks alone")
        << u"\u0301\u0302\u0303\u0308\u0327"_qs.repeated(30) << QString();
}

// espeak-ng switches to English to name some emoji ("waving hand light skin tone", ...), in a
// rush of syllables that sounds like noise, or stumbles in silence over their joiners: a line of
// them held the reading for seconds. They pass at once, and the words around them are heard as
// before.
void tst_EnglishParts::emojiAreNeitherNamedNorWaitedFor()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    FileRendering withEmoji;
    const std::vector<qint16> rendered = withEmoji.render(text);
    FileRendering without;
    const std::vector<qint16> reference =
        plain.isEmpty() ? std::vector<qint16>() : without.render(plain);
    QVERIFY2(withEmoji.recorder.errors.isEmpty(), qPrintable(withEmoji.recorder.errors.join(u' ')));
    QCOMPARE(withEmoji.recorder.spoken(text), without.recorder.spoken(plain));
    const double rate = EspeakEngine::instance().sampleRate();
    const double seconds = double(rendered.size()) / rate;
    const double plainSeconds = double(reference.size()) / rate;
    QVERIFY2(seconds < plainSeconds * 1.05 + 0.1,
             qPrintable(u"%1 s, without them %2 s"_qs.arg(seconds).arg(plainSeconds)));
}

QTEST_GUILESS_MAIN(tst_EnglishParts)
#include "tst_EnglishParts.moc"
