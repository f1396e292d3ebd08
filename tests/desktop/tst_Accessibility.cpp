// The reader as a screen reader sees it, over a private AT-SPI bus: the tree
// is walked with pyatspi (as Orca would), and each control is checked for
// its role and its Chinese name, and the text area for the spoken word.
#include "ChapterListDialog.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "VoicePage.h"
#include "WindowControls.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Two headings and two lines of text, with \r\n breaks. 时 stands at 10 here, but at 9 where a
// break counts as one, as spokenWordIsASelection() expects.
const QString kText = u"第一章 学而\r\n学而时习之，不亦说乎。\r\n第二章 为政\r\n为政以德。"_qs;

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, which only read the tree it has walked; none of them touches the
    // windows again.
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void everyControlIsNamed();
    void spokenWordIsASelection();

private:
    // The first node of the walked tree with this role and name; empty when none.
    QJsonObject find(const QString &role, const QString &name) const;

    std::unique_ptr<speech::fake::FakeVoiceFactory> m_platform;
    std::unique_ptr<testsupport::FakeDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SettingsDialog> m_settings;
    // One JSON object for each node, in the order the walker printed them.
    QList<QJsonObject> m_tree;
    QString m_walkErrors;
};

// Brings the program into one state that shows everything the tests look for (reading under way,
// chapter list and settings open), then walks the tree once and keeps it.
void tst_Accessibility::initTestCase()
{
    const QString platform = QGuiApplication::platformName();
    TS_REQUIRE_DEVICE(platform == u"xcb" || platform.startsWith(u"wayland"),
                      u"no display with AT-SPI (offscreen: run on Xvfb)"_qs);
    TS_REQUIRE_DEVICE(qEnvironmentVariableIsSet("TINGSHU_ATSPI_BUS"),
                      u"no AT-SPI bus (scripts/with-atspi.sh)"_qs);
    TS_REQUIRE_DEVICE(QFile::exists(u"/usr/bin/python3"_qs), u"no /usr/bin/python3"_qs);

    // The factory comes before the window, whose voice is taken from its voices list below.
    m_platform = std::make_unique<speech::fake::FakeVoiceFactory>();
    m_dialogs = std::make_unique<testsupport::FakeDialogs>();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    testsupport::controls(*m_window).textArea->setText(kText);
    // Reading is started before the fake voice reports its start and a word. The word is given in
    // the text's own offsets: position 10, length 1.
    m_window->commands().trigger(ReaderCommands::Read);
    m_platform->voices.constFirst()->emitStart();
    // 时 of 学而时习之 is being said.
    m_platform->voices.constFirst()->emitWord(int(kText.indexOf(u"时"_qs)), 1);
    // Opens the chapter list, so that the walked tree holds the rows "chapter list" and "chapter
    // dialog".
    m_window->commands().trigger(ReaderCommands::Chapters);
    m_settings = std::make_unique<SettingsDialog>(
        m_window->reading(), *testsupport::controls(*m_window).textArea, m_window.get());
    m_settings->openWindowModal();
    m_settings->showVoicePage();
    // Moves the rate off its starting place; the "rate" row looks for the 1.7× that belongs to 5.
    m_settings->voicePage->rateSlider->setValue(5);
    QVERIFY(QTest::qWaitForWindowExposed(m_settings.get()));

    // The walker asks this process over the bus: the event loop must run meanwhile.
    QProcess walker;
    walker.start(
        u"/usr/bin/python3"_qs,
        {QString::fromLocal8Bit(qgetenv("TINGSHU_SOURCE")) + u"/tests/desktop/atspi-tree.py"_qs,
         QCoreApplication::applicationName()});
    // This wait blocks the event loop, but only until the script has started.
    QVERIFY(walker.waitForStarted(10000));
    // waitForFinished() would block the event loop and leave the walker's questions unanswered.
    // qWaitFor keeps handling events while it waits, for up to two minutes.
    QVERIFY(QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 120000));
    // Read before the exit code is checked, so that a failed walk shows the script's own message.
    m_walkErrors = QString::fromUtf8(walker.readAllStandardError());
    QVERIFY2(walker.exitCode() == 0, qPrintable(m_walkErrors));
    // The output ends in a line break, which leaves an empty last piece to skip. A line that is
    // not JSON becomes an empty object, which no role matches.
    for (const QByteArray &line : walker.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            m_tree << QJsonDocument::fromJson(line).object();
    }
    // TINGSHU_DUMP_TREE=1 prints the tree as walked.
    if (qEnvironmentVariableIsSet("TINGSHU_DUMP_TREE")) {
        for (const QJsonObject &node : std::as_const(m_tree))
            qInfo("%s", QJsonDocument(node).toJson(QJsonDocument::Compact).constData());
    }
    // everyControlIsNamed() would pass on an empty tree, as it would find nothing unnamed; at
    // least 21 nodes are asked for.
    QVERIFY2(m_tree.size() > 20, qPrintable(u"a tree of %1 nodes"_qs.arg(m_tree.size())));
}

void tst_Accessibility::cleanupTestCase()
{
    // The dialog was given the window, its text area and its reading controller, so it must go
    // first, while they still exist. When initTestCase() stopped early, both pointers are null and
    // reset() does nothing.
    m_settings.reset();
    m_window.reset();
}

