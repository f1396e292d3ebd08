#include "ZipArchive.h"

#include <QScopeGuard>

#include <zip.h>

namespace books {

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

std::unique_ptr<ZipArchive> ZipArchive::open(QByteArray bytes, qint64 maxEntryBytes,
                                             qint64 maxTotalBytes, QString *errorString)
{
    std::unique_ptr<ZipArchive> archive(new ZipArchive);
    archive->m_bytes = std::move(bytes);
    archive->m_maxEntryBytes = maxEntryBytes;
    archive->m_budget = maxTotalBytes;
    zip_error_t error;
    zip_error_init(&error);
    const auto finishError = qScopeGuard([&error] { zip_error_fini(&error); });
    zip_source_t *source = zip_source_buffer_create(
        archive->m_bytes.constData(), zip_uint64_t(archive->m_bytes.size()), 0, &error);
    if (source)
        archive->m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive->m_zip) {
        if (source)
            zip_source_free(source);
        if (errorString)
            *errorString = QString::fromLocal8Bit(zip_error_strerror(&error));
        return nullptr;
    }
    return archive;
}

bool ZipArchive::contains(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

ZipArchive::Entry ZipArchive::read(const QString &name)
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return {{}, Status::Missing};
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &info) != 0)
        return {{}, Status::Damaged};
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
        return {{}, Status::Encrypted};
    const qint64 bound = qMin(m_maxEntryBytes, m_budget);
    // The size the archive claims, refused before anything is unpacked; the
    // reading below stops at the bound too, for a claim that lies.
    if ((info.valid & ZIP_STAT_SIZE) && info.size > zip_uint64_t(bound))
        return {{}, Status::TooLarge};
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return {{}, Status::Damaged};
    const auto close = qScopeGuard([file] { zip_fclose(file); });
    Entry entry;
    constexpr qint64 chunk = 256 * 1024;
    for (;;) {
        const qsizetype had = entry.bytes.size();
        entry.bytes.resize(had + chunk);
        const zip_int64_t got = zip_fread(file, entry.bytes.data() + had, zip_uint64_t(chunk));
        if (got < 0)
            return {{}, Status::Damaged};
        entry.bytes.resize(had + qsizetype(got));
        if (entry.bytes.size() > bound)
            return {{}, Status::TooLarge};
        if (got == 0)
            break;
    }
    m_budget -= entry.bytes.size();
    return entry;
}

} // namespace books
