/*
 * Loads a compiled index file into memory or maps it, checks its header, and answers lookups
 * straight from the file's own tables. load() must succeed first: it checks the size, magic,
 * version and table bounds, then points the table members into the one block of bytes, and
 * m_header, set last, marks the index as usable. Words are found by hash in an open-addressed slot
 * table, surnames and simplified forms by binary search, and traditional characters in a bitmap.
 * Without a header these lookups answer with an empty entry, 0 or false, so callers can use an
 * index that failed to load.
 */
#include "PinyinIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace mandarin {

namespace {

const QString kFileName = QStringLiteral("tingshu-pinyin.idx");

// Subtracts instead of adding, so a huge offset or length cannot wrap round and pass. With size
// 100, offset 90 and length 20, 20 <= 10 fails; the first test keeps the subtraction from going
// below zero.
bool within(quint64 offset, quint64 length, quint64 size)
{
    return offset <= size && length <= size - offset;
}

} // namespace

PinyinIndex::~PinyinIndex() = default;

// Returns the object to its empty state and gives back false, so that load() can return it
// directly. The table pointers keep their old values, which is why each use of them must first
// test m_header.
bool PinyinIndex::fail(Error error, const QString &message)
{
    m_error = error;
    m_errorString = message;
    m_header = nullptr;
    // Data without a buffer can only be a mapping, so this test must come before m_buffer is
    // reset, and the unmapping before the file is closed.
    if (m_data && !m_buffer)
        m_file.unmap(const_cast<uchar *>(m_data));
    m_data = nullptr;
    m_buffer.reset();
    m_file.close();
    return false;
}

