#include "Application.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QtTest>

// What every window expects of the application: the design's Chinese faces
// mapped to fonts that Debian has, and the program's own icon.
class tst_Application : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::setUpApplication(*qApp); }
    void designFaces_data();
    void designFaces();
    void icon_data();
    void icon();
};

void tst_Application::designFaces_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QStringList>("lookAlikes");
    const QStringList song {u"Noto Serif CJK SC"_qs, u"AR PL UMing CN"_qs};
    QTest::newRow("宋体") << u"宋体"_qs << song;
    QTest::newRow("SimSun") << u"SimSun"_qs << song;
    QTest::newRow("楷体") << u"楷体"_qs << QStringList {u"AR PL UKai CN"_qs};
}

void tst_Application::designFaces()
{
    QFETCH(QString, design);
    QFETCH(QStringList, lookAlikes);
    QStringList lowered;
    for (const QString &face : lookAlikes)
        lowered << face.toLower();
    QCOMPARE(QFont::substitutes(design).mid(0, lookAlikes.size()), lowered);
    const bool installed = QFontDatabase::hasFamily(lookAlikes.first());
    QVERIFY2(installed, qPrintable(lookAlikes.first() + u" is not installed"_qs));
    QFont font(design);
    font.setPointSize(12);
    QCOMPARE(QFontInfo(font).family(), lookAlikes.first());
}

void tst_Application::icon_data()
{
    QTest::addColumn<int>("size");
    // The sizes built into the program, and one Qt scales from them.
    for (int size : {16, 32, 64, 128, 48})
        QTest::addRow("%d", size) << size;
}

void tst_Application::icon()
{
    QFETCH(int, size);
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(),
             (QList<QSize> {QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Drawn, not blank, nor with its colours swapped: the aqua ground fills the middle, the
    // corners are rounded off.
    const QColor middle = image.pixelColor(size / 2, size / 2);
    QCOMPARE(middle.alpha(), 255);
    QVERIFY2(middle.blue() > middle.red(), qPrintable(middle.name()));
    QVERIFY(qAlpha(image.pixel(0, 0)) < 255);
}

QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
