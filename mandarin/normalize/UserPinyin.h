#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mandarin {

// Pinyin the user wrote with tone numbers to say a word as written (yin2hang2, Zhong1guo2,
// xi1'an1, lv4, nü3, lu:4), the way a reading is corrected by hand. Every syllable must be a
// syllable of Mandarin and carry a tone 1..5, so mp3, h264 and win10 are not taken for pinyin.
class UserPinyin
{
public:
    // The token's syllables, lower case, ü as v, one space between ("zhong1 guo2"); nothing
    // where the token is not pinyin.
    static std::optional<QString> read(QStringView token);
};

} // namespace mandarin
