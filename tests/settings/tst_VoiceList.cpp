// The voice list on the settings dialog's voice page: its order and Chinese
// names, over a scripted set of voices and over the voices espeak-ng has
// installed here, and the choice reaching the reading, the test sentence and
// the audio export.
#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TextArea.h"
#include "VoicePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using speech::fake::FakeVoiceFactory;

namespace {

QStringList listed(const QComboBox *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

// The voices espeak-ng 1.51 would list, in its own (alphabetical) order.
const QList<speech::VoiceInfo> kVoices {
    {u"gmw/en-US"_qs, u"English_(America)"_qs},
    {u"roa/fr"_qs, u"French"_qs},
    {u"art/xx"_qs, u"Made_up"_qs},
    {u"sit/cmn"_qs, u"Chinese_(Mandarin,_latin_as_English)"_qs},
    {u"sit/cmn-Latn-pinyin"_qs, u"Chinese_(Mandarin,_latin_as_Pinyin)"_qs},
    {u"sit/yue"_qs, u"Chinese_(Cantonese)"_qs},
    {u"sit/hak"_qs, u"Hakka_Chinese"_qs},
};

struct Settings
{
    FakeVoiceFactory platform {kVoices};
    testsupport::FakeDialogs dialogs;
    ReadingController mainVoice;
    ui::TextArea mainText;
    SettingsDialog dialog {mainVoice, mainText};

    settings::VoicePage &open()
    {
        dialog.openWindowModal();
        return *dialog.voicePage;
    }
};

} // namespace

class tst_VoiceList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderAndNames();
    void choiceReachesEveryVoice();
    void listLeavesTheDesignInPlace();
    void installedVoices();
};

void tst_VoiceList::orderAndNames()
{
    Settings s;
    const settings::VoicePage &page = s.open();
    const QStringList expected {
        u"普通话"_qs, u"普通话（拉丁字母读作英语）"_qs, u"粤语"_qs,         u"客家话"_qs,
        u"法语"_qs,   u"其他语言（Made up）"_qs,        u"英语（en-us）"_qs};
    QCOMPARE(listed(page.voiceList), expected);
    // The voice that reads is the one shown, here the platform's first.
    QCOMPARE(page.voiceList->currentText(), u"英语（en-us）"_qs);
}

void tst_VoiceList::choiceReachesEveryVoice()
{
    Settings s;
    settings::VoicePage &page = s.open();
    page.voiceList->setCurrentIndex(page.voiceList->findText(u"粤语"_qs));
    QCOMPARE(s.mainVoice.voiceId(), u"sit/yue"_qs);

    QTest::mouseClick(page.testButton, Qt::LeftButton);
    speech::fake::FakeVoice *test = s.platform.voices.value(1);
    QVERIFY(test);
    QCOMPARE(test->voice().id(), u"sit/yue"_qs);
    QCOMPARE(test->lastText(), page.testSentence->text());

    // The export's voice, made for the rendering and gone after it, takes it too.
    QTemporaryDir folder;
    const qsizetype before = s.platform.log.size();
    s.mainVoice.exportToFile(folder.filePath(u"out.wav"_qs), u"你好"_qs);
    QCOMPARE(s.platform.voices.size(), 3);
    QVERIFY2(s.platform.log.mid(before).contains(u"setVoice(sit/yue)"_qs),
             qPrintable(s.platform.log.mid(before).join(u", ")));

    // Shown again, the list shows the choice.
    s.dialog.close();
    QCOMPARE(s.open().voiceList->currentText(), u"粤语"_qs);
}

// The list sits in the row above the rate, clear of every designed control.
void tst_VoiceList::listLeavesTheDesignInPlace()
{
    Settings s;
    settings::VoicePage &page = s.open();
    const QRect list = page.voiceList->geometry();
    QVERIFY(page.rect().contains(list));
    for (QWidget *designed : std::initializer_list<QWidget *> {
             page.rateText, page.rateLabel, page.rateSlider, page.volumeSlider, page.volumeText,
             page.volumeLabel, page.testSentence, page.helpButton, page.testButton}) {
        QVERIFY2(!designed->geometry().intersects(list),
                 qPrintable(designed->metaObject()->className()));
    }
}

// Every voice installed here has a Chinese name, Mandarin and Cantonese first.
void tst_VoiceList::installedVoices()
{
    testsupport::EspeakBackend espeak;
    ReadingController mainVoice;
    if (mainVoice.voices().count() == 0)
        QSKIP("espeak-ng lists no voices here");
    testsupport::FakeDialogs dialogs;
    ui::TextArea mainText;
    SettingsDialog dialog(mainVoice, mainText);
    dialog.openWindowModal();
    const QStringList names = listed(dialog.voicePage->voiceList);
    QCOMPARE(names.size(), mainVoice.voices().count());
    QCOMPARE(names.value(0), u"普通话"_qs);
    QCOMPARE(dialog.voicePage->voiceList->currentText(), u"普通话"_qs);
    QVERIFY(names.indexOf(u"粤语"_qs) > 0 && names.indexOf(u"粤语"_qs) < 4);
    for (const QString &name : names)
        QVERIFY2(!name.contains(u'_') && !name.startsWith(u"其他"), qPrintable(name));
}

QTEST_MAIN(tst_VoiceList)
#include "tst_VoiceList.moc"
