// Decoding, encoding and line splitting of text files, below the window.
#include "LineSplitter.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <QtTest>

#include <iconv.h>

using Encoding = TextCodec::Encoding;

// Lets the data tables hold these two enumerations as columns; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TextCodec::Encoding)
Q_DECLARE_METATYPE(TextFileErrorReason)

namespace {

// One character as a string, which is two UTF-16 units above U+FFFF: 0x20000 becomes D840 DC00.
QString fromUcs4(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

// Code page 936's characters as glibc's converter for it reads them; a
// converter independent of the one under test.
QList<QPair<QByteArray, QString>> cp936DoubleBytes()
{
    QList<QPair<QByteArray, QString>> out;
    // Naming the byte order keeps iconv from writing a byte-order mark ahead of each character.
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    // Without the converter the list stays empty; the caller's check of its size turns that into a
    // failure.
    if (cd == iconv_t(-1))
        return out;
    // Tries all 126 x 191 = 24066 pairs of lead and trail byte; those that stand for no character
    // are skipped below.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {char(lead), char(trail)};
            char16_t units[4];
            char *ip = in;
            auto *op = reinterpret_cast<char *>(units);
            size_t il = sizeof in, ol = sizeof units;
            // Puts the converter back in its starting state, so that a pair it refused cannot
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0)
                continue;
            // ol is what is left of the 8 bytes of units: one UTF-16 unit written leaves 6, and (8
            // - 6) / 2 gives a length of 1.
            out.append({QByteArray(in, 2),
                        QString(reinterpret_cast<const QChar *>(units),
                                qsizetype((sizeof units - ol) / 2))});
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

// Checks TextCodec in both directions, and LineSplitter, with small tables of bytes, a real book
// and sweeps over whole character sets. A slot ending in _data fills the rows for the slot of the
// same name, which then runs once for each row.
class tst_TextCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test runs none of the tests below, which nearly all lean on the GB18030
    // converter.
    void initTestCase() { QVERIFY(TextCodec::gb18030Available()); }

    void detectsAndDecodes_data();
    void detectsAndDecodes();
    void rejects_data();
    void rejects();
    void damagedUtf8SaysWhere_data();
    void damagedUtf8SaysWhere();
    void gbkPassagesStayGbk();
    void largeGb18030_data();
    void largeGb18030();
    void encodes_data();
    void encodes();
    void writesCodePage936BytesForEveryCharacterItHas();
    void everyCharacterSurvivesWriteAndRead();
    void refusesBrokenText();
    void splitsLines_data();
    void splitsLines();
};

void tst_TextCodec::detectsAndDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << Encoding::Utf8 << QString();
    QTest::newRow("ascii") << QByteArray("abc") << Encoding::Utf8 << QStringLiteral("abc");
    QTest::newRow("gbk") << QByteArray("\xb2\xe2\xca\xd4") << Encoding::Gb18030
                         << QStringLiteral("测试");
    // Four-byte codes from 90 30 81 30 on count up from U+10000. Here that is 5 x 12600 + 2 x 1260
    // + 1 x 10 + 6 = 65536 places further, which is U+20000.
    QTest::newRow("gb18030 four bytes, outside the BMP")
        << QByteArray("\x95\x32\x82\x36") << Encoding::Gb18030 << fromUcs4(0x20000);
    QTest::newRow("gb18030 four bytes, in the BMP")
        << QByteArray("\x81\x30\x81\x30") << Encoding::Gb18030 << fromUcs4(0x80);
    // 0x80 opening a character is the euro sign of code page 936; as the
    // second byte of a pair it is part of that pair.
    QTest::newRow("936 euro") << QByteArray("\xb2\xe2\x80\xca\xd4") << Encoding::Gb18030
                              << QStringLiteral("测€试");
    QTest::newRow("936 euro alone")
        << QByteArray("\x80") << Encoding::Gb18030 << QStringLiteral("€");
    QTest::newRow("0x80 second of a pair")
        << QByteArray("\x81\x80") << Encoding::Gb18030 << QStringLiteral("亐");
    // The euro sign has this two-byte code as well as the single 0x80. Both are read, but encode()
    // writes 0x80, so such a file does not come back byte for byte.
    QTest::newRow("gb18030 euro") << QByteArray("\xa2\xe3") << Encoding::Gb18030
                                  << QStringLiteral("€");
    QTest::newRow("utf-8") << QByteArray("\xe6\xb5\x8b\xe8\xaf\x95") << Encoding::Utf8
                           << QStringLiteral("测试");
    QTest::newRow("utf-8 outside the BMP")
        << QByteArray("\xf0\xa0\x80\x80") << Encoding::Utf8 << fromUcs4(0x20000);
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf\xe6\xb5\x8b") << Encoding::Utf8Bom
                               << QStringLiteral("测");
    // Only the first mark is taken off; a second one is text and stays as U+FEFF.
    QTest::newRow("utf-8 bom twice keeps the second")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << Encoding::Utf8Bom
        << QStringLiteral("\ufeffx");
    QTest::newRow("utf-8 bom only") << QByteArray("\xef\xbb\xbf") << Encoding::Utf8Bom << QString();
    // The length is given because the bytes hold zeros, at which a plain C string would end. 4B 6D
    // is U+6D4B, and 00 D8 00 DC is the surrogate pair of U+10000.
    QTest::newRow("utf-16le") << QByteArray("\xff\xfe\x4b\x6d\x00\xd8\x00\xdc", 8)
                              << Encoding::Utf16LE << QStringLiteral("测") + fromUcs4(0x10000);
    QTest::newRow("utf-16be") << QByteArray("\xfe\xff\x6d\x4b\x00\x0d\x00\x0a", 8)
                              << Encoding::Utf16BE << QStringLiteral("测\r\n");
    QTest::newRow("utf-16 bom only") << QByteArray("\xff\xfe") << Encoding::Utf16LE << QString();
    // Not UTF-8 by the strict rules, so GB18030, where these are pairs.
    QTest::newRow("overlong utf-8")
        << QByteArray("\xc0\xaf") << Encoding::Gb18030 << QStringLiteral("蜡");
    // ED A0 is one pair; each 80 after it then opens a character and so reads as a euro sign.
    QTest::newRow("utf-8 surrogate")
        << QByteArray("\xed\xa0\x80\x80") << Encoding::Gb18030 << QStringLiteral("頎€€");
    // The first two bytes of a three-byte UTF-8 character, which also make one whole GBK pair.
    QTest::newRow("cut utf-8") << QByteArray("\xe6\xb5") << Encoding::Gb18030
                               << QStringLiteral("娴");
    // 84 31 95 33 is U+FEFF in GB18030. Unlike the UTF-8 and UTF-16 marks it is not taken off.
    QTest::newRow("gb18030 bom kept") << QByteArray("\x84\x31\x95\x33\xb2\xe2") << Encoding::Gb18030
                                      << QStringLiteral("\ufeff测");
}

