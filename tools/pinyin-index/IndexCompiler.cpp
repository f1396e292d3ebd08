#include "IndexCompiler.h"

#include "Hanzi.h"
#include "IndexFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <opencc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace mandarin;

namespace {

const QRegularExpression &syllablePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]+[1-5]$"));
    return pattern;
}

QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> out;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        out.append(codePointAt(text, i, &units));
        i += units;
    }
    return out;
}

bool isHanWord(const QString &text)
{
    const QList<char32_t> cps = codePoints(text);
    if (cps.isEmpty() || cps.size() > index::kMaxWordLength)
        return false;
    return std::all_of(cps.begin(), cps.end(), isHanCodePoint);
}

// A reading of `count` well-formed syllables, or an empty list.
QStringList validReading(const QString &reading, qsizetype count)
{
    const QStringList syllables = reading.split(u' ', Qt::SkipEmptyParts);
    if (syllables.size() != count)
        return {};
    for (const QString &s : syllables) {
        if (!syllablePattern().match(s).hasMatch())
            return {};
    }
    return syllables;
}

// Terra marks 一 and 不 with their changed tones inside some words and not in
// others; the front end applies those rules itself, so every reading keeps
// the citation tone.
void citationTones(const QList<char32_t> &cps, QStringList &syllables)
{
    for (qsizetype i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'一')
            syllables[i] = QStringLiteral("yi1");
        else if (cps[i] == U'不')
            syllables[i] = QStringLiteral("bu4");
    }
}

} // namespace

IndexCompiler::~IndexCompiler()
{
    if (m_opencc)
        opencc_close(static_cast<opencc_t>(m_opencc));
}

bool IndexCompiler::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool IndexCompiler::loadOpenCC(const QString &configPath)
{
    opencc_t od = opencc_open(QFile::encodeName(configPath).constData());
    if (od == reinterpret_cast<opencc_t>(-1))
        return fail(QStringLiteral("cannot open OpenCC configuration %1: %2")
                        .arg(configPath, QString::fromUtf8(opencc_error())));
    m_opencc = od;
    return true;
}

char32_t IndexCompiler::simplifiedAlone(char32_t c)
{
    if (const auto it = m_alone.constFind(c); it != m_alone.cend())
        return *it;
    const QList<char32_t> out = codePoints(toSimplified(QString::fromUcs4(&c, 1)));
    const char32_t s = out.size() == 1 ? out[0] : 0;
    m_alone.insert(c, s);
    return s;
}

// A character that a word of the dictionary simplifies otherwise than it does alone (乾 in
// 乾隆, 彷 in 彷彿, 藉 in 藉口) needs its word around it: the front end converts it, and
// the characters around it, with OpenCC.
void IndexCompiler::noteContext(const QList<char32_t> &traditional,
                                const QList<char32_t> &simplified)
{
    const bool aligned = traditional.size() == simplified.size();
    for (qsizetype i = 0; i < traditional.size(); ++i) {
        const char32_t c = traditional[i];
        if (!isHanCodePoint(c))
            continue;
        const char32_t alone = simplifiedAlone(c);
        if (aligned ? alone != simplified[i] : alone != c)
            m_contextual.insert(c);
    }
}

QString IndexCompiler::toSimplified(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    char *converted =
        opencc_convert_utf8(static_cast<opencc_t>(m_opencc), utf8.constData(), utf8.size());
    if (!converted)
        return text;
    const QString out = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    return out;
}

bool IndexCompiler::readLines(const QString &path,
                              const std::function<bool(const QString &, int)> &each)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!each(line, number))
            return fail(QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(m_error));
    }
    return true;
}

