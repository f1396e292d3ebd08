/*
 * Sends synthetic key presses to a shown MainWindow and checks which commands run, what text the
 * editor holds and where the focus goes. For each test row, init() builds the fakes, the window
 * and one signal spy per button's action, and cleanup() takes them down again. The tests put the
 * focus somewhere, send keys through press(), typeText() or type(), then compare clicks(), the
 * fake platform's log, the text or the name of the focused control. The helpers look up the focus
 * widget at each call, so a key that moves the focus also decides where the next step lands.
 */
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

using testsupport::controls;

// The main window's keys, pressed as a user presses them: into whatever has
// the focus of the active window.
class tst_KeyboardShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keyClicksItsButtonOnly_data();
    void keyClicksItsButtonOnly();
    void keyFromTheTextAreaReadsWhatWasTyped();
    void editingKeysStayWithTheText_data();
    void editingKeysStayWithTheText();
    void tabWalksTheWindowInOrder_data();
    void tabWalksTheWindowInOrder();
    void noKeyIsAnEditingKey_data();
    void noKeyIsAnEditingKey();

private:
    static const std::map<QString, QString> &buttons();
    // The lookup goes by object name and gives null when the window has no push button of that
    // name, so the names in buttons() must match those set in the form.
    QPushButton *button(const QString &name) const
    {
        return m_form->findChild<QPushButton *>(name);
    }
    // Takes the name of the button, not of the action. A name that buttons() does not hold makes
    // at() throw.
    QAction *action(const QString &button) const
    {
        return m_form->findChild<QAction *>(buttons().at(button));
    }
    // The commands triggered since init(), by the name of their button, with
    // their number of triggers: a click and a key trigger the same action.
    std::map<QString, int> clicks() const;
    void press(const QKeySequence &keys);
    // Typed text, with keys written as <Ctrl+A> between the pieces.
    void type(const QStringList &steps);
    void typeText(const QString &text);

    std::unique_ptr<speech::fake::FakeVoiceFactory> m_platform;
    std::unique_ptr<testsupport::FakeDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_form;
    std::map<QString, std::unique_ptr<QSignalSpy>> m_clicks;
};

// Each button and the command's action it stands for.
const std::map<QString, QString> &tst_KeyboardShortcuts::buttons()
{
    static const std::map<QString, QString> all = {
        {u"readButton"_qs, u"readAction"_qs},
        {u"stopButton"_qs, u"stopAction"_qs},
        {u"pauseButton"_qs, u"pauseAction"_qs},
        {u"exportAudioButton"_qs, u"exportAudioAction"_qs},
        {u"settingsButton"_qs, u"settingsAction"_qs},
        {u"importButton"_qs, u"importAction"_qs},
        {u"exportButton"_qs, u"exportAction"_qs},
        {u"resetButton"_qs, u"resetAction"_qs},
        {u"exitButton"_qs, u"exitAction"_qs},
    };
    return all;
}

void tst_KeyboardShortcuts::init()
{
    // The fakes exist before the window is constructed and are destroyed after it, so its whole
    // life is spent with them in place.
    m_platform = std::make_unique<speech::fake::FakeVoiceFactory>();
    m_dialogs = std::make_unique<testsupport::FakeDialogs>();
    m_form = std::make_unique<MainWindow>();
    m_form->show();
    // QApplication::focusWidget() is null while no window of the application is active, and
    // press() and typeText() depend on it.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_clicks.clear();
    // The bound name "action" hides the method of the same name, hence this->action().
    for (const auto &[name, action] : buttons())
        m_clicks[name] = std::make_unique<QSignalSpy>(this->action(name), &QAction::triggered);
    // Cleared last, so that nothing logged while the window started counts and a test can compare
    // the log with an empty list.
    m_platform->log.clear();
}

void tst_KeyboardShortcuts::cleanup()
{
    // Reverse order of init(): the spies go before the actions they watch, and the window's
    // destructor runs while both fakes are still there.
    m_clicks.clear();
    m_form.reset();
    m_dialogs.reset();
    m_platform.reset();
}

