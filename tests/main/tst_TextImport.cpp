// The text import's wait: the file is read off the window's thread, the
// window goes on painting, a long import shows its progress and can be
// cancelled.
#include "Dialogs.h"
#include "FakeDialogs.h"
#include "ImportProgress.h"
#include "PaintCounter.h"
#include "TextArea.h"
#include "TextImport.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <memory>

namespace {

// A reader that holds until the test lets it go, as a slow disk would.
struct HeldReader
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<QAtomicInt> started = std::make_shared<QAtomicInt>(0);
    std::shared_ptr<QAtomicInt> returned = std::make_shared<QAtomicInt>(0);

    TextImport::Reader reader() const
    {
        return [gate = gate, started = started, returned = returned](const QString &path) {
            started->storeRelease(1);
            gate->acquire();
            const auto done = qScopeGuard([returned] { returned->storeRelease(1); });
            return books::Book {QStringLiteral("读自 ") + path, {}, {}, {}};
        };
    }
    void release() { gate->release(); }
};

} // namespace

class tst_TextImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { TextImport::setProgressDelayMs(1000); }
    void windowPaintsWhileTheFileIsRead();
    void longImportShowsProgressAndCancels_data();
    void longImportShowsProgressAndCancels();
    void messagesWaitForTheImport_data();
    void messagesWaitForTheImport();
};

void tst_TextImport::windowPaintsWhileTheFileIsRead()
{
    testsupport::PaintCounter window;
    window.resize(200, 100);
    ui::TextArea text(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HeldReader held;
    int paintsWhileHeld = 0;
    bool progressShown = false;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, &window, [&] {
        if (!held.started->loadAcquire())
            return;
        const int before = window.paints;
        window.repaint();
        paintsWhileHeld += window.paints - before;
        progressShown = progressShown || window.findChild<ImportProgress *>()->isVisible();
        if (paintsWhileHeld >= 3)
            held.release();
    });
    painter.start(5);

    const std::optional<TextImport::Imported> read =
        TextImport::read(window, text, QStringLiteral("/书.txt"), held.reader());
    QVERIFY(read.has_value());
    QVERIFY(!read->error.isError());
    QCOMPARE(text.text(), QStringLiteral("读自 /书.txt"));
    QVERIFY(!text.isReplacing());
    QVERIFY(paintsWhileHeld >= 3);
    QVERIFY(!progressShown); // a short import shows no progress
    QVERIFY(!window.findChild<ImportProgress *>());
}

void tst_TextImport::longImportShowsProgressAndCancels_data()
{
    QTest::addColumn<bool>("whileGoingIn"); // the file read, its text going into the text area
    QTest::newRow("while the file is read") << false;
    QTest::newRow("while its text goes in") << true;
}

// A long import shows its progress over the window. Cancel, while the file is
// read or while its text goes into the text area in pieces, ends the wait at
// once and leaves the text as it was.
void tst_TextImport::longImportShowsProgressAndCancels()
{
    QFETCH(bool, whileGoingIn);
    TextImport::setProgressDelayMs(whileGoingIn ? 0 : 20);
    QWidget window;
    window.resize(200, 100);
    ui::TextArea text(&window);
    text.setText(u"原来的文字"_qs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HeldReader held;
    const TextImport::Reader novel = [](const QString &) {
        return books::Book {QStringLiteral("一行字\r\n").repeated(300000), {}, {}, {}};
    };
    bool shownOverWindow = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &window, [&] {
        auto *progress = window.findChild<ImportProgress *>();
        if (!progress || !progress->isVisible() || (whileGoingIn && !text.isReplacing()))
            return;
        shownOverWindow = progress->isModal() || progress->windowModality() == Qt::WindowModal;
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    user.start(whileGoingIn ? 0 : 5);

    const std::optional<TextImport::Imported> read = TextImport::read(
        window, text, QStringLiteral("/书.txt"), whileGoingIn ? novel : held.reader());
    QVERIFY(!read.has_value());
    QVERIFY(shownOverWindow);
    QVERIFY(!text.isReplacing());
    QCOMPARE(text.text(), u"原来的文字"_qs);
    if (!whileGoingIn) {
        held.release(); // the reading ends unseen
        QTRY_VERIFY(held.returned->loadAcquire());
    }
}

void tst_TextImport::messagesWaitForTheImport_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("import ends") << false;
    QTest::newRow("import cancelled") << true;
}

// A message that comes up while a file is read (a damaged configuration told
// at start-up) would open its box inside the import's wait: neither could
// end before the other, and the import's progress covered the box. It is
// shown once the import is over, and Cancel still ends the wait at once.
void tst_TextImport::messagesWaitForTheImport()
{
    QFETCH(bool, cancel);
    testsupport::FakeDialogs dialogs;
    QWidget window;
    window.resize(200, 100);
    ui::TextArea text(&window);
    window.show();
    HeldReader held;
    TextImport::setProgressDelayMs(0);
    int shownDuringImport = -1;
    QTimer::singleShot(0, &window, [&] {
        ui::showMessage(&window, u"设置文件已损坏"_qs, u"岚竹听书"_qs);
        shownDuringImport = int(dialogs.messages.size());
        if (cancel) {
            auto *progress = window.findChild<ImportProgress *>();
            QVERIFY(progress);
            Q_EMIT progress->cancelRequested();
        } else {
            held.release();
        }
    });
    const auto imported = TextImport::read(window, text, u"x.txt"_qs, held.reader());
    if (cancel)
        held.release();
    QCOMPARE(imported.has_value(), !cancel);
    QCOMPARE(shownDuringImport, 0);
    QCOMPARE(dialogs.messages.size(), 0);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, u"设置文件已损坏"_qs);
}

QTEST_MAIN(tst_TextImport)
#include "tst_TextImport.moc"
