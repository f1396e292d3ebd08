#include "MainWindow.h"

#include "AnchoredLayout.h"
#include "Application.h"
#include "AudioExportCommand.h"
#include "ChapterCommands.h"
#include "Color.h"
#include "ControlDescriptions.h"
#include "DesktopNotifier.h"
#include "Dialogs.h"
#include "ExportNotifications.h"
#include "FileDrop.h"
#include "KeptSettings.h"
#include "KeyboardShortcuts.h"
#include "ListeningCommands.h"
#include "MprisService.h"
#include "ProgramStrings.h"
#include "ReaderActions.h"
#include "ReaderMediaPlayer.h"
#include "ReadingController.h"
#include "ReadingTray.h"
#include "SettingsDialog.h"
#include "SettingsStore.h"
#include "Skin.h"
#include "SleepTimer.h"
#include "SpokenWordFollower.h"
#include "StandardDialog.h"
#include "StatusLine.h"
#include "TextArea.h"
#include "TextFileCommands.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {

const QString kTextFilter = QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");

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
    button->setFont(designFont(ui::kSongFace, 9));
    button->setAutoDefault(false);
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("<< 岚竹听书2.0>>"));
    setWindowIcon(ui::programIcon());
    setFont(designFont(ui::kKaiFace, 9));

    audioSaveDialog = new ui::StandardDialog(this);
    audioSaveDialog->setObjectName(QStringLiteral("audioSaveDialog"));
    audioSaveDialog->filter = AudioExportCommand::fileFilter();
    exportAudioButton = makeButton("exportAudioButton", QStringLiteral("转WAV"), this);
    pauseButton = makeButton("pauseButton", QStringLiteral("暂停"), this);
    stopButton = makeButton("stopButton", QStringLiteral("停止"), this);
    readButton = makeButton("readButton", QStringLiteral("朗读"), this);
    textPanel = new QWidget(this);
    textPanel->setObjectName(QStringLiteral("textPanel"));
    textPanel->setFont(designFont(ui::kSongFace, 9));
    textArea = new ui::TextArea(textPanel);
    textArea->setObjectName(QStringLiteral("textArea"));
    textArea->setFontName(ui::kSongFace);
    textArea->setFontSize(12);
    textFrame = new QGroupBox(QStringLiteral("文字内容："), textPanel);
    textFrame->setObjectName(QStringLiteral("textFrame"));
    textFrame->setFont(designFont(ui::kSongFace, 9));
    statusLabel = new QLabel(StatusLine::welcomeText(), textPanel);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(designFont(ui::kSongFace, 9));
    // A label's text starts at its top: the panel cuts off the label's last
    // few twips, and a centred line would lose its lower half.
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::Skin::setTextColor(*statusLabel, ui::fromBgr(0x00808080));
    textSaveDialog = new ui::StandardDialog(this);
    textSaveDialog->setObjectName(QStringLiteral("textSaveDialog"));
    textSaveDialog->filter = kTextFilter;
    textOpenDialog = new ui::StandardDialog(this);
    textOpenDialog->setObjectName(QStringLiteral("textOpenDialog"));
    textOpenDialog->filter = kTextFilter;
    settingsButton = makeButton("settingsButton", QStringLiteral("设置"), this);
    skin = new ui::Skin(this);
    skin->setObjectName(QStringLiteral("skin"));
    importButton = makeButton("importButton", QStringLiteral("导入文本"), this);
    exportButton = makeButton("exportButton", QStringLiteral("输出文本"), this);
    resetButton = makeButton("resetButton", QStringLiteral("重置清空"), this);
    exitButton = makeButton("exitButton", QStringLiteral("退出"), this);
    layOutControls();
    statusLine = new StatusLine(statusLabel, this);

    connect(readButton, &QPushButton::clicked, this, &MainWindow::read);
    connect(stopButton, &QPushButton::clicked, this, &MainWindow::stop);
    connect(pauseButton, &QPushButton::clicked, this, &MainWindow::togglePause);
    connect(exportAudioButton, &QPushButton::clicked, this, &MainWindow::exportAudio);
    connect(resetButton, &QPushButton::clicked, this, &MainWindow::reset);
    connect(exitButton, &QPushButton::clicked, this, &MainWindow::quit);
    connect(settingsButton, &QPushButton::clicked, this, &MainWindow::openSettings);
    connect(importButton, &QPushButton::clicked, this, &MainWindow::importText);
    connect(exportButton, &QPushButton::clicked, this, &MainWindow::exportText);

    m_follower = new SpokenWordFollower(*textArea, *statusLine, this);
    m_chapterCommands = new ChapterCommands(*this);
    setUp();
    m_listening = new ListeningCommands({reading(), *textArea, *statusLine,
                                         [this](int offset) {
                                             readFrom(offset);
                                         }},
                                        this);
    addActions(m_listening->actions());
    KeyboardShortcuts::install(*this);
    ReaderActions::install(*this);
    FileDrop::install(*this);
    m_kept = KeptSettings::install(*this);
    m_sleepTimer = new SleepTimer(*this);
    joinDesktop();
    ControlDescriptions::apply(*this);
}