std::map<QString, int> tst_KeyboardShortcuts::clicks() const
{
    // Commands that did not run are left out, so an empty map means that none did, and one F5
    // gives just {readButton: 1}.
    std::map<QString, int> counts;
    for (const auto &[name, spy] : m_clicks)
        if (spy->count())
            counts[name] = spy->count();
    return counts;
}

void tst_KeyboardShortcuts::press(const QKeySequence &keys)
{
    QWidget *target = QApplication::focusWidget();
    // Without a focus widget this marks the test as failed and leaves the helper only; the calling
    // test goes on to its next statement.
    QVERIFY(target);
    QTest::keySequence(target, keys);
}

// QTest::keyClicks takes Latin-1 only; other characters arrive as the input
// method delivers them, as key events that carry only their text.
void tst_KeyboardShortcuts::typeText(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    // The loop goes by UTF-16 units, so each character typed must fit in one unit, as those in the
    // rows here do. The target was looked up once, before the loop: the whole piece goes to the
    // same widget.
    for (const QChar c : text) {
        // The border is ASCII, narrower than Latin-1: "q" (0x71) is sent as a key click, 春
        // (0x6625) as a press and a release with text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            for (const auto action : {QTest::Press, QTest::Release})
                QTest::sendKeyEvent(action, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void tst_KeyboardShortcuts::type(const QStringList &steps)
{
    for (const QString &step : steps) {
        // A step is a key only if it has both brackets and something between them: "<Left>" gives
        // mid(1, 4), "Left". A lone "<" or ">" lacks the other bracket and is typed as text, which
        // the caret row relies on.
        if (step.startsWith(u'<') && step.endsWith(u'>') && step.size() > 2)
            press(QKeySequence::fromString(step.mid(1, step.size() - 2)));
        else
            typeText(step);
    }
}

void tst_KeyboardShortcuts::keyClicksItsButtonOnly_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fromTextArea");
    QTest::addColumn<bool>("enabled");
    const struct
    {
        const char *name;
        const char *keys;
        QString button;
    } rows[] = {
        {"F5 reads", "F5", u"readButton"_qs},
        {"F6 pauses or resumes", "F6", u"pauseButton"_qs},
        {"Esc stops", "Esc", u"stopButton"_qs},
        {"Ctrl+O imports", "Ctrl+O", u"importButton"_qs},
        {"Ctrl+S exports the text", "Ctrl+S", u"exportButton"_qs},
        {"Ctrl+Shift+S renders a WAV", "Ctrl+Shift+S", u"exportAudioButton"_qs},
        {"Ctrl+Q exits", "Ctrl+Q", u"exitButton"_qs},
    };
    // Seven keys, two places for the focus and two states of the button make 28 rows, with tags
    // such as "F5 reads, from the text area, button disabled".
    for (const auto &row : rows) {
        for (const bool fromTextArea : {false, true}) {
            for (const bool enabled : {true, false}) {
                QTest::addRow("%s%s%s", row.name, fromTextArea ? ", from the text area" : "",
                              enabled ? "" : ", button disabled")
                    << QKeySequence::fromString(QString::fromLatin1(row.keys)) << row.button
                    << fromTextArea << enabled;
            }
        }
    }
}

void tst_KeyboardShortcuts::keyClicksItsButtonOnly()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, button);
    QFETCH(bool, fromTextArea);
    QFETCH(bool, enabled);
    // Stop and Pause are enabled only while a reading is under way; the
    // button shows what its action allows.
    action(button)->setEnabled(enabled);
    QCOMPARE(this->button(button)->isEnabled(), enabled);
    // The focus is set after the action's state, because disabling a focused button moves the
    // focus away, and Exit has it when the window opens. Settings is not among the buttons of the
    // rows, so it can hold the focus in each of them.
    if (fromTextArea)
        controls(*m_form).textArea->focusEditor();
    else
        controls(*m_form).settingsButton->setFocus();

    // The button names its key, on the tooltip's first line, without a change to its caption.
    QCOMPARE(this->button(button)->toolTip().section(u'\n', 0, 0),
             keys.toString(QKeySequence::NativeText));

    press(keys);

    if (enabled) {
        // The whole map is compared: a second trigger of the same command, or one of any other
        // command, fails the row.
        const std::map<QString, int> expected = {{button, 1}};
        QCOMPARE(clicks(), expected);
        // An enabled command has really run and may have left traces in the log or the dialogs, so
        // the checks below are for disabled rows alone.
        return;
    }
    // A greyed-out button's command does not run in any way.
    QCOMPARE(clicks(), (std::map<QString, int> {}));
    QCOMPARE(m_platform->log, QStringList());
    QCOMPARE(m_dialogs->asked, QStringList());
    QCOMPARE(m_dialogs->messages.size(), 0);
    // With Exit disabled, Ctrl+Q must leave the window open.
    QVERIFY(m_form->isVisible());
}

