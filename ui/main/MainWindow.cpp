#include "MainWindow.h"

#include "AnchoredLayout.h"
#include "Application.h"
#include "AudioExportCommand.h"
#include "ChapterCommands.h"
#include "ChapterNavigator.h"
#include "ControlDescriptions.h"
#include "DesktopNotifier.h"
#include "Dialogs.h"
#include "DictionaryCommands.h"
#include "ExportNotifications.h"
#include "FileDrop.h"
#include "KeptSettings.h"
#include "ListeningCommands.h"
#include "MprisService.h"
#include "ProgramStrings.h"
#include "ReaderCommands.h"
#include "ReaderMediaPlayer.h"
#include "ReadingChapter.h"
#include "ReadingController.h"
#include "ReadingPlaces.h"
#include "ReadingTray.h"
#include "SettingsDialog.h"
#include "SettingsStore.h"
#include "Skin.h"
#include "SleepTimer.h"
#include "SpokenWordFollower.h"
#include "StatusLine.h"
#include "TextArea.h"
#include "TextAreaMenu.h"
#include "TextFileCommands.h"
#include "Transcriber.h"
#include "VoiceFactory.h"
#include "WordAt.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {

QFont designFont(const QString &family, int points)
{
    QFont font(family);
    font.setPointSize(points);
    return font;
}

QPushButton *makeButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(designFont(ui::kSongFace, 9));
    button->setAutoDefault(false);
    return button;
}

// The window's size in the design, in twips.
constexpr QSize kDesignTwips(13230, 8760);

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(FrameOnly {}, parent)
{
    build();
}

MainWindow::MainWindow(FrameOnly, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("<< 岚竹听书2.0>>"));
    setWindowIcon(ui::programIcon());
    setFont(designFont(ui::kKaiFace, 9));
    // Sized and placed once, before the controls exist: a shown window that is moved again
    // would move by its frame, which the window manager has added meanwhile.
    fitToScreen(QSize(ui::AnchoredLayout::toPixels(kDesignTwips.width(), this),
                      ui::AnchoredLayout::toPixels(kDesignTwips.height(), this)));
}

// Most of the start-up is here, in laying out text (the font database, the text area's
// document) and in the skin: the desktop needs none of it to map the window.
std::unique_ptr<MainWindow> MainWindow::openFrameFirst()
{
    std::unique_ptr<MainWindow> window(new MainWindow(FrameOnly {}));
    window->show();
    window->build();
    window->showControls();
    return window;
}

