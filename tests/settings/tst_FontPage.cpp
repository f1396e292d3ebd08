#include <QtTest>
class tst_FontPage : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(tst_FontPage)
#include "tst_FontPage.moc"
