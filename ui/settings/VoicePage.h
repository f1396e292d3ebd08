#pragma once

#include <QGroupBox>

#include <optional>

class ClsSpVoice;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace settings {

class TestVoice;

// The voice page of the settings dialog: rate and volume of the main
// window's voice, shown as a word and a number, and a test sentence spoken by
// the dialog's own voice with the same settings.
class VoicePage : public QGroupBox
{
    Q_OBJECT

public:
    VoicePage(ClsSpVoice &mainVoice, TestVoice &testVoice, QWidget *parent = nullptr);

    // The word shown for a rate of -10 ... 10.
    static QString rateWord(int rate);
    // True while the test sentence is being spoken.
    bool isSpeaking() const { return m_speaking; }

    QLineEdit *Text7 = nullptr; // the volume number
    QLineEdit *Text6 = nullptr; // the rate word
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text3 = nullptr; // the test sentence
    QPushButton *Command2 = nullptr; // 帮助
    QScrollBar *HScroll2 = nullptr; // volume
    QScrollBar *HScroll1 = nullptr; // rate
    QPushButton *Command1 = nullptr; // 测试

public Q_SLOTS:
    // The scroll bars start from the main window's voice. A value equal to the
    // scroll bar's own runs no handler.
    void InitFromMainVoice();
    // Each runs when its scroll bar's value changes, while dragging included.
    void HScroll1_Change();
    void HScroll2_Change();
    // Speaks the test sentence and returns when it has been spoken.
    void Command1_Click();

private:
    // Speaks with the dialog taking no input; the failure's message, if any.
    std::optional<QString> speakHoldingInput(const QString &text);
    void testVoiceFailed(const QString &message);
    void reportFailure(const QString &reason);

    ClsSpVoice &m_mainVoice;
    TestVoice &m_testVoice;
    bool m_speaking = false;
    // A failure the test voice raised while speaking, told when it is done.
    std::optional<QString> m_heldFailure;
};

} // namespace settings