void tst_TextCodec::detectsAndDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QVERIFY2(!decoded.error.isError(), qPrintable(decoded.error.message));
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.text, text);
}

void tst_TextCodec::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFileErrorReason>("reason");

    // A zero character makes the input NotText; bytes that break the rules of their encoding give
    // Encoding.
    const auto notText = TextFileErrorReason::NotText;
    const auto encoding = TextFileErrorReason::Encoding;
    QTest::newRow("nul in ascii") << QByteArray("ab\0cd", 5) << notText;
    QTest::newRow("png header") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notText;
    // The zero character counts here, not a zero byte: 41 00 is a plain A, and only the 00 00
    // after it is refused.
    QTest::newRow("utf-16 nul char") << QByteArray("\xff\xfe\x41\x00\x00\x00", 6) << notText;
    QTest::newRow("utf-16 odd length") << QByteArray("\xff\xfe\x41\x00\x42", 5) << encoding;
    QTest::newRow("utf-16 lone surrogate") << QByteArray("\xff\xfe\x00\xd8\x41\x00", 6) << encoding;
    // The mark settles the encoding. B2 E2 would be a good GBK pair, but there is no falling back
    // to GB18030 after a UTF-8 mark.
    QTest::newRow("utf-8 bom then not utf-8") << QByteArray("\xef\xbb\xbf\xb2\xe2") << encoding;
    QTest::newRow("gb18030 cut pair") << QByteArray("\xb2\xe2\xca") << encoding;
    QTest::newRow("gb18030 cut four bytes") << QByteArray("\x95\x32\x82") << encoding;
    QTest::newRow("byte 0xff") << QByteArray("a\xff") << encoding;
    // 0x7F is the gap in the second bytes of a pair, which run from 0x40 to 0x7E and from 0x80 to
    // 0xFE.
    QTest::newRow("bad second byte") << QByteArray("\x81\x7f") << encoding;
}

void tst_TextCodec::rejects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextFileErrorReason, reason);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.error.reason, reason);
    QVERIFY(!decoded.error.message.isEmpty());
    // A refused file gives no text at all, not even the part before the fault.
    QVERIFY(decoded.text.isEmpty());
}