// Role and name must match exactly. A missing field reads as an empty string, and of several
// matches the first one walked is returned.
QJsonObject tst_Accessibility::find(const QString &role, const QString &name) const
{
    for (const QJsonObject &node : m_tree) {
        if (node.value("role").toString() == role && node.value("name").toString() == name)
            return node;
    }
    return {};
}

// Role and name together pick the node, and the description is checked by a part of it, such as
// the shortcut key a user would hear.
void tst_Accessibility::controls_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("described"); // a part of its description; empty: none asked
    QTest::newRow("朗读") << "push button"
                          << "朗读"
                          << "F5";
    QTest::newRow("暂停") << "push button"
                          << "暂停"
                          << "F6";
    QTest::newRow("停止") << "push button"
                          << "停止"
                          << "Esc";
    QTest::newRow("转WAV") << "push button"
                           << "转WAV"
                           << "音频文件";
    QTest::newRow("设置") << "push button"
                          << "设置"
                          << "语速";
    QTest::newRow("导入文本") << "push button"
                              << "导入文本"
                              << "Ctrl+O";
    QTest::newRow("输出文本") << "push button"
                              << "输出文本"
                              << "Ctrl+S";
    QTest::newRow("重置清空") << "push button"
                              << "重置清空"
                              << "清空";
    QTest::newRow("退出") << "push button"
                          << "退出"
                          << "Ctrl+Q";
    QTest::newRow("text area") << "text"
                               << "文字内容"
                               << "正在读的字";
    QTest::newRow("chapter list") << "list"
                                  << "章节"
                                  << "朗读";
    // The button that opens this dialog is also named 设置; the role tells them apart.
    QTest::newRow("settings dialog") << "dialog"
                                     << "设置"
                                     << "";
    QTest::newRow("chapter dialog") << "dialog"
                                    << "章节列表"
                                    << "";
    QTest::newRow("rate") << "scroll bar"
                          << "语速"
                          << "1.7×";
    QTest::newRow("volume") << "scroll bar"
                            << "音量"
                            << "100";
    // Qt names a combo box by its choice: the voice's Chinese name.
    QTest::newRow("voice list") << "combo box"
                                << "其他语言（Fake A）"
                                << "语音";
    QTest::newRow("rate factor") << "text"
                                 << "语速倍数"
                                 << "";
    QTest::newRow("test button") << "push button"
                                 << "测试"
                                 << "测试句子";
}

// Looks the node up by role and name, then checks its description. An empty described passes for
// any description, since every string contains the empty one.
void tst_Accessibility::controls()
{
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(QString, described);
    const QJsonObject node = find(role, name);
    QVERIFY2(!node.isEmpty(), qPrintable(u"no %1 named %2"_qs.arg(role, name)));
    QVERIFY2(node.value("description").toString().contains(described),
             qPrintable(node.value("description").toString()));
    // A slider must also report a value; only its presence is checked, not the number.
    if (role == u"scroll bar")
        QVERIFY(node.contains("value"));
}

// Whatever a user can press, type in or move has a name a screen reader can say.
void tst_Accessibility::everyControlIsNamed()
{
    // Only these roles are checked; a node of another role may go without a name.
    const QStringList controls {u"push button"_qs, u"text"_qs,      u"scroll bar"_qs,
                                u"list"_qs,        u"combo box"_qs, u"check box"_qs,
                                u"dialog"_qs,      u"frame"_qs,     u"page tab"_qs};
    QStringList unnamed;
    for (const QJsonObject &node : m_tree) {
        const QString role = node.value("role").toString();
        // Hidden controls are passed over, and a name of white space alone counts as none.
        if (controls.contains(role) && node.value("showing").toBool()
            && node.value("name").toString().trimmed().isEmpty())
            unnamed << role + u" at depth "_qs + QString::number(node.value("depth").toInt());
    }
    // All the unnamed ones are collected first, so one failure lists every one of them with its
    // role and depth.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_qs)));
    // The status line says what goes on.
    bool status = false;
    // Description and name must match on the same node: the description marks it as the status
    // line, the name carries its present text.
    for (const QJsonObject &node : m_tree)
        status |= node.value("description").toString().startsWith(u"状态栏"_qs)
            && node.value("name").toString().startsWith(u"<<<  正在朗读"_qs);
    QVERIFY(status);
}

// The word being said is a selection of the text area's text beside the
// user's caret, which stays where the user left it.
void tst_Accessibility::spokenWordIsASelection()
{
    const QJsonObject text = find(u"text"_qs, u"文字内容"_qs);
    QVERIFY(!text.isEmpty());
    // Offsets count a line break as one.
    const int spoken = int(QString(kText).replace(u"\r\n"_qs, u"\n"_qs).indexOf(u"时"_qs));
    const QJsonArray selections = text.value("selections").toArray();
    // Exactly one: the spoken word is there, and the user's caret adds no selection of its own.
    QCOMPARE(selections.size(), 1);
    // A selection is a pair of start and end, the end being one past the last character: 9 and 10
    // for 时.
    QCOMPARE(selections.at(0).toArray().at(0).toInt(), spoken);
    QCOMPARE(selections.at(0).toArray().at(1).toInt(), spoken + 1);
    // Three line breaks count as one each, so the 34 units of kText are 31 characters here.
    QCOMPARE(text.value("characters").toInt(),
             int(QString(kText).replace(u"\r\n"_qs, u"\n"_qs).size()));
}

// The test shows real windows, so it needs the full application object and a display, unlike a
// test with a GUI-less main.
QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
