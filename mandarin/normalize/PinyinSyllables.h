#pragma once

#include <QLatin1StringView>

namespace mandarin {

// Every syllable of standard Mandarin, without tone, ü written v (lv, nve), as in the
// dictionaries the front end reads. The interjections m, n, ng, hm, hng and ê are left out:
// nobody writes them to correct a reading, and "M2" or "N2" in a text are not pinyin.
class PinyinSyllables
{
public:
    static bool isValid(QLatin1StringView syllable);
};

} // namespace mandarin
