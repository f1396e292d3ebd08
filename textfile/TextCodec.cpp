#include "TextCodec.h"

#include <QCoreApplication>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr char kGb18030[] = "GB18030";
constexpr QChar kEuro(0x20AC);
// Code page 936 writes the euro sign as this single byte; GB18030 has no
// single-byte character there and writes it as A2 E3, which 936 lacks.
constexpr char kEuroByte = char(0x80);

TextFileError encodingError(const QString &message)
{
    return {TextFileErrorReason::Encoding, message};
}

bool startsWith(QByteArrayView bytes, const char *prefix, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, size_t(length)) == 0;
}

// What reading bytes as strict UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short) finds.
struct Utf8Scan
{
    qsizetype firstInvalid = -1; // offset of the first byte that does not fit, or -1
    qsizetype wideCharacters = 0; // characters of three or four bytes (CJK and beyond)
    qsizetype invalidRuns = 0; // stretches of bytes that do not fit
    bool gaveUp = false; // stopped where the text could no longer pass as damaged UTF-8
};

// Three- and four-byte characters per stretch of bad bytes, at the least, in
// UTF-8 text damaged in a few places (see isDamagedUtf8).
constexpr qsizetype kWidePerBadStretch = 4;

enum class Stop {
    AtFirstFault, // a GB18030 file costs next to nothing when only validity is asked
    WhenNotDamaged, // as soon as the rest can no longer make it damaged UTF-8
};

Utf8Scan scanUtf8(QByteArrayView bytes, Stop stop)
{
    Utf8Scan scan;
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    bool inRun = false;
    for (const unsigned char *p = begin; p < end;) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            inRun = false;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the first trail byte
        if (b >= 0xC2 && b <= 0xDF) {
            trail = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            trail = 2;
            if (b == 0xE0)
                low = 0xA0; // overlong
            else if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            trail = 3;
            if (b == 0xF0)
                low = 0x90; // overlong
            else if (b == 0xF4)
                high = 0x8F; // above U+10FFFF
        }
        bool valid = trail > 0 && end - p > trail && p[1] >= low && p[1] <= high;
        for (int i = 2; valid && i <= trail; ++i)
            valid = (p[i] & 0xC0) == 0x80;
        if (valid) {
            scan.wideCharacters += trail >= 2 ? 1 : 0;
            p += trail + 1;
            inRun = false;
            continue;
        }
        if (scan.firstInvalid < 0)
            scan.firstInvalid = p - begin;
        if (stop == Stop::AtFirstFault)
            return scan;
        if (!inRun) {
            ++scan.invalidRuns;
            // Even if every byte left made a three-byte character.
            if (scan.wideCharacters + (end - p) / 3 < kWidePerBadStretch * scan.invalidRuns) {
                scan.gaveUp = true;
                return scan;
            }
        }
        inRun = true;
        ++p;
    }
    return scan;
}

bool isStrictUtf8(QByteArrayView bytes)
{
    return scanUtf8(bytes, Stop::AtFirstFault).firstInvalid < 0;
}

// UTF-8 text damaged in a few places rather than text in another encoding.
// Read as UTF-8, GBK text yields a bad stretch at nearly every character and
// three-byte characters only by chance, about one per thirteen bad stretches
// in a whole book; Chinese UTF-8 is made of them. Four per bad stretch
// tells the two apart on every passage of the GBK corpus, from two characters
// up, and still takes an encoded surrogate among four characters as damage.
bool isDamagedUtf8(QByteArrayView bytes)
{
    const Utf8Scan scan = scanUtf8(bytes, Stop::WhenNotDamaged);
    return !scan.gaveUp && scan.invalidRuns > 0
        && scan.wideCharacters >= kWidePerBadStretch * scan.invalidRuns;
}

// Index of the first surrogate without its partner, or -1.
qsizetype firstUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

QString decodeWith(QStringDecoder &&decoder, QByteArrayView bytes, bool *ok)
{
    QString text = decoder(bytes);
    *ok = !decoder.hasError();
    return text;
}