void MainWindow::showControls()
{
    // A child made under a shown window stays hidden until shown itself; one hidden on
    // purpose (hide(), setVisible(false)) is left so, and windows of their own are not
    // controls.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

void MainWindow::build()
{
    makeControls();
    layOutControls();
    m_statusLine = new StatusLine(m_statusLabel, this);
    m_follower = new SpokenWordFollower(*m_textArea, *m_statusLine, this);
    ui::Skin::loadAndApply(*m_skin, *this);
    makeParts();
    joinDesktop();
    connectCommands();
    ControlDescriptions::apply(*this);
}

void MainWindow::makeControls()
{
    m_exportAudioButton = makeButton("exportAudioButton", this);
    m_pauseButton = makeButton("pauseButton", this);
    m_stopButton = makeButton("stopButton", this);
    m_readButton = makeButton("readButton", this);
    m_textPanel = new QWidget(this);
    m_textPanel->setObjectName(QStringLiteral("textPanel"));
    m_textPanel->setFont(designFont(ui::kSongFace, 9));
    m_textArea = new ui::TextArea(m_textPanel);
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setFontName(ui::kSongFace);
    m_textArea->setFontSize(12);
    m_textFrame = new QGroupBox(tr("文字内容："), m_textPanel);
    m_textFrame->setObjectName(QStringLiteral("textFrame"));
    m_textFrame->setFont(designFont(ui::kSongFace, 9));
    m_statusLabel = new QLabel(StatusLine::welcomeText(), m_textPanel);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setFont(designFont(ui::kSongFace, 9));
    // A label's text starts at its top: the panel cuts off the label's last
    // few twips, and a centred line would lose its lower half.
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::Skin::setTextColor(*m_statusLabel, QColor(0x80, 0x80, 0x80));
    m_settingsButton = makeButton("settingsButton", this);
    m_skin = new ui::Skin(this);
    m_skin->setObjectName(QStringLiteral("skin"));
    m_importButton = makeButton("importButton", this);
    m_exportButton = makeButton("exportButton", this);
    m_resetButton = makeButton("resetButton", this);
    m_exitButton = makeButton("exitButton", this);
}

// The reading and the parts that serve it, each given what it uses.
void MainWindow::makeParts()
{
    m_reading = std::make_unique<ReadingController>();
    m_commands = new ReaderCommands(*m_reading, this);
    connect(m_reading.get(), &ReadingController::stateChanged, this, &MainWindow::showReadingState);
    connect(m_reading.get(), &ReadingController::wordSpoken, m_follower,
            &SpokenWordFollower::showWord);
    connect(m_reading.get(), &ReadingController::stateChanged, m_statusLine,
            &StatusLine::setReadingState);
    connect(m_reading.get(), &ReadingController::wordSpoken, m_statusLine, &StatusLine::wordSpoken);
    connect(m_reading.get(), &ReadingController::errorOccurred, this,
            [this](speech::ErrorReason, const QString &message) { showSpeechError(message); });
    speech::VoiceFactory::instance().whenDegraded(this, [this](const speech::SpeechError &e) {
        m_statusLine->setNotice(StatusLine::Notice::Degraded, e.message,
                                StatusLine::Lifetime::UntilNextReading);
    });

    m_chapterCommands = new ChapterCommands(*m_reading, *m_textArea, *this);
    m_readingChapter = new ReadingChapter(m_chapterCommands->navigator(), *m_statusLine, this);
    connect(m_reading.get(), &ReadingController::wordSpoken, m_readingChapter,
            &ReadingChapter::wordSpoken);
    m_textFiles = new TextFileCommands(*m_textArea, *this);
    // A book's own table of contents stands in for the headings found in its text.
    connect(m_textFiles, &TextFileCommands::tableOfContentsRead, &m_chapterCommands->navigator(),
            &ChapterNavigator::setChapters);
    m_audioExport = new AudioExportCommand(*m_reading, *m_textArea, *m_statusLine, *this);
    TextAreaMenu::install(*m_textArea, *m_commands);
    FileDrop *drop = FileDrop::install(*this, *m_textArea);
    connect(drop, &FileDrop::filesDropped, m_textFiles, &TextFileCommands::openFromOutside);
    m_kept = KeptSettings::install(*this, *m_reading, *m_textArea, *m_statusLine);
    m_dictionary =
        new DictionaryCommands(*this, *m_textArea, *m_reading, m_kept->store(), *m_statusLine);
    m_dictionary->applyKeptSkips();
    // A file opened gives the focus to Read, then its kept place is restored.
    connect(m_textFiles, &TextFileCommands::opened, m_readButton,
            [this] { m_readButton->setFocus(); });
    connect(m_textFiles, &TextFileCommands::opened, &m_kept->places(), &ReadingPlaces::fileOpened);
    m_sleepTimer = new SleepTimer(*m_reading, *m_statusLine, m_chapterCommands->navigator(), this);
    // A double click selects a word as the reader cuts it, not Qt's word,
    // which in Chinese is the whole paragraph. The front end is made at the
    // first double click, not at start-up.
    m_textArea->setWordFinder([](QStringView line, qsizetype at) {
        static const mandarin::Transcriber transcriber;
        return mandarin::wordAt(transcriber, line, at);
    });
    // 重置清空 leaves the focus on 朗读: Ctrl+Z takes the clearing back from
    // anywhere in the window. In the editor, its own undo has the key.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, m_textArea, &ui::TextArea::undo);
    m_listening = new ListeningCommands({*m_reading, *m_textArea, *m_statusLine,
                                         [this](int offset) {
                                             readFrom(offset);
                                         }},
                                        *m_commands, this);
}

// The media keys, a headset's button and the sound menu reach the reader over
// the session bus; an export that ends in the background is told by a
// notification; the tray keeps a reading going with the window closed. Each
// goes through the commands, as the buttons do. Without a bus, a notification
// service or a tray the reader works as before, and nothing is told.
void MainWindow::joinDesktop()
{
    const QString icon =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("icons/hicolor/scalable/apps/tingshu.svg"));
    m_mediaPlayer = new ReaderMediaPlayer(
        {*m_reading, *m_textArea, *m_statusLine, m_chapterCommands->navigator(), *m_listening,
         [this] { m_commands->trigger(ReaderCommands::ReadFromHere); },
         [this] { m_commands->trigger(ReaderCommands::PauseResume); },
         [this] { m_commands->trigger(ReaderCommands::Stop); },
         [this] {
             showNormal();
             raise();
             activateWindow();
         },
         icon.isEmpty() ? QString() : QUrl::fromLocalFile(icon).toString()},
        this);
    connect(m_textFiles, &TextFileCommands::opened, m_mediaPlayer, &ReaderMediaPlayer::fileOpened);
    new desktop::MprisService(*m_mediaPlayer, this);

    m_notifications = new ExportNotifications(*this, *new desktop::DesktopNotifier(this), this);
    connect(m_audioExport, &AudioExportCommand::finished, m_notifications,
            &ExportNotifications::exportFinished);

    m_tray = new ReadingTray(
        {*this, *m_reading, [this] { m_commands->trigger(ReaderCommands::ReadFromHere); },
         [this] { m_commands->trigger(ReaderCommands::PauseResume); },
         [this] { m_commands->trigger(ReaderCommands::Stop); }, m_sleepTimer->menu()},
        *m_commands->action(ReaderCommands::ReadOnInTray), m_kept->store().readsOnInTray(),
        &QSystemTrayIcon::isSystemTrayAvailable, this);
    connect(m_tray, &ReadingTray::toggled, this,
            [this](bool on) { m_kept->store().setReadsOnInTray(on); });
}

