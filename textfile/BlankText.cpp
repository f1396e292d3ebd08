/*
 * Stops at the first character that is not a space, so empty text is blank.
 */
#include "BlankText.h"

#include <algorithm>

namespace textfile {

bool isBlank(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

} // namespace textfile
