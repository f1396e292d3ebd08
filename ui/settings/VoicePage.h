#pragma once

#include "SpeechTypes.h"

#include <QGroupBox>

#include <optional>

class ReadingController;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace settings {

class TestVoice;

// The voice page of the settings dialog: the voice, rate and volume of the
// main window's voice (rate and volume shown as a word and a number), and a
// test sentence spoken by the dialog's own voice with the same settings.
class VoicePage : public QGroupBox
{
    Q_OBJECT

public:
    VoicePage(ReadingController &mainVoice, TestVoice &testVoice, QWidget *parent = nullptr);

    // The word shown for a rate of -10 ... 10.
    static QString rateWord(int rate);
    // True while the test sentence is being spoken.
    bool isSpeaking() const { return m_speaking; }

    QLineEdit *volumeText = nullptr; // the volume number
    QLineEdit *rateText = nullptr; // the rate word
    QLineEdit *rateFactorText = nullptr; // the rate as a factor of the normal speed (1.5×)
    QLineEdit *volumeLabel = nullptr;
    QLineEdit *rateLabel = nullptr;
    QLineEdit *testSentence = nullptr; // the test sentence
    QPushButton *helpButton = nullptr; // 帮助
    QScrollBar *volumeSlider = nullptr; // volume
    QScrollBar *rateSlider = nullptr; // rate
    QPushButton *testButton = nullptr; // 测试
    QPushButton *dictionaryButton = nullptr; // 读音词典…: the listener's own readings
    // The installed voices, named in Chinese, beside the page's other controls
    // above the rate; each item's data is the voice's backend name.
    QLineEdit *voiceLabel = nullptr;
    QComboBox *voiceList = nullptr;

Q_SIGNALS:
    // 读音词典… was pressed.
    void dictionaryRequested();

public Q_SLOTS:
    // The scroll bars start from the main window's voice. A value equal to the
    // scroll bar's own runs no handler.
    void loadFromReading();
    // Each runs when its scroll bar's value changes, while dragging included.
    void rateChanged();
    void volumeChanged();
    // Runs when another voice is chosen in the list: both voices take it.
    void voiceChanged();
    // Speaks the test sentence and returns when it has been spoken.
    void speakTestSentence();
    // Tells how readings are chosen and how to correct one by hand.
    void showHelp();

private:
    void describeControls();
    void describeRate(int rate);
    void describeVolume(int volume);
    // Speaks with the dialog taking no input; the failure's message, if any.
    std::optional<QString> speakHoldingInput(const QString &text);
    void testVoiceFailed(const QString &message);
    void reportFailure(const QString &reason);
    void loadVoiceList();
    // The main window's voice as the platform lists it; null when it lists none such.
    speech::VoiceInfo mainVoiceInfo() const;

    ReadingController &m_mainVoice;
    TestVoice &m_testVoice;
    bool m_speaking = false;
    // A failure the test voice raised while speaking, told when it is done.
    std::optional<QString> m_heldFailure;
};

} // namespace settings