// Offsets of the bytes 0x80 that stand where a character starts: the euro
// sign of code page 936. Elsewhere 0x80 is the second byte of a pair.
QList<qsizetype> euroBytes(QByteArrayView bytes)
{
    QList<qsizetype> found;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b == 0x80)
            found << i;
        if (b <= 0x80 || b == 0xFF)
            i += 1;
        else if (i + 1 < n && p[i + 1] >= 0x30 && p[i + 1] <= 0x39)
            i += 4; // four-byte form
        else
            i += 2;
    }
    return found;
}

QString decodeGb18030(QByteArrayView bytes, bool *ok)
{
    const auto flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    const QList<qsizetype> euros = euroBytes(bytes);
    if (euros.isEmpty())
        return decodeWith(QStringDecoder(kGb18030, flags), bytes, ok);
    QString text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    *ok = true;
    for (qsizetype i = 0; i <= euros.size() && *ok; ++i) {
        const qsizetype to = i < euros.size() ? euros.at(i) : bytes.size();
        text += decodeWith(QStringDecoder(kGb18030, flags), bytes.sliced(from, to - from), ok);
        if (i < euros.size())
            text += kEuro;
        from = to + 1;
    }
    return text;
}

// A novel is decoded in pieces side by side, each ending after a LF, which
// GB18030 never uses inside a character; alone, the conversion takes a good
// part of a large import.
QString decodeGb18030InPieces(QByteArrayView bytes, bool *ok)
{
    constexpr qsizetype kSmallestPiece = 4 << 20;
    const qsizetype threads = qBound(1, int(std::thread::hardware_concurrency()), 4);
    if (threads < 2 || bytes.size() < 2 * kSmallestPiece)
        return decodeGb18030(bytes, ok);
    std::vector<QByteArrayView> pieces;
    qsizetype from = 0;
    for (qsizetype i = 1; i < threads; ++i) {
        const qsizetype lf = bytes.indexOf('\n', qMax(from, i * (bytes.size() / threads)));
        if (lf < 0)
            break;
        pieces.push_back(bytes.sliced(from, lf + 1 - from));
        from = lf + 1;
    }
    pieces.push_back(bytes.sliced(from));

    std::vector<QString> texts(pieces.size());
    std::vector<char> decoded(pieces.size(), 0); // not vector<bool>: written side by side
    const auto decodePiece = [&](size_t i) {
        bool pieceOk = false;
        texts[i] = decodeGb18030(pieces[i], &pieceOk);
        decoded[i] = pieceOk;
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < pieces.size(); ++i)
        workers.emplace_back(decodePiece, i);
    decodePiece(0);
    for (std::thread &worker : workers)
        worker.join();

    *ok = std::all_of(decoded.cbegin(), decoded.cend(), [](char done) { return done != 0; });
    if (!*ok)
        return QString();
    qsizetype length = 0;
    for (const QString &text : texts)
        length += text.size();
    // Joined onto the first piece, each of the others given back as soon as
    // it is in: a novel's text is not held twice over beside its bytes.
    QString text = std::exchange(texts.front(), QString());
    text.reserve(length);
    for (size_t i = 1; i < texts.size(); ++i)
        text += std::exchange(texts[i], QString());
    return text;
}

} // namespace

bool TextCodec::gb18030Available()
{
    return QStringDecoder(kGb18030).isValid() && QStringEncoder(kGb18030).isValid();
}

TextCodec::Encoding TextCodec::detect(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xFF\xFE", 2))
        return Encoding::Utf16LE;
    if (startsWith(bytes, "\xFE\xFF", 2))
        return Encoding::Utf16BE;
    if (startsWith(bytes, "\xEF\xBB\xBF", 3))
        return Encoding::Utf8Bom;
    // Damaged UTF-8 is reported as such rather than shown as GB18030 garble.
    return isStrictUtf8(bytes) || isDamagedUtf8(bytes) ? Encoding::Utf8 : Encoding::Gb18030;
}

TextCodec::Decoded TextCodec::decode(QByteArrayView bytes)
{
    return decodeAs(bytes, detect(bytes));
}

