// libFuzzer target: reading any bytes as a text file, splitting its lines
// and writing the text back. Aborts on the first broken promise.
#include "FuzzCheck.h"
#include "LineSplitter.h"
#include "TextCodec.h"

#include <QStringDecoder>

using fuzz::check;

namespace {

void checkLines(QStringView text)
{
    const QString out = LineSplitter::crlfLines(text);
    check(text.isEmpty() == out.isEmpty(), "lines: empty in, empty out");
    if (out.isEmpty())
        return;
    check(out.endsWith(u"\r\n"), "lines: the last line ends with CR LF");
    for (qsizetype i = out.indexOf(u'\r'); i >= 0; i = out.indexOf(u'\r', i + 1))
        check(i + 1 < out.size() && out.at(i + 1) == u'\n', "lines: every CR is a CR LF");
    // With every line end written as a CR alone, the output is the input
    // with a line end added where the last line lacked one.
    QString in = text.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    if (!in.endsWith(u'\r'))
        in += u'\r';
    check(QString(out).replace(QStringLiteral("\r\n"), QStringLiteral("\r")) == in,
          "lines: nothing but line ends changes");
    check(LineSplitter::crlfLines(text.toString()) == out, "lines: a text given away, the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TextCodec::Encoding encoding = TextCodec::detect(bytes);
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    check(decoded.encoding == encoding, "decode reads in the encoding detected");

    if (encoding == TextCodec::Encoding::Utf8 || encoding == TextCodec::Encoding::Gb18030) {
        // Our strict UTF-8 check and Qt's decoder agree on what UTF-8 is.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString asUtf8 = utf8(bytes);
        const bool hasNul = bytes.contains('\0');
        if (!utf8.hasError())
            check(encoding == TextCodec::Encoding::Utf8, "what Qt decodes as UTF-8 is UTF-8");
        // UTF-8 with a few bad bytes is detected as UTF-8, and refused.
        if (encoding == TextCodec::Encoding::Utf8 && utf8.hasError() && !hasNul)
            check(decoded.error.isError() && decoded.error.message.contains(u"个字节"),
                  "damaged UTF-8 is refused with the place of its first bad byte");
        if (encoding == TextCodec::Encoding::Utf8 && !hasNul && !utf8.hasError())
            check(decoded.text == asUtf8, "UTF-8 text is Qt's reading of it");
    }

    for (auto as :
         {TextCodec::Encoding::Utf8, TextCodec::Encoding::Utf8Bom, TextCodec::Encoding::Utf16LE,
          TextCodec::Encoding::Utf16BE, TextCodec::Encoding::Gb18030}) {
        const TextCodec::Decoded other = TextCodec::decodeAs(bytes, as);
        check(!other.error.isError() || other.text.isEmpty(), "a failed read yields no text");
    }

    if (decoded.error.isError()) {
        check(decoded.text.isEmpty(), "a failed read yields no text");
        check(!decoded.error.message.isEmpty(), "a failed read says why");
        return 0;
    }
    check(!decoded.text.contains(QChar(0)), "text holds no NUL");
    check(QStringView(decoded.text).isValidUtf16(), "text holds whole characters only");
    checkLines(decoded.text);

    const TextCodec::Encoded encoded = TextCodec::encode(decoded.text);
    check(!encoded.error.isError(), "every text read can be written");
    const TextCodec::Decoded back =
        TextCodec::decodeAs(encoded.bytes, TextCodec::Encoding::Gb18030);
    check(!back.error.isError() && back.text == decoded.text, "writing loses nothing");
    // GB18030 read and written again comes back byte for byte, but for the
    // euro sign, which is written as code page 936 writes it.
    if (encoding == TextCodec::Encoding::Gb18030 && !decoded.text.contains(QChar(0x20AC)))
        check(encoded.bytes == bytes, "GB18030 comes back byte for byte");
    return 0;
}
