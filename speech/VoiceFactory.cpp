/*
 * Shares one unowned factory pointer across the program, with no fallback.
 */
#include "VoiceFactory.h"

#include <QtGlobal>

namespace speech {

namespace {
VoiceFactory *g_installed = nullptr;
}

VoiceFactory &VoiceFactory::instance()
{
    // qFatal does not return, so the dereference below never meets null.
    if (!g_installed)
        qFatal("No speech backend is installed: main() or the test installs one first");
    return *g_installed;
}

void VoiceFactory::setInstance(VoiceFactory *factory)
{
    g_installed = factory;
}

} // namespace speech