bool IndexCompiler::loadTerra(const QString &path)
{
    qsizetype kept = 0;
    const bool ok = readLines(path, [&](const QString &line, int) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2 || !isHanWord(fields[0]))
            return true;
        const QString key = toSimplified(fields[0]);
        const QList<char32_t> cps = codePoints(key);
        noteContext(codePoints(fields[0]), cps);
        if (!isHanWord(key) || cps.size() != codePoints(fields[0]).size())
            return true;
        QStringList syllables = validReading(fields[1], cps.size());
        if (syllables.isEmpty())
            return true;
        citationTones(cps, syllables);
        const double weight = fields.size() > 2 ? fields[2].toDouble() : 0;
        Word &word = m_words[key];
        word.dictionaryReadings[syllables.join(u' ')] += weight;
        word.dictionaryWeight += weight;
        ++kept;
        return true;
    });
    m_summary += QStringLiteral("%1 readings from Terra; ").arg(kept);
    return ok;
}

bool IndexCompiler::loadJieba(const QString &path)
{
    qsizetype kept = 0;
    const bool ok = readLines(path, [&](const QString &line, int) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 2 || !isHanWord(fields[0]))
            return true;
        Word &word = m_words[fields[0]];
        word.frequency += fields[1].toDouble();
        if (fields.size() > 2 && fields[2].startsWith(QLatin1String("nr")))
            word.flags |= index::IsPersonName;
        if (fields.size() > 2 && fields[2] == QLatin1String("ns"))
            word.flags |= index::IsPlaceName;
        ++kept;
        return true;
    });
    m_summary += QStringLiteral("%1 words from jieba; ").arg(kept);
    return ok;
}

bool IndexCompiler::loadTables(const QString &folder)
{
    // Each table gives a key once: of two readings for it, only the last would count, and
    // whoever edits the first would see no change.
    QSet<QString> seen; // the table's letter and the key
    auto firstTime = [&](QChar table, const QString &key) {
        if (seen.contains(table + key)) {
            m_error = QStringLiteral("%1 is given a second time").arg(key);
            return false;
        }
        seen.insert(table + key);
        return true;
    };
    // 字 TAB reading [TAB !]: our default reading of a character; "!" where
    // standard Mandarin has no other, so that it replaces the dictionary's.
    bool ok =
        readLines(folder + QStringLiteral("/char-readings.txt"), [&](const QString &line, int) {
            const QStringList f = line.split(u'\t', Qt::SkipEmptyParts);
            const QList<char32_t> cps = codePoints(f.value(0));
            if (f.size() < 2 || cps.size() != 1 || validReading(f[1], 1).isEmpty()) {
                m_error = QStringLiteral("expected: character TAB reading");
                return false;
            }
            if (!firstTime(u'c', f[0]))
                return false;
            m_charReadings.insert(cps[0], f[1]);
            if (f.value(2) == QLatin1String("!"))
                m_onlyReading.insert(cps[0]);
            return true;
        });
    // 词 TAB reading [TAB kind]: words whose reading the dictionaries get
    // wrong or leave tied, place names and the phrases of the classics.
    ok = ok
        && readLines(folder + QStringLiteral("/word-readings.txt"), [&](const QString &line, int) {
               const QStringList f = line.split(u'\t', Qt::SkipEmptyParts);
               const QList<char32_t> cps = codePoints(f.value(0));
               if (f.size() < 2 || !isHanWord(f[0]) || validReading(f[1], cps.size()).isEmpty()) {
                   m_error = QStringLiteral("expected: word TAB reading, one syllable a character");
                   return false;
               }
               if (!firstTime(u'w', f[0]))
                   return false;
               Word &word = m_words[f[0]];
               word.tableReading = f[1];
               // Our reading is the whole word's: jieba tags some common words
               // as names (朴素), whose first character would then be read as a
               // surname.
               word.flags &= ~index::IsPersonName;
               const QString kind = f.value(2);
               if (kind == QLatin1String("place"))
                   word.flags |= index::IsPlaceName;
               if (kind == QLatin1String("classical")) {
                   // A whole line of a classic: it must win over the words
                   // it is made of wherever it occurs.
                   word.flags |= index::IsClassical;
                   word.tableFrequency = 1e7;
               }
               return true;
           });
    // 字 TAB reading: a surname's reading where it differs from the word's.
    ok = ok && readLines(folder + QStringLiteral("/surnames.txt"), [&](const QString &line, int) {
             const QStringList f = line.split(u'\t', Qt::SkipEmptyParts);
             const QList<char32_t> cps = codePoints(f.value(0));
             if (f.size() < 2 || cps.size() != 1 || validReading(f[1], 1).isEmpty()) {
                 m_error = QStringLiteral("expected: character TAB reading");
                 return false;
             }
             if (!firstTime(u's', f[0]))
                 return false;
             m_surnames.append({cps[0], f[1]});
             return true;
         });
    return ok;
}

