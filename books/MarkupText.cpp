#include "MarkupText.h"

#include <QScopeGuard>
#include <QXmlStreamReader>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <mutex>

namespace books {

namespace {

// Entities a document may expand to, in characters: a few paragraphs' worth,
// far below what a "billion laughs" declaration would make of itself.
constexpr int kEntityExpansionLimit = 64 * 1024;

const QString kOpsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");

// HTML's named entities that XHTML books use without declaring them
// (&nbsp;, &hellip;, &eacute;): all of HTML 4's, from libxml2's table.
class HtmlEntities : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        const htmlEntityDesc *entity =
            htmlEntityLookup(reinterpret_cast<const xmlChar *>(name.toUtf8().constData()));
        if (!entity)
            return {};
        const char32_t code = entity->value;
        return QString::fromUcs4(&code, 1);
    }
};

} // namespace

MarkupWalker::MarkupWalker(TextBuilder &out, const Roles &roles)
    : m_out(out)
    , m_roles(roles)
{ }

const MarkupWalker::Roles &MarkupWalker::htmlRoles()
{
    static const Roles roles = [] {
        Roles r;
        for (const char *name :
             {"html",   "body",     "p",          "div",     "h1",         "h2",      "h3",
              "h4",     "h5",       "h6",         "li",      "ul",         "ol",      "dl",
              "dt",     "dd",       "blockquote", "section", "article",    "aside",   "header",
              "footer", "nav",      "main",       "figure",  "figcaption", "table",   "caption",
              "tr",     "hr",       "address",    "center",  "hgroup",     "details", "summary",
              "form",   "fieldset", "legend"})
            r.insert(QString::fromLatin1(name), Role::Block);
        for (const char *name : {"pre", "listing", "xmp", "plaintext"})
            r.insert(QString::fromLatin1(name), Role::Preformatted);
        for (const char *name : {"td", "th"})
            r.insert(QString::fromLatin1(name), Role::Cell);
        r.insert(u"br"_qs, Role::Break);
        // Nothing a listener hears: the page's head and code, pictures and
        // players, and the pinyin that ruby sets over the characters.
        for (const char *name :
             {"head",    "title", "script", "style",    "template", "svg",    "math",   "img",
              "picture", "audio", "video",  "object",   "embed",    "iframe", "canvas", "map",
              "rt",      "rp",    "select", "textarea", "input",    "button"})
            r.insert(QString::fromLatin1(name), Role::Skip);
        return r;
    }();
    return roles;
}

MarkupWalker::Role MarkupWalker::roleOf(const QString &name) const
{
    const auto found = m_roles.constFind(name);
    if (found != m_roles.cend())
        return *found;
    // HTML's names are any case; most inline ones are lower case and not listed.
    const bool lower =
        std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isUpper(); });
    return lower ? Role::Inline : m_roles.value(name.toLower(), Role::Inline);
}

void MarkupWalker::start(const QString &name, const QString &id, bool skip)
{
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    const Role role = skip ? Role::Skip : roleOf(name);
    switch (role) {
    case Role::Skip:
        m_skipDepth = 1;
        return;
    case Role::Block:
    case Role::Break:
        m_out.endParagraph();
        break;
    case Role::Preformatted:
        m_out.endParagraph();
        ++m_preDepth;
        break;
    case Role::Cell:
        m_out.addText(u" ");
        break;
    case Role::Inline:
        break;
    }
    if (!id.isEmpty() && !m_ids.contains(id))
        m_ids.insert(id, m_out.position());
}

void MarkupWalker::end(const QString &name)
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    switch (roleOf(name)) {
    case Role::Block:
        m_out.endParagraph();
        break;
    case Role::Preformatted:
        m_out.endParagraph();
        m_preDepth = qMax(0, m_preDepth - 1);
        break;
    case Role::Cell:
        m_out.addText(u" ");
        break;
    default:
        break;
    }
}

void MarkupWalker::text(QStringView text)
{
    if (m_skipDepth > 0)
        return;
    if (m_preDepth > 0)
        m_out.addPreformatted(text);
    else
        m_out.addText(text);
}

MarkupResult readXhtml(QByteArrayView bytes, qsizetype maxLength)
{
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    HtmlEntities entities;
    xml.setEntityResolver(&entities);
    xml.setEntityExpansionLimit(kEntityExpansionLimit);
    TextBuilder out(maxLength);
    MarkupWalker walker(out, MarkupWalker::htmlRoles());
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString id;
            bool pageBreak = false;
            // Most elements have no attributes: nothing to copy then.
            if (!xml.attributes().isEmpty()) {
                const QXmlStreamAttributes attributes = xml.attributes();
                id = attributes.value(QLatin1String("id")).toString();
                // Page numbers of the printed edition, marked for navigation only.
                pageBreak =
                    attributes.value(kOpsNamespace, QLatin1String("type")).contains(u"pagebreak")
                    || attributes.value(QLatin1String("role")) == u"doc-pagebreak";
            }
            walker.start(xml.name().toString(), id, pageBreak);
            break;
        }
        case QXmlStreamReader::EndElement:
            walker.end(xml.name().toString());
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            walker.text(xml.text());
            break;
        default:
            break;
        }
    }
    MarkupResult result;
    result.malformed = xml.hasError();
    result.errorLine = xml.lineNumber();
    result.tooLong = out.overflowed();
    result.document.ids = walker.takeIds();
    result.document.text = out.take();
    return result;
}

MarkupResult readHtml(QByteArrayView utf8, qsizetype maxLength)
{
    MarkupResult result;
    // libxml2 sets itself up on first use, which is safe on one thread only:
    // an import reads on a thread of its own.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // UTF-8 is given, so that a <meta charset> cannot send the parser back to
    // the bytes the caller has already decoded.
    htmlDocPtr doc = htmlReadMemory(
        utf8.data(), int(qMin<qsizetype>(utf8.size(), INT_MAX)), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) {
        result.malformed = true;
        return result;
    }
    const auto freeDoc = qScopeGuard([doc] { xmlFreeDoc(doc); });
    TextBuilder out(maxLength);
    MarkupWalker walker(out, MarkupWalker::htmlRoles());
    const auto nameOf = [](xmlNode *node) {
        return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
    };
    // Walked by its links rather than by recursion: the depth is the document's.
    xmlNode *node = xmlDocGetRootElement(doc);
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            xmlChar *id = xmlGetProp(node, reinterpret_cast<const xmlChar *>("id"));
            walker.start(nameOf(node), QString::fromUtf8(reinterpret_cast<const char *>(id)));
            xmlFree(id);
            if (node->children) {
                node = node->children;
                continue;
            }
            walker.end(nameOf(node));
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            walker.text(QString::fromUtf8(reinterpret_cast<const char *>(node->content)));
        }
        // On to the next sibling, closing the elements whose last child this was.
        while (node && !node->next) {
            node = node->parent;
            if (node && node->type == XML_ELEMENT_NODE)
                walker.end(nameOf(node));
            else
                node = nullptr; // the document itself: done
        }
        if (node)
            node = node->next;
    }
    result.tooLong = out.overflowed();
    result.document.ids = walker.takeIds();
    result.document.text = out.take();
    return result;
}

} // namespace books
