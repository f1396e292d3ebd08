#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "PaintCounter.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TabHeader.h"
#include "TextArea.h"
#include "VoicePage.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using speech::fake::FakeVoice;

namespace {

// A voice whose synchronous Speak runs a local event loop that holds user
// input back until the sentence is done, as a real engine's does: timers,
// paints and the other voice's events go on meanwhile.
class LoopingVoice : public FakeVoice
{
public:
    using FakeVoice::FakeVoice;

    // Run once from inside the loop; the loop ends when doneWhen says so.
    std::function<void()> whileSpeaking;
    std::function<bool()> doneWhen;
    bool gaveUp = false;

    bool waitUntilDone(int msTimeout) override
    {
        if (msTimeout >= 0)
            return FakeVoice::waitUntilDone(msTimeout);
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (auto run = std::exchange(whileSpeaking, {}))
                run();
            if (!doneWhen || doneWhen())
                loop.quit();
        });
        QTimer::singleShot(20000, &loop, [&] {
            gaveUp = true;
            loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return FakeVoice::waitUntilDone(msTimeout);
    }
};

class LoopingPlatform : public speech::VoiceFactory
{
public:
    LoopingPlatform() { setInstance(this); }
    ~LoopingPlatform() override { setInstance(nullptr); }

    std::unique_ptr<speech::Voice> createVoice() override
    {
        auto voice = std::make_unique<LoopingVoice>(
            log, QList<speech::VoiceInfo> {{u"fake-a"_qs, u"Fake A"_qs}},
            QList<speech::AudioOutput> {{u"null"_qs, u"Null Output"_qs}});
        voices << voice.get();
        return voice;
    }

    QStringList log;
    QList<QPointer<LoopingVoice>> voices;
};

} // namespace

// "测试" speaks synchronously while the main window may be reading: the
// dialog takes no input until the sentence is done, and nothing else stops.
class tst_TestSentenceLoop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogWaitsWhileEverythingElseRuns();
};

void tst_TestSentenceLoop::dialogWaitsWhileEverythingElseRuns()
{
    LoopingPlatform platform;
    testsupport::FakeDialogs dialogs;
    QWidget mainWindow;
    auto *text = new ui::TextArea(&mainWindow);
    auto *painted = new testsupport::PaintCounter;
    painted->setMinimumSize(50, 50);
    auto *layout = new QVBoxLayout(&mainWindow);
    layout->addWidget(text);
    layout->addWidget(painted);
    mainWindow.resize(400, 300);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    ReadingController mainVoice;
    QObject::connect(&mainVoice, &ReadingController::wordSpoken, text,
                     &ui::TextArea::showSpokenWord);
    text->setText(u"今天天气很好"_qs);
    LoopingVoice *reading = platform.voices.at(0);
    reading->setScript({{FakeVoice::Event::Word, 0, 2}, {FakeVoice::Event::Word, 4, 2}});

    SettingsDialog dialog(mainVoice, *text, &mainWindow);
    dialog.openWindowModal();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    dialog.voicePage->rateSlider->setValue(2); // makes the test voice
    LoopingVoice *test = platform.voices.at(1);

    // The main window starts reading; its words arrive from the event loop.
    mainVoice.read(text->text());
    QVERIFY(reading->speaking() || !reading->lastText().isEmpty());

    bool enabledDuring = true;
    bool closedDuring = true;
    int paintsBefore = 0;
    test->whileSpeaking = [&] {
        enabledDuring = dialog.isEnabled();
        // Clicks and the close box do nothing while the sentence is spoken.
        QTest::mouseClick(dialog.voicePage->testButton, Qt::LeftButton);
        QTest::mouseClick(dialog.fontTab, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(dialog.voicePage->rateSlider, Qt::Key_Right);
        QTest::keyClicks(dialog.voicePage->testSentence, "abc");
        dialog.close();
        closedDuring = !dialog.isVisible();
        paintsBefore = painted->paints;
        painted->update();
    };
    test->doneWhen = [&] {
        return !reading->speaking() && painted->paints > paintsBefore;
    };

    dialog.voicePage->testButton->setFocus();
    QTest::mouseClick(dialog.voicePage->testButton, Qt::LeftButton);

    QVERIFY2(!test->gaveUp, "the main window's reading or painting stopped");
    QVERIFY(!enabledDuring);
    QVERIFY(!closedDuring);
    // The reading's text, then the sentence once: the clicks held back did not say it again.
    QCOMPARE(platform.log.filter(u"say:"_qs),
             (QStringList {u"say:今天天气很好"_qs, u"say:欢迎进行岚竹听书测试"_qs}));
    // The reading went on to its last word meanwhile.
    QCOMPARE(text->spokenWordStart(), 4);
    QCOMPARE(text->spokenWordLength(), 2);
    // Afterwards the dialog takes input again where it was.
    QVERIFY(dialog.isEnabled());
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.voicePage->isVisible());
    QCOMPARE(dialog.voicePage->rateSlider->value(), 2);
    QCOMPARE(dialog.voicePage->testSentence->text(), u"欢迎进行岚竹听书测试"_qs);
    QCOMPARE(dialog.focusWidget(), dialog.voicePage->testButton);
}

QTEST_MAIN(tst_TestSentenceLoop)
#include "tst_TestSentenceLoop.moc"
