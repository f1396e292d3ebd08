#include "Fb2Reader.h"

#include "BookLimits.h"
#include "MarkupText.h"
#include "RegularFile.h"

#include <QXmlStreamReader>

namespace books {

namespace {

const MarkupWalker::Roles &fb2Roles()
{
    using Role = MarkupWalker::Role;
    static const MarkupWalker::Roles roles = [] {
        MarkupWalker::Roles r;
        for (const char *name : {"body", "section", "title", "subtitle", "p", "v", "stanza", "poem",
                                 "epigraph", "cite", "text-author", "date", "table", "tr"})
            r.insert(QString::fromLatin1(name), Role::Block);
        for (const char *name : {"td", "th"})
            r.insert(QString::fromLatin1(name), Role::Cell);
        r.insert(u"empty-line"_qs, Role::Break);
        for (const char *name : {"description", "binary", "stylesheet", "image"})
            r.insert(QString::fromLatin1(name), Role::Skip);
        return r;
    }();
    return roles;
}

} // namespace

Book readFb2(const QByteArray &bytes, const QString &path)
{
    QXmlStreamReader xml(bytes);
    xml.setEntityExpansionLimit(64 * 1024);
    TextBuilder out(kMaxTextLength);
    MarkupWalker walker(out, fb2Roles());
    Book book;
    QList<chapters::Chapter> list;
    QStringList open; // the names of the elements the reader is in
    int titleDepth = -1; // where the section title being read is open
    QString title;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            if (name == u"book-title" && book.title.isEmpty() && open.contains(u"title-info"_qs)) {
                book.title =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                continue;
            }
            walker.start(name, xml.attributes().value(QLatin1String("id")).toString());
            if (name == u"title" && !walker.skipping() && !open.isEmpty()
                && open.back() == u"section" && titleDepth < 0) {
                titleDepth = int(open.size());
                list << chapters::Chapter {out.position(), QString()};
                title.clear();
            }
            open << name;
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            walker.end(xml.name().toString());
            if (titleDepth == open.size()) {
                titleDepth = -1;
                list.back().title = title.simplified();
                if (list.back().title.isEmpty())
                    list.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            walker.text(xml.text());
            if (titleDepth >= 0 && !walker.skipping()) {
                title += QChar(u' ');
                title += xml.text();
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return Book::failed(
            TextFileErrorReason::Damaged, QStringLiteral("无法读取电子书"), path,
            QStringLiteral("它不是完整的 FB2 文件（第 %1 行有错）。").arg(xml.lineNumber()));
    if (out.overflowed())
        return Book::failed(
            TextFileErrorReason::TooLarge, QStringLiteral("书太大"), path,
            QStringLiteral("书的文字太多：能导入的文字最多 %1 万字。").arg(kMaxTextLength / 10000));
    book.text = out.take();
    if (book.text.isEmpty())
        return Book::failed(TextFileErrorReason::Damaged, QStringLiteral("无法读取电子书"), path,
                            QStringLiteral("书中没有可以朗读的文字。"));
    if (!list.isEmpty())
        book.chapters = std::move(list);
    return book;
}

} // namespace books