// Every way of giving a command triggers its action: the buttons, the keys,
// the context menu (TextAreaMenu) and the status line's click.
void MainWindow::connectCommands()
{
    using Command = ReaderCommands::Command;
    const struct
    {
        Command command;
        QPushButton *button;
    } buttons[] {
        {ReaderCommands::Read, m_readButton},
        {ReaderCommands::PauseResume, m_pauseButton},
        {ReaderCommands::Stop, m_stopButton},
        {ReaderCommands::ImportText, m_importButton},
        {ReaderCommands::SaveText, m_exportButton},
        {ReaderCommands::ExportAudio, m_exportAudioButton},
        {ReaderCommands::Settings, m_settingsButton},
        {ReaderCommands::Reset, m_resetButton},
        {ReaderCommands::Exit, m_exitButton},
    };
    for (const auto &[command, button] : buttons)
        ReaderCommands::bindButton(*button, *m_commands->action(command));
    m_commands->addShortcutsTo(*this);
    // 朗读 reads from the start; its tooltip tells of the key that reads from the caret.
    const QAction *fromHere = m_commands->action(ReaderCommands::ReadFromHere);
    m_readButton->setToolTip(
        m_readButton->toolTip() + u'\n'
        + tr("%1：%2").arg(fromHere->text(),
                           fromHere->shortcut().toString(QKeySequence::NativeText)));
    m_commands->action(ReaderCommands::SleepTimer)->setMenu(m_sleepTimer->menu());

    const auto on = [this](Command command, auto slot) {
        connect(m_commands->action(command), &QAction::triggered, this, slot);
    };
    on(ReaderCommands::Read, [this] { read(); });
    on(ReaderCommands::ReadFromHere, [this] { readFromHere(); });
    on(ReaderCommands::PauseResume, [this] { togglePause(); });
    on(ReaderCommands::Stop, [this] { stop(); });
    on(ReaderCommands::ImportText, [this] { m_textFiles->importFile(); });
    on(ReaderCommands::SaveText, [this] { m_textFiles->exportFile(); });
    on(ReaderCommands::ExportAudio, [this] { m_audioExport->run(); });
    on(ReaderCommands::Chapters, [this] { m_chapterCommands->showList(); });
    on(ReaderCommands::PreviousChapter, [this] { m_chapterCommands->previous(); });
    on(ReaderCommands::NextChapter, [this] { m_chapterCommands->next(); });
    on(ReaderCommands::FollowSpokenWord, [this] { m_follower->follow(); });
    on(ReaderCommands::Settings, [this] { openSettings(); });
    on(ReaderCommands::Dictionary, [this] { m_dictionary->openDictionary(this); });
    on(ReaderCommands::SetReading, [this] { m_dictionary->setReadingOfSelection(); });
    on(ReaderCommands::Reset, [this] { reset(); });
    // 退出 ends the program even while the tray would keep a reading going.
    on(ReaderCommands::Exit, [this] { m_tray->quit(); });

    connect(m_chapterCommands, &ChapterCommands::readFromRequested, this, &MainWindow::readFrom);
    connect(m_sleepTimer, &SleepTimer::stopRequested, m_commands,
            [this] { m_commands->trigger(ReaderCommands::Stop); });
    // The notice says "click here": a click while following does nothing.
    connect(m_statusLine, &StatusLine::clicked, m_commands, [this] {
        if (!m_follower->isFollowing())
            m_commands->trigger(ReaderCommands::FollowSpokenWord);
    });
}

