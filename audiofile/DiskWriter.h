#pragma once

#include <QString>

#include <sndfile.h>

namespace audiofile {

// Writes to an open file descriptor and remembers the first failure (errno), so that a
// full disk is noticed whoever writes: this program, or libsndfile's encoders, whose own
// checks lose the reason or, for MP3, miss the failure altogether. libsndfile writes
// through virtualIo() with this writer as its user data.
class DiskWriter
{
public:
    explicit DiskWriter(int fd = -1)
        : m_fd(fd)
    { }

    // Writes all of it, however the kernel splits it; false (and failure()) otherwise. After a
    // failure nothing more is written: a file with a hole in it is worth nothing.
    bool write(const void *data, qint64 size);
    bool seek(qint64 offset); // from the file's start
    qint64 position() const;
    qint64 size() const;

    // The errno of the first failure, or 0.
    int failure() const { return m_failure; }
    void setFailure(int error)
    {
        if (m_failure == 0)
            m_failure = error;
    }
    int fd() const { return m_fd; }

    // libsndfile's I/O over a DiskWriter given as its user data.
    static SF_VIRTUAL_IO *virtualIo();

private:
    int m_fd = -1;
    int m_failure = 0;
};

// What the user is told when writing the file failed with errno `error`: a full disk as a
// full disk, a file too large for the file system or the system's limit as such, and the
// system's own words for anything else. `kind` names the file ("MP3文件").
QString writeFailureMessage(int error, const QString &kind, const QString &fileName);

} // namespace audiofile
