/*
 * Keeps a dictionary file as a list of raw lines and parses them anew whenever entries or problems
 * are asked for. No parsed state is held, so an edit only has to change the lines. Line numbers
 * given out or taken in are 1-based places in that list. load() and save() move the whole list
 * between file and memory, and import() merges another file's entries into it.
 */
#include "DictionaryDocument.h"

#include "DictionaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

namespace mandarin {

DictionaryDocument::DictionaryDocument(const QString &text)
{
    if (text.isEmpty())
        return;
    // Split at \n with a trailing \r taken off, so a file with CRLF line ends is written back with
    // \n alone.
    m_lines = text.split(u'\n');
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A last line end is no line of its own.
    if (m_lines.size() > 1 && m_lines.last().isEmpty())
        m_lines.removeLast();
}

DictionaryDocument DictionaryDocument::load(const QString &path, DictionaryFileError *error)
{
    *error = {};
    // A missing file returns with `error` still clear, so a first save() can create it.
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    // Checked before anything is read, so a huge file is never taken into memory.
    if (file.size() > DictionaryFile::kMaxBytes) {
        *error = {DictionaryFileError::Reason::TooLarge,
                  tr("读音词典“%1”太大了，不像是词典文件，没有打开。").arg(shown)};
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = {DictionaryFileError::Reason::Unreadable,
                  tr("无法读取读音词典“%1”：%2").arg(shown, file.errorString())};
        return {};
    }
    QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark would otherwise stand before the first line's text. save() does
    // not write it back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        // Written back, its other bytes would be lost: the file stays as it is.
        *error = {
            DictionaryFileError::Reason::Unreadable,
            tr("读音词典“%1”有些行不是UTF-8文本，在这里修改会丢失它们：请先用文本编辑器改正。")
                .arg(shown)};
        return {};
    }
    return DictionaryDocument(text);
}

DictionaryFileError DictionaryDocument::save(const QString &path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {DictionaryFileError::Reason::Unwritable,
                tr("无法保存读音词典“%1”：%2").arg(shown, file.errorString())};
    const QString all = text();
    file.write(all.toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this one check covers
    // write() as well. Returning without a commit leaves the old file in place.
    if (!file.commit())
        return {DictionaryFileError::Reason::Unwritable,
                tr("无法保存读音词典“%1”：%2").arg(shown, file.errorString())};
    return {};
}

QString DictionaryDocument::text() const
{
    return m_lines.isEmpty() ? QString() : m_lines.join(u'\n') + u'\n';
}

QList<DictionaryEntry> DictionaryDocument::entries() const
{
    QList<DictionaryEntry> out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (std::optional<DictionaryEntry> e =
                UserDictionary::parseLine(m_lines[i], int(i + 1), nullptr))
            out.append(std::move(*e));
    }
    return out;
}

QList<DictionaryProblem> DictionaryDocument::problems() const
{
    QList<DictionaryProblem> out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        DictionaryProblem problem;
        // No entry and no line number in `problem` means a line with nothing to report, so it is
        // passed over.
        if (!UserDictionary::parseLine(m_lines[i], int(i + 1), &problem) && problem.line)
            out.append(problem);
    }
    return out;
}

int DictionaryDocument::setEntry(const DictionaryEntry &entry)
{
    // Searched from the end so that the last of several lines with the same key is the one
    // changed. A plain key and a rule's pattern with the same text count as different entries.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const std::optional<DictionaryEntry> e =
            UserDictionary::parseLine(m_lines[i], int(i + 1), nullptr);
        if (e && e->key == entry.key && e->isRule == entry.isRule) {
            m_lines[i] = entry.toLine();
            return int(i + 1);
        }
    }
    m_lines.append(entry.toLine());
    return int(m_lines.size());
}

void DictionaryDocument::replaceLine(int line, const DictionaryEntry &entry)
{
    if (line >= 1 && line <= m_lines.size())
        m_lines[line - 1] = entry.toLine();
}

// The lines after it move up by one, so line numbers taken from entries() or problems() before the
// call no longer fit. A number out of range changes nothing.
void DictionaryDocument::removeLine(int line)
{
    if (line >= 1 && line <= m_lines.size())
        m_lines.removeAt(line - 1);
}

QList<DictionaryProblem> DictionaryDocument::import(const QString &text)
{
    // Where each key is now, found once: a shared file may have thousands of lines.
    QHash<QString, qsizetype> lineOf; // "re:" marks a rule's pattern
    // Going forwards, a later line overwrites an earlier one with the same key, so the map ends on
    // the last, the one setEntry() would pick.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const std::optional<DictionaryEntry> e =
                UserDictionary::parseLine(m_lines[i], int(i + 1), nullptr))
            lineOf.insert(e->isRule ? u"re:"_qs + e->key : e->key, i);
    }
    QList<DictionaryProblem> problems;
    const DictionaryDocument other(text);
    for (qsizetype i = 0; i < other.m_lines.size(); ++i) {
        DictionaryProblem problem;
        const std::optional<DictionaryEntry> e =
            UserDictionary::parseLine(other.m_lines[i], int(i + 1), &problem);
        if (!e) {
            if (problem.line)
                problems.append(problem);
            continue;
        }
        const QString key = e->isRule ? u"re:"_qs + e->key : e->key;
        if (const auto it = lineOf.constFind(key); it != lineOf.cend()) {
            // Lines are only replaced or appended here, never removed, so the places in `lineOf`
            // stay right throughout.
            m_lines[*it] = e->toLine();
        } else {
            // The size before the append is the new line's index: with 3 lines the entry goes to
            // index 3. Recording it lets a later line of the same import with this key replace it.
            lineOf.insert(key, m_lines.size());
            m_lines.append(e->toLine());
        }
    }
    return problems;
}

} // namespace mandarin
