#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;

namespace books {

// A zip archive held in memory, read through libzip. Every entry is read
// within a bound, and all of them together within another, whatever sizes
// the archive claims: a small file cannot unpack into gigabytes.
class ZipArchive
{
public:
    enum class Status {
        Ok,
        Missing, // no entry of that name
        TooLarge, // the entry, or all read so far, beyond the bounds
        Damaged, // the entry's data is broken (bad CRC, truncated)
        Encrypted, // the entry is encrypted in the zip itself
    };

    struct Entry
    {
        QByteArray bytes;
        Status status = Status::Ok;
    };

    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // nullptr when the bytes are no zip archive, or a broken one; errorString says why.
    static std::unique_ptr<ZipArchive> open(QByteArray bytes, qint64 maxEntryBytes,
                                            qint64 maxTotalBytes, QString *errorString);

    bool contains(const QString &name) const;
    Entry read(const QString &name);

private:
    ZipArchive() = default;

    QByteArray m_bytes; // what libzip reads from; it lives as long as the archive
    zip *m_zip = nullptr;
    qint64 m_maxEntryBytes = 0;
    qint64 m_budget = 0; // what may still be unpacked
};

} // namespace books
