#pragma once

#include "IndexFormat.h"

#include <QFile>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace mandarin {

// The compiled reading index, read whole into memory from its file: words
// with their costs for segmentation and their readings, the characters t2s
// changes, and the surnames' readings. Looking up costs no allocation.
// Read rather than mapped where the process must survive its file: a mapped
// file that another program cuts short while in use takes the reader down
// with SIGBUS. Mapping is for processes that may die of it (the export's
// workers, one per core, whose death fails the export cleanly): they share
// the pages instead of holding a copy each.
class PinyinIndex
{
public:
    enum class Error { NoError, NotFound, Unreadable, Corrupt, WrongVersion };

    // One dictionary entry as the segmenter sees it.
    struct Entry
    {
        const index::Slot *slot = nullptr;
        bool isWord() const { return slot && (slot->flags & index::IsWord); }
        bool isPrefix() const { return slot && (slot->flags & index::IsPrefix); }
        quint16 flags() const { return slot ? slot->flags : 0; }
        float cost() const { return slot->cost; }
    };

    PinyinIndex() = default;
    ~PinyinIndex();
    PinyinIndex(const PinyinIndex &) = delete;
    PinyinIndex &operator=(const PinyinIndex &) = delete;

    enum class Storage { Copied, Mapped };

    // Reads (or maps) the index at `path`. On failure the index stays empty
    // and error() and errorString() say why.
    bool load(const QString &path, Storage storage = Storage::Copied);
    bool isLoaded() const { return m_header != nullptr; }
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // Where the program looks for its index: the TINGSHU_PINYIN_INDEX
    // variable if set, else beside the executable.
    static QString defaultPath();
    // The process's index, loaded from defaultPath() on first use, Copied
    // unless the process asked otherwise before.
    static const PinyinIndex &shared();
    static void setSharedStorage(Storage storage);

    // The entry for `key`, whose FNV hash over its UTF-16 units is `hash`.
    Entry find(QStringView key, std::uint32_t hash) const;
    Entry find(QStringView key) const;

    // The syllables of a word entry, one per code point of its key.
    const quint16 *readingOf(const Entry &e) const { return m_readings + e.slot->readingOffset; }
    QLatin1StringView syllable(quint16 id) const;
    // The id of a syllable such as "hang2", 0 when no word has it.
    quint16 syllableId(QLatin1StringView syllable) const;

    // Calls `visit` with every word of the index and its syllable ids (one a code point of the
    // key), in no particular order: for looking at the whole index (every reading a
    // character has in some word), not for lookups.
    void
    forEachWord(const std::function<void(QStringView key, const quint16 *syllables)> &visit) const;

    bool isTraditional(char32_t c) const;
    // The simplified form of a traditional character that simplifies the same way in every
    // word (國 国, 於 于), or 0 for one whose form depends on its word (乾隆, 乾燥).
    char32_t simplifiedOf(char32_t c) const;
    // The surname reading of `c`, 0 when it reads as it does in words.
    quint16 surnameReading(char32_t c) const;
    float unknownCost() const { return m_header ? m_header->unknownCost : 0; }

private:
    bool fail(Error error, const QString &message);

    // Copied: whole 32-bit words, so that the file's 4-byte aligned tables are aligned in
    // memory. Mapped: the open file.
    std::unique_ptr<std::uint32_t[]> m_buffer;
    QFile m_file;
    const uchar *m_data = nullptr;
    const index::Header *m_header = nullptr;
    const index::Slot *m_slots = nullptr;
    const char16_t *m_keys = nullptr;
    const quint16 *m_readings = nullptr;
    const quint32 *m_syllableOffsets = nullptr;
    const char *m_syllableText = nullptr;
    const uchar *m_traditional = nullptr;
    const index::SimplifiedEntry *m_simplified = nullptr;
    const index::SurnameEntry *m_surnames = nullptr;
    Error m_error = Error::NoError;
    QString m_errorString;
};

} // namespace mandarin
