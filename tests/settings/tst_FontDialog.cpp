#include <QtTest>
class tst_FontDialog : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(tst_FontDialog)
#include "tst_FontDialog.moc"