MainWindow::~MainWindow() = default;

// Positions and sizes in twips, so that the window looks the same at every
// screen resolution, stacking (topmost first), tab order, focus, size and place
// on the screen. The window can be
// resized and maximised: the text takes the room, the command buttons keep
// their places at the left and right edges, the status line at the bottom.
void MainWindow::layOutControls()
{
    using ui::AnchoredLayout;
    const Qt::Edges topLeft = Qt::TopEdge | Qt::LeftEdge;
    const Qt::Edges topRight = Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges all = topLeft | Qt::BottomEdge | Qt::RightEdge;
    const Qt::Edges bottomWide = Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge;
    auto *windowLayout = new AnchoredLayout(this, kDesignTwips);
    auto *panelLayout = new AnchoredLayout(m_textPanel, QSize(13140, 7635));
    const struct
    {
        QWidget *control;
        QRect twips;
        Qt::Edges anchors;
    } design[] {
        {m_exportAudioButton, {11460, 360, 795, 495}, topRight},
        {m_pauseButton, {10560, 360, 795, 495}, topRight},
        {m_stopButton, {9660, 360, 795, 495}, topRight},
        {m_readButton, {8760, 360, 795, 495}, topRight},
        {m_textPanel, {60, 1080, 13140, 7635}, all},
        {m_textArea, {180, 240, 12840, 6915}, all},
        {m_textFrame, {105, 0, 13035, 7275}, all},
        // As wide as the frame above it: the welcome text needs a third of
        // that, but the reading, its chapter and a notice need it all.
        {m_statusLabel, {480, 7380, 12540, 375}, bottomWide},
        {m_settingsButton, {300, 240, 1035, 615}, topLeft},
        {m_importButton, {1440, 240, 1095, 615}, topLeft},
        {m_exportButton, {2640, 240, 1095, 615}, topLeft},
        {m_resetButton, {3840, 240, 1095, 615}, topLeft},
        {m_exitButton, {5040, 240, 1155, 615}, topLeft},
    };
    // Lowering each in design order leaves the first on top and the last at
    // the bottom; the text area must lie above its frame to get the mouse.
    for (const auto &[control, twips, anchors] : design) {
        AnchoredLayout *layout =
            control->parentWidget() == m_textPanel ? panelLayout : windowLayout;
        // The text's own font is the user's choice, never scaled.
        layout->addControl(control, twips, anchors,
                           control == m_textArea ? AnchoredLayout::NoOption
                                                 : AnchoredLayout::ScaleFont);
        control->lower();
    }

    // Fonts stop shrinking at 7 pt, the frame's title with them: it keeps its
    // room above the text. The skin's round corners shrink with the design.
    panelLayout->keepBelowTitle(m_textArea, m_textFrame);
    connect(windowLayout, &AnchoredLayout::scaleChanged, m_skin, &ui::Skin::setScale);

    // The panel, the frame and the label take no focus; the rest in tab order.
    m_textPanel->setFocusPolicy(Qt::NoFocus);
    setDesignTabOrder();
    m_exitButton->setFocus(Qt::OtherFocusReason);

    // Placed now, not at the first showing: the controls stand where the
    // table puts them from the start, for whoever asks before the window shows. The window's layout
    // sizes the panel first.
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
    // Smaller than three quarters of the design its captions would shrink
    // past reading (9 pt to 6 px at half); a screen with less room sets the bound.
    setMinimumSize((designed * 3 / 4).boundedTo(size));
    resize(size);
    move(available.center() - QRect(QPoint(), size).center());
}

