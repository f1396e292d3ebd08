/*
 * Runs either a command on a console application or the reader with its window, as the command
 * line asks.
 */
#include "BatchExport.h"
#include "EspeakVoiceFactory.h"
#include "ReaderApplication.h"

int main(int argc, char *argv[])
{
    // A command (--export, --help) runs without a window, so without a display.
    if (const cli::CommandLine command = cli::CommandLine::parse(cli::arguments(argc, argv));
        command.action() != cli::CommandLine::Action::Window) {
        QCoreApplication app(argc, argv);
        speech::EspeakVoiceFactory espeak;
        speech::VoiceFactory::setInstance(&espeak);
        return cli::runCommand(command);
    }
    // Passed as a callback, so that runReader decides when the speech engine starts.
    return ui::runReader(argc, argv, [] {
        auto espeak = std::make_unique<speech::EspeakVoiceFactory>();
        espeak->startEngine();
        return espeak;
    });
}
