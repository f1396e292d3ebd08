// libFuzzer target: any bytes read as an XHTML document, an HTML page, an FB2
// book and an EPUB archive. Aborts on the first broken promise.
#include "EpubReader.h"
#include "Fb2Reader.h"
#include "FuzzCheck.h"
#include "MarkupText.h"

using fuzz::check;

namespace {

// Small, so that the bound on the text's length is reached too.
constexpr qsizetype kLimit = 2048;

// The text the import shows: lines each ending in CR LF, and nothing else
// breaking a line.
void checkText(const QString &text, const char *what)
{
    check(text.isEmpty() || text.endsWith(u"\r\n"), what);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r')
            check(i + 1 < text.size() && text.at(i + 1) == u'\n', what);
        if (text.at(i) == u'\n')
            check(i > 0 && text.at(i - 1) == u'\r', what);
    }
}

void checkDocument(const books::MarkupResult &read)
{
    checkText(read.document.text, "markup: CR LF lines");
    check(read.document.text.size() <= kLimit, "markup: within the bound");
    for (int offset : read.document.ids)
        check(offset >= 0 && offset <= read.document.text.size(), "markup: ids inside the text");
}

void checkBook(const books::Book &book)
{
    if (book.error.isError()) {
        check(book.text.isEmpty() && !book.chapters, "book: a failure holds nothing");
        check(!book.error.message.isEmpty(), "book: a failure says why");
        return;
    }
    check(!book.text.isEmpty(), "book: read, it has text");
    checkText(book.text, "book: CR LF lines");
    if (!book.chapters)
        return;
    int previous = 0;
    for (const chapters::Chapter &chapter : *book.chapters) {
        check(chapter.offset >= previous && chapter.offset <= book.text.size(),
              "book: chapters in order, inside the text");
        check(!chapter.title.isEmpty(), "book: every chapter has a title");
        previous = chapter.offset;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkDocument(books::readXhtml(bytes, kLimit));
    checkDocument(books::readHtml(bytes, kLimit));
    checkBook(books::readFb2(bytes, QStringLiteral("fuzz.fb2")));
    checkBook(books::readEpub(bytes, QStringLiteral("fuzz.epub")));
    return 0;
}
