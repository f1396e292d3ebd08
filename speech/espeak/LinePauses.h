#pragma once

#include "TextSegmenter.h"

namespace speech {

// espeak-ng pauses at punctuation, not at a line end: a chapter heading, a
// line of verse or a list item without a closing mark ran into the line
// after it. A line end that follows a word (not punctuation) is given to the
// engine as a full stop in its own place, so the segment's offsets and words
// stay as they were; the source text is not touched.
void pauseAtLineEnds(TextSegment &segment);

} // namespace speech
