#include "Form1.h"

#include "ClsSpVoice.h"
#include "CommonDialog.h"
#include "KeyboardShortcuts.h"
#include "RichTextBox.h"
#include "Skin.h"
#include "TextFileCommands.h"
#include "WavExportCommand.h"
#include "frmSetup.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    // TODO(window layer): the designed layout.
    WAVSave = new ui::CommonDialog(this);
    Command4 = new QPushButton(QStringLiteral("转WAV"), this);
    Command3 = new QPushButton(QStringLiteral("暂停"), this);
    Command2 = new QPushButton(QStringLiteral("停止"), this);
    Command1 = new QPushButton(QStringLiteral("朗读"), this);
    picTab = new QWidget(this);
    RTextC = new ui::RichTextBox(picTab);
    Frame2 = new QGroupBox(QStringLiteral("文字内容："), picTab);
    Label1 = new QLabel(QStringLiteral("<<<  欢迎使用岚竹听书2.0 ......"), picTab);
    CDSave = new ui::CommonDialog(this);
    CDOpen = new ui::CommonDialog(this);
    cmdSetup = new QPushButton(QStringLiteral("设置"), this);
    Skin1 = new ui::Skin(this);
    cmdImport = new QPushButton(QStringLiteral("导入文本"), this);
    cmdExport = new QPushButton(QStringLiteral("输出文本"), this);
    cmdAbout = new QPushButton(QStringLiteral("重置清空"), this);
    cmdExit = new QPushButton(QStringLiteral("退出"), this);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &Form1::cmdAbout_Click);
    connect(cmdExit, &QPushButton::clicked, this, &Form1::cmdExit_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &Form1::cmdSetup_Click);
    connect(cmdImport, &QPushButton::clicked, this, &Form1::cmdImport_Click);
    connect(cmdExport, &QPushButton::clicked, this, &Form1::cmdExport_Click);

    Form_Load();
    KeyboardShortcuts::install(*this);
}

Form1::~Form1() = default;

ClsSpVoice &Form1::MSpVoice()
{
    if (!m_MSpVoice)
        m_MSpVoice = std::make_unique<ClsSpVoice>();
    return *m_MSpVoice;
}

void Form1::Form_Load()
{
    ui::Skin::loadAndApply(*Skin1, *this);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    MSpVoice().SetTextboxCtl(RTextC);
    MSpVoice().SetCmdboxCtl(Command1, Command2, Command3);
}

void Form1::Command1_Click()
{
    MSpVoice().SpeskText(4, QString());
    MSpVoice().SpeskText(2, QString());
    RTextC->SetFocus();
    MSpVoice().SpeskText(1, RTextC->Text());
}

void Form1::Command2_Click()
{
    Command1->setFocus();
    MSpVoice().SpeskText(4, QString());
    MSpVoice().SpeskText(2, QString());
    MSpVoice().SetSpeakingState(false, false);
    Command3->repaint();
}

void Form1::Command3_Click()
{
    RTextC->SetFocus();
    const QString caption = Command3->text();
    if (caption == QStringLiteral("暂停")) {
        MSpVoice().SetSpeakingState(true, true);
        MSpVoice().SpeskText(3, QString());
    } else if (caption == QStringLiteral("恢复")) {
        MSpVoice().SetSpeakingState(true, false);
        MSpVoice().SpeskText(4, QString());
    }
}

void Form1::cmdAbout_Click()
{
    RTextC->SetText(QString());
    Command2_Click();
}

void Form1::cmdExit_Click()
{
    close();
}

void Form1::cmdSetup_Click()
{
    if (!m_frmSetup)
        m_frmSetup = std::make_unique<frmSetup>(MSpVoice(), *RTextC, this);
    m_frmSetup->ShowModal();
}

void Form1::cmdImport_Click()
{
    TextFileCommands::Import(*this);
}

void Form1::cmdExport_Click()
{
    TextFileCommands::Export(*this);
}

void Form1::Command4_Click()
{
    WavExportCommand::Run(*this);
}
