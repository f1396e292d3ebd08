/*
 * Loads Qt's translation for a locale, installs it, and reads the texts off real Qt widgets built
 * afterwards. Each widget test goes through use(), which has to come before the widget is made,
 * since the widget picks up its texts while it is built. The last test only loads, from an empty
 * folder, and installs nothing.
 */
#include "QtTranslation.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ui::QtTranslation;

// Qt's own dialogs speak the user's language, and Chinese where Qt has no
// translation for it.
class tst_QtTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row. Destroying a translator also removes it from the
    // application, so no row sees the language of the one before.
    void cleanup() { m_translation.reset(); }
    void standardButtons_data();
    void standardButtons();
    void fileDialogLabels();
    void messageBoxButton();
    void missingCatalogue();

private:
    // Installs Qt's translation for the locale in place of the last one.
    void use(const QLocale &locale)
    {
        // The assignment destroys the previous translator, if there is one, before the new one is
        // loaded.
        m_translation = std::make_unique<QtTranslation>();
        QVERIFY2(m_translation->loadFor(locale), qPrintable(m_translation->errorString()));
        QVERIFY(QCoreApplication::installTranslator(m_translation.get()));
    }

    // Owned here because installTranslator does not take ownership; the object has to live as long
    // as its texts are wanted.
    std::unique_ptr<QtTranslation> m_translation;
};

void tst_QtTranslation::standardButtons_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("zh_CN") << QLocale(u"zh_CN"_qs) << u"确定"_qs << u"取消"_qs;
    QTest::newRow("zh_TW") << QLocale(u"zh_TW"_qs) << u"確定"_qs << u"取消"_qs;
    // No qtbase catalogue for these: Chinese, never English.
    QTest::newRow("C") << QLocale::c() << u"确定"_qs << u"取消"_qs;
    QTest::newRow("sw_KE") << QLocale(u"sw_KE"_qs) << u"确定"_qs << u"取消"_qs;
}

void tst_QtTranslation::standardButtons()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    use(locale);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button text may hold an & that marks the mnemonic, so it is removed before the
    // comparison.
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text().remove(u'&'), ok);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
}

void tst_QtTranslation::fileDialogLabels()
{
    use(QLocale::c());
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), u"文本文件(*.txt)"_qs);
    // A native dialog would have none of the child widgets looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        // These are the object names Qt gives the labels inside its own dialog; the check after it
        // reports one that is not found.
        const auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label, name);
        // Chinese, with no Latin letter left over from the English text but
        // the mnemonic, as in 文件名称(&N)：
        const QString text = label->text().remove(QRegularExpression(u"\\(&\\w\\)"_qs));
        QVERIFY2(text.contains(QRegularExpression(u"\\p{Han}"_qs)), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression(u"[A-Za-z]"_qs)), qPrintable(text));
    }
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_qs);
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"取消"_qs);
}

void tst_QtTranslation::messageBoxButton()
{
    use(QLocale::c());
    QMessageBox box(QMessageBox::Information, u"岚竹提示："_qs, u"文本"_qs, QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(u'&'), u"确定"_qs);
}

void tst_QtTranslation::missingCatalogue()
{
    QTemporaryDir empty;
    QtTranslation translation;
    // The folder has just been made and holds no catalogue, so even a locale that Qt does
    // translate must fail here.
    QVERIFY(!translation.loadFor(QLocale(u"zh_CN"_qs), empty.path()));
    QVERIFY(translation.isEmpty());
    // The message has to name the folder that was searched.
    QVERIFY2(translation.errorString().contains(empty.path()),
             qPrintable(translation.errorString()));
}

QTEST_MAIN(tst_QtTranslation)
#include "tst_QtTranslation.moc"
