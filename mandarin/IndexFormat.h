#pragma once

// The layout of the compiled reading index. The index compiler writes it at
// build time from the installed dictionaries and our own tables; the program
// maps the file read-only and looks words up in place, so loading costs no
// parsing. Everything is little-endian and 4-byte aligned.
#include <cstddef>
#include <cstdint>

namespace mandarin::index {

inline constexpr char kMagic[8] = {'T', 'S', 'P', 'Y', 'I', 'D', 'X', '\0'};
inline constexpr std::uint32_t kVersion = 3;
// Words longer than this (in code points) are left out: no dictionary phrase
// we use is longer, and it bounds the segmenter's look-ahead.
inline constexpr int kMaxWordLength = 16;
// Code points covered by the traditional-character bitmap.
inline constexpr std::uint32_t kCodePointLimit = 0x110000;

struct Header
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t fileSize;
    std::uint32_t slotCount; // a power of two
    std::uint32_t slotsOffset;
    std::uint32_t keysOffset; // UTF-16 code units of every key, one after the other
    std::uint32_t keysLength;
    std::uint32_t readingsOffset; // syllable ids, one per code point of a key
    std::uint32_t readingsLength;
    std::uint32_t syllableCount;
    std::uint32_t syllableOffsetsOffset; // syllableCount + 1 offsets into the text
    std::uint32_t syllableTextOffset; // ASCII, "a1a2a3..."
    std::uint32_t syllableTextLength;
    std::uint32_t traditionalOffset; // one bit per code point: t2s changes it
    std::uint32_t surnamesOffset; // SurnameEntry[surnameCount], sorted by code point
    std::uint32_t surnameCount;
    float unknownCost; // the cost of a character the dictionary does not know
    // SimplifiedEntry[simplifiedCount], sorted by code point: the traditional characters
    // that t2s simplifies the same way in every word, each with its simplified form.
    std::uint32_t simplifiedOffset;
    std::uint32_t simplifiedCount;
    std::uint32_t reserved[1];
};

enum SlotFlag : std::uint16_t {
    IsWord = 1, // a dictionary word: it has a cost and a reading
    IsPrefix = 2, // some longer word starts with this key
    IsPersonName = 4, // the segmentation dictionary tags the word as a person's name
    IsClassical = 8, // a phrase of the classical texts with its own readings
    IsPlaceName = 16,
};

// A key of at most two UTF-16 units is kept in its slot, in place of the offset of its text:
// most look-ups are of one or two characters, and the segmenter then never reads the keys.
inline constexpr int kInlineKeyLength = 2;
constexpr std::uint32_t inlineKey(const char16_t *units, std::ptrdiff_t length)
{
    return std::uint32_t(units[0]) | (length > 1 ? std::uint32_t(units[1]) << 16 : 0);
}

struct Slot
{
    std::uint32_t hash; // 0 with keyLength 0: an empty slot
    std::uint32_t keyOffset; // the key itself for a short key (inlineKey)
    std::uint32_t readingOffset;
    std::uint16_t keyLength; // UTF-16 code units
    std::uint16_t flags;
    float cost; // -log of the word's probability
};
static_assert(sizeof(Slot) == 20);

struct SimplifiedEntry
{
    std::uint32_t traditional;
    std::uint32_t simplified;
};

struct SurnameEntry
{
    std::uint32_t codePoint;
    std::uint32_t syllable;
};

// FNV-1a over UTF-16 code units, so that the segmenter can extend a key one
// unit at a time.
inline constexpr std::uint32_t kHashSeed = 2166136261u;
inline constexpr std::uint32_t hashStep(std::uint32_t hash, char16_t unit)
{
    return (hash ^ unit) * 16777619u;
}

} // namespace mandarin::index
