#pragma once

#include "AudioFormat.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace cli {

// What `tingshu --export` is asked to do.
struct ExportOptions
{
    QString input;
    QString output;
    bool chapters = false; // one file per chapter, into the folder `output`
    std::optional<audiofile::AudioFormat> format; // --format
    QString voice;
    std::optional<int> rate;
    std::optional<int> volume;
    QString cover;
};

// The program's arguments, read before any window exists: they say whether
// the program runs as a command or opens its window.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Action {
        Window, // no command: the window opens, with the files named
        Help,
        Version,
        Export,
        Invalid, // a command given wrongly: error() says how
    };

    static CommandLine parse(const QStringList &arguments); // without the program's name

    Action action() const { return m_action; }
    const ExportOptions &options() const { return m_options; }
    QString error() const { return m_error; }

    // What `tingshu --help` prints.
    static QString helpText();

    // The limits of --rate and --volume, as the voice settings have them.
    static constexpr int kMinRate = -10;
    static constexpr int kMaxRate = 10;
    static constexpr int kMinVolume = 0;
    static constexpr int kMaxVolume = 100;

private:
    Action m_action = Action::Window;
    ExportOptions m_options;
    QString m_error;
};

// The program's arguments without its name, decoded as the locale says.
QStringList arguments(int argc, char **argv);

} // namespace cli