// The media keys, a headset's button and the sound menu reach the reader over
// the session bus. Without a bus, or with its name taken, the reader works as
// before: nothing is told.
void MainWindow::joinDesktop()
{
    const QString icon =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("icons/hicolor/scalable/apps/tingshu.svg"));
    m_mediaPlayer = new ReaderMediaPlayer(
        {reading(), *textArea, *statusLine, chapters(), *m_listening, [this] { readFromHere(); },
         [this] { togglePause(); }, [this] { stop(); },
         [this] {
             showNormal();
             raise();
             activateWindow();
         },
         icon.isEmpty() ? QString() : QUrl::fromLocalFile(icon).toString()},
        this);
    connect(this, &MainWindow::textFileOpened, m_mediaPlayer, &ReaderMediaPlayer::fileOpened);
    new desktop::MprisService(*m_mediaPlayer, this);
    m_notifications = new ExportNotifications(*this, *new desktop::DesktopNotifier(this), this);
    connect(this, &MainWindow::audioExportFinished, m_notifications,
            &ExportNotifications::exportFinished);
    m_tray = new ReadingTray({*this, reading(), [this] { readFromHere(); },
                              [this] { togglePause(); }, [this] { stop(); }, m_sleepTimer->menu()},
                             m_kept->store().readsOnInTray(),
                             &QSystemTrayIcon::isSystemTrayAvailable, this);
    connect(m_tray, &ReadingTray::toggled, this,
            [this](bool on) { m_kept->store().setReadsOnInTray(on); });
}

MainWindow::~MainWindow() = default;

