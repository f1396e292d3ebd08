#pragma once

#include <QString>
#include <QStringView>

namespace books {

// The entry of an archive that a link names, as a book's files link to each
// other: relative to the folder of the entry `from` holds it in, percent-escapes
// decoded. Empty when the link leads outside the archive: a web address, an
// absolute path, or one that climbs above the archive's top ("../../etc").
// The part after '#', if any, goes to fragment.
QString resolveLink(const QString &from, QStringView link, QString *fragment = nullptr);

} // namespace books
