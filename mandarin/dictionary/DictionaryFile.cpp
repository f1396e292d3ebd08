/*
 * Serves the parsed dictionary from memory and parses the file again only when its stamp differs
 * from the one last seen. current() takes the stamp, reloads if need be and returns the
 * dictionary; errorString() and problems() go through it first, so they speak of the file as it is
 * now. One mutex guards the path, skips, stamp and results. Methods ending in Locked expect the
 * caller to hold it.
 */
#include "DictionaryFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sys/stat.h>

namespace mandarin {

namespace {

// The file's text, each line that is not UTF-8 left empty and told as a problem (so that the
// numbers of the other lines stay theirs).
QString decodeLines(const QByteArray &bytes, QList<DictionaryProblem> *problems)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    {
        // The usual case decodes in one go. Stateless makes a sequence cut off at the end count as
        // an error instead of waiting for more bytes.
        QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = whole(rest);
        if (!whole.hasError())
            return text;
    }
    QString text;
    int number = 0;
    for (QByteArrayView line : QByteArray::fromRawData(rest.data(), rest.size()).split('\n')) {
        ++number;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(line);
        if (number > 1)
            text += u'\n';
        if (decoder.hasError())
            problems->append(
                {number, QCoreApplication::translate("DictionaryFile", "这一行不是UTF-8文本")});
        else
            text += decoded;
    }
    return text;
}

} // namespace

QString DictionaryFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tingshu/dictionary.tsv");
}

DictionaryFile::DictionaryFile(const QString &path, ReadingSkips skips)
    : m_path(path)
    , m_skips(skips)
{ }

DictionaryFile &DictionaryFile::shared()
{
    static DictionaryFile file = [] {
        // Asks whether the variable is set, not whether it has text: set but empty, it means no
        // dictionary rather than the default path.
        const QString path = qEnvironmentVariableIsSet(kPathVariable)
            ? qEnvironmentVariable(kPathVariable)
            : defaultPath();
        // Built in place by the return, which it must be, as a std::mutex can be neither copied
        // nor moved.
        return DictionaryFile(path, skipsFromString(qEnvironmentVariable(kSkipsVariable)));
    }();
    return file;
}

QString DictionaryFile::path() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void DictionaryFile::setPath(const QString &path)
{
    std::lock_guard lock(m_mutex);
    if (path == m_path)
        return;
    m_path = path;
    // Forces a reload even if the new file's stamp should equal the old one's.
    m_loaded = false;
}

ReadingSkips DictionaryFile::skips() const
{
    std::lock_guard lock(m_mutex);
    return m_skips;
}

void DictionaryFile::setSkips(ReadingSkips skips)
{
    std::lock_guard lock(m_mutex);
    if (skips == m_skips)
        return;
    m_skips = skips;
    // The skips go into the parse and the stamp knows nothing of them, so without this the old
    // result would stay in use.
    m_loaded = false;
}

QList<std::pair<QString, QString>> DictionaryFile::environment() const
{
    std::lock_guard lock(m_mutex);
    // Reads the members directly: path() and skips() would lock the mutex a second time, and it is
    // not recursive.
    return {{QString::fromLatin1(kPathVariable), m_path},
            {QString::fromLatin1(kSkipsVariable), skipsToString(m_skips)}};
}

DictionaryFile::Stamp DictionaryFile::stampLocked() const
{
    Stamp stamp;
    struct stat st
    {
    };
    if (m_path.isEmpty() || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    // The change time and the inode also tell a file replaced by another, or rewritten with its
    // size and modification time kept.
    stamp.changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    stamp.inode = quint64(st.st_ino);
    return stamp;
}

UserDictionary DictionaryFile::current()
{
    std::lock_guard lock(m_mutex);
    // Taken before the file is read: if it changes during the read, the stored stamp is already
    // out of date and the next call reads again.
    const Stamp stamp = stampLocked();
    if (!m_loaded || !(stamp == m_stamp))
        reloadLocked(stamp);
    return m_dictionary;
}

QString DictionaryFile::errorString()
{
    // Called before the lock is taken, since it locks the same mutex itself.
    current();
    std::lock_guard lock(m_mutex);
    return m_error;
}

QList<DictionaryProblem> DictionaryFile::problems()
{
    current();
    std::lock_guard lock(m_mutex);
    return m_problems;
}

void DictionaryFile::reloadLocked(const Stamp &stamp)
{
    // Set before anything can fail, so a file that is refused is not tried and warned about again
    // until its stamp changes.
    m_loaded = true;
    m_stamp = stamp;
    m_error.clear();
    m_problems.clear();
    // Whatever goes wrong below, the result is a dictionary with the skips alone, not the last
    // file's entries.
    m_dictionary = UserDictionary::parse({}, m_skips);
    if (!stamp.exists)
        return;
    const QString shown = QDir::toNativeSeparators(m_path);
    auto refuse = [&](const QString &message) {
        m_error = message;
        qWarning("tingshu: %s", qPrintable(message));
    };
    if (stamp.size > kMaxBytes)
        return refuse(tr("读音词典“%1”有%2 MB，太大了，不像是词典文件：未使用。")
                          .arg(shown)
                          .arg(double(stamp.size) / (1 << 20), 0, 'f', 1));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(tr("无法读取读音词典“%1”：%2").arg(shown, file.errorString()));
    // The file may have grown since the stamp. One byte over the limit is enough to notice that,
    // and bounds what is read.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return refuse(tr("读音词典“%1”太大了，不像是词典文件：未使用。").arg(shown));
    QList<DictionaryProblem> undecodable;
    const QString text = decodeLines(bytes, &undecodable);
    m_dictionary = UserDictionary::parse(text, m_skips);
    m_problems = undecodable + m_dictionary.problems();
    std::sort(
        m_problems.begin(), m_problems.end(),
        [](const DictionaryProblem &a, const DictionaryProblem &b) { return a.line < b.line; });
    // A damaged file can have a problem on every line: the first ones show what is wrong.
    constexpr qsizetype kTold = 20;
    // With 23 problems, 20 are printed and the line after them says 3 more; m_problems keeps them
    // all.
    for (qsizetype i = 0; i < std::min(kTold, m_problems.size()); ++i)
        qWarning("tingshu: %s: %s", qPrintable(shown), qPrintable(m_problems[i].toString()));
    if (m_problems.size() > kTold)
        qWarning("tingshu: %s: %s", qPrintable(shown),
                 qPrintable(tr("另有%1行无法使用").arg(m_problems.size() - kTold)));
}

} // namespace mandarin