// Positions and sizes in twips, stacking (topmost first), tab order, focus,
// size and place on the screen, as the window was designed. The window can be
// resized and maximised: the text takes the room, the command buttons keep
// their places at the left and right edges, the status line at the bottom.
void MainWindow::layOutControls()
{
    using ui::AnchoredLayout;
    const Qt::Edges topLeft = Qt::TopEdge | Qt::LeftEdge;
    const Qt::Edges topRight = Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges all = topLeft | Qt::BottomEdge | Qt::RightEdge;
    const Qt::Edges bottomWide = Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge;
    auto *windowLayout = new AnchoredLayout(this, QSize(13230, 8760));
    auto *panelLayout = new AnchoredLayout(textPanel, QSize(13140, 7635));
    const struct
    {
        QWidget *control;
        QRect twips;
        Qt::Edges anchors;
    } design[] {
        {exportAudioButton, {11460, 360, 795, 495}, topRight},
        {pauseButton, {10560, 360, 795, 495}, topRight},
        {stopButton, {9660, 360, 795, 495}, topRight},
        {readButton, {8760, 360, 795, 495}, topRight},
        {textPanel, {60, 1080, 13140, 7635}, all},
        {textArea, {180, 240, 12840, 6915}, all},
        {textFrame, {105, 0, 13035, 7275}, all},
        {statusLabel, {480, 7380, 5535, 375}, bottomWide},
        {settingsButton, {300, 240, 1035, 615}, topLeft},
        {importButton, {1440, 240, 1095, 615}, topLeft},
        {exportButton, {2640, 240, 1095, 615}, topLeft},
        {resetButton, {3840, 240, 1095, 615}, topLeft},
        {exitButton, {5040, 240, 1155, 615}, topLeft},
    };
    // Lowering each in design order leaves the first on top and the last at
    // the bottom; the text area must lie above its frame to get the mouse.
    for (const auto &[control, twips, anchors] : design) {
        AnchoredLayout *layout = control->parentWidget() == textPanel ? panelLayout : windowLayout;
        // The text's own font is the user's choice, never scaled.
        layout->addControl(control, twips, anchors,
                           control == textArea ? AnchoredLayout::NoOption
                                               : AnchoredLayout::ScaleFont);
        control->lower();
    }

    // The panel, the frame and the label take no focus; the rest in tab order.
    textPanel->setFocusPolicy(Qt::NoFocus);
    setDesignTabOrder();
    exitButton->setFocus(Qt::OtherFocusReason);

    fitToScreen(windowLayout->designSize());
    // Placed now, not at the first showing: the controls stand where the
    // design puts them from the start. The window's layout sizes the panel first.
    windowLayout->activate();
    panelLayout->activate();
}

// Opens at the designed size, or smaller where the screen's free area is
// smaller (a laptop at a large scale factor), centred on that area.
void MainWindow::fitToScreen(QSize designed)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(designed);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame is known only once the window manager has framed the shown
    // window; make room for a title bar and a border.
    const QMargins frame(4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = designed.boundedTo(room);
    setMinimumSize((designed / 2).boundedTo(size));
    resize(size);
    move(available.center() - QRect(QPoint(), size).center());
}

// The text area hands the focus on to its editor (its focus proxy), but Tab
// stops at the text area's own place in the chain, so it must sit right
// before its editor. It is placed while it stands for itself, since Qt moves
// no widget that takes no focus.
void MainWindow::setDesignTabOrder()
{
    QPlainTextEdit *editor = textArea->editor();
    QWidget *const proxy = textArea->focusProxy();
    const Qt::FocusPolicy textPolicy = textArea->focusPolicy();
    textArea->setFocusProxy(nullptr);
    textArea->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget *> tabOrder {exitButton,     resetButton, exportButton,     importButton,
                                     settingsButton, textArea,    editor,           readButton,
                                     stopButton,     pauseButton, exportAudioButton};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));
    textArea->setFocusPolicy(textPolicy);
    textArea->setFocusProxy(proxy);
    // Tab walks on out of the text area to the reading buttons, as it does
    // between all the other controls; a text that holds tabs keeps them, and
    // they can still be pasted.
    editor->setTabChangesFocus(true);
}

ReadingController &MainWindow::reading()
{
    if (!m_reading) {
        m_reading = std::make_unique<ReadingController>();
        connect(m_reading.get(), &ReadingController::stateChanged, this,
                &MainWindow::showReadingState);
        connect(m_reading.get(), &ReadingController::wordSpoken, m_follower,
                &SpokenWordFollower::showWord);
        connect(m_reading.get(), &ReadingController::stateChanged, statusLine,
                &StatusLine::setReadingState);
        connect(m_reading.get(), &ReadingController::wordSpoken, statusLine,
                &StatusLine::wordSpoken);
        connect(m_reading.get(), &ReadingController::exportProgress, statusLine,
                &StatusLine::exportProgress);
        connect(m_reading.get(), &ReadingController::errorOccurred, this,
                [this](speech::ErrorReason, const QString &message) { showSpeechError(message); });
    }
    return *m_reading;
}

