#include <QtTest>
class tst_VoicePage : public QObject { Q_OBJECT };
QTEST_MAIN(tst_VoicePage)
#include "tst_VoicePage.moc"