void tst_KeyboardShortcuts::keyFromTheTextAreaReadsWhatWasTyped()
{
    controls(*m_form).textArea->focusEditor();
    // The focus has to be on the editor inside the text area, or the typed text would go
    // elsewhere.
    QCOMPARE(QApplication::focusWidget(), controls(*m_form).textArea->editor());
    type({u"春眠不觉晓"_qs});

    press(QKeySequence(Qt::Key_F5));

    QCOMPARE(clicks(), (std::map<QString, int> {{u"readButton"_qs, 1}}));
    // The log may hold other entries beside the spoken text, so only the presence of this one is
    // asked; on failure the whole log is printed.
    QVERIFY2(m_platform->log.contains(u"say:春眠不觉晓"_qs),
             qPrintable(m_platform->log.join(u" | ")));
}

void tst_KeyboardShortcuts::editingKeysStayWithTheText_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese and Latin text")
        << QStringList {u"处处闻啼鸟 F5 F6 q"_qs} << u"处处闻啼鸟 F5 F6 q"_qs;
    // Backspace takes the "d" off the second line, and text() gives the line break as CR LF: "ab",
    // break, "c".
    QTest::newRow("new line and backspace")
        << QStringList {u"ab"_qs, u"<Return>"_qs, u"cd"_qs, u"<Backspace>"_qs} << u"ab\r\nc"_qs;
    QTest::newRow("select all and overtype")
        << QStringList {u"夜来风雨声"_qs, u"<Ctrl+A>"_qs, u"花"_qs} << u"花"_qs;
    // The cut empties the editor and the two pastes put the five characters back twice.
    QTest::newRow("cut and paste") << QStringList {u"花落知多少"_qs, u"<Ctrl+A>"_qs, u"<Ctrl+X>"_qs,
                                                   u"<Ctrl+V>"_qs, u"<Ctrl+V>"_qs}
                                   << u"花落知多少花落知多少"_qs;
    // With | as the caret: "ac|", Left "a|c", b "ab|c", Home "|abc", < "<|abc", End "<abc|", >
    // "<abc>|".
    QTest::newRow("moving the caret") << QStringList {u"ac"_qs, u"<Left>"_qs, u"b"_qs, u"<Home>"_qs,
                                                      u"<"_qs,  u"<End>"_qs,  u">"_qs}
                                      << u"<abc>"_qs;
    // Esc is also the key of Stop. While nothing is read it must neither run that command nor
    // disturb the typing, so "b" follows "a".
    QTest::newRow("Esc while idle") << QStringList {u"a"_qs, u"<Esc>"_qs, u"b"_qs} << u"ab"_qs;
}

void tst_KeyboardShortcuts::editingKeysStayWithTheText()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    controls(*m_form).textArea->focusEditor();

    type(steps);

    QCOMPARE(controls(*m_form).textArea->text(), text);
    QCOMPARE(clicks(), (std::map<QString, int> {}));
    QCOMPARE(m_platform->log, QStringList());
}