// Read stays available; Stop and Pause only while a text is being read, and
// Pause turns into Resume while it is held. A reading that ends or is stopped
// leaves the caret where it stopped.
void MainWindow::showReadingState(ReadingState state)
{
    const bool reading = state != ReadingState::Idle;
    if (!reading)
        textArea->endSpokenWord();
    readButton->setEnabled(true);
    stopButton->setEnabled(reading);
    pauseButton->setEnabled(reading);
    pauseButton->setText(state == ReadingState::Paused ? QStringLiteral("恢复")
                                                       : QStringLiteral("暂停"));
    m_follower->setReading(reading);
}

// A speech command that fails is told, never swallowed: the user would
// otherwise press Read and hear nothing without a word why.
void MainWindow::showSpeechError(const QString &message)
{
    ui::showMessage(this, message, ui::kMessageTitle);
}

void MainWindow::setUp()
{
    ui::Skin::loadAndApply(*skin, *this);
    stopButton->setEnabled(false);
    pauseButton->setEnabled(false);
    reading();
}

void MainWindow::read()
{
    startReading(textArea->text(), 0);
}

void MainWindow::startReading(const QString &text, int offset)
{
    reading().resume();
    reading().stop();
    textArea->focusEditor();
    m_follower->restart();
    // The words to come are found in the text as it is now, wherever the
    // user's edits during the reading move them.
    textArea->anchorSpokenText();
    // The words are counted from the start of the text area's text.
    statusLine->startReading(textArea->textLength(), offset);
    reading().read(text, offset);
}

void MainWindow::readFromHere()
{
    // The spoken word is a highlight of its own, so a selection is always the
    // user's: it is read on its own. A reading that ended left the caret at its
    // last word, so reading from the caret goes on from there.
    const int start = textArea->selectionStart();
    if (textArea->selectionLength() > 0)
        startReading(textArea->selectedText(), start);
    else
        readFrom(start);
}

void MainWindow::readFrom(int offset)
{
    startReading(textArea->text().mid(offset), offset);
}

void MainWindow::followSpokenWord()
{
    m_follower->follow();
}

ChapterNavigator &MainWindow::chapters()
{
    return m_chapterCommands->navigator();
}

ChapterListDialog *MainWindow::chapterListDialog() const
{
    return m_chapterCommands->listDialog();
}

void MainWindow::showChapters()
{
    m_chapterCommands->showList();
}

void MainWindow::previousChapter()
{
    m_chapterCommands->previous();
}

void MainWindow::nextChapter()
{
    m_chapterCommands->next();
}

void MainWindow::openFiles(const QStringList &paths)
{
    TextFileCommands::openFromOutside(*this, paths);
}

void MainWindow::stop()
{
    readButton->setFocus();
    reading().resume();
    reading().stop();
    pauseButton->repaint();
}

void MainWindow::togglePause()
{
    textArea->focusEditor();
    switch (reading().state()) {
    case ReadingState::Reading:
        reading().pause();
        break;
    case ReadingState::Paused:
        reading().resume();
        break;
    case ReadingState::Idle:
        break;
    }
}

void MainWindow::reset()
{
    textArea->setText(QString());
    stop();
}

void MainWindow::quit()
{
    // 退出 ends the program even while the tray would keep a reading going.
    m_tray->quit();
}

void MainWindow::openSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog = std::make_unique<SettingsDialog>(reading(), *textArea, this);
        connect(m_settingsDialog.get(), &QDialog::finished, m_kept, &KeptSettings::save);
    }
    m_settingsDialog->showModal();
}

void MainWindow::importText()
{
    TextFileCommands::importFile(*this);
}

void MainWindow::exportText()
{
    TextFileCommands::exportFile(*this);
}

void MainWindow::exportAudio()
{
    AudioExportCommand::run(*this);
}
