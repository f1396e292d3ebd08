#pragma once

#include <QDialog>

class ReadingController;
class QLineEdit;
class QStackedWidget;

namespace ui {
class AnchoredLayout;
class TextArea;
class Skin;
} // namespace ui

namespace settings {
class FontPage;
class TabHeader;
class TestVoice;
class VoicePage;
} // namespace settings

// The settings dialog: a display-font page and a voice page, one above the
// other in a stack, under two tab headers. One instance lives for the rest of
// the run once created, and with it the test voice; each showing starts
// afresh, on the font page, its preview showing the text's font as it is.
// Only the close box closes it: no button is its default or cancel button.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(ReadingController &mainVoice, ui::TextArea &mainText, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Shows the dialog modally; returns when its close box closes it.
    void showModal();
    // Shows it as showModal does, but returns at once (window-modal).
    void openWindowModal();

    // Controls, made anew at each showing.
    QStackedWidget *pages = nullptr; // the font page, then the voice page
    settings::VoicePage *voicePage = nullptr; // the voice page
    settings::FontPage *fontPage = nullptr; // the display-font page
    ui::Skin *skin = nullptr;
    settings::TabHeader *fontTab = nullptr; // the font page's header
    QLineEdit *fontTabLabel = nullptr; // 字 体
    settings::TabHeader *voiceTab = nullptr; // the voice page's header
    QLineEdit *voiceTabLabel = nullptr; // 语 音

Q_SIGNALS:
    // 读音词典… was pressed on the voice page.
    void dictionaryRequested();

public Q_SLOTS:
    void showFontPage();
    void showVoicePage();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Discards the controls of the last showing and makes them anew.
    void buildControls();
    // The skin, the font page in front, and the voice page from the reading.
    void setUp();
    void prepareShowing();
    // Raises the header of the page shown and lowers the other's.
    void showTabs(bool voice);

    ui::AnchoredLayout *m_layout = nullptr;
    ReadingController &m_mainVoice;
    ui::TextArea &m_mainText;
    settings::TestVoice *m_testVoice;
};
