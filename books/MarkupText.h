#pragma once

#include "TextBuilder.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace books {

// The text of one marked-up document, and where each element with an id
// starts in it (a table of contents points at those).
struct DocumentText
{
    QString text;
    QHash<QString, int> ids;
};

struct MarkupResult
{
    DocumentText document;
    // The bytes are not well-formed XML (readXhtml only), or their entities
    // expand beyond the bound; the line where reading stopped.
    bool malformed = false;
    qint64 errorLine = 0;
    // The text ran past the length it was given.
    bool tooLong = false;
};

// The text of an XHTML document's body, read with Qt's XML reader: headings,
// paragraphs, list items and table rows each a line; script, style, images,
// ruby annotations (the pinyin over characters) and page-break markers left
// out. Entities are expanded within the reader's limit; HTML's named ones,
// which XHTML files use without declaring, are known by name.
MarkupResult readXhtml(QByteArrayView bytes, qsizetype maxLength);

// The same for HTML as browsers take it, with unclosed tags and the like,
// through libxml2's HTML parser (no network, bounded depth). The bytes are UTF-8.
MarkupResult readHtml(QByteArrayView utf8, qsizetype maxLength);

// Follows start and end tags and text, and writes what they show into a
// TextBuilder; both readers above feed one, and so does the FB2 reader with
// its own element names.
class MarkupWalker
{
public:
    enum class Role {
        Inline, // text runs on through it
        Block, // on a line of its own
        Preformatted, // a block whose line breaks stand
        Break, // ends the line it is in
        Cell, // set apart from its neighbours by a space
        Skip, // shows nothing of what it holds
    };
    using Roles = QHash<QString, Role>;

    MarkupWalker(TextBuilder &out, const Roles &roles);

    // `skip` leaves the element out whatever its name says (a page-break marker).
    void start(const QString &name, const QString &id, bool skip = false);
    void end(const QString &name);
    void text(QStringView text);
    bool skipping() const { return m_skipDepth > 0; }

    QHash<QString, int> takeIds() { return std::exchange(m_ids, {}); }

    // The roles of XHTML and HTML elements, by lower-case name.
    static const Roles &htmlRoles();

private:
    Role roleOf(const QString &name) const;

    TextBuilder &m_out;
    const Roles &m_roles;
    QHash<QString, int> m_ids;
    int m_skipDepth = 0;
    int m_preDepth = 0;
};

} // namespace books
