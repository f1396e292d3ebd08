#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Gathers words, their frequencies and readings from the installed
// dictionaries and our tables, settles one reading per word, and writes the
// index in the layout of mandarin/IndexFormat.h.
class IndexCompiler
{
public:
    IndexCompiler() = default;
    ~IndexCompiler();
    IndexCompiler(const IndexCompiler &) = delete;
    IndexCompiler &operator=(const IndexCompiler &) = delete;

    bool loadOpenCC(const QString &configPath);
    bool loadTerra(const QString &path);
    bool loadJieba(const QString &path);
    bool loadTables(const QString &folder);
    bool write(const QString &path);

    QString errorString() const { return m_error; }
    QString summary() const { return m_summary; }

private:
    struct Word
    {
        QHash<QString, double> dictionaryReadings; // from the Terra table, by weight
        double frequency = 0; // from jieba
        double dictionaryWeight = 0;
        QString tableReading; // ours, wins over the dictionary's
        double tableFrequency = 0;
        quint16 flags = 0;
    };

    bool fail(const QString &message);
    QString toSimplified(const QString &text) const;
    char32_t simplifiedAlone(char32_t c);
    void noteContext(const QList<char32_t> &traditional, const QList<char32_t> &simplified);
    bool readLines(const QString &path, const std::function<bool(const QString &, int)> &each);
    QString settledReading(const QString &key, const Word &word) const;
    QString composedReading(const QString &key) const;
    QList<QStringList> partReadings(const QList<char32_t> &cps) const;
    static double lightTones(const QList<char32_t> &cps, const QStringList &syllables);
    double preference(char32_t c, const QString &syllable) const;
    QString charDefault(char32_t c) const;

    void *m_opencc = nullptr;
    QHash<QString, Word> m_words;
    QHash<char32_t, QString> m_charReadings; // our default reading of a character
    QSet<char32_t> m_onlyReading; // characters with one reading in standard Mandarin
    QHash<char32_t, char32_t> m_alone; // OpenCC's simplification of a character alone, or 0
    QSet<char32_t> m_contextual; // traditional characters simplified by their words
    QList<QPair<char32_t, QString>> m_surnames;
    QString m_error;
    QString m_summary;
};
