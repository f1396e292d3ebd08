#include "MainWindowFixture.h"
#include "ReaderCommands.h"
#include "SpokenWordFollower.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using testsupport::controls;
using testsupport::MainWindowFixture;

Q_DECLARE_METATYPE(ReaderCommands::Command)

// The one set of actions every front end triggers: a command given through
// ReaderCommands (as a media-player interface or a tray icon gives it) does
// exactly what its button does, and nothing while the button is disabled.
class tst_ReaderCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frontEndDoesWhatTheButtonDoes_data();
    void frontEndDoesWhatTheButtonDoes();
    void disabledCommandDoesNothing_data();
    void disabledCommandDoesNothing();
    void everyCommandHasOneNamedAction();
    void statusLineClickFollowsOnlyWhenAway();
};

namespace {

// What a command does on a window reading "一段文字" (started first when
// `reading`): the speech calls and focus moves, in order.
QStringList effectOf(const std::function<void(MainWindow &)> &give, bool reading)
{
    MainWindowFixture f;
    if (!f.show())
        return {u"window never became active"_qs};
    controls(*f.window).textArea->setText(u"一段文字"_qs);
    if (reading) {
        controls(*f.window).readButton->click();
        f.voice().emitStart();
    }
    f.platform.log.clear();
    give(*f.window);
    return f.platform.log;
}

} // namespace

void tst_ReaderCommands::frontEndDoesWhatTheButtonDoes_data()
{
    QTest::addColumn<ReaderCommands::Command>("command");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("reading");

    QTest::newRow("read") << ReaderCommands::Read << u"readButton"_qs << false;
    QTest::newRow("read again while reading") << ReaderCommands::Read << u"readButton"_qs << true;
    QTest::newRow("pause") << ReaderCommands::PauseResume << u"pauseButton"_qs << true;
    QTest::newRow("stop") << ReaderCommands::Stop << u"stopButton"_qs << true;
    QTest::newRow("reset") << ReaderCommands::Reset << u"resetButton"_qs << true;
}

void tst_ReaderCommands::frontEndDoesWhatTheButtonDoes()
{
    QFETCH(ReaderCommands::Command, command);
    QFETCH(QString, button);
    QFETCH(bool, reading);
    const QStringList clicked = effectOf(
        [&](MainWindow &w) {
            testsupport::WindowControls::find<QPushButton>(w, qPrintable(button))->click();
        },
        reading);
    QVERIFY(!clicked.isEmpty());
    QCOMPARE(effectOf([&](MainWindow &w) { w.commands().trigger(command); }, reading), clicked);
}

void tst_ReaderCommands::disabledCommandDoesNothing_data()
{
    QTest::addColumn<ReaderCommands::Command>("command");
    QTest::addColumn<QString>("button");
    QTest::newRow("stop") << ReaderCommands::Stop << u"stopButton"_qs;
    QTest::newRow("pause") << ReaderCommands::PauseResume << u"pauseButton"_qs;
}

// Before any reading, Stop and Pause are disabled: their buttons show it, and
// neither a click nor a front end's command reaches the voice.
void tst_ReaderCommands::disabledCommandDoesNothing()
{
    QFETCH(ReaderCommands::Command, command);
    QFETCH(QString, button);
    MainWindowFixture f;
    QVERIFY(f.show());
    QAction *action = f.window->commands().action(command);
    QVERIFY(!action->isEnabled());
    QVERIFY(!testsupport::WindowControls::find<QPushButton>(*f.window, qPrintable(button))
                 ->isEnabled());
    QSignalSpy triggered(action, &QAction::triggered);
    f.window->commands().trigger(command);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(f.platform.log, QStringList());
}

// Tools and tests find each action by its name; no two commands share one.
void tst_ReaderCommands::everyCommandHasOneNamedAction()
{
    MainWindowFixture f;
    const ReaderCommands &commands = f.window->commands();
    QSet<QString> names;
    for (int i = 0; i < ReaderCommands::kCommandCount; ++i) {
        QAction *action = commands.action(ReaderCommands::Command(i));
        QVERIFY(action);
        QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
        QVERIFY(action->objectName().endsWith(u"Action"_qs));
        names << action->objectName();
        QCOMPARE(f.window->findChild<QAction *>(action->objectName()), action);
    }
    QCOMPARE(names.size(), ReaderCommands::kCommandCount);
    QCOMPARE(commands.actions().size(), ReaderCommands::kCommandCount);
    // The sleep timer's choices hang under its command.
    QVERIFY(commands.action(ReaderCommands::SleepTimer)->menu());
}

void tst_ReaderCommands::statusLineClickFollowsOnlyWhenAway()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &text = *controls(*f.window).textArea;
    QString lines;
    for (int i = 0; i < 400; ++i)
        lines += u"第%1行文字\r\n"_qs.arg(i);
    text.setText(lines);
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    f.voice().emitWord(0, 1);
    QSignalSpy follow(f.window->commands().action(ReaderCommands::FollowSpokenWord),
                      &QAction::triggered);
    QTest::mouseClick(controls(*f.window).statusLabel, Qt::LeftButton);
    QCOMPARE(follow.count(), 0); // following already: the click is no command
    text.editor()->verticalScrollBar()->setValue(text.editor()->verticalScrollBar()->maximum());
    QVERIFY(!f.window->follower().isFollowing());
    QTest::mouseClick(controls(*f.window).statusLabel, Qt::LeftButton);
    QCOMPARE(follow.count(), 1);
    QVERIFY(f.window->follower().isFollowing());
}

QTEST_MAIN(tst_ReaderCommands)
#include "tst_ReaderCommands.moc"
