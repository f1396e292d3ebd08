/*
 * Drives a settings dialog through its scroll bars, sentence field and buttons, then checks the
 * outcome in the widgets, in the fake voices and in the platform's log. Each test function builds
 * its own SettingsFixture, so nothing carries over from one data row to the next. Where a test
 * compares the log as a whole list, it clears the log just before the action, so the number and
 * order of voice calls count as well as their values. The second voice exists only after a handler
 * has needed it, which is why testFake() is read after a change or a click.
 */
#include "SettingsFixture.h"

#include "TabHeader.h"
#include "VoicePage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using speech::fake::FakeVoice;

// The voice page against the fake platform: the words and numbers it shows,
// what it sets on both voices, and the synchronous test sentence.
class tst_VoicePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls a slot ending in _data first, then the slot of the same name once per row, so
    // the names must stay paired.
    void rateWords_data();
    void rateWords();
    void volumeTexts_data();
    void volumeTexts();
    void bothVoicesAlike_data();
    void bothVoicesAlike();
    void initialisation_data();
    void initialisation();
    void reopeningShowsLastValues();
    void testSentence_data();
    void testSentence();
    void helpExplainsHandWrittenPinyin();
    void failedTestIsReported_data();
    void failedTestIsReported();
};

using Move = std::function<void(QScrollBar *, int)>;
// Lets QtTest keep a Move in a data column and fetch it again.
Q_DECLARE_METATYPE(Move)

// How a user moves a scroll bar to a value: a change at once, or dragging the
// thumb there (which changes it on every step).
static const Move changeTo = [](QScrollBar *bar, int value) {
    bar->setValue(value);
};
static const Move dragTo = [](QScrollBar *bar, int value) {
    // The slider must be down before it is positioned, since Qt emits sliderMoved only while it is
    // held.
    bar->setSliderDown(true);
    // With tracking on, the value changes here already; the release then finds position and value
    // equal and changes nothing, so a drag counts as one change, like setValue().
    bar->setSliderPosition(value);
    bar->setSliderDown(false);
};

// One row for each of the 21 rates, so both sides of every threshold are covered: -8 is still 最慢速
// and -7 is 慢速, 3 is still 中速 and 4 is 快速.
void tst_VoicePage::rateWords_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("word");
    for (int rate = -10; rate <= 10; ++rate) {
        const QString word = rate <= -8 ? u"最慢速"_qs
            : rate <= -4                ? u"慢速"_qs
            : rate <= 3                 ? u"中速"_qs
            : rate <= 7                 ? u"快速"_qs
                                        : u"最快速"_qs;
        QTest::addRow("%d", rate) << rate << word;
    }
}

void tst_VoicePage::rateWords()
{
    QFETCH(int, rate);
    QFETCH(QString, word);

    // The mapping is checked by itself first, so a failure here is told apart from a label the
    // slider's handler did not update.
    QCOMPARE(settings::VoicePage::rateWord(rate), word);
    SettingsFixture f;
    SettingsDialog &d = f.open();
    // Start from the other end, so that every value is a change.
    d.voicePage->rateSlider->setValue(rate > 0 ? -10 : 10);
    // For rate 0 the bar comes down from 10: a fresh one already stands at 0, and setting an
    // unchanged value emits no valueChanged.
    d.voicePage->rateSlider->setValue(rate);
    QCOMPARE(d.voicePage->rateText->text(), word);
}

void tst_VoicePage::volumeTexts_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("text");
    for (const int volume : {0, 1, 9, 10, 40, 99})
        QTest::addRow("%d", volume) << volume << QString::number(volume);
}

void tst_VoicePage::volumeTexts()
{
    QFETCH(int, volume);
    QFETCH(QString, text);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    d.voicePage->volumeSlider->setValue(volume);
    QCOMPARE(d.voicePage->volumeText->text(), text);
    // 100 has no row of its own because a fresh page already shows it; only coming from another
    // volume is it a change that runs the handler.
    d.voicePage->volumeSlider->setValue(100);
    QCOMPARE(d.voicePage->volumeText->text(), u"100"_qs);
}

