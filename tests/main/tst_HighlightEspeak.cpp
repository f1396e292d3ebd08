#include "EspeakVoiceFactory.h"
#include "FakeDialogs.h"
#include "MainWindow.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "Transcriber.h"
#include "WindowControls.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QtTest>

using testsupport::controls;

using speech::Voice;

namespace {

// The real espeak-ng platform, with a look at each voice it hands out.
class ObservedPlatform : public speech::VoiceFactory
{
public:
    ObservedPlatform() { setInstance(this); }
    ~ObservedPlatform() override { setInstance(nullptr); }

    std::unique_ptr<Voice> createVoice() override
    {
        auto voice = m_espeak.createVoice();
        if (!first)
            first = voice.get();
        return voice;
    }

    Voice *first = nullptr;

private:
    speech::EspeakVoiceFactory m_espeak;
};

QString corpusLines(const QString &fileName, int from, int count)
{
    const QString text = QString::fromUtf8(testsupport::readCorpus(fileName));
    return text.split(u"\r\n"_qs).mid(from, count).join(u"\r\n"_qs);
}

} // namespace

// Read aloud by the real engine, each word event highlights in the main window
// exactly the word it names, and the highlights walk forward to the end.
class tst_HighlightEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void selectionsFollowTheVoice_data();
    void selectionsFollowTheVoice();
    void readAgainWhileReading_data();
    void readAgainWhileReading();
    void eachSelectionIsTheWordBeingSaid();
};

void tst_HighlightEspeak::init()
{
    TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                      u"no audio output (PulseAudio test server)"_qs);
}

void tst_HighlightEspeak::selectionsFollowTheVoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("many lines, Chinese, English and numbers")
        << corpusLines(u"lunyu.utf8.txt"_qs, 0, 4) + u"\r\n\r\nHello world, 2024 年 12 月。"_qs;
    QTest::newRow("characters outside the BMP early on")
        << corpusLines(u"songci-rare.utf8.txt"_qs, 0, 3) + u"\r\n子曰：学而时习之。"_qs;
}

void tst_HighlightEspeak::selectionsFollowTheVoice()
{
    QFETCH(QString, text);
    ObservedPlatform platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(platform.first);
    window.reading().setRate(6);
    controls(window).textArea->setText(text);

    struct Heard
    {
        int pos;
        int length;
    };
    QList<Heard> heard;
    QStringList faults;
    // Connected after the wrapper's handler, so each word sees the highlight it made.
    const auto check = [&] {
        const Heard &last = heard.last();
        const QString word = text.mid(last.pos, last.length);
        if (controls(window).textArea->spokenWordStart() != last.pos
            || controls(window).textArea->spokenWordText() != word)
            faults << u"at %1 highlighted '%2' for '%3'"_qs.arg(last.pos).arg(
                controls(window).textArea->spokenWordText(), word);
        if (controls(window).textArea->selectionLength() != 0)
            faults << u"at %1 the user's selection moved"_qs.arg(last.pos);
        if (word.trimmed().isEmpty() || word.contains(u'\n'))
            faults << u"at %1 the word '%2' is no word"_qs.arg(last.pos).arg(word);
        if (heard.size() > 1 && last.pos <= heard.at(heard.size() - 2).pos)
            faults << u"at %1 the highlight went back"_qs.arg(last.pos);
    };
    bool ended = false;
    QObject context;
    connect(platform.first, &Voice::sayingWord, &context, [&](int pos, int length) {
        heard << Heard {pos, length};
        check();
    });
    connect(platform.first, &Voice::stateChanged, &context,
            [&](speech::State state) { ended = ended || state == speech::State::Ready; });

    controls(window).readButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(ended && !controls(window).stopButton->isEnabled(), 240000);

    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(u"; "_qs)));
    // Every hanzi of the text is in a word heard: none was skipped.
    const auto hanzi = [](const QString &s) {
        int n = 0;
        for (char32_t c : s.toUcs4())
            n += QChar::script(c) == QChar::Script_Han;
        return n;
    };
    int heardHanzi = 0;
    for (const Heard &h : heard)
        heardHanzi += hanzi(text.mid(h.pos, h.length));
    QCOMPARE(heardHanzi, hanzi(text));
    // Through the whole text: the last word lies in its last line.
    QVERIFY(heard.last().pos > text.lastIndexOf(u"\r\n"_qs));
    QCOMPARE(controls(window).pauseButton->text(), u"暂停"_qs);
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_HighlightEspeak::readAgainWhileReading_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("speaking") << false;
    QTest::newRow("paused") << true;
}

// Read pressed again discards the reading and starts from the beginning; the
// end of the discarded stream must not leave the new one with idle buttons.
void tst_HighlightEspeak::readAgainWhileReading()
{
    QFETCH(bool, paused);
    ObservedPlatform platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = corpusLines(u"lunyu.utf8.txt"_qs, 0, 6);
    controls(window).textArea->setText(text);
    QList<int> positions;
    QObject context;
    connect(platform.first, &Voice::sayingWord, &context, [&](int pos, int) { positions << pos; });

    controls(window).readButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 4, 60000);
    if (paused) {
        controls(window).pauseButton->click();
        QCOMPARE(controls(window).pauseButton->text(), u"恢复"_qs);
    }
    const int before = positions.last();
    positions.clear();
    controls(window).readButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 2, 60000);
    QVERIFY2(positions.first() < before, "the reading did not start again from the beginning");
    QCOMPARE(controls(window).textArea->spokenWordStart(), positions.last());
    QVERIFY(controls(window).stopButton->isEnabled());
    QVERIFY(controls(window).pauseButton->isEnabled());
    QCOMPARE(controls(window).pauseButton->text(), u"暂停"_qs);
    controls(window).stopButton->click();
    QVERIFY(!controls(window).stopButton->isEnabled());
}

// Polyphones, numbers and English words: the highlights are, one after the
// other, exactly the words of the Mandarin front end whose readings the voice
// says, each once and none left out.
void tst_HighlightEspeak::eachSelectionIsTheWordBeingSaid()
{
    ObservedPlatform platform;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text =
        u"我去银行取了2024元，还说Hello。我用Windows电脑，重庆的长城很长，睡觉了。"_qs;
    controls(window).textArea->setText(text);
    QStringList selected;
    bool ended = false;
    QObject context;
    // Connected after the window's handler: each word sees the highlight it made.
    connect(platform.first, &Voice::sayingWord, &context, [&](int pos, int length) {
        selected << (controls(window).textArea->spokenWordStart() == pos
                             && controls(window).textArea->spokenWordLength() == length
                         ? controls(window).textArea->spokenWordText()
                         : u"<%1,%2>"_qs.arg(pos).arg(length));
    });
    connect(platform.first, &Voice::stateChanged, &context,
            [&](speech::State state) { ended = ended || state == speech::State::Ready; });
    controls(window).readButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(ended && !controls(window).stopButton->isEnabled(), 60000);

    const mandarin::Transcriber frontEnd;
    QVERIFY(frontEnd.index().isLoaded());
    QStringList words;
    for (const mandarin::ReadingSpan &span : frontEnd.transcribe(text))
        words << text.mid(span.start, span.end - span.start);
    QCOMPARE(selected, words);
    QVERIFY(words.contains(u"银行"_qs));
    QVERIFY(words.contains(u"2024"_qs));
    QVERIFY(words.contains(u"Hello"_qs));
    QVERIFY(words.contains(u"Windows"_qs)); // said by the English voice
    QVERIFY(dialogs.messages.isEmpty());
}

QTEST_MAIN(tst_HighlightEspeak)
#include "tst_HighlightEspeak.moc"
