#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// While it lives, this process cannot make a file longer than `bytes`: a
// write past that fails with EFBIG, as one on a full disk fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // fail the write, do not kill
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set (the test cannot stand in a full disk).
    bool active() const { return m_active; }

private:
    rlimit m_saved {};
    bool m_active = false;
    void (*m_savedHandler)(int) = SIG_DFL;
};

} // namespace testsupport
