#include "Form1.h"

#include "ClsSpVoice.h"
#include "Color.h"
#include "CommonDialog.h"
#include "Dialogs.h"
#include "KeyboardShortcuts.h"
#include "RichTextBox.h"
#include "Skin.h"
#include "TextFileCommands.h"
#include "Twips.h"
#include "WavExportCommand.h"
#include "frmSetup.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kSong = QStringLiteral("宋体");
const QString kKai = QStringLiteral("楷体");
const QString kTextFilter = QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
const QString kWavFilter = QStringLiteral("音频文件(*.wav)|*.wav|所有文件(*.*)|*.*");

QFont designFont(const QString &family, int points)
{
    QFont font(family);
    font.setPointSize(points);
    return font;
}

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(designFont(kSong, 9));
    button->setAutoDefault(false);
    return button;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("<< 岚竹听书2.0>>"));
    setWindowIcon(QIcon(QStringLiteral(":/tingshu/tingshu.svg")));
    setFont(designFont(kKai, 9));

    WAVSave = new ui::CommonDialog(this);
    WAVSave->setObjectName(QStringLiteral("WAVSave"));
    WAVSave->Filter = kWavFilter;
    Command4 = makeButton("Command4", QStringLiteral("转WAV"), this);
    Command3 = makeButton("Command3", QStringLiteral("暂停"), this);
    Command2 = makeButton("Command2", QStringLiteral("停止"), this);
    Command1 = makeButton("Command1", QStringLiteral("朗读"), this);
    picTab = new QWidget(this);
    picTab->setObjectName(QStringLiteral("picTab"));
    picTab->setFont(designFont(kSong, 9));
    RTextC = new ui::RichTextBox(picTab);
    RTextC->setObjectName(QStringLiteral("RTextC"));
    RTextC->SetFontName(kSong);
    RTextC->SetFontSize(12);
    Frame2 = new QGroupBox(QStringLiteral("文字内容："), picTab);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(designFont(kSong, 9));
    Label1 = new QLabel(QStringLiteral("<<<  欢迎使用岚竹听书2.0 ......"), picTab);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(designFont(kSong, 9));
    // A label's text starts at its top: the panel cuts off the label's last
    // few twips, and a centred line would lose its lower half.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette grey = Label1->palette();
    grey.setColor(QPalette::WindowText, ui::fromBgr(0x00808080));
    Label1->setPalette(grey);
    CDSave = new ui::CommonDialog(this);
    CDSave->setObjectName(QStringLiteral("CDSave"));
    CDSave->Filter = kTextFilter;
    CDOpen = new ui::CommonDialog(this);
    CDOpen->setObjectName(QStringLiteral("CDOpen"));
    CDOpen->Filter = kTextFilter;
    cmdSetup = makeButton("cmdSetup", QStringLiteral("设置"), this);
    Skin1 = new ui::Skin(this);
    Skin1->setObjectName(QStringLiteral("Skin1"));
    cmdImport = makeButton("cmdImport", QStringLiteral("导入文本"), this);
    cmdExport = makeButton("cmdExport", QStringLiteral("输出文本"), this);
    cmdAbout = makeButton("cmdAbout", QStringLiteral("重置清空"), this);
    cmdExit = makeButton("cmdExit", QStringLiteral("退出"), this);
    layOutControls();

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

// Positions and sizes in twips, stacking (topmost first), tab order, focus,
// fixed size and place on the screen, as the window was designed.
void Form1::layOutControls()
{
    setFixedSize(ui::twipsToPixels(13230, this), ui::twipsToPixels(8760, this));
    const struct
    {
        QWidget *control;
        QRect twips;
    } design[] {
        {Command4, {11460, 360, 795, 495}},  {Command3, {10560, 360, 795, 495}},
        {Command2, {9660, 360, 795, 495}},   {Command1, {8760, 360, 795, 495}},
        {picTab, {60, 1080, 13140, 7635}},   {RTextC, {180, 240, 12840, 6915}},
        {Frame2, {105, 0, 13035, 7275}},     {Label1, {480, 7380, 5535, 375}},
        {cmdSetup, {300, 240, 1035, 615}},   {cmdImport, {1440, 240, 1095, 615}},
        {cmdExport, {2640, 240, 1095, 615}}, {cmdAbout, {3840, 240, 1095, 615}},
        {cmdExit, {5040, 240, 1155, 615}},
    };
    // Lowering each in design order leaves the first on top and the last at
    // the bottom; the text area must lie above its frame to get the mouse.
    for (const auto &[control, twips] : design) {
        ui::placeTwips(control, twips.x(), twips.y(), twips.width(), twips.height());
        control->lower();
    }

    // The panel, the frame and the label take no focus; the rest in tab order.
    picTab->setFocusPolicy(Qt::NoFocus);
    setDesignTabOrder();
    cmdExit->setFocus(Qt::OtherFocusReason);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The text area hands the focus on to its editor (its focus proxy), but Tab
// stops at the text area's own place in the chain, so it must sit right
// before its editor. It is placed while it stands for itself, since Qt moves
// no widget that takes no focus.
void Form1::setDesignTabOrder()
{
    QPlainTextEdit *editor = RTextC->editor();
    QWidget *const proxy = RTextC->focusProxy();
    const Qt::FocusPolicy textPolicy = RTextC->focusPolicy();
    RTextC->setFocusProxy(nullptr);
    RTextC->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget *> tabOrder {cmdExit, cmdAbout, cmdExport, cmdImport, cmdSetup, RTextC,
                                     editor,  Command1, Command2,  Command3,  Command4};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));
    RTextC->setFocusPolicy(textPolicy);
    RTextC->setFocusProxy(proxy);
    // Tab walks on out of the text area to the reading buttons, as it does
    // between all the other controls; a text that holds tabs keeps them, and
    // they can still be pasted.
    editor->setTabChangesFocus(true);
}

ClsSpVoice &Form1::MSpVoice()
{
    if (!m_MSpVoice) {
        m_MSpVoice = std::make_unique<ClsSpVoice>();
        connect(m_MSpVoice.get(), &ClsSpVoice::errorOccurred, this,
                [this](const speech::SpeechError &error) { showSpeechError(error.message); });
    }
    return *m_MSpVoice;
}

// A speech command that fails is told, never swallowed: the user would
// otherwise press Read and hear nothing without a word why.
void Form1::showSpeechError(const QString &message)
{
    ui::MsgBox(this, message, QStringLiteral("岚竹提示："));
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