QString IndexCompiler::charDefault(char32_t c) const
{
    if (const auto it = m_charReadings.constFind(c); it != m_charReadings.cend())
        return *it;
    const auto word = m_words.constFind(QString::fromUcs4(&c, 1));
    if (word == m_words.cend() || word->dictionaryReadings.isEmpty())
        return {};
    double top = 0;
    for (double w : word->dictionaryReadings)
        top = std::max(top, w);
    // Among readings Terra weighs within one percent of each other the
    // alphabetically first wins, so that a build is the same whatever the
    // hash order: our table settles the ties that matter.
    QString best;
    for (auto it = word->dictionaryReadings.cbegin(); it != word->dictionaryReadings.cend(); ++it) {
        if (it.value() >= top * 0.99 && (best.isEmpty() || it.key() < best))
            best = it.key();
    }
    return best;
}

// Where the dictionary ties a word's light tone with a full one, the light one is what is
// said: a suffix 子, 头, 们 or 么 at the end of the word (种子 zhong3 zi5, 石头, 什么), and
// the second syllable of a doubled kinship word (姐姐, 奶奶). Said with its full tone it
// becomes a wrong tone, and a third tone before it a second. Counts above any one
// character's own preference.
double IndexCompiler::lightTones(const QList<char32_t> &cps, const QStringList &syllables)
{
    const qsizetype last = cps.size() - 1;
    if (last < 1 || !syllables[last].endsWith(u'5'))
        return 0;
    const char32_t c = cps[last];
    const bool suffix = c == U'子' || c == U'头' || c == U'们' || c == U'么';
    const bool doubled = cps.size() == 2 && cps[0] == cps[1];
    return suffix || doubled ? 3 : 0;
}

// How much a character's reading is to be preferred when the dictionary
// gives a word several equally weighted readings.
double IndexCompiler::preference(char32_t c, const QString &syllable) const
{
    if (syllable == charDefault(c))
        return 2;
    const auto word = m_words.constFind(QString::fromUcs4(&c, 1));
    if (word == m_words.cend() || word->dictionaryWeight <= 0)
        return 0;
    return word->dictionaryReadings.value(syllable) / word->dictionaryWeight;
}

