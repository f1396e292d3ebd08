#include "ArchivePath.h"

#include <QDir>
#include <QUrl>

namespace books {

QString resolveLink(const QString &from, QStringView link, QString *fragment)
{
    const qsizetype hash = link.indexOf(u'#');
    if (fragment)
        *fragment =
            hash < 0 ? QString() : QUrl::fromPercentEncoding(link.sliced(hash + 1).toUtf8());
    const QString path =
        QUrl::fromPercentEncoding(link.first(hash < 0 ? link.size() : hash).toUtf8());
    if (path.isEmpty())
        return from;
    // A scheme ("http:", "mailto:") or an absolute path names nothing inside.
    const qsizetype colon = path.indexOf(u':');
    if (path.startsWith(u'/') || path.startsWith(u'\\')
        || (colon > 0 && !path.first(colon).contains(u'/')))
        return {};
    const qsizetype slash = from.lastIndexOf(u'/');
    const QString joined = slash < 0 ? path : from.first(slash + 1) + path;
    const QString cleaned = QDir::cleanPath(joined);
    if (cleaned == u".." || cleaned.startsWith(u"../") || cleaned.startsWith(u'/'))
        return {};
    return cleaned;
}

} // namespace books
