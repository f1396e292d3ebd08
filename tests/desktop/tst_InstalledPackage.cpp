#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

// The Debian package, built from this build tree with cpack, unpacked into a
// scratch folder as dpkg would install it, checked, and started from there.
class tst_InstalledPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsItsFiles_data();
    void holdsItsFiles();
    void binIsALinkToTheProgram();
    void pinyinToolReadsWithTheIndexBesideIt();
    void manualDescribesTheCommandLine();
    void dependsOnWhatItLoads_data();
    void dependsOnWhatItLoads();
    void dependsOnEveryLinkedLibrary();
    void passesTheValidators_data();
    void passesTheValidators();
    void desktopEntryStartsTheInstalledProgram();
    void startsAndEnds_data();
    void startsAndEnds();

private:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result run(const QString &program, const QStringList &args,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    QString installed(const QString &path) const { return m_root + u'/' + path; }
    QString desktopPath() const
    {
        return installed(u"usr/share/applications/" TINGSHU_DESKTOP_ID ".desktop"_qs);
    }
    QString metainfoPath() const
    {
        return installed(u"usr/share/metainfo/" TINGSHU_APP_ID ".metainfo.xml"_qs);
    }
    static bool iconIsDrawn() { return QFileInfo::exists(source(u"data/tingshu.svg"_qs)); }
    static QString source(const QString &path)
    {
        return qEnvironmentVariable("TINGSHU_SOURCE") + u'/' + path;
    }
    // The package names in Depends, alternatives included, without versions.
    QSet<QString> dependencies() const;
    // The visible windows of a process on an X display.
    static QStringList windowsOf(qint64 pid, const QProcessEnvironment &env);

    QTemporaryDir m_scratch;
    QString m_root;
    QString m_depends;
};

tst_InstalledPackage::Result tst_InstalledPackage::run(const QString &program,
                                                       const QStringList &args,
                                                       const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Result result;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        result.err = program + u": "_qs + process.errorString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void tst_InstalledPackage::initTestCase()
{
    for (const char *tool :
         {"cpack", "dpkg-deb", "dpkg", "readelf", "desktop-file-validate", "appstreamcli"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(u"%1 is missing; scripts/setup-deps.sh installs it"_qs.arg(tool)));
    }
    QVERIFY(m_scratch.isValid());
    const QString config = qEnvironmentVariable("TINGSHU_BUILD") + u"/CPackConfig.cmake"_qs;
    QVERIFY2(QFileInfo::exists(config), qPrintable(config));

    // Into the scratch folder, so that `make package` and this test never
    // share a staging folder.
    const QString packages = m_scratch.filePath(u"packages"_qs);
    const Result cpack = run(u"cpack"_qs, {u"--config"_qs, config, u"-B"_qs, packages});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
    const QStringList debs = QDir(packages).entryList({u"*.deb"_qs}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = packages + u'/' + debs.first();

    m_root = m_scratch.filePath(u"root"_qs);
    const Result unpack = run(u"dpkg-deb"_qs, {u"-x"_qs, deb, m_root});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.err));
    const Result depends = run(u"dpkg-deb"_qs, {u"-f"_qs, deb, u"Depends"_qs});
    QVERIFY2(depends.exitCode == 0, qPrintable(depends.err));
    m_depends = depends.out.trimmed();
}

void tst_InstalledPackage::holdsItsFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sameAs"); // the source file it must equal, if any
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << u"usr/lib/tingshu/tingshu"_qs << QString() << true;
    // The audio export's workers, found beside the program.
    QTest::newRow("render worker beside the program")
        << u"usr/lib/tingshu/tingshu-render-worker"_qs << QString() << true;
    QTest::newRow("skin beside the program")
        << u"usr/lib/tingshu/Skin/winaqua.skn"_qs << u"Skin/winaqua.skn"_qs << false;
    QTest::newRow("reading index beside the program")
        << u"usr/lib/tingshu/tingshu-pinyin.idx"_qs << QString() << false;
    QTest::newRow("pinyin tool beside the program")
        << u"usr/lib/tingshu/tingshu-pinyin"_qs << QString() << true;
    QTest::newRow("desktop entry")
        << u"usr/share/applications/" TINGSHU_DESKTOP_ID ".desktop"_qs << QString() << false;
    QTest::newRow("metainfo") << u"usr/share/metainfo/" TINGSHU_APP_ID ".metainfo.xml"_qs
                              << QString() << false;
    QTest::newRow("manual page") << u"usr/share/man/man1/tingshu.1.gz"_qs << QString() << false;
    // Installed once it is drawn, as the build installs it.
    if (iconIsDrawn())
        QTest::newRow("icon") << u"usr/share/icons/hicolor/scalable/apps/tingshu.svg"_qs
                              << u"data/tingshu.svg"_qs << false;
}