// The text area hands the focus on to its editor (its focus proxy), but Tab
// stops at the text area's own place in the chain, so it must sit right
// before its editor. It is placed while it stands for itself, since Qt moves
// no widget that takes no focus.
void MainWindow::setDesignTabOrder()
{
    QPlainTextEdit *editor = m_textArea->editor();
    QWidget *const proxy = m_textArea->focusProxy();
    const Qt::FocusPolicy textPolicy = m_textArea->focusPolicy();
    m_textArea->setFocusProxy(nullptr);
    m_textArea->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget *> tabOrder {
        m_exitButton, m_resetButton, m_exportButton, m_importButton, m_settingsButton,   m_textArea,
        editor,       m_readButton,  m_stopButton,   m_pauseButton,  m_exportAudioButton};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));
    m_textArea->setFocusPolicy(textPolicy);
    m_textArea->setFocusProxy(proxy);
    // Tab walks on out of the text area to the reading buttons, as it does
    // between all the other controls; a text that holds tabs keeps them, and
    // they can still be pasted.
    editor->setTabChangesFocus(true);
}

// A reading that ends or is stopped leaves the caret where it stopped; the
// commands' own state follows the reading in ReaderCommands.
void MainWindow::showReadingState(ReadingState state)
{
    const bool reading = state != ReadingState::Idle;
    if (!reading)
        m_textArea->endSpokenWord();
    m_follower->setReading(reading);
}

// A speech command that fails is told, never swallowed: the user would
// otherwise press Read and hear nothing without a word why.
void MainWindow::showSpeechError(const QString &message)
{
    ui::showMessage(this, message, ui::messageTitle());
}

void MainWindow::read()
{
    startReading(0);
}

void MainWindow::startReading(int offset, int length)
{
    m_reading->resume();
    m_reading->stop();
    m_textArea->focusEditor();
    m_follower->restart();
    // The words are counted from the start of the text area's text.
    const int total = m_textArea->textLength();
    offset = qBound(0, offset, total);
    m_statusLine->startReading(total, offset);
    m_readingChapter->startReading(offset);
    // The voice starts on the first few thousand characters at once; the rest
    // follows part by part while they are heard, so that a novel starts as
    // soon as a page. Each part is found as the text is when it is taken,
    // wherever the user's edits move it.
    const ui::TextArea::SpokenPart first = m_textArea->beginSpokenText(offset, length);
    m_reading->read({first.text, first.last}, first.textOffset, [area = m_textArea] {
        const ui::TextArea::SpokenPart part = area->nextSpokenText();
        return ReadingController::TextPart {part.text, part.last};
    });
}

void MainWindow::readFromHere()
{
    // The spoken word is a highlight of its own, so a selection is always the
    // user's: it is read on its own. A reading that ended left the caret at its
    // last word, so reading from the caret goes on from there.
    const int start = m_textArea->selectionStart();
    if (m_textArea->selectionLength() > 0)
        startReading(start, m_textArea->selectionLength());
    else
        readFrom(start);
}

void MainWindow::readFrom(int offset)
{
    startReading(offset);
}

ChapterNavigator &MainWindow::chapters()
{
    return m_chapterCommands->navigator();
}

ChapterListDialog *MainWindow::chapterListDialog() const
{
    return m_chapterCommands->listDialog();
}

void MainWindow::openFiles(const QStringList &paths)
{
    m_textFiles->openFromOutside(paths);
}

void MainWindow::stop()
{
    m_readButton->setFocus();
    m_reading->resume();
    m_reading->stop();
    m_pauseButton->repaint();
}

void MainWindow::togglePause()
{
    m_textArea->focusEditor();
    switch (m_reading->state()) {
    case ReadingState::Reading:
        m_reading->pause();
        break;
    case ReadingState::Paused:
        m_reading->resume();
        break;
    case ReadingState::Idle:
        break;
    }
}

void MainWindow::reset()
{
    m_textArea->clearText();
    stop();
}

void MainWindow::openSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog = std::make_unique<SettingsDialog>(*m_reading, *m_textArea, this);
        connect(m_settingsDialog.get(), &QDialog::finished, m_kept, &KeptSettings::save);
        connect(m_settingsDialog.get(), &SettingsDialog::dictionaryRequested, this,
                [this] { m_dictionary->openDictionary(m_settingsDialog.get()); });
    }
    m_settingsDialog->showModal();
}
