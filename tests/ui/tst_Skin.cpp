/*
 * Loads style sheets from skin files, applies them to a window by its native id, and checks the
 * look, the rewritten picture paths and the error texts. The tests use the skin in the source
 * tree, the copy beside the program, and small files written to temporary folders. Where a skin
 * must fail, stderr is redirected for the length of the call, so that the message can be counted
 * and read.
 */
#include "Skin.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using ui::Skin;

namespace {

// What the code under it writes to stderr, read back when it ends.
class StderrCapture
{
public:
    // Works on the file descriptor, so output is caught whichever way it is written to stderr. The
    // flush comes first, so that text buffered earlier still goes to the old target, and dup keeps
    // that target for restore().
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        dup2(fileno(m_file), STDERR_FILENO);
    }
    // After take() m_saved is -1 and only the file is left to close. If a test ends before take(),
    // stderr is put back here.
    ~StderrCapture()
    {
        if (m_saved >= 0)
            restore();
        std::fclose(m_file);
    }
    // Ends the capture, then reads the file from its start in pieces of up to 512 bytes until
    // fread returns 0.
    QString take()
    {
        restore();
        QByteArray bytes;
        std::rewind(m_file);
        char buffer[512];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(n));
        return QString::fromUtf8(bytes);
    }

private:
    // Flushes before switching back; otherwise text still buffered would reach the real stderr and
    // be absent from the capture.
    void restore()
    {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

QString shippedSkin()
{
    // The environment variable must name the root of the source tree; when it is unset the path
    // begins at /Skin.
    return qEnvironmentVariable("TINGSHU_SOURCE") + u"/Skin/winaqua.skn"_qs;
}

} // namespace

class tst_Skin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedSkinGivesTheAquaLook();
    void installedBesideTheProgram();
    void badSkins_data();
    void badSkins();
    void applyNeedsASkinAndAWindow();
    void picturesLieBesideTheSkin();
};

void tst_Skin::shippedSkinGivesTheAquaLook()
{
    QWidget window;
    window.setObjectName(u"MainWindow"_qs);
    window.resize(300, 120);
    auto *button = new QPushButton(u"朗读"_qs, &window);
    // The button covers x 20 to 99 and y 20 to 52, which leaves the point (200, 100) bare for the
    // colour check at the end.
    button->setGeometry(20, 20, 80, 33);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken before any skin is applied, as the picture the skinned button must differ from.
    const QImage plain = button->grab().toImage();

    Skin skin;
    QVERIFY2(skin.load(shippedSkin()), qPrintable(skin.errorString()));
    QVERIFY2(skin.apply(window.winId()), qPrintable(skin.errorString()));
    QVERIFY(!window.styleSheet().isEmpty());
    const QImage skinned = button->grab().toImage();
    QVERIFY(skinned != plain);
    // The panel colour 0x00ECE9D8 (0x00BBGGRR) behind the controls.
    QCOMPARE(window.grab().toImage().pixelColor(200, 100), QColor(0xd8, 0xe9, 0xec));
}

void tst_Skin::installedBesideTheProgram()
{
    QVERIFY(QFile::exists(Skin::defaultSkinPath()));
    QVERIFY(Skin::defaultSkinPath().startsWith(QCoreApplication::applicationDirPath()));
    Skin skin;
    QVERIFY(skin.load(Skin::defaultSkinPath()));
}

void tst_Skin::badSkins_data()
{
    QTest::addColumn<QByteArray>("content"); // written to the file; "" for no file at all
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << false << u"No such file"_qs;
    QTest::newRow("a folder") << QByteArray() << true << u"cannot read"_qs;
    // A file with nothing but white space counts as empty.
    QTest::newRow("empty") << QByteArray("  \n") << false << u"empty"_qs;
    // The bytes 0xff and 0xfe never occur in valid UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("QPushButton { color: \xff\xfe; }") << false
                               << u"not UTF-8"_qs;
}

// A skin that cannot be used leaves the plain look, and one line on stderr
// says which file and why.
void tst_Skin::badSkins()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, directory);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"winaqua.skn"_qs);
    if (directory) {
        QVERIFY(QDir(dir.path()).mkdir(u"winaqua.skn"_qs));
    } else if (!content.isEmpty()) {
        // The file object ends with this block, which flushes and closes it before the skin is
        // loaded.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QWidget window;
    Skin skin;
    // Starts after the window and skin are made, so that only what loadAndApply writes is counted.
    StderrCapture capture;
    Skin::loadAndApply(skin, window, path);
    const QString err = capture.take();
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(path) && err.contains(why), qPrintable(err));
    QVERIFY(window.styleSheet().isEmpty());
    QVERIFY(skin.errorString().contains(why));
}

void tst_Skin::applyNeedsASkinAndAWindow()
{
    QWidget window;
    Skin skin;
    // Nothing is loaded yet, so a valid window alone is not enough.
    QVERIFY(!skin.apply(window.winId()));
    QVERIFY(skin.errorString().contains(u"no skin"_qs));
    QVERIFY(skin.load(shippedSkin()));
    // Now a skin is loaded but the id stands for no window of the program; the window that does
    // exist must stay untouched.
    QVERIFY(!skin.apply(WId(0x7fffffff)));
    QVERIFY(skin.errorString().contains(u"handle"_qs));
    QVERIFY(window.styleSheet().isEmpty());
}

// The skin names its pictures relative to itself, wherever the program was
// started from; names in Qt's resources and absolute ones stay as they are.
void tst_Skin::picturesLieBesideTheSkin()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"winaqua.skn"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QScrollBar::left-arrow { image: url(images/arrow-left.svg); }\n"
               "QCheckBox::indicator { image: url(:/tingshu/check.svg); }\n"
               "QLabel { border-image: url(/usr/share/x.png); }\n");
    // Closing writes out the buffered text, so that load() reads the whole file.
    file.close();
    QWidget window;
    Skin skin;
    QVERIFY(skin.load(file.fileName()));
    QVERIFY(skin.apply(window.winId()));
    const QString sheet = window.styleSheet();
    // The folder of the skin is put before the relative name. No such picture exists in the
    // temporary folder, so the rewriting does not depend on finding one.
    QVERIFY2(sheet.contains(u"url(%1/images/arrow-left.svg)"_qs.arg(dir.path())),
             qPrintable(sheet));
    QVERIFY(sheet.contains(u"url(:/tingshu/check.svg)"_qs));
    QVERIFY(sheet.contains(u"url(/usr/share/x.png)"_qs));
    // The shipped skin's own pictures are there.
    QVERIFY(QFile::exists(QFileInfo(shippedSkin()).absolutePath() + u"/images/arrow-left.svg"_qs));
    QVERIFY(
        QFile::exists(QFileInfo(Skin::defaultSkinPath()).absolutePath() + u"/images/check.svg"_qs));
}

QTEST_MAIN(tst_Skin)
#include "tst_Skin.moc"
