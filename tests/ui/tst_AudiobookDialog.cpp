/*
 * Checks what AudiobookDialog tells the user and what it hands back. Each dialog is built without
 * a parent from a length in seconds, a size in bytes, a format name and a chapter count. The
 * summary is read straight after construction, while the choice is read after a key press and a
 * typed path.
 */
#include "AudiobookDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

class tst_AudiobookDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellsLengthAndSize_data();
    void tellsLengthAndSize();
    void perChapterOnlyWithChapters();
};

void tst_AudiobookDialog::tellsLengthAndSize_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // An 8 MB novel.
    QTest::newRow("a novel as WAV") << qint64(121 * 3600) << qint64(19'209'960'000) << u"WAV"_qs
                                    << u"预计音频约 121小时00分，WAV文件约 19.2 GB。"_qs;
    // 5160 seconds are 1 hour 26 minutes; from an hour on, no seconds are shown.
    QTest::newRow("论语 as MP3") << qint64(86 * 60) << qint64(34'000'000) << u"MP3"_qs
                                 << u"预计音频约 1小时26分，MP3文件约 34 MB。"_qs;
    // Sizes count in thousands, not 1024s: 176,400 bytes show as 176 KB.
    QTest::newRow("a sentence") << qint64(4) << qint64(176'400) << u"WAV"_qs
                                << u"预计音频约 4秒，WAV文件约 176 KB。"_qs;
}

void tst_AudiobookDialog::tellsLengthAndSize()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, bytes);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    const ui::AudiobookDialog dialog(nullptr, {seconds, bytes, format, 3});
    QCOMPARE(dialog.summaryText(), shown);
}

void tst_AudiobookDialog::perChapterOnlyWithChapters()
{
    ui::AudiobookDialog without(nullptr, {60, 1000, u"WAV"_qs, 0});
    QVERIFY(!without.perChapterBox()->isEnabled());
    // Left untouched, the dialog gives the default choice.
    QCOMPARE(without.choice(), ui::AudiobookChoice {});

    ui::AudiobookDialog with(nullptr, {60, 1000, u"MP3"_qs, 12});
    with.show();
    // Pressed as a user would, which works only on an enabled box.
    QTest::keyClick(with.perChapterBox(), Qt::Key_Space);
    QVERIFY(with.perChapterBox()->isChecked());
    // The blanks around the path must be gone from the choice.
    with.coverEdit()->setText(u"  /图片/封面.png "_qs);
    QCOMPARE(with.choice(), (ui::AudiobookChoice {true, u"/图片/封面.png"_qs}));
    QCOMPARE(with.coverEdit()->accessibleName(), u"封面"_qs);
}

QTEST_MAIN(tst_AudiobookDialog)
#include "tst_AudiobookDialog.moc"
