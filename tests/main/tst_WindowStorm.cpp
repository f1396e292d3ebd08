/*
 * Drives one main window with random steps drawn from a single seeded generator, so a failing run
 * can be repeated from the seed it prints. Forty sequences of fourteen steps share that window,
 * and whatever one sequence leaves behind is where the next begins. After each step the buttons
 * are compared with the reading state and the fake voice; each sequence then closes with a stop
 * and a full reading that must run to its end. A failure message carries the seed, the sequence
 * number and the steps taken so far.
 */
#include "MainWindowFixture.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::controls;

using speech::fake::FakeVoice;
using testsupport::MainWindowFixture;

namespace {

const QString kText = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs;

} // namespace

// Random presses of the main window's reading buttons (朗读, 暂停/恢复, 停止, 重置清空, 转WAV),
// with rate and volume changes and waits between them, on the fake voice. After each press
// the buttons show the reading's state and the state what the voice does; after each sequence
// 停止 then 朗读 reads the text.
class tst_WindowStorm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomPresses();

private:
    static QString buttonsFault(MainWindowFixture &f);
};

// What is wrong with the buttons for the reading's state and the voice, or nothing.
QString tst_WindowStorm::buttonsFault(MainWindowFixture &f)
{
    MainWindow &w = *f.window;
    const ReadingState state = w.reading().state();
    // Paused counts as reading here: every state but Idle needs stop and pause enabled.
    const bool reading = state != ReadingState::Idle;
    if (!controls(w).readButton->isEnabled())
        return u"朗读 is disabled"_qs;
    if (controls(w).stopButton->isEnabled() != reading
        || controls(w).pauseButton->isEnabled() != reading)
        return u"停止/暂停 enabled %1 while the state is %2"_qs
            .arg(controls(w).stopButton->isEnabled())
            .arg(int(state));
    // When idle the caption must be back to 暂停, so a 恢复 left over from a stopped pause is a fault.
    const QString caption = state == ReadingState::Paused ? u"恢复"_qs : u"暂停"_qs;
    if (controls(w).pauseButton->text() != caption)
        return u"the pause button says "_qs + controls(w).pauseButton->text();
    const FakeVoice &voice = f.voice();
    // The paused flag is compared only while the voice speaks; a silent voice during a reading is
    // caught by the next check.
    if (voice.speaking() && (state == ReadingState::Paused) != voice.paused())
        return u"the state is %1 and the voice is %2paused"_qs.arg(int(state))
            .arg(voice.paused() ? QString() : u"not "_qs);
    if (!voice.speaking() && reading)
        return u"the state is %1 and the voice is silent"_qs.arg(int(state));
    return {};
}

void tst_WindowStorm::randomPresses()
{
    const quint32 seed = testsupport::stormSeed();
    qInfo("storm seed %u (TINGSHU_STORM_SEED repeats it)", seed);
    // No draw depends on the state of the window, so the seed alone fixes the steps. Adding or
    // removing a draw shifts all later ones and changes what an old seed does.
    QRandomGenerator random(seed);
    QTemporaryDir dir;

    MainWindowFixture f;
    // The window's own voice exists already; the export's voices come later.
    f.voice().setScriptFromText(true);
    f.platform.onCreate = [](FakeVoice &voice) {
        voice.setScriptFromText(true);
    };
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    controls(w).textArea->setText(kText);

    for (int s = 0; s < 40; ++s) {
        QStringList done;
        for (int i = 0; i < 14; ++i) {
            QPushButton *button = nullptr;
            // Values 0 to 8: read and pause get two chances in nine each, stop one. Reset comes up
            // in 1 of 36 steps (1/9 × 1/4) and export in 1 of 27.
            switch (random.bounded(9)) {
            case 0:
            case 1:
                button = controls(w).readButton;
                break;
            case 2:
            case 3:
                button = controls(w).pauseButton;
                break;
            case 4:
                button = controls(w).stopButton;
                break;
            case 5:
                if (random.bounded(4) == 0) {
                    button = controls(w).resetButton;
                    done << u"重置清空"_qs;
                    QTest::mouseClick(button, Qt::LeftButton);
                    // bounded(20) gives 0 to 19, so the new text is the first 1 to 20 characters
                    // and never empty; the closing read needs something to say.
                    controls(w).textArea->setText(
                        kText.left(1 + random.bounded(int(kText.size()))));
                    // Reset was already pressed above; leaving the pointer set would press it
                    // again below, after the new text is in.
                    button = nullptr;
                } else {
                    // The upper bound is exclusive, so rates run from -10 to 10.
                    const int rate = random.bounded(-10, 11);
                    done << u"rate %1"_qs.arg(rate);
                    w.reading().setRate(rate);
                }
                break;
            case 6: {
                const int volume = random.bounded(101);
                done << u"volume %1"_qs.arg(volume);
                w.reading().setVolume(volume);
                break;
            }
            case 7:
                if (random.bounded(3) == 0) {
                    done << u"转WAV"_qs;
                    // The answer is queued before the press below, so it is there when the save
                    // dialog asks. Every export names the same file.
                    f.dialogs.saveAnswers << dir.filePath(u"storm.wav"_qs);
                    button = controls(w).exportAudioButton;
                }
                break;
            case 8: {
                const int ms = random.bounded(15);
                done << u"wait %1"_qs.arg(ms);
                QTest::qWait(ms);
                break;
            }
            }
            if (button) {
                // The label is noted before the click, because the click can turn 暂停 into 恢复.
                done << button->text();
                // A disabled button takes no click, as for the user.
                QTest::mouseClick(button, Qt::LeftButton);
            }
            QCoreApplication::processEvents();
            const QString fault = buttonsFault(f);
            QVERIFY2(
                fault.isEmpty(),
                qPrintable(u"seed %1, sequence %2: %3: "_qs.arg(seed).arg(s).arg(done.join(u", "))
                           + fault));
        }
        const QString where = u"seed %1, sequence %2: "_qs.arg(seed).arg(s) + done.join(u", ");
        QTest::mouseClick(controls(w).stopButton, Qt::LeftButton);
        QVERIFY2(w.reading().state() == ReadingState::Idle, qPrintable(where));
        f.platform.log.clear();
        // Made after the stop, so the first change it records belongs to the read that follows.
        QSignalSpy states(&w.reading(), &ReadingController::stateChanged);
        QTest::mouseClick(controls(w).readButton, Qt::LeftButton);
        // endsWith compares whole list items: the last thing said must be the complete text, not
        // just its tail.
        QVERIFY2(
            f.platform.log.filter(u"say:"_qs).endsWith(u"say:"_qs + controls(w).textArea->text()),
            qPrintable(where + u": "_qs + f.platform.log.join(u" | ")));
        QVERIFY2(!f.voice().paused(), qPrintable(where));
        // Idle alone could also mean that the reading never began, so a recorded change is needed
        // too. It also makes states.first() below valid.
        QTRY_VERIFY2(!states.isEmpty() && w.reading().state() == ReadingState::Idle,
                     qPrintable(where));
        QVERIFY2(states.first().first().value<ReadingState>() == ReadingState::Reading,
                 qPrintable(where));
        const QString fault = buttonsFault(f);
        QVERIFY2(fault.isEmpty(), qPrintable(where + u": "_qs + fault));
    }
}

QTEST_MAIN(tst_WindowStorm)
#include "tst_WindowStorm.moc"
