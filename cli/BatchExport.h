#pragma once

#include "CommandLine.h"

#include <QCoreApplication>

#include <cstdio>

namespace cli {

// `tingshu --export`: renders a text file or a book into an audio file, or
// into a folder of one file per chapter, with the voice installed in
// speech::VoiceFactory, without a window. Each file is complete or not
// there: a failure or an interruption (Ctrl+C) removes what this run wrote
// and leaves files that were there before as they were; with --chapters the
// files go into the folder only once every one is rendered.
class BatchExport
{
    Q_DECLARE_TR_FUNCTIONS(BatchExport)

public:
    // Exit statuses; an interruption by signal N exits with 128 + N.
    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    // Runs the export, with progress and messages on `messages` (stderr), and
    // returns the exit status. Needs a QCoreApplication.
    static int run(const ExportOptions &options, std::FILE *messages = stderr);
};

// Runs what the command line asks for, before any window exists: the
// export, --help, --version, or a message on a command given wrongly. Needs
// a QCoreApplication, and for the export a voice factory installed.
int runCommand(const CommandLine &command);

} // namespace cli
