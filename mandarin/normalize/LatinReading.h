#pragma once

#include <QString>
#include <QStringView>

namespace mandarin {

// What to hand espeak-ng's Mandarin voice for Latin text so that it comes out right: the voice
// says a Latin word in English where it cannot read it as pinyin, says capital letters by
// their names, and reads digits in Chinese.
class LatinReading
{
public:
    // A word, an abbreviation or a name with digits (Python, CPU, mp3, win10, Wi-Fi).
    static QString word(QStringView token);
    // A URL or e-mail address: its parts with "dot", "slash", "at" between them.
    static QString address(QStringView address);
};

} // namespace mandarin