void tst_InstalledPackage::holdsItsFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, sameAs);
    QFETCH(bool, executable);

    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    QCOMPARE(file.isExecutable(), executable);
    if (!sameAs.isEmpty()) {
        QFile installedFile(file.filePath());
        QFile sourceFile(source(sameAs));
        QVERIFY(installedFile.open(QIODevice::ReadOnly));
        QVERIFY(sourceFile.open(QIODevice::ReadOnly));
        QVERIFY(installedFile.readAll() == sourceFile.readAll());
    }
}

// The installed program's --help, run without a display, and its manual
// page, as man shows it, name the same options.
void tst_InstalledPackage::manualDescribesTheCommandLine()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const Result help = run(installed(u"usr/bin/tingshu"_qs), {u"--help"_qs}, env);
    QVERIFY2(help.exitCode == 0, qPrintable(help.err));
    env.insert(u"MANWIDTH"_qs, u"80"_qs);
    const Result manual =
        run(u"man"_qs, {u"-l"_qs, installed(u"usr/share/man/man1/tingshu.1.gz"_qs)}, env);
    QVERIFY2(manual.exitCode == 0, qPrintable(manual.err));
    QVERIFY2(manual.err.isEmpty(), qPrintable(manual.err)); // no line it cannot set
    static const QRegularExpression option(u"(?<![\\w-])(--?[a-z][a-z-]*)"_qs);
    QStringList options;
    for (auto match = option.globalMatch(help.out); match.hasNext();)
        options << match.next().captured(1);
    options.removeDuplicates();
    QVERIFY2(options.size() >= 10, qPrintable(options.join(u' ')));
    for (const QString &name : std::as_const(options))
        QVERIFY2(manual.out.contains(name), qPrintable(name));
}

// Started through its link in bin, as a user would, the tool finds the
// installed index in its own folder and prints the readings.
void tst_InstalledPackage::pinyinToolReadsWithTheIndexBesideIt()
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"TINGSHU_PINYIN_INDEX"_qs);
    tool.setProcessEnvironment(env);
    tool.start(installed(u"usr/bin/tingshu-pinyin"_qs), {});
    QVERIFY2(tool.waitForStarted(), qPrintable(tool.errorString()));
    tool.write("我去银行。\n");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
             u"[[0,2,\"wo3 qu4\"],[2,4,\"yin2 hang2\"]]"_qs);
}

void tst_InstalledPackage::binIsALinkToTheProgram()
{
    const QFileInfo link(installed(u"usr/bin/tingshu"_qs));
    QVERIFY(link.isSymLink());
    // Resolved inside the unpacked tree: the link is relative, as it must be
    // for Qt to find the program's own folder from it.
    QCOMPARE(link.canonicalFilePath(),
             QFileInfo(installed(u"usr/lib/tingshu/tingshu"_qs)).canonicalFilePath());
}