void tst_VoicePage::bothVoicesAlike_data()
{
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("volume");

    // The moves are declared as Move rather than auto because QtTest requires a streamed value to
    // have exactly its column's type. No row uses rate 0 or volume 100: those are the starting
    // values, so moving there would log nothing.
    QTest::newRow("changed") << changeTo << 5 << 40;
    QTest::newRow("dragged") << dragTo << -7 << 0;
    QTest::newRow("extremes") << changeTo << 10 << 1;
    QTest::newRow("dragged extremes") << dragTo << -10 << 99;
}

void tst_VoicePage::bothVoicesAlike()
{
    QFETCH(Move, move);
    QFETCH(int, rate);
    QFETCH(int, volume);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    f.platform.log.clear();
    move(d.voicePage->rateSlider, rate);
    move(d.voicePage->volumeSlider, volume);

    // Stops the test here if the moves made no test voice, before the pointer is used below.
    QVERIFY(f.testFake());
    QCOMPARE(f.mainVoice.rate(), rate);
    QCOMPARE(f.testFake()->rate(), rate);
    QCOMPARE(f.mainVoice.volume(), volume);
    QCOMPARE(f.testFake()->volume(), volume);
    // The main voice first, then the test voice; one setting per change.
    const QString setRate = QStringLiteral("setRate(%1)").arg(rate);
    const QString setVolume = QStringLiteral("setVolume(%1)").arg(volume);
    // For the row "dragged" this is setRate(-7) twice, then setVolume(0) twice. A handler that
    // also ran on release would add entries and fail.
    QCOMPARE(f.platform.log, (QStringList {setRate, setRate, setVolume, setVolume}));
}

// The log column lists what opening the dialog does to the voices: a value at its default adds
// nothing, any other adds two equal entries, rate before volume.
void tst_VoicePage::initialisation_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("defaults run nothing") << 0 << 100 << u"中速"_qs << u"100"_qs << QStringList {};
    QTest::newRow("rate only") << -4 << 100 << u"慢速"_qs << u"100"_qs
                               << QStringList {u"setRate(-4)"_qs, u"setRate(-4)"_qs};
    QTest::newRow("volume only") << 0 << 0 << u"中速"_qs << u"0"_qs
                                 << QStringList {u"setVolume(0)"_qs, u"setVolume(0)"_qs};
    QTest::newRow("both") << 8 << 55 << u"最快速"_qs << u"55"_qs
                          << QStringList {u"setRate(8)"_qs, u"setRate(8)"_qs, u"setVolume(55)"_qs,
                                          u"setVolume(55)"_qs};
    // A rate that rounds to the default word still runs the handler.
    QTest::newRow("rate 3") << 3 << 100 << u"中速"_qs << u"100"_qs
                            << QStringList {u"setRate(3)"_qs, u"setRate(3)"_qs};
}

void tst_VoicePage::initialisation()
{
    QFETCH(int, rate);
    QFETCH(int, volume);
    QFETCH(QString, word);
    QFETCH(QString, number);
    QFETCH(QStringList, log);

    SettingsFixture f;
    // Set before the dialog opens, because the page takes its starting values from the main voice.
    // The log is cleared afterwards so that these direct calls are not counted: for "rate only",
    // both setRate(-4) entries come from opening.
    f.mainVoice.setRate(qint16(rate));
    f.mainVoice.setVolume(qint16(volume));
    f.platform.log.clear();
    SettingsDialog &d = f.open();
    QCOMPARE(d.voicePage->rateSlider->value(), rate);
    QCOMPARE(d.voicePage->volumeSlider->value(), volume);
    QCOMPARE(d.voicePage->rateText->text(), word);
    QCOMPARE(d.voicePage->volumeText->text(), number);
    QCOMPARE(f.platform.log, log);
    // The test voice is made only by a handler's first use.
    QCOMPARE(f.platform.voices.size(), log.isEmpty() ? 1 : 2);
}

void tst_VoicePage::reopeningShowsLastValues()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    d.voicePage->rateSlider->setValue(5);
    d.voicePage->volumeSlider->setValue(40);
    // The reference d is used again after this, so reopening must keep the same dialog object.
    f.reopen();
    QCOMPARE(d.voicePage->rateSlider->value(), 5);
    QCOMPARE(d.voicePage->volumeSlider->value(), 40);
    QCOMPARE(d.voicePage->rateText->text(), u"快速"_qs);
    QCOMPARE(d.voicePage->volumeText->text(), u"40"_qs);
    // Still the one test voice, which kept what it was given.
    QCOMPARE(f.platform.voices.size(), 2);
    QCOMPARE(f.testFake()->rate(), 5);
    QCOMPARE(f.testFake()->volume(), 40);
}

