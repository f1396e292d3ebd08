#include "AnchoredLayout.h"
#include "Application.h"
#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "MainWindow.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using testsupport::controls;

// The main window on Qt's Wayland platform with the real voice: it appears,
// at its designed size, and reads. Run by scripts/wayland-smoke.sh, which
// starts a headless weston and listens for the speech on the test sink.
class tst_WaylandWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowAppearsAndReads();
};

void tst_WaylandWindow::initTestCase()
{
    TS_REQUIRE_DEVICE(
        QGuiApplication::platformName() == u"wayland",
        u"not on a Wayland display but on %1 (run under scripts/wayland-smoke.sh)"_qs.arg(
            QGuiApplication::platformName()));
    ui::setUpApplication(*qApp);
}

void tst_WaylandWindow::windowAppearsAndReads()
{
    testsupport::EspeakBackend espeak;
    testsupport::FakeDialogs dialogs; // a failure is a message here, not a modal box
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    QCOMPARE(window.windowTitle(), u"<< 岚竹听书2.0>>"_qs);
    QCOMPARE(window.size(),
             QSize(ui::AnchoredLayout::toPixels(13230, &window),
                   ui::AnchoredLayout::toPixels(8760, &window)));

    controls(window).textArea->setText(
        u"学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？"_qs);
    QSignalSpy words(&window.reading(), &ReadingController::wordSpoken);
    QTest::mouseClick(controls(window).readButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(words.count() >= 3, 60000);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
    QVERIFY(controls(window).stopButton->isEnabled());

    const QString artifacts = qEnvironmentVariable("TINGSHU_ARTIFACTS");
    if (!artifacts.isEmpty())
        window.grab().save(artifacts + u"/wayland.png"_qs);
    // A few words more on the sink before the window goes.
    QTest::qWait(1000);
}

QTEST_MAIN(tst_WaylandWindow)
#include "tst_WaylandWindow.moc"
