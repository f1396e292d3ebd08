#pragma once

#include "EspeakEngine.h"
#include "TextSegmenter.h"

#include <string>
#include <vector>

namespace speech {

// How a segment is cut between its voice and the English voice: each English stretch a part
// of its own, together with the spaces and punctuation that follow it, so that the pause of a
// comma after an English word is made by the voice that said the word. Empty (the whole
// segment in `voice`) when the segment has no English or there is no English voice.
std::vector<SynthPart> voiceParts(const TextSegment &segment, const std::string &voice,
                                  const std::string &englishVoice);

} // namespace speech