// UTF-8 with a few bad bytes is not read as GB18030 garble: it is refused,
// with the place of the first bad byte, counted from 1 in the file.
void tst_TextCodec::damagedUtf8SaysWhere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("at");

    const QByteArray before = QStringLiteral("前文").toUtf8();
    const QByteArray after = QStringLiteral("后文").toUtf8();
    // The two characters in front take three bytes each, so the fault starts at byte 7. In the
    // next row the mark adds three more, which makes 10.
    QTest::newRow("encoded surrogate") << before + "\xed\xa0\x80" + after << qsizetype(7);
    QTest::newRow("after a byte-order mark")
        << "\xef\xbb\xbf" + before + "\xc0\xaf" + after << qsizetype(10);

    const QByteArray book = testsupport::readCorpus(u"lunyu.utf8.txt"_qs);
    // Looks from the middle of the book on, so that plenty of sound UTF-8 stands on both sides of
    // the damage.
    const qsizetype middle = book.indexOf(QStringLiteral("学而").toUtf8(), book.size() / 2);
    QByteArray flipped = book;
    flipped[middle + 1] = '\xff';
    // The changed byte is the second of its character, at index middle + 1, but the place expected
    // is that of the character's first byte: index middle, or middle + 1 when counted from 1. The
    // row with the lost byte works the same way.
    QTest::newRow("one byte replaced in a book") << flipped << middle + 1;
    QByteArray cut = book;
    cut.remove(middle + 1, 1);
    QTest::newRow("one byte lost in a book") << cut << middle + 1;
    // Each in place of a character's first byte.
    QByteArray scattered = book;
    qsizetype first = -1;
    for (qsizetype i = book.size() / 3; i < book.size(); i += book.size() / 10) {
        // Steps over continuation bytes, 10xxxxxx, to the first byte of the next character.
        while ((quint8(book.at(i)) & 0xC0) == 0x80)
            ++i;
        scattered[i] = '\xfe';
        // Keeps the first place only, since that is the one the message has to name.
        first = first < 0 ? i : first;
    }
    QTest::newRow("bad bytes scattered") << scattered << first + 1;
}

void tst_TextCodec::damagedUtf8SaysWhere()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, at);
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.error.reason, TextFileErrorReason::Encoding);
    // The encoding is still told when the text is refused, so a caller can see what the file was
    // taken for.
    QVERIFY(decoded.encoding == Encoding::Utf8 || decoded.encoding == Encoding::Utf8Bom);
    QVERIFY(decoded.text.isEmpty());
    QVERIFY2(decoded.error.message.contains(u"UTF-8"_qs), qPrintable(decoded.error.message));
    // The words around the number belong to the check: a bare 7 would also be found in 17.
    QVERIFY2(decoded.error.message.contains(u"第 %1 个字节"_qs.arg(at)),
             qPrintable(decoded.error.message));
}

// Real GBK text is still read as GBK: the whole book, each of its lines, and
// every passage of two to twelve characters of it, but for those few whose
// bytes happen to be valid UTF-8 as they are.
void tst_TextCodec::gbkPassagesStayGbk()
{
    const QByteArray gbk = testsupport::readCorpus(u"lunyu.gbk.txt"_qs);
    const QString book = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    const TextCodec::Decoded whole = TextCodec::decode(gbk);
    QCOMPARE(whole.encoding, Encoding::Gb18030);
    QCOMPARE(whole.text, book);

    // Where each character starts: two bytes from a lead byte on, one for ASCII.
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < gbk.size(); i += quint8(gbk.at(i)) >= 0x81 ? 2 : 1)
        starts << i;
    // The end of the text closes the list, so a passage of n characters from number i on spans
    // starts[i] to starts[i + n], even when it is the last one.
    starts << gbk.size();
    // True when a passage is taken for something other than GB18030 although it is not valid UTF-8
    // either. Passages that are valid UTF-8, plain ASCII among them, are excused. The decoder is
    // made anew each time because it carries state from one call to the next.
    const auto misread = [](QByteArrayView passage) {
        if (TextCodec::detect(passage) == Encoding::Gb18030)
            return false;
        QStringDecoder utf8(QStringDecoder::Utf8);
        utf8.decode(passage);
        return utf8.hasError();
    };
    QStringList wrong;
    for (qsizetype length = 2; length <= 12; ++length) {
        for (qsizetype from = 0; from + length < starts.size(); ++from) {
            const QByteArrayView passage = QByteArrayView(gbk).sliced(
                starts.at(from), starts.at(from + length) - starts.at(from));
            // Every passage is checked, but only the first five wrong ones are kept, as hex, to
            // keep the failure message short.
            if (misread(passage) && wrong.size() < 5)
                wrong << QString::fromLatin1(passage.toByteArray().toHex(' '));
        }
    }
    // Splitting at the byte 0x0A cannot cut a character in two, as the second byte of a GBK pair
    // is 0x40 or more.
    for (const QByteArray &line : gbk.split('\n')) {
        if (misread(line) && wrong.size() < 5)
            wrong << QString::fromLatin1(line.left(40).toHex(' '));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
}

