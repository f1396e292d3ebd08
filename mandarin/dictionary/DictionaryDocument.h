#pragma once

#include "UserDictionary.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mandarin {

// Why a dictionary file could not be read or written, in the manner of QFileDevice's errors.
struct DictionaryFileError
{
    enum class Reason { None, Unreadable, TooLarge, Unwritable };
    Reason reason = Reason::None;
    QString message; // names the file and says why

    bool isError() const { return reason != Reason::None; }
};

// The listener's dictionary file as an editor sees it: every line as written (comments, blank
// lines and lines that cannot be used stay where they are, so that editing one entry in the
// window loses nothing of what was written by hand), with the usable entries on top.
class DictionaryDocument
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryDocument)

public:
    DictionaryDocument() = default;
    explicit DictionaryDocument(const QString &text);

    // The file at `path`; a file that does not exist is an empty document. A file that cannot
    // be read leaves `error` set and the document empty.
    static DictionaryDocument load(const QString &path, DictionaryFileError *error);
    // Writes the whole document, all or nothing (the old file stays until the new one is
    // complete), making the folder if need be.
    DictionaryFileError save(const QString &path) const;

    QString text() const;
    // The usable entries, their `line` their line in text() (1-based), in order.
    QList<DictionaryEntry> entries() const;
    QList<DictionaryProblem> problems() const;

    // Puts `entry` in: in place of the last line with the same key, else at the end.
    // Returns its line.
    int setEntry(const DictionaryEntry &entry);
    // Replaces the line `line` (1-based) with `entry`.
    void replaceLine(int line, const DictionaryEntry &entry);
    void removeLine(int line);
    // Takes in every usable entry of another file's text, as setEntry() does; returns the
    // lines of it that could not be used (numbered as in `text`).
    QList<DictionaryProblem> import(const QString &text);

private:
    QStringList m_lines;
};

} // namespace mandarin
