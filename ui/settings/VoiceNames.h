#pragma once

#include "SpeechTypes.h"

#include <QList>

namespace settings {

// The voices as the voice page lists them, named in Chinese. espeak-ng names
// a voice by its language code (the last part of its id: "sit/yue",
// "gmw/en-US"), which is mapped to the language's Chinese name; a variant
// of a language shows its code beside it ("英语（en-us）"). A voice of a
// language not in the table keeps the backend's own name after "其他语言".
QString chineseVoiceName(const speech::VoiceInfo &voice);

// Mandarin first (the voice that reads hanzi as Mandarin before the one that
// reads Latin letters as English), then Cantonese, the other Chinese
// languages, and the rest in the order of their Chinese names.
QList<speech::VoiceInfo> voicesInListOrder(const QList<speech::VoiceInfo> &voices);

} // namespace settings
