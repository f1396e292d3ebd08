#pragma once

#include "UserDictionary.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mandarin {
class Transcriber;
}

// 设置读音: how the reader says a word the listener selected, and a way to change it. It shows
// what is said now (the front end with the dictionary in force) and, for each character, the
// readings it has in the index, each with a button that says it; choosing readings or typing
// pinyin or a replacement (=…) and saving puts the entry in the dictionary file. 试听 reads
// the sentence around the word as it would be said with the entry.
class PronunciationDialog : public QDialog
{
    Q_OBJECT

public:
    // What a button has said: a syllable, or a sentence.
    using Say = std::function<void(const QString &text)>;

    // `word` is at `at` in `sentence`; the entry is saved into the file at `path`.
    PronunciationDialog(const QString &sentence, qsizetype at, qsizetype length,
                        const mandarin::Transcriber &frontEnd,
                        const mandarin::UserDictionary &dictionary, const QString &path, Say say,
                        QWidget *parent = nullptr);

    QString word() const { return m_word; }
    // What the reader says for the word now.
    QString saidNow() const { return m_saidNow; }
    // The readings offered for each character, as in the index.
    QList<QStringList> readings() const { return m_readings; }
    // The entry's reading or replacement as it stands in the field.
    QString value() const;
    void setValue(const QString &value);
    // Chooses the `index`-th reading offered for the `character`-th character.
    void chooseReading(int character, int index);
    // The sentence as 试听 says it with the entry.
    QString sentenceWithEntry() const;

    // Saves the entry; false, with the reason shown in the dialog, when it cannot be used or
    // the file cannot be written.
    bool save();

private:
    void takeReadings();
    void tryOut();

    QString m_sentence;
    qsizetype m_at;
    QString m_word;
    QString m_path;
    Say m_say;
    QString m_saidNow;
    QList<QStringList> m_readings;
    QList<QComboBox *> m_choices;
    QLineEdit *m_value;
    QLabel *m_status;
};
