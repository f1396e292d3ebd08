/*
 * Checks which script the window's texts appear in for a locale, and that the Taiwan catalogue is
 * complete. The first test installs the translator made for the row's locale, if there is one, and
 * only then builds a window, so texts looked up during construction pass through it. The second
 * needs no window: it parses the catalogue found under the folder that TINGSHU_BUILD names.
 */
#include "InterfaceTranslation.h"
#include "MainWindowFixture.h"
#include "WindowControls.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using testsupport::controls;
using testsupport::MainWindowFixture;

// The interface in Traditional Chinese for Taiwan, Hong Kong and Macau, made
// at build time from the Simplified texts; the Simplified texts everywhere else.
class tst_InterfaceTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowInTheLocalesScript_data();
    void windowInTheLocalesScript();
    void everyTextTranslatedWhole();
};

void tst_InterfaceTranslation::windowInTheLocalesScript_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("importText");
    QTest::addColumn<QString>("title");

    const QStringList traditional {u"朗讀"_qs, u"設定"_qs, u"匯入文字"_qs, u"<< 嵐竹聽書2.0>>"_qs};
    const QStringList simplified {u"朗读"_qs, u"设置"_qs, u"导入文本"_qs, u"<< 岚竹听书2.0>>"_qs};
    // The lists hold their texts in the order of the columns after the locale, so a new column
    // needs its text at the same place in both.
    const auto row = [](const char *locale, const QStringList &texts) {
        QTest::newRow(locale) << QString::fromLatin1(locale) << texts[0] << texts[1] << texts[2]
                              << texts[3];
    };
    row("zh_TW", traditional);
    row("zh_HK", traditional);
    row("zh_MO", traditional);
    row("zh_CN", simplified);
    row("zh_SG", simplified);
    row("C", simplified);
    row("en_US", simplified);
}

void tst_InterfaceTranslation::windowInTheLocalesScript()
{
    QFETCH(QString, locale);
    // May be null, and the source texts then stand. Declared before the window, it outlives it,
    // and its destructor takes it out of the application, so the next row starts without it.
    std::unique_ptr<QTranslator> translation = ui::makeInterfaceTranslation(QLocale(locale));
    if (translation)
        QVERIFY(QCoreApplication::installTranslator(translation.get()));
    MainWindowFixture f;
    QTEST(controls(*f.window).readButton->text(), "read");
    QTEST(controls(*f.window).settingsButton->text(), "settings");
    QTEST(controls(*f.window).importButton->text(), "importText");
    QTEST(f.window->windowTitle(), "title");
}

// Each catalogue entry is translated, and keeps its source's placeholders,
// line breaks and mnemonics: a conversion that lost one would show a
// message with a hole in it, or a key that does nothing.
void tst_InterfaceTranslation::everyTextTranslatedWhole()
{
    QFile catalogue(qEnvironmentVariable("TINGSHU_BUILD") + u"/ui/i18n/tingshu_zh_TW.ts"_qs);
    QVERIFY2(catalogue.open(QIODevice::ReadOnly), qPrintable(catalogue.fileName()));
    QXmlStreamReader xml(&catalogue);
    QString source;
    int messages = 0;
    const QRegularExpression marks(u"%\\d+|%p|\\n|&\\w"_qs);
    const auto marksOf = [&](const QString &text) {
        QStringList found;
        for (auto it = marks.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        // Sorted, so a translation may put %2 before %1, but may not drop or repeat one.
        found.sort();
        return found;
    };
    // An error also ends the loop, hence the hasError() check after it.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // Qt marks entries that are unfinished or no longer used with a type attribute; a
            // finished one has none.
            QVERIFY2(xml.attributes().value(u"type"_qs).isEmpty(), qPrintable(source));
            const QString translation = xml.readElementText();
            QVERIFY2(!translation.isEmpty(), qPrintable(source));
            QCOMPARE(marksOf(translation), marksOf(source));
            ++messages;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // A catalogue with no entries would otherwise pass.
    QVERIFY(messages > 0);
}

QTEST_MAIN(tst_InterfaceTranslation)
#include "tst_InterfaceTranslation.moc"
