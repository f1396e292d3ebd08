/*
 * Appends to a string the caller owns, which must outlive the writer; the add() overloads share
 * one template, so they space words alike.
 */
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace mandarin {

// Appends words to a reading, one space between them.
class SyllableWriter
{
public:
    explicit SyllableWriter(QString &out)
        : m_out(out)
    { }

    void add(QLatin1StringView word) { append(word); }
    void add(const char *word) { append(QLatin1StringView(word)); }
    void add(QStringView word) { append(word); }

    bool isEmpty() const { return m_out.isEmpty(); }

private:
    template<typename Word>
    void append(Word word)
    {
        if (word.isEmpty())
            return;
        // Tests the string itself, so text present before the writer was made gets a space too.
        if (!m_out.isEmpty())
            m_out += u' ';
        m_out += word;
    }

    QString &m_out;
};

} // namespace mandarin
