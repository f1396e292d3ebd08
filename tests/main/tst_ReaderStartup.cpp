#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "MprisService.h"
#include "ReaderApplication.h"
#include "ReaderCommands.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextFileCommands.h"
#include "WindowControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using testsupport::controls;

namespace {

// What a user meets in a window: each named control as it shows and reads to a screen
// reader, the window's commands and keys, and the order Tab walks in.
QStringList describe(const QWidget &window)
{
    QStringList lines {u"window|%1|%2x%3|min %4x%5|%6"_qs.arg(window.windowTitle())
                           .arg(window.width())
                           .arg(window.height())
                           .arg(window.minimumWidth())
                           .arg(window.minimumHeight())
                           .arg(window.isVisible())};
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        QString text;
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (const auto *frame = qobject_cast<const QGroupBox *>(w))
            text = frame->title();
        const QRect g = w->geometry();
        lines << u"%1|%2|visible %3|enabled %4|%5,%6 %7x%8|%9|%10|%11|%12|%13"_qs
                     .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                     .arg(w->isVisible())
                     .arg(w->isEnabled())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->font().toString(), text, w->accessibleName(),
                          w->accessibleDescription(), w->toolTip());
    }
    for (const QAction *action : window.actions())
        lines << u"action|%1|%2|enabled %3"_qs.arg(action->text(), action->shortcut().toString())
                     .arg(action->isEnabled());
    QStringList tabs;
    for (const QWidget *w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (!w->objectName().isEmpty() && w->focusPolicy() & Qt::TabFocus)
            tabs << w->objectName();
    lines << u"tab|"_qs + tabs.join(u' ');
    return lines;
}

const QString kFileText = u"学而时习之，不亦说乎？\r\n有朋自远方来，不亦乐乎？\r\n"_qs;

// The reader as the program starts it, seen from its own start-up.
struct Started
{
    MainWindow *window = nullptr;
    speech::fake::FakeVoiceFactory *voices = nullptr;
    QString file;
    // The window as it stood once shown, before any event was handled.
    QStringList whenShown;
};
Started started;

} // namespace

// The reader started as the program starts it (ui::runReader: the window shown before its
// controls are made), with a text file named on its command line and a font and colour kept
// from an earlier run. Once it is up, nothing differs from a window built whole and then
// shown: what shows, what it is called, its keys, the file, the settings.
class tst_ReaderStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIsCompleteWhenShown();
    void fileOnTheCommandLineIsOpened();
    void keptFontAndColourApply();
    void keysReachTheCommands();
    void onTheDesktopBus();
};

void tst_ReaderStartup::windowIsCompleteWhenShown()
{
    QVERIFY(started.window);
    QVERIFY(!started.whenShown.isEmpty());
    MainWindow whole;
    whole.show();
    QCOMPARE(started.whenShown, describe(whole));
}

void tst_ReaderStartup::fileOnTheCommandLineIsOpened()
{
    QTRY_COMPARE(controls(*started.window).textArea->text(), kFileText);
}

void tst_ReaderStartup::keptFontAndColourApply()
{
    const ui::TextArea &text = *controls(*started.window).textArea;
    QCOMPARE(text.fontSize(), 20.0);
    QVERIFY(text.fontBold());
    QCOMPARE(text.textColor(), QColor(0x80, 0, 0));
}

void tst_ReaderStartup::keysReachTheCommands()
{
    QTRY_COMPARE(controls(*started.window).textArea->text(), kFileText);
    QVERIFY(QTest::qWaitForWindowActive(started.window));
    started.voices->log.clear();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keySequence(focus, QKeySequence(Qt::Key_F5));
    QTRY_VERIFY(started.voices->log.contains(u"say:"_qs + kFileText));
}

// The media keys and the sound menu reach the reader started this way too, and see the file
// named on the command line as its track.
void tst_ReaderStartup::onTheDesktopBus()
{
    TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                      u"no D-Bus session bus (run under dbus-run-session)"_qs);
    using desktop::MprisService;
    testsupport::BusClient client;
    QVERIFY(client.isConnected());
    QTRY_VERIFY(client.callBus(u"NameHasOwner"_qs, {MprisService::kServiceName})
                    .arguments()
                    .value(0)
                    .toBool());
    const QVariantMap player = client.properties(
        MprisService::kServiceName, MprisService::kObjectPath, u"org.mpris.MediaPlayer2.Player"_qs);
    QCOMPARE(
        testsupport::unwrapBusMap(player.value(u"Metadata"_qs)).value(u"xesam:title"_qs).toString(),
        QFileInfo(started.file).fileName());
}

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder: %s", qPrintable(folder.errorString()));
    started.file = folder.filePath(u"论语.txt"_qs);
    QFile file(started.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(kFileText.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(started.file));
    file.close();
    // A kept font and colour, as an earlier run left them (the test's own configuration folder).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/tingshu"_qs;
    QDir().mkpath(config);
    QFile ini(config + u"/tingshu.ini"_qs);
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write(
               "[font]\nfamily=\xe6\xa5\xb7\xe4\xbd\x93\npoints=20\nbold=true\ncolor=#800000\n")
            < 0)
        qFatal("cannot write the kept settings");
    ini.close();

    // Qt's own options and the test's stay out of the reader's command line: it names the file.
    const QByteArray fileArgument = QFile::encodeName(started.file);
    std::vector<char *> readerArgs {argv[0], const_cast<char *>(fileArgument.constData())};
    int readerArgc = int(readerArgs.size());
    testsupport::FakeDialogs dialogs;
    int result = 1;
    bool testsStarted = false;
    const int exitCode = ui::runReader(
        readerArgc, readerArgs.data(),
        [] {
            auto voices = std::make_unique<speech::fake::FakeVoiceFactory>();
            started.voices = voices.get();
            return voices;
        },
        [&](MainWindow &window) {
            started.window = &window;
            started.whenShown = describe(window);
            // The tests run in the reader's own event loop, once the file is in; a file
            // that never comes is the tests' to report.
            const auto runTests = [&] {
                if (std::exchange(testsStarted, true))
                    return;
                tst_ReaderStartup test;
                result = QTest::qExec(&test, argc, argv);
                QCoreApplication::quit();
            };
            auto *files = window.findChild<TextFileCommands *>();
            if (files)
                QObject::connect(files, &TextFileCommands::opened, &window, runTests,
                                 Qt::QueuedConnection);
            QTimer::singleShot(30000, &window, runTests);
        });
    return exitCode == 0 ? result : exitCode;
}

#include "tst_ReaderStartup.moc"
