#include "Application.h"
#include "FontFamilies.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QtTest>

using ui::FontFamilies;

using Names = QList<QPair<QString, QString>>;

// The families a font dialog lists: each once, Chinese names where there are.
class tst_FontFamilies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::setUpApplication(*qApp); }
    void eachFamilyOnce();
    void withoutFoundry_data();
    void withoutFoundry();
    void displayName_data();
    void displayName();
    void standIn_data();
    void standIn();
};

void tst_FontFamilies::eachFamilyOnce()
{
    const QStringList names = FontFamilies::names();
    QVERIFY(!names.isEmpty());
    QSet<QString> seen;
    for (const QString &name : names) {
        // Names are compared case-folded, so two entries that differ only in letter case count as
        // the same family listed twice.
        QVERIFY2(!seen.contains(name.toCaseFolded()), qPrintable(name));
        seen.insert(name.toCaseFolded());
        // A " [" would mean that a foundry, as in "D050000L [urw]", was left on the name.
        QVERIFY2(!name.contains(u" ["_qs), qPrintable(name));
        // Qt finds a family by its Chinese name too.
        if (name.contains(QRegularExpression(u"\\p{Han}"_qs)))
            QVERIFY2(QFontDatabase::hasFamily(name), qPrintable(name));
    }
    // And every family Qt has is there, under one name or another.
    for (const QString &family : QFontDatabase::families())
        QVERIFY2(!FontFamilies::standIn(FontFamilies::withoutFoundry(family), names).isEmpty(),
                 qPrintable(family));
}

void tst_FontFamilies::withoutFoundry_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::newRow("urw") << u"D050000L [urw]"_qs << u"D050000L"_qs;
    QTest::newRow("URW with a space") << u"D050000L [URW ]"_qs << u"D050000L"_qs;
    QTest::newRow("none") << u"Noto Serif CJK SC"_qs << u"Noto Serif CJK SC"_qs;
    // Only brackets at the end are taken off; here text follows them, so the name stays whole.
    QTest::newRow("bracket inside") << u"A [b] c"_qs << u"A [b] c"_qs;
}

void tst_FontFamilies::withoutFoundry()
{
    QFETCH(QString, family);
    QTEST(FontFamilies::withoutFoundry(family), "name");
}

void tst_FontFamilies::displayName_data()
{
    QTest::addColumn<Names>("names");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English only") << Names {{u"en"_qs, u"DejaVu Sans"_qs}} << u"DejaVu Sans"_qs;
    // zh-cn wins over zh-tw although it comes later in the list, so the order of the names does
    // not decide.
    QTest::newRow("Simplified") << Names {{u"en"_qs, u"WenQuanYi Zen Hei"_qs},
                                          {u"zh-tw"_qs, u"文泉驛正黑"_qs},
                                          {u"zh-cn"_qs, u"文泉驿正黑"_qs}}
                                << u"文泉驿正黑"_qs;
    QTest::newRow("Traditional") << Names {{u"en"_qs, u"AR PL UMing TW"_qs},
                                           {u"zh-tw"_qs, u"文鼎PL細上海宋"_qs}}
                                 << u"文鼎PL細上海宋"_qs;
    QTest::newRow("Chinese, region unsaid")
        << Names {{u"en"_qs, u"Some Song"_qs}, {u"zh"_qs, u"某宋体"_qs}} << u"某宋体"_qs;
    // The language tag decides, not the script: the Japanese name has Han characters too, yet the
    // English one is shown.
    QTest::newRow("Japanese is not Chinese")
        << Names {{u"en"_qs, u"IPAMincho"_qs}, {u"ja"_qs, u"IPA明朝"_qs}} << u"IPAMincho"_qs;
    QTest::newRow("nothing") << Names {} << QString();
}

void tst_FontFamilies::displayName()
{
    QFETCH(Names, names);
    QTEST(FontFamilies::displayName(names), "shown");
}

void tst_FontFamilies::standIn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("standIn");
    // The design's faces, through the application's substitutions.
    QTest::newRow("宋体") << u"宋体"_qs << u"Noto Serif CJK SC"_qs;
    QTest::newRow("楷体") << u"楷体"_qs << u"AR PL UKai CN"_qs;
    QTest::newRow("listed") << u"DejaVu Sans"_qs << u"DejaVu Sans"_qs;
    // The answer carries the spelling of the list, not the one asked for.
    QTest::newRow("other case") << u"dejavu sans"_qs << u"DejaVu Sans"_qs;
}

void tst_FontFamilies::standIn()
{
    QFETCH(QString, family);
    QFETCH(QString, standIn);
    const QStringList names = FontFamilies::names();
    // The expected fonts must be installed; without this check a missing font would look like a
    // wrong answer from standIn.
    QVERIFY2(names.contains(standIn), qPrintable(standIn + u" is not installed"_qs));
    QCOMPARE(FontFamilies::standIn(family, names), standIn);
    QCOMPARE(FontFamilies::standIn(family, {}), QString());
}

QTEST_MAIN(tst_FontFamilies)
#include "tst_FontFamilies.moc"