bool PinyinIndex::load(const QString &path, Storage storage)
{
    // Loading again drops the earlier index first, so a failed second load leaves nothing of it.
    if (isLoaded())
        fail(Error::NoError, QString());
    QFile &file = m_file;
    file.setFileName(path);
    if (!file.exists())
        return fail(Error::NotFound,
                    QCoreApplication::translate("mandarin", "找不到拼音索引文件：%1").arg(path));
    // The message is built before fail() runs, because closing the file clears its error string.
    const auto unreadable = [&] {
        return fail(Error::Unreadable,
                    QCoreApplication::translate("mandarin", "无法读取拼音索引文件：%1（%2）")
                        .arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    const qint64 expected = file.size();
    // Far beyond any index the compiler writes: a bound on what a damaged file makes us allocate.
    constexpr qint64 kLargest = qint64(1) << 30;
    // A file shorter than the header is refused here, before anything is read through a Header
    // pointer.
    if (expected < qint64(sizeof(index::Header)) || expected > kLargest)
        return fail(Error::Corrupt,
                    QCoreApplication::translate("mandarin", "拼音索引文件已损坏：%1").arg(path));
    qint64 size = expected;
    if (storage == Storage::Mapped) {
        m_data = file.map(0, size);
        if (!m_data)
            return unreadable();
    } else {
        // Rounds up to whole words: 10 bytes take (10 + 3) / 4 = 3 words. The memory starts
        // uninitialised, so only the `size` bytes really read may be looked at.
        m_buffer = std::make_unique_for_overwrite<std::uint32_t[]>(size_t(expected + 3) / 4);
        m_data = reinterpret_cast<const uchar *>(m_buffer.get());
        // What is read is what is checked: a file cut short meanwhile reads short and is refused.
        size = file.read(reinterpret_cast<char *>(m_buffer.get()), expected);
        if (size < 0)
            return unreadable();
        file.close();
    }
    if (size < qint64(sizeof(index::Header)))
        return fail(Error::Corrupt,
                    QCoreApplication::translate("mandarin", "拼音索引文件已损坏：%1").arg(path));
    const auto *h = reinterpret_cast<const index::Header *>(m_data);
    if (std::memcmp(h->magic, index::kMagic, sizeof h->magic) != 0)
        return fail(Error::Corrupt,
                    QCoreApplication::translate("mandarin", "拼音索引文件已损坏：%1").arg(path));
    if (h->version != index::kVersion)
        return fail(
            Error::WrongVersion,
            QCoreApplication::translate("mandarin", "拼音索引文件的版本不对：%1").arg(path));
    const quint64 n = quint64(size);
    // The slot count must be a power of two, not zero, because find() uses count - 1 as a bit
    // mask. Counts are widened to 64 bits before multiplying so that the products cannot overflow.
    // The syllable offsets need one entry more than there are syllables, since each syllable ends
    // where the next begins. Only table bounds and alignment are settled here; offsets inside the
    // entries are checked at lookup.
    const bool sound = h->fileSize == n && h->slotCount && !(h->slotCount & (h->slotCount - 1))
        && within(h->slotsOffset, quint64(h->slotCount) * sizeof(index::Slot), n)
        && within(h->keysOffset, quint64(h->keysLength) * 2, n)
        && within(h->readingsOffset, quint64(h->readingsLength) * 2, n)
        && within(h->syllableOffsetsOffset, (quint64(h->syllableCount) + 1) * 4, n)
        && within(h->syllableTextOffset, h->syllableTextLength, n)
        && within(h->traditionalOffset, index::kCodePointLimit / 8, n)
        && within(h->surnamesOffset, quint64(h->surnameCount) * sizeof(index::SurnameEntry), n)
        && within(h->simplifiedOffset, quint64(h->simplifiedCount) * sizeof(index::SimplifiedEntry),
                  n)
        && h->simplifiedOffset % 4 == 0 && h->slotsOffset % 4 == 0 && h->keysOffset % 2 == 0
        && h->readingsOffset % 2 == 0 && h->syllableOffsetsOffset % 4 == 0
        && h->surnamesOffset % 4 == 0;
    if (!sound)
        return fail(Error::Corrupt,
                    QCoreApplication::translate("mandarin", "拼音索引文件已损坏：%1").arg(path));
    m_slots = reinterpret_cast<const index::Slot *>(m_data + h->slotsOffset);
    m_keys = reinterpret_cast<const char16_t *>(m_data + h->keysOffset);
    m_readings = reinterpret_cast<const quint16 *>(m_data + h->readingsOffset);
    m_syllableOffsets = reinterpret_cast<const quint32 *>(m_data + h->syllableOffsetsOffset);
    m_syllableText = reinterpret_cast<const char *>(m_data + h->syllableTextOffset);
    m_traditional = m_data + h->traditionalOffset;
    m_surnames = reinterpret_cast<const index::SurnameEntry *>(m_data + h->surnamesOffset);
    m_simplified = reinterpret_cast<const index::SimplifiedEntry *>(m_data + h->simplifiedOffset);
    m_header = h;
    m_error = Error::NoError;
    m_errorString.clear();
    return true;
}

QString PinyinIndex::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TINGSHU_PINYIN_INDEX");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

namespace {
std::atomic<PinyinIndex::Storage> sharedStorage = PinyinIndex::Storage::Copied;
}

// Has an effect only before the first call of shared(), which reads the value once.
void PinyinIndex::setSharedStorage(Storage storage)
{
    sharedStorage = storage;
}

const PinyinIndex &PinyinIndex::shared()
{
    // Built once, even when several threads arrive together, and never deleted, so references stay
    // good until the process ends. The result of load() is not looked at here: after a failure
    // callers get an empty index and can ask error().
    static const PinyinIndex *index = [] {
        auto *loaded = new PinyinIndex;
        loaded->load(defaultPath(), sharedStorage);
        return loaded;
    }();
    return *index;
}

PinyinIndex::Entry PinyinIndex::find(QStringView key, std::uint32_t hash) const
{
    // A key length of 0 marks a free slot, so an empty key can never be an entry.
    if (!m_header || key.isEmpty())
        return {};
    const quint32 mask = m_header->slotCount - 1;
    // Bounded by the table's size, so that a damaged file cannot loop forever.
    quint32 at = hash & mask;
    // Linear probing that wraps at the end: with 8 slots the mask is 7, and hash 13 tries slots 5,
    // 6, 7, 0 and so on. A free slot ends the search.
    for (quint32 probe = 0; probe <= mask; ++probe, at = (at + 1) & mask) {
        const index::Slot &slot = m_slots[at];
        if (slot.keyLength == 0)
            return {};
        if (slot.hash != hash || slot.keyLength != key.size())
            continue;
        // Short keys are held in keyOffset itself, so for them it is no position and has no bound
        // to check. The reading is checked for words only; a slot that is merely a prefix must not
        // have its reading followed.
        const bool inlined = slot.keyLength <= index::kInlineKeyLength;
        // A slot pointing outside the file is treated as absent rather than read.
        if ((!inlined && quint64(slot.keyOffset) + slot.keyLength > m_header->keysLength)
            || ((slot.flags & index::IsWord)
                && quint64(slot.readingOffset) + slot.keyLength > m_header->readingsLength))
            return {};
        if (inlined
                ? slot.keyOffset == index::inlineKey(key.utf16(), key.size())
                : std::memcmp(m_keys + slot.keyOffset, key.utf16(), size_t(key.size()) * 2) == 0)
            return Entry {&slot};
    }
    return {};
}

PinyinIndex::Entry PinyinIndex::find(QStringView key) const
{
    std::uint32_t hash = index::kHashSeed;
    for (QChar c : key)
        hash = index::hashStep(hash, c.unicode());
    return find(key, hash);
}

// The view points into the index's own bytes and is good only while this index stays loaded.
QLatin1StringView PinyinIndex::syllable(quint16 id) const
{
    if (!m_header || id >= m_header->syllableCount)
        return {};
    const quint32 begin = m_syllableOffsets[id];
    const quint32 end = m_syllableOffsets[id + 1];
    if (begin > end || end > m_header->syllableTextLength)
        return {};
    return QLatin1StringView(m_syllableText + begin, qsizetype(end - begin));
}

// A linear scan over the syllables, so look ids up once and keep them, as the rule classes do in
// their constructors. It starts at 1 because 0 means "none".
quint16 PinyinIndex::syllableId(QLatin1StringView wanted) const
{
    if (!m_header)
        return 0;
    for (quint32 id = 1; id < m_header->syllableCount; ++id) {
        if (syllable(quint16(id)) == wanted)
            return quint16(id);
    }
    return 0;
}

void PinyinIndex::forEachWord(
    const std::function<void(QStringView key, const quint16 *syllables)> &visit) const
{
    if (!m_header)
        return;
    for (quint32 at = 0; at < m_header->slotCount; ++at) {
        const index::Slot &slot = m_slots[at];
        if (slot.keyLength == 0 || !(slot.flags & index::IsWord)
            || quint64(slot.keyOffset) + slot.keyLength > m_header->keysLength
            || quint64(slot.readingOffset) + slot.keyLength > m_header->readingsLength)
            continue;
        visit(QStringView(m_keys + slot.keyOffset, slot.keyLength),
              m_readings + slot.readingOffset);
    }
}

char32_t PinyinIndex::simplifiedOf(char32_t c) const
{
    if (!m_header)
        return 0;
    const index::SimplifiedEntry *end = m_simplified + m_header->simplifiedCount;
    // Relies on the table being sorted by `traditional`, which load() does not check.
    const index::SimplifiedEntry *it =
        std::lower_bound(m_simplified, end, c, [](const index::SimplifiedEntry &e, char32_t key) {
            return e.traditional < key;
        });
    return it != end && it->traditional == c ? char32_t(it->simplified) : 0;
}

bool PinyinIndex::isTraditional(char32_t c) const
{
    // One bit a code point, lowest bit first: U+4E01 is 19969, so byte 2496, bit 1. The limit is
    // tested before the byte is read.
    return m_header && c < index::kCodePointLimit && (m_traditional[c / 8] >> (c % 8)) & 1;
}

quint16 PinyinIndex::surnameReading(char32_t c) const
{
    if (!m_header)
        return 0;
    const index::SurnameEntry *end = m_surnames + m_header->surnameCount;
    // Needs the surnames sorted by code point. An entry whose syllable id is out of range counts
    // as no surname reading.
    const index::SurnameEntry *it =
        std::lower_bound(m_surnames, end, c,
                         [](const index::SurnameEntry &e, char32_t v) { return e.codePoint < v; });
    return it != end && it->codePoint == c && it->syllable < m_header->syllableCount
        ? quint16(it->syllable)
        : 0;
}

} // namespace mandarin
