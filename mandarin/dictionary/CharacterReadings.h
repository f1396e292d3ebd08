#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace mandarin {

class PinyinIndex;

// The readings each character of a text has in the reading index, for the listener to choose
// from: its reading alone first, then every other it has in some word, the commonest first,
// each as tone-numbered pinyin ("xing2"). One list a code point of the text, empty for a
// character the index does not read.
QList<QStringList> characterReadings(const PinyinIndex &index, QStringView text);

} // namespace mandarin