// A novel-sized GB18030 text reads the same as its pieces would, with a
// code page 936 euro sign and a bad pair near its end.
void tst_TextCodec::largeGb18030_data()
{
    QTest::addColumn<QByteArray>("late"); // bytes put in near the end
    QTest::addColumn<QString>("reads"); // empty: refused
    // Both columns are empty here because nothing is put in; the test tells this from a refusal by
    // looking at late first.
    QTest::newRow("plain") << QByteArray() << QString();
    QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("€");
    QTest::newRow("bad pair") << QByteArray("\x81\x7f") << QString();
}

void tst_TextCodec::largeGb18030()
{
    QFETCH(QByteArray, late);
    QFETCH(QString, reads);
    const QByteArray gbk = testsupport::readCorpus(u"lunyu.gbk.txt"_qs);
    const QString book = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    constexpr int kCopies = 300; // some 13 MB
    QByteArray bytes = gbk.repeated(kCopies);
    QString expected = book.repeated(kCopies);
    // After a line end in the middle of the last copy: the same line in both.
    const qsizetype lineInGbk = gbk.indexOf('\n', gbk.size() / 2) + 1;
    qsizetype lineInBook = 0;
    // Bytes and characters count differently, so the place is carried over by lines: as many line
    // ends are passed in the book as lie before the place in the GBK text.
    for (qsizetype lines = gbk.left(lineInGbk).count('\n'); lines > 0; --lines)
        lineInBook = book.indexOf(u'\n', lineInBook) + 1;
    // All sizes are taken before anything is inserted. Right after a line end the new bytes cannot
    // split a pair, and a 0x80 there opens a character instead of ending one.
    const qsizetype at = bytes.size() - gbk.size() + lineInGbk;
    const qsizetype atChar = expected.size() - book.size() + lineInBook;
    bytes.insert(at, late);
    expected.insert(atChar, reads);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    // Holds for the refused row too: one bad pair this late does not change the encoding that is
    // told.
    QCOMPARE(decoded.encoding, Encoding::Gb18030);
    if (!late.isEmpty() && reads.isEmpty()) {
        QCOMPARE(decoded.error.reason, TextFileErrorReason::Encoding);
        QVERIFY(decoded.text.isEmpty());
        return;
    }
    QVERIFY2(!decoded.error.isError(), qPrintable(decoded.error.message));
    QVERIFY(decoded.text == expected);
}

void tst_TextCodec::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("gbk") << QStringLiteral("测试\r\n") << QByteArray("\xb2\xe2\xca\xd4\r\n");
    // The literal is in two parts because a hex escape takes in every hex digit that follows:
    // \x801 would be read as one number.
    QTest::newRow("euro as 936 writes it") << QStringLiteral("€1€")
                                           << QByteArray("\x80"
                                                         "1\x80");
    QTest::newRow("outside the BMP") << fromUcs4(0x20000) << QByteArray("\x95\x32\x82\x36");
    QTest::newRow("outside GBK, in the BMP") << QStringLiteral("・") // U+30FB
                                             << QByteArray("\x81\x39\xa7\x39");
    QTest::newRow("lone LF and CR kept") << QStringLiteral("a\nb\r") << QByteArray("a\nb\r");
}

void tst_TextCodec::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const TextCodec::Encoded encoded = TextCodec::encode(text);
    QVERIFY2(!encoded.error.isError(), qPrintable(encoded.error.message));
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
    // Uses decodeAs() because decode() would guess: the empty and the ASCII row are valid UTF-8
    // and would be told as such.
    QCOMPARE(TextCodec::decodeAs(encoded.bytes, Encoding::Gb18030).text, text);
}