void tst_VoicePage::helpExplainsHandWrittenPinyin()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    QTest::mouseClick(d.voicePage->helpButton, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, u"帮助"_qs);
    // How to correct a reading by hand, with an example written as it must be typed.
    QVERIFY(f.dialogs.messages[0].text.contains(u"yin2hang2"_qs));
    QVERIFY(f.dialogs.messages[0].text.contains(u"声调"_qs));
    // Nothing is spoken for it.
    QVERIFY(!f.platform.log.join(u' ').contains(u"say:"_qs));
}

void tst_VoicePage::testSentence_data()
{
    QTest::addColumn<QString>("sentence");
    // A null string means the field is left as designed; a non-null one replaces its text.
    QTest::newRow("design") << QString();
    QTest::newRow("edited") << u"今天天气很好"_qs;
    QTest::newRow("cleared") << u""_qs;
}

void tst_VoicePage::testSentence()
{
    QFETCH(QString, sentence);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    if (!sentence.isNull())
        d.voicePage->testSentence->setText(sentence);
    // Asks isNull() and not isEmpty(), so that an empty sentence is still expected as it was set,
    // not swapped for the designed one.
    const QString expected = sentence.isNull() ? u"欢迎进行岚竹听书测试"_qs : sentence;
    f.platform.log.clear();
    QTest::mouseClick(d.voicePage->testButton, Qt::LeftButton);
    QVERIFY(f.testFake());
    // Exactly one sentence, then a wait without a time limit (-1), which makes the test
    // synchronous. A rate or volume set by the click would show up here too.
    QCOMPARE(f.platform.log, (QStringList {u"say:"_qs + expected, u"waitUntilDone(-1)"_qs}));
    QCOMPARE(f.testFake()->lastText(), expected);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(d.isEnabled());
    // The main voice does not speak the sentence.
    QCOMPARE(f.mainFake()->lastText(), QString());
}

namespace {

// Records, with each message, whether its parent window could take input.
struct ParentCheckingDialogs : testsupport::FakeDialogs
{
    // Grows by one entry per information() call, in step with messages; a null parent counts as
    // false.
    QList<bool> parentEnabled;
    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        // Read at the moment of the call, since the dialog's state after the click would not show
        // whether it was still disabled when the message came up.
        parentEnabled << (parent && parent->isEnabled());
        FakeDialogs::information(parent, title, text);
    }
};

} // namespace

void tst_VoicePage::failedTestIsReported_data()
{
    QTest::addColumn<bool>("raisedWhileSpeaking");
    QTest::newRow("refused at once") << false;
    QTest::newRow("failed while speaking") << true;
}

void tst_VoicePage::failedTestIsReported()
{
    QFETCH(bool, raisedWhileSpeaking);

    SettingsFixture f;
    // The checks below read this recorder and not the fixture's own dialogs, which do not note the
    // parent's state.
    ParentCheckingDialogs dialogs;
    SettingsDialog &d = f.open();
    QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    d.voicePage->rateSlider->setValue(1); // creates the test voice
    FakeVoice *test = f.testFake();
    if (raisedWhileSpeaking) {
        // One scripted word is enough: its sayingWord signal is the point during speech at which
        // the error is raised.
        test->setScript({{FakeVoice::Event::Word, 0, 2}});
        connect(test, &FakeVoice::sayingWord, test, [test] {
            Q_EMIT test->errorOccurred(speech::ErrorReason::Playback, u"no audio output"_qs);
        });
    } else {
        // The other path: the say call itself fails, so no word is needed to trigger the error.
        test->failNextSay({speech::ErrorReason::Playback, u"no audio output"_qs});
    }
    QTest::mouseClick(d.voicePage->testButton, Qt::LeftButton);

    // Both paths must end in a single message, however the error reached the page.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().text.contains(u"no audio output"_qs));
    // Told over a dialog that takes input again, so the message can be closed.
    QCOMPARE(dialogs.parentEnabled, QList<bool> {true});
    QVERIFY(d.isEnabled());
    QVERIFY(d.isVisible());
}

QTEST_MAIN(tst_VoicePage)
#include "tst_VoicePage.moc"