TextCodec::Decoded TextCodec::decodeAs(QByteArrayView bytes, Encoding encoding)
{
    Decoded result;
    result.encoding = encoding;
    const auto fail = [&result](TextFileErrorReason reason, const QString &message) {
        result.text.clear();
        result.error = {reason, message};
        return result;
    };
    const auto keepBom =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    const bool utf16 = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
    // Bytes 0 belong to UTF-16 text; anywhere else they mark a binary file.
    if (!utf16 && bytes.contains('\0'))
        return fail(TextFileErrorReason::NotText,
                    QCoreApplication::translate("TextCodec", "文件中含有 NUL 字节"));

    bool ok = true;
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const QByteArrayView body = bytes.sliced(qMin<qsizetype>(2, bytes.size()));
        if (body.size() % 2 != 0)
            return fail(TextFileErrorReason::Encoding,
                        QCoreApplication::translate("TextCodec", "UTF-16 文件的字节数不是偶数"));
        result.text =
            decodeWith(QStringDecoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE,
                                      keepBom),
                       body, &ok);
        ok = ok && firstUnpairedSurrogate(result.text) < 0;
        if (ok && result.text.contains(QChar(0)))
            return fail(TextFileErrorReason::NotText,
                        QCoreApplication::translate("TextCodec", "文件中含有 NUL 字符"));
        break;
    }
    case Encoding::Utf8:
    case Encoding::Utf8Bom: {
        const QByteArrayView body =
            encoding == Encoding::Utf8Bom ? bytes.sliced(qMin<qsizetype>(3, bytes.size())) : bytes;
        if (const qsizetype bad = scanUtf8(body, Stop::AtFirstFault).firstInvalid; bad >= 0) {
            const qsizetype inFile = bad + (bytes.size() - body.size()) + 1;
            return fail(TextFileErrorReason::Encoding,
                        QCoreApplication::translate(
                            "TextCodec", "它%1 UTF-8 文本，却在第 %2 个字节处有不合 UTF-8 的字节")
                            .arg(encoding == Encoding::Utf8Bom
                                     ? QCoreApplication::translate("TextCodec", "标明是")
                                     : QCoreApplication::translate("TextCodec", "是"))
                            .arg(inFile));
        }
        result.text = decodeWith(QStringDecoder(QStringDecoder::Utf8, keepBom), body, &ok);
        break;
    }
    case Encoding::Gb18030:
        if (!gb18030Available())
            return fail(TextFileErrorReason::Encoding,
                        QCoreApplication::translate("TextCodec", "本机的 Qt 没有 GB18030 转换器"));
        result.text = decodeGb18030InPieces(bytes, &ok);
        break;
    }

    if (!ok)
        return fail(
            TextFileErrorReason::Encoding,
            encoding == Encoding::Gb18030
                ? QCoreApplication::translate("TextCodec",
                                              "它既不是 UTF-8 文本，也不是 GB18030（GBK）文本")
                : QCoreApplication::translate("TextCodec", "它标明是 %1 文本，却有不合 %1 的字节")
                      .arg(utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8")));
    return result;
}

TextCodec::Encoded TextCodec::encode(QStringView text)
{
    Encoded result;
    if (const qsizetype at = firstUnpairedSurrogate(text); at >= 0) {
        result.error = encodingError(
            QCoreApplication::translate("TextCodec", "文本的第 %1 个字符不是完整的字符，无法保存")
                .arg(at + 1));
        return result;
    }
    if (!gb18030Available()) {
        result.error = encodingError(
            QCoreApplication::translate("TextCodec", "本机的 Qt 没有 GB18030 转换器"));
        return result;
    }
    result.bytes.reserve(text.size() * 2);
    bool failed = false;
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype to = text.indexOf(kEuro, from);
        if (to < 0)
            to = text.size();
        QStringEncoder encoder(kGb18030, QStringConverter::Flag::Stateless);
        result.bytes += encoder(text.sliced(from, to - from));
        failed = failed || encoder.hasError();
        if (to < text.size())
            result.bytes += kEuroByte;
        from = to + 1;
    }
    if (failed) {
        result.bytes.clear();
        result.error = encodingError(
            QCoreApplication::translate("TextCodec", "文本中有 GB18030 无法表示的字符"));
    }
    return result;
}