QSet<QString> tst_InstalledPackage::dependencies() const
{
    QSet<QString> names;
    static const QRegularExpression separator(u"[,|]"_qs);
    for (const QString &entry : m_depends.split(separator, Qt::SkipEmptyParts))
        names.insert(entry.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
    return names;
}

void tst_InstalledPackage::dependsOnWhatItLoads_data()
{
    QTest::addColumn<QString>("package");
    // What the program only loads at run time, which dpkg-shlibdeps cannot see.
    for (const char *package :
         {"libqt6svg6", "espeak-ng-data", "libopencc-data", "libpulse0", "qt6-translations-l10n",
          "fonts-noto-cjk", "fonts-arphic-uming", "fonts-arphic-ukai"})
        QTest::newRow(package) << QString::fromLatin1(package);
}

void tst_InstalledPackage::dependsOnWhatItLoads()
{
    QFETCH(QString, package);
    QVERIFY2(dependencies().contains(package), qPrintable(m_depends));
}

// Every library the installed program is linked with comes from a package it
// depends on.
void tst_InstalledPackage::dependsOnEveryLinkedLibrary()
{
    const Result elf = run(u"readelf"_qs, {u"-d"_qs, installed(u"usr/lib/tingshu/tingshu"_qs)});
    QVERIFY2(elf.exitCode == 0, qPrintable(elf.err));
    static const QRegularExpression needed(uR"(\(NEEDED\).*\[(.+)\])"_qs);
    const QSet<QString> depends = dependencies();
    int libraries = 0;
    for (const QRegularExpressionMatch &match : needed.globalMatch(elf.out)) {
        ++libraries;
        const QString soname = match.captured(1);
        const Result owner = run(u"dpkg"_qs, {u"-S"_qs, u"*/"_qs + soname});
        QVERIFY2(owner.exitCode == 0, qPrintable(soname + u": "_qs + owner.err));
        QStringList packages;
        for (const QString &line : owner.out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.section(u": "_qs, 1).section(u'/', -1) == soname)
                packages += line.section(u": "_qs, 0, 0).split(u", "_qs);
        }
        bool declared = false;
        for (const QString &package : packages)
            declared = declared || depends.contains(package.section(u':', 0, 0));
        // Debian may ship a library in a flavour that the name dpkg-shlibdeps declares
        // depends on (libtag1v5 on libtag1v5-vanilla): one step of Depends counts.
        for (const QString &declaredPackage : depends) {
            if (declared)
                break;
            const Result inner =
                run(u"dpkg-query"_qs, {u"-W"_qs, u"-f=${Depends}"_qs, declaredPackage});
            if (inner.exitCode != 0)
                continue;
            QSet<QString> innerNames;
            for (const QString &entry : inner.out.split(QRegularExpression(u"[,|]"_qs)))
                innerNames.insert(entry.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
            for (const QString &package : packages)
                declared = declared || innerNames.contains(package.section(u':', 0, 0));
        }
        QVERIFY2(declared,
                 qPrintable(soname + u" from "_qs + packages.join(u' ') + u" is not in "_qs
                            + m_depends));
    }
    QVERIFY(libraries > 0);
}

void tst_InstalledPackage::passesTheValidators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << u"desktop-file-validate"_qs << QStringList() << u"desktop"_qs;
    QTest::newRow("metainfo") << u"appstreamcli"_qs
                              << QStringList {u"validate"_qs, u"--no-net"_qs, u"--explain"_qs}
                              << u"metainfo"_qs;
}

void tst_InstalledPackage::passesTheValidators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    const Result result = run(tool, args << (file == u"desktop" ? desktopPath() : metainfoPath()));
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // desktop-file-validate prints its warnings and hints yet succeeds.
    if (file == u"desktop")
        QVERIFY2(result.out.trimmed().isEmpty() && result.err.trimmed().isEmpty(),
                 qPrintable(result.out + result.err));
}

