#pragma once

#include "ReadingSkips.h"
#include "UserDictionary.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <mutex>
#include <utility>

namespace mandarin {

// The listener's dictionary file as the reading sees it: read again whenever it changed
// since it was last looked at, so that an edit counts from the next sentence on without a
// restart. A file that is missing is an empty dictionary; one that cannot be read, or is too
// large to be a dictionary, is not used, and why is told once on the terminal and kept in
// errorString(); lines that cannot be used are told once each with their numbers, and the
// others still count. Safe to use from several threads at once.
class DictionaryFile
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryFile)

public:
    // Larger than any dictionary a person writes by far; a file this large is something else.
    static constexpr qint64 kMaxBytes = 16 << 20;
    // The variables a process started to read as this one does (a render worker) is given.
    static constexpr const char *kPathVariable = "TINGSHU_USER_DICTIONARY";
    static constexpr const char *kSkipsVariable = "TINGSHU_READING_SKIPS";

    // $XDG_CONFIG_HOME/tingshu/dictionary.tsv
    static QString defaultPath();

    // An empty path: no dictionary (only what `skips` names).
    explicit DictionaryFile(const QString &path = defaultPath(), ReadingSkips skips = {});

    // The process's: the path and skips the variables above give, else the default path and
    // nothing skipped.
    static DictionaryFile &shared();

    QString path() const;
    void setPath(const QString &path);
    ReadingSkips skips() const;
    void setSkips(ReadingSkips skips);

    // The dictionary as the file is now.
    UserDictionary current();
    // Why the file as last read is not used; empty when it is (or there is none).
    QString errorString();
    // Its lines that cannot be used, in order.
    QList<DictionaryProblem> problems();

    // The variables (name, value) that make another process's shared() read like this one.
    QList<std::pair<QString, QString>> environment() const;

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;
        quint64 inode = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    Stamp stampLocked() const;
    void reloadLocked(const Stamp &stamp);

    mutable std::mutex m_mutex;
    QString m_path;
    ReadingSkips m_skips;
    bool m_loaded = false;
    Stamp m_stamp;
    UserDictionary m_dictionary;
    QString m_error;
    QList<DictionaryProblem> m_problems;
};

} // namespace mandarin