QString IndexCompiler::settledReading(const QString &key, const Word &word) const
{
    const QList<char32_t> cps = codePoints(key);
    if (!word.tableReading.isEmpty())
        return word.tableReading;
    if (word.dictionaryReadings.isEmpty())
        return composedReading(key);
    if (cps.size() == 1) {
        const QString d = charDefault(cps[0]);
        if (!d.isEmpty())
            return d;
    }
    double top = 0;
    qsizetype tied = 0;
    for (double w : word.dictionaryReadings)
        top = std::max(top, w);
    for (double w : word.dictionaryReadings)
        tied += w >= top * 0.99 ? 1 : 0;
    // A longer word the dictionary ties (非常高兴 gao1 xing1 against gao1 xing4, 钉子户) is
    // read as its parts read: the odd reading beside the right one is the dictionary's slip,
    // which the shorter words do not share.
    const QList<QStringList> parts =
        tied > 1 && cps.size() >= 3 ? partReadings(cps) : QList<QStringList>();
    QString best;
    double bestScore = -1;
    for (auto it = word.dictionaryReadings.cbegin(); it != word.dictionaryReadings.cend(); ++it) {
        // Readings within one percent of the heaviest count as tied.
        if (it.value() < top * 0.99)
            continue;
        const QStringList syllables = it.key().split(u' ');
        double score = 0;
        for (qsizetype i = 0; i < cps.size(); ++i)
            score += preference(cps[i], syllables[i]);
        score += lightTones(cps, syllables);
        for (const QStringList &part : parts) {
            for (qsizetype i = 0; i < part.size() && i < syllables.size(); ++i)
                score += part[i] == syllables[i] ? 10 : 0;
        }
        if (score > bestScore || (score == bestScore && it.key() < best)) {
            best = it.key();
            bestScore = score;
        }
    }
    QStringList syllables = best.split(u' ');
    for (qsizetype i = 0; i < cps.size(); ++i) {
        if (m_onlyReading.contains(cps[i]))
            syllables[i] = m_charReadings.value(cps[i]);
    }
    // Our words keep their reading inside the dictionary's longer words
    // (廊坊市, 温带气旋): the dictionary got the short word wrong there too.
    for (qsizetype i = 0; i + 1 < cps.size(); ++i) {
        for (qsizetype len = std::min<qsizetype>(cps.size() - i, 5); len >= 2; --len) {
            if (len == cps.size())
                continue;
            const auto it = m_words.constFind(QString::fromUcs4(cps.constData() + i, len));
            if (it == m_words.cend() || it->tableReading.isEmpty())
                continue;
            const QStringList ours = it->tableReading.split(u' ');
            for (qsizetype k = 0; k < len; ++k)
                syllables[i + k] = ours[k];
            break;
        }
    }
    return syllables.join(u' ');
}

// What the shorter words inside a word say of its syllables, taking the longest words from
// its start and, apart, from its end (这一 + 切, 这 + 一切): a syllable no word of two or more
// characters covers is left empty, since a character alone says nothing of its reading there.
QList<QStringList> IndexCompiler::partReadings(const QList<char32_t> &cps) const
{
    const qsizetype n = cps.size();
    auto wordAt = [&](qsizetype from, qsizetype len) -> QStringList {
        const auto it = m_words.constFind(QString::fromUcs4(cps.constData() + from, len));
        if (it == m_words.cend()
            || (it->dictionaryReadings.isEmpty() && it->tableReading.isEmpty()))
            return {};
        return settledReading(it.key(), *it).split(u' ');
    };
    QStringList fromStart(n), fromEnd(n);
    for (qsizetype i = 0; i < n;) {
        qsizetype taken = 1;
        for (qsizetype len = std::min(n - i, n - 1); len >= 2; --len) {
            const QStringList r = wordAt(i, len);
            if (r.size() == len) {
                for (qsizetype k = 0; k < len; ++k)
                    fromStart[i + k] = r[k];
                taken = len;
                break;
            }
        }
        i += taken;
    }
    for (qsizetype j = n; j > 0;) {
        qsizetype taken = 1;
        for (qsizetype len = std::min(j, n - 1); len >= 2; --len) {
            const QStringList r = wordAt(j - len, len);
            if (r.size() == len) {
                for (qsizetype k = 0; k < len; ++k)
                    fromEnd[j - len + k] = r[k];
                taken = len;
                break;
            }
        }
        j -= taken;
    }
    return {fromStart, fromEnd};
}

