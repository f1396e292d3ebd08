#pragma once

#include "TextFileError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The small XML files of an EPUB book that say where its text is: the
// container, the package document, the list of encrypted files, and the
// table of contents (the EPUB 3 navigation document, the EPUB 2 NCX).
namespace books::epub {

inline const QString kContainer = QStringLiteral("META-INF/container.xml");
inline const QString kEncryption = QStringLiteral("META-INF/encryption.xml");

struct ManifestItem
{
    QString entry; // the archive entry it names
    QString mediaType;
    QString properties;
};

struct Package
{
    QString title;
    QHash<QString, ManifestItem> manifest; // by id
    QStringList spine; // ids, in reading order
    QString ncxId; // the spine's toc attribute
};

struct TocEntry
{
    QString title;
    QString entry;
    QString fragment;
};

// A failure of reading, as the user is told it.
struct Failure
{
    TextFileErrorReason reason = TextFileErrorReason::None;
    QString detail;
};

Failure damaged(const QString &detail);
Failure protectedBook();

// The package document's path, from the container.
Failure readContainer(const QByteArray &bytes, QString *packagePath);
Failure readPackage(const QByteArray &bytes, const QString &packagePath, Package *package);
// The entries encrypted with something other than font obfuscation.
Failure readEncryption(const QByteArray &bytes, QSet<QString> *encrypted);
// The links of the EPUB 3 navigation document's table of contents: the <nav>
// marked epub:type="toc", else the first <nav>. Empty when it cannot be read.
QList<TocEntry> readNav(const QByteArray &bytes, const QString &navPath);
// The navigation points of the EPUB 2 NCX, nested ones after their parent.
QList<TocEntry> readNcx(const QByteArray &bytes, const QString &ncxPath);

} // namespace books::epub
