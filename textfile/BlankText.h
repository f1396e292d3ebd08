#pragma once

#include <QStringView>

namespace textfile {

// Whether a text holds nothing to save or render: nothing but U+0020 spaces.
// Line ends, tabs and the ideographic space U+3000 are content. Saving the
// text and rendering it to audio refuse the same texts.
bool isBlank(QStringView text);

} // namespace textfile
