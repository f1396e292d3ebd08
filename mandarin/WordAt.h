#pragma once

#include "Transcriber.h"

#include <QStringView>

#include <optional>
#include <utility>

namespace mandarin {

// The word of the text that holds the character at `position`, as the front
// end cuts the text into words: [start, end) in UTF-16 units of the text.
// Qt finds no word boundaries in a run of hanzi and takes a whole paragraph
// for one word; a double click selects this word instead. Only the
// neighbourhood of the position is looked at, so that a paragraph of a
// megabyte costs what a sentence does. nullopt on punctuation and space.
std::optional<std::pair<qsizetype, qsizetype>> wordAt(const Transcriber &transcriber,
                                                      QStringView text, qsizetype position);

} // namespace mandarin