// What the validators do not cross-check: the entry starts the installed
// program with the one file chosen in the file manager, offers it for plain
// text, shows the installed icon, and the metainfo points at this entry.
void tst_InstalledPackage::desktopEntryStartsTheInstalledProgram()
{
    QFile desktop(desktopPath());
    QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> entry;
    bool inMainGroup = false;
    for (const QString &line : QString::fromUtf8(desktop.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inMainGroup = line == u"[Desktop Entry]";
        else if (inMainGroup && line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    QCOMPARE(entry.value(u"Name"_qs), u"岚竹听书"_qs);
    QVERIFY(entry.value(u"Comment"_qs).contains(u"朗读"));
    const QStringList categories = entry.value(u"Categories"_qs).split(u';', Qt::SkipEmptyParts);
    QVERIFY(categories.contains(u"Utility") && categories.contains(u"Accessibility"));
    const QStringList exec = entry.value(u"Exec"_qs).split(u' ');
    QCOMPARE(exec.size(), 2);
    QCOMPARE(exec.at(1), u"%f"_qs);
    QVERIFY(QFileInfo(installed(u"usr/bin/"_qs + exec.at(0))).isExecutable());
    // "Open with" offers it for every kind of file the import reads.
    const QStringList types = entry.value(u"MimeType"_qs).split(u';');
    for (const char *type :
         {"text/plain", "application/epub+zip", "text/html", "application/x-fictionbook+xml"})
        QVERIFY2(types.contains(QString::fromLatin1(type)), type);
    if (iconIsDrawn()) {
        QVERIFY(QFileInfo::exists(installed(u"usr/share/icons/hicolor/scalable/apps/"_qs
                                            + entry.value(u"Icon"_qs) + u".svg"_qs)));
    }

    QFile metainfo(metainfoPath());
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QString launchable = u"<launchable type=\"desktop-id\">%1</launchable>"_qs.arg(
        QFileInfo(desktopPath()).fileName());
    QVERIFY(QString::fromUtf8(metainfo.readAll()).contains(launchable));
}

QStringList tst_InstalledPackage::windowsOf(qint64 pid, const QProcessEnvironment &env)
{
    const Result search = run(
        u"xdotool"_qs, {u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid)}, env);
    return search.out.split(u'\n', Qt::SkipEmptyParts);
}

void tst_InstalledPackage::startsAndEnds_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << u"offscreen"_qs;
    QTest::newRow("X11 on Xvfb") << u"xcb"_qs;
}

void tst_InstalledPackage::startsAndEnds()
{
    QFETCH(QString, platform);
    TS_REQUIRE_DEVICE(qEnvironmentVariableIsSet("PULSE_SERVER"),
                      u"no test PulseAudio server; run under scripts/with-devices.sh"_qs);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, platform);

    QProcess xvfb;
    auto stopXvfb = qScopeGuard([&xvfb] {
        xvfb.terminate();
        xvfb.waitForFinished();
    });
    if (platform == u"xcb") {
        TS_REQUIRE_DEVICE(!QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty()
                              && !QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty(),
                          u"Xvfb and xdotool are needed for a real X display"_qs);
        // Xvfb picks a free display and writes its number to stdout.
        xvfb.start(u"Xvfb"_qs, {u"-displayfd"_qs, u"1"_qs, u"-nolisten"_qs, u"tcp"_qs});
        QVERIFY(xvfb.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
        env.insert(u"DISPLAY"_qs, u':' + QString::fromLatin1(xvfb.readLine().trimmed()));
    }

    QProcess program;
    program.setProcessEnvironment(env);
    auto stopProgram = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    program.start(installed(u"usr/bin/tingshu"_qs), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    if (platform == u"xcb") {
        // Up once its window is shown; then the user leaves with Ctrl+Q.
        QStringList windows;
        QTRY_VERIFY_WITH_TIMEOUT(!(windows = windowsOf(program.processId(), env)).isEmpty(), 20000);
        const Result focus =
            run(u"xdotool"_qs, {u"windowfocus"_qs, u"--sync"_qs, windows.first()}, env);
        QVERIFY2(focus.exitCode == 0, qPrintable(focus.err));
        const Result quit = run(u"xdotool"_qs, {u"key"_qs, u"ctrl+q"_qs}, env);
        QVERIFY2(quit.exitCode == 0, qPrintable(quit.err));
        QVERIFY2(program.waitForFinished(20000), "Ctrl+Q did not end the program");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    } else {
        // Nothing outside the process sees an offscreen window: up is alive
        // a while after start, and ended by our signal, not by one of its own.
        QTest::qWait(3000);
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        const bool endedClean =
            program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
        const bool endedBySigterm =
            program.exitStatus() == QProcess::CrashExit && program.exitCode() == SIGTERM;
        QVERIFY2(endedClean || endedBySigterm,
                 qPrintable(u"ended with %1"_qs.arg(program.exitCode())));
    }
    // The installed program found its skin beside itself (it says so when it
    // falls back to the plain look).
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(!err.contains(u"plain look"), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_InstalledPackage)
#include "tst_InstalledPackage.moc"
