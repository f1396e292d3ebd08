#include "EspeakVoiceFactory.h"
#include "ReaderApplication.h"

int main(int argc, char *argv[])
{
    return ui::runReader(argc, argv, [] {
        auto espeak = std::make_unique<speech::EspeakVoiceFactory>();
        espeak->startEngine();
        return espeak;
    });
}
