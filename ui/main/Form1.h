#pragma once

#include <QWidget>

#include <memory>

class ClsSpVoice;
class frmSetup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class CommonDialog;
class RichTextBox;
class Skin;
} // namespace ui

// The main window: the text to be read and the row of command buttons.
// Controls are public, as the window's design makes them, so that the
// settings dialog and the command classes reach them.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The window's speech wrapper, created on first use (the load handler).
    ClsSpVoice &MSpVoice();

    ui::CommonDialog *WAVSave = nullptr;
    QPushButton *Command4 = nullptr; // 转WAV
    QPushButton *Command3 = nullptr; // 暂停 / 恢复
    QPushButton *Command2 = nullptr; // 停止
    QPushButton *Command1 = nullptr; // 朗读
    QWidget *picTab = nullptr;
    ui::RichTextBox *RTextC = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    ui::CommonDialog *CDSave = nullptr;
    ui::CommonDialog *CDOpen = nullptr;
    QPushButton *cmdSetup = nullptr;
    ui::Skin *Skin1 = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdAbout = nullptr; // 重置清空
    QPushButton *cmdExit = nullptr;

public Q_SLOTS:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdAbout_Click();
    void cmdExit_Click();
    void cmdSetup_Click();
    void cmdImport_Click();
    void cmdExport_Click();
    void Command4_Click();

private:
    void layOutControls();
    void setDesignTabOrder();
    void showSpeechError(const QString &message);

    std::unique_ptr<ClsSpVoice> m_MSpVoice;
    std::unique_ptr<frmSetup> m_frmSetup;
};