void tst_KeyboardShortcuts::tabWalksTheWindowInOrder_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QStringList>("order");
    // The seven stops that both rows share. Each full order ends on Exit again, which proves that
    // the walk closes: 9 names and 8 Tabs when idle, 11 names and 10 Tabs when reading.
    const QStringList left = {u"exitButton"_qs,   u"resetButton"_qs,    u"exportButton"_qs,
                              u"importButton"_qs, u"settingsButton"_qs, u"textArea"_qs,
                              u"readButton"_qs};
    // Stop and Pause are skipped while they are disabled.
    QTest::newRow("idle") << false
                          << left + QStringList {u"exportAudioButton"_qs, u"exitButton"_qs};
    QTest::newRow("reading") << true
                             << left
            + QStringList {u"stopButton"_qs, u"pauseButton"_qs, u"exportAudioButton"_qs,
                           u"exitButton"_qs};
}

// Tab goes once round every control that takes the focus, the text area
// included, and on out of it; Shift+Tab goes the same way back.
void tst_KeyboardShortcuts::tabWalksTheWindowInOrder()
{
    QFETCH(bool, reading);
    QFETCH(QStringList, order);
    // Only the two buttons are enabled or disabled here; no reading is started.
    controls(*m_form).stopButton->setEnabled(reading);
    controls(*m_form).pauseButton->setEnabled(reading);
    // Names the focused control as the rows do. The text area is recognised by its inner editor,
    // which is what holds the focus; an unexpected widget is reported by its class name, so a
    // failed comparison shows where the focus went.
    const auto focusName = [this] {
        QWidget *focus = QApplication::focusWidget();
        if (focus == controls(*m_form).textArea->editor())
            return u"textArea"_qs;
        for (const auto &[name, action] : buttons())
            if (focus == button(name))
                return name;
        return focus ? QString::fromLatin1(focus->metaObject()->className()) : u"none"_qs;
    };

    // The window opens with the focus on Exit, the first in its order.
    QStringList forward = {focusName()};
    // Starts at 1 because the starting place is already in the list.
    for (qsizetype i = 1; i < order.size(); ++i) {
        press(QKeySequence(Qt::Key_Tab));
        forward += focusName();
    }
    QCOMPARE(forward, order);

    QStringList backward = {focusName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        // Qt reports Tab with Shift held as Key_Backtab, not as Key_Tab.
        press(QKeySequence(Qt::SHIFT | Qt::Key_Backtab));
        // Each stop goes in front, so the way back reads in forward order and is compared with the
        // same list.
        backward.prepend(focusName());
    }
    QCOMPARE(backward, order);
    // A Tab that the editor took as input would have left a tab character here.
    QCOMPARE(controls(*m_form).textArea->text(), QString());
}

void tst_KeyboardShortcuts::noKeyIsAnEditingKey_data()
{
    QTest::addColumn<QKeySequence>("keys");
    // The same seven keys as in keyClicksItsButtonOnly_data(); a key added there needs a row here
    // too.
    for (const char *keys : {"F5", "F6", "Esc", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q"})
        QTest::newRow(keys) << QKeySequence::fromString(QString::fromLatin1(keys));
}

// The platform's own key bindings: a key of ours may mean only a command like
// ours (open, save, quit, cancel, refresh), never one that edits text.
void tst_KeyboardShortcuts::noKeyIsAnEditingKey()
{
    QFETCH(QKeySequence, keys);
    const QList<QKeySequence::StandardKey> commandKeys = {
        QKeySequence::Open, QKeySequence::Save,   QKeySequence::SaveAs,
        QKeySequence::Quit, QKeySequence::Cancel, QKeySequence::Refresh,
    };
    // The enum's meta data lists all standard keys of the Qt in use, so none has to be named here.
    // A key bound to Save passes, as Save is in commandKeys; one bound to Copy would fail with
    // "Copy" as the message.
    const QMetaEnum standardKeys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < standardKeys.keyCount(); ++i) {
        const auto standard = QKeySequence::StandardKey(standardKeys.value(i));
        if (QKeySequence::keyBindings(standard).contains(keys))
            QVERIFY2(commandKeys.contains(standard), standardKeys.key(i));
    }
}

QTEST_MAIN(tst_KeyboardShortcuts)
#include "tst_KeyboardShortcuts.moc"