// A word the segmentation dictionary knows and the reading dictionary does
// not: read as the longest words of the reading dictionary it is made of,
// else character by character. A character no dictionary reads stays "".
QString IndexCompiler::composedReading(const QString &key) const
{
    const QList<char32_t> cps = codePoints(key);
    QStringList out;
    for (qsizetype i = 0; i < cps.size();) {
        qsizetype taken = 0;
        for (qsizetype len = cps.size() - i; len >= 2; --len) {
            const QString part = QString::fromUcs4(cps.constData() + i, len);
            const auto it = m_words.constFind(part);
            if (it != m_words.cend()
                && (!it->dictionaryReadings.isEmpty() || !it->tableReading.isEmpty())) {
                out.append(settledReading(part, *it).split(u' '));
                taken = len;
                break;
            }
        }
        if (taken == 0) {
            out.append(charDefault(cps[i]));
            taken = 1;
        }
        i += taken;
    }
    return out.join(u' ');
}

namespace {

template<typename T>
void appendRaw(QByteArray &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

void pad4(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

} // namespace

bool IndexCompiler::write(const QString &path)
{
    // Every word's frequency: jieba's where it has one, else the reading
    // dictionary's weight (on a smaller scale: Terra weighs the readings it
    // lists, not how often words occur).
    struct Entry
    {
        QString key;
        QString reading;
        double frequency = 0;
        quint16 flags = 0;
    };
    std::vector<Entry> entries;
    entries.reserve(m_words.size());
    double total = 0;
    for (auto it = m_words.cbegin(); it != m_words.cend(); ++it) {
        Entry e;
        e.key = it.key();
        e.reading = settledReading(it.key(), it.value());
        e.frequency = it->frequency > 0 ? it->frequency : it->dictionaryWeight * 0.05;
        e.frequency = std::max({e.frequency, it->tableFrequency, 1.0});
        if (!it->tableReading.isEmpty() && it->frequency <= 0 && it->dictionaryWeight <= 0)
            e.frequency = std::max(e.frequency, 2000.0);
        e.flags = it->flags | index::IsWord;
        total += e.frequency;
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.key < b.key; });

    // Prefixes of longer words get an entry of their own, so the segmenter
    // knows when to stop looking further.
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
        position.insert(entries[i].key, i);
    const qsizetype wordCount = qsizetype(entries.size());
    for (qsizetype i = 0; i < wordCount; ++i) {
        const QString key = entries[i].key;
        for (qsizetype cut = 1; cut < key.size(); ++cut) {
            if (key[cut].isLowSurrogate())
                continue;
            const QString prefix = key.left(cut);
            const auto found = position.constFind(prefix);
            if (found != position.cend()) {
                entries[*found].flags |= index::IsPrefix;
            } else {
                Entry e;
                e.key = prefix;
                e.flags = index::IsPrefix;
                position.insert(prefix, qsizetype(entries.size()));
                entries.push_back(e);
            }
        }
    }

    // Syllables get small ids; id 0 is "no reading".
    QHash<QString, quint16> syllableIds;
    QStringList syllables {QString()};
    syllableIds.insert(QString(), 0);
    auto syllableId = [&](const QString &s) {
        const auto it = syllableIds.constFind(s);
        if (it != syllableIds.cend())
            return *it;
        const quint16 id = quint16(syllables.size());
        syllables.append(s);
        syllableIds.insert(s, id);
        return id;
    };

    quint32 slotCount = 1;
    while (slotCount * 0.6 < double(entries.size()))
        slotCount <<= 1;
    std::vector<index::Slot> table(slotCount);
    std::vector<char16_t> keys;
    std::vector<quint16> readings;
    const double logTotal = std::log(total);
    for (const Entry &e : entries) {
        index::Slot slot {};
        std::uint32_t hash = index::kHashSeed;
        for (QChar ch : e.key)
            hash = index::hashStep(hash, ch.unicode());
        slot.hash = hash;
        slot.keyLength = quint16(e.key.size());
        if (e.key.size() <= index::kInlineKeyLength) {
            slot.keyOffset =
                index::inlineKey(reinterpret_cast<const char16_t *>(e.key.utf16()), e.key.size());
        } else {
            slot.keyOffset = quint32(keys.size());
            for (QChar ch : e.key)
                keys.push_back(ch.unicode());
        }
        slot.flags = e.flags;
        slot.readingOffset = quint32(readings.size());
        if (e.flags & index::IsWord) {
            slot.cost = float(logTotal - std::log(e.frequency));
            const QStringList parts = e.reading.split(u' ');
            for (const QString &s : parts)
                readings.push_back(syllableId(s));
        }
        quint32 at = hash & (slotCount - 1);
        while (table[at].keyLength != 0)
            at = (at + 1) & (slotCount - 1);
        table[at] = slot;
    }

    // The characters OpenCC's t2s changes, one bit each, and those of them it changes the
    // same way in every word, with their simplified forms (in code point order).
    QByteArray traditional(index::kCodePointLimit / 8, '\0');
    std::vector<index::SimplifiedEntry> simplified;
    qsizetype traditionalCount = 0;
    for (char32_t c = 0x3400; c < 0x323B0; ++c) {
        if (!isHanCodePoint(c))
            continue;
        const char32_t alone = simplifiedAlone(c);
        if (alone != c || m_contextual.contains(c)) {
            traditional[qsizetype(c / 8)] = char(traditional[qsizetype(c / 8)] | (1 << (c % 8)));
            ++traditionalCount;
            if (alone && !m_contextual.contains(c))
                simplified.push_back({quint32(c), quint32(alone)});
        }
    }

    std::sort(m_surnames.begin(), m_surnames.end());

    QByteArray out;
    index::Header header {};
    std::memcpy(header.magic, index::kMagic, sizeof header.magic);
    header.version = index::kVersion;
    header.unknownCost = float(logTotal);
    out.append(reinterpret_cast<const char *>(&header), sizeof header);
    header.slotCount = slotCount;
    header.slotsOffset = quint32(out.size());
    out.append(reinterpret_cast<const char *>(table.data()),
               qsizetype(table.size() * sizeof(index::Slot)));
    header.keysOffset = quint32(out.size());
    header.keysLength = quint32(keys.size());
    out.append(reinterpret_cast<const char *>(keys.data()), qsizetype(keys.size() * 2));
    pad4(out);
    header.readingsOffset = quint32(out.size());
    header.readingsLength = quint32(readings.size());
    out.append(reinterpret_cast<const char *>(readings.data()), qsizetype(readings.size() * 2));
    pad4(out);
    QByteArray syllableText;
    header.syllableCount = quint32(syllables.size());
    header.syllableOffsetsOffset = quint32(out.size());
    for (const QString &s : syllables) {
        appendRaw(out, quint32(syllableText.size()));
        syllableText += s.toLatin1();
    }
    appendRaw(out, quint32(syllableText.size()));
    header.syllableTextOffset = quint32(out.size());
    header.syllableTextLength = quint32(syllableText.size());
    out.append(syllableText);
    pad4(out);
    header.traditionalOffset = quint32(out.size());
    out.append(traditional);
    header.surnamesOffset = quint32(out.size());
    header.surnameCount = quint32(m_surnames.size());
    for (const auto &[c, reading] : m_surnames) {
        appendRaw(out, quint32(c));
        appendRaw(out, quint32(syllableId(reading)));
    }
    header.simplifiedOffset = quint32(out.size());
    header.simplifiedCount = quint32(simplified.size());
    for (const index::SimplifiedEntry &e : simplified) {
        appendRaw(out, e.traditional);
        appendRaw(out, e.simplified);
    }
    // Surnames may have added syllables: they must be in the table too.
    if (syllables.size() != qsizetype(header.syllableCount))
        return fail(QStringLiteral("a surname's reading is no syllable of any word"));
    header.fileSize = quint32(out.size());
    std::memcpy(out.data(), &header, sizeof header);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    m_summary += QStringLiteral("%1 words, %2 entries, %3 syllables, %4 traditional characters, "
                                "%5 bytes")
                     .arg(wordCount)
                     .arg(entries.size())
                     .arg(syllables.size())
                     .arg(traditionalCount)
                     .arg(out.size());
    return true;
}
