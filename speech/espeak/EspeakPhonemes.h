#pragma once

#include "ReadingSpan.h"

#include <QString>
#include <QStringView>

namespace speech {

// The readings of the Mandarin front end as espeak-ng's own phoneme input (`[[...]]`), each
// tone spelled as the contour to say (55, 35, 21 or 214, 51, and 11 for the light tone), so
// that the voice says the tones the front end settled and changes none of them again: given
// pinyin, it would turn every third tone but the last of a run into a second, across words.
// A third tone is the half third (21) before another tone and the full one (214) at the end
// of a clause; before a light tone it is left to espeak-ng, which lowers it and lifts the
// light tone after it, as it lifts one after a first tone. An erhua syllable (那儿 na4 r5,
// 玩儿 wanr2) is one syllable with an r-coloured final, which the pinyin the voice reads
// cannot say. Each Han and Reading span's reading is replaced; a token espeak-ng has no
// phonemes for (a hanzi no dictionary reads) stays outside the brackets as it is.
void spellAsPhonemes(QStringView text, mandarin::ReadingSpans &spans);

// One syllable ("hao3", "nar4") as espeak-ng phonemes with `contour`, or empty when it is
// no syllable espeak-ng has phonemes for.
QString syllablePhonemes(QStringView syllable, QLatin1StringView contour);

} // namespace speech