void tst_TextCodec::writesCodePage936BytesForEveryCharacterItHas()
{
    const auto table = cp936DoubleBytes();
    // Guards the loop below, which would pass without checking anything if the table were empty.
    QVERIFY2(table.size() > 20000, "glibc's CP936 converter is missing");
    QStringList differing;
    for (const auto &[bytes, text] : table) {
        const QByteArray written = TextCodec::encode(text).bytes;
        if (written != bytes)
            differing << QStringLiteral("%1->%2").arg(bytes.toHex(), written.toHex());
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u' ')));

    QString ascii;
    // The table holds pairs only, so the single bytes are checked here, from 1 to 0x7F.
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    QCOMPARE(TextCodec::encode(ascii).bytes, ascii.toLatin1());
}

void tst_TextCodec::everyCharacterSurvivesWriteAndRead()
{
    QString all;
    // Starts at 1 because decode() refuses a zero character, and leaves out the 2048 surrogates,
    // which encode() refuses when they stand alone. That makes 1,112,063 characters.
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp < 0xD800 || cp > 0xDFFF)
            all += fromUcs4(cp);
    }
    const TextCodec::Encoded encoded = TextCodec::encode(all);
    QVERIFY2(!encoded.error.isError(), qPrintable(encoded.error.message));
    // Goes through detection on purpose of the check below: the bytes must be recognised as
    // GB18030 as well as read back.
    const TextCodec::Decoded decoded = TextCodec::decode(encoded.bytes);
    QCOMPARE(decoded.encoding, Encoding::Gb18030);
    QVERIFY(decoded.text == all);
}

void tst_TextCodec::refusesBrokenText()
{
    // The lone surrogate is at index 2, and the message counts from 1, so it has to name 3.
    const QString text = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("c");
    const TextCodec::Encoded encoded = TextCodec::encode(text);
    QCOMPARE(encoded.error.reason, TextFileErrorReason::Encoding);
    QVERIFY2(encoded.error.message.contains(u'3'), qPrintable(encoded.error.message));
    QVERIFY(encoded.bytes.isEmpty());
}

void tst_TextCodec::splitsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("crlf");

    // Empty text has no lines at all, rather than one empty line, and gets no line end.
    QTest::newRow("empty") << QString() << QStringList() << QString();
    QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringList {"a", "b"}
                          << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("cr only") << QStringLiteral("a\rb\r") << QStringList {"a", "b"}
                             << QStringLiteral("a\r\nb\r\n");
    // Only CR, with or without LF after it, ends a line. This text has none, so it is one line
    // that includes both LFs, and CR LF is added behind it.
    QTest::newRow("lf stays in the line")
        << QStringLiteral("a\nb\n") << QStringList {"a\nb\n"} << QStringLiteral("a\nb\n\r\n");
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\rc\nd") << QStringList {"a", "b", "c\nd"}
                           << QStringLiteral("a\r\nb\r\nc\nd\r\n");
    QTest::newRow("no final line end")
        << QStringLiteral("a\r\nb") << QStringList {"a", "b"} << QStringLiteral("a\r\nb\r\n");
    // Reads as CR LF, CR, CR LF: three ends and so three empty lines. Nothing after the last end
    // counts as a further line.
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\r\n") << QStringList {"", "", ""}
                                 << QStringLiteral("\r\n\r\n\r\n");
    QTest::newRow("lf cr") << QStringLiteral("\n\r") << QStringList {"\n"}
                           << QStringLiteral("\n\r\n");
    // The first CR ends x by itself, since no LF follows it directly; the second joins the LF and
    // ends an empty line.
    QTest::newRow("cr cr lf") << QStringLiteral("x\r\r\n") << QStringList {"x", ""}
                              << QStringLiteral("x\r\n\r\n");
}

void tst_TextCodec::splitsLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, crlf);

    QStringList got;
    LineSplitter splitter(text);
    QStringView line;
    // A QStringView owns no characters, so each line is copied before the next one is asked for.
    while (splitter.next(&line))
        got << line.toString();
    QCOMPARE(got, lines);
    QCOMPARE(LineSplitter::crlfLines(text), crlf);
    // Given away, a text already in CR LF lines is kept rather than copied.
    QString given = text;
    // constData() does not detach the string, so this is the address of the characters it holds;
    // finding the same address afterwards shows that nothing was copied. Texts that had to change
    // are compared by content only.
    const QChar *const held = given.constData();
    const QString kept = LineSplitter::crlfLines(std::move(given));
    QCOMPARE(kept, crlf);
    if (text == crlf && !text.isEmpty())
        QCOMPARE(kept.constData(), held);
}

// No application object is made, so what is tested here has to work without one.
QTEST_APPLESS_MAIN(tst_TextCodec)
#include "tst_TextCodec.moc"
