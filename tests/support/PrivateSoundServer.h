#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace testsupport {

// Whether the sound server PULSE_SERVER names answers.
inline bool serverAnswers()
{
    QProcess pactl;
    pactl.start(u"pactl"_qs, {u"info"_qs});
    return pactl.waitForFinished(2000) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0;
}

// Runs pactl against that server; true when it succeeded.
inline bool pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"pactl"_qs, arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

// A PulseAudio server of this process's own, with a null sink "test", that the caller can kill
// and start again on the same socket, as a desktop's sound server goes and comes back.
class PrivateSoundServer
{
public:
    PrivateSoundServer()
    {
        for (const char *sub : {"runtime", "pulse"})
            QDir(m_dir.path()).mkdir(QString::fromUtf8(sub));
        QFile::setPermissions(m_dir.filePath(u"runtime"_qs),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_dir.filePath(u"pulse"_qs),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(u"runtime"_qs)));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_dir.filePath(u"pulse"_qs)));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket()));
    }
    ~PrivateSoundServer() { stop(); }

    QString socket() const { return m_dir.filePath(u"pulse.sock"_qs); }

    bool start()
    {
        // Not realtime: a loaded machine must not see the server killed for the CPU time of
        // a realtime thread.
        m_server.start(u"pulseaudio"_qs,
                       {u"--daemonize=no"_qs, u"--exit-idle-time=-1"_qs, u"-n"_qs,
                        u"--disallow-exit"_qs, u"--realtime=no"_qs, u"--high-priority=no"_qs,
                        u"--log-target=file:"_qs + m_dir.filePath(u"pulse.log"_qs),
                        u"--load=module-null-sink sink_name=test rate=22050 channels=1"_qs,
                        u"--load=module-native-protocol-unix socket="_qs + socket()
                            + u" auth-anonymous=1"_qs});
        if (!m_server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200; ++i) {
            if (serverAnswers())
                return pactl({u"set-default-sink"_qs, u"test"_qs});
            QThread::msleep(25);
        }
        return false;
    }
    // What to say when the server is not there: whether it still runs, and its log's end.
    QString state() const
    {
        QFile log(m_dir.filePath(u"pulse.log"_qs));
        const QByteArray tail = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : "";
        const QString how = m_server.state() == QProcess::Running
            ? u"running"_qs
            : u"ended (status %1, code %2)"_qs.arg(int(m_server.exitStatus()))
                  .arg(m_server.exitCode());
        return u"the test server is %1; its log ends: %2"_qs.arg(how, QString::fromUtf8(tail));
    }
    bool isRunning() const { return m_server.state() == QProcess::Running; }
    // A server that hangs: it holds its clients' connections and answers nothing. (A pid of 0
    // would stop this whole process group.)
    void freeze(bool frozen)
    {
        if (const qint64 pid = m_server.processId(); pid > 0)
            ::kill(pid_t(pid), frozen ? SIGSTOP : SIGCONT);
    }
    // As a crash: no goodbye to the clients.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

} // namespace testsupport
