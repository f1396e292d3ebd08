#pragma once

#include "DictionaryDialog.h"
#include "PronunciationDialog.h"
#include "SettingsStore.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class ReadingController;
class StatusLine;

namespace speech {
class Voice;
}
namespace ui {
class TextArea;
}

// The window's ways into the listener's pronunciation dictionary: 读音词典 (the table of
// entries and the switches for what is not read, kept in the settings) and 设置读音… for the
// word selected in the text. Both dialogs open window-modal and return at once; a voice of
// their own says what their buttons say, with the reading's voice and rate.
class DictionaryCommands : public QObject
{
    Q_OBJECT

public:
    DictionaryCommands(QWidget &window, ui::TextArea &text, ReadingController &reading,
                       store::SettingsStore &settings, StatusLine &statusLine);
    ~DictionaryCommands() override;

    // The status line's notice of lines of the dictionary file that cannot be used; empty
    // for none.
    static QString problemsNotice(const QString &path,
                                  const QList<mandarin::DictionaryProblem> &problems);

    // Applies the kept switches to the reading; called once the settings are read.
    void applyKeptSkips();
    // Tells on the status line, once for each state of the file, that the dictionary or some
    // of its lines cannot be used; done as the window opens and as each reading starts.
    void tellProblems();

    // Over `parent`: the window, or the settings dialog it was asked from.
    void openDictionary(QWidget *parent);
    // For the selection; nothing when nothing is selected.
    void setReadingOfSelection();

    DictionaryDialog *dictionaryDialog() const { return m_dictionary; }
    PronunciationDialog *pronunciationDialog() const { return m_pronunciation; }

private:
    void say(const QString &text);
    void keepSkips(const store::SkippedText &skipped);

    QWidget &m_window;
    ui::TextArea &m_text;
    ReadingController &m_reading;
    store::SettingsStore &m_settings;
    StatusLine &m_statusLine;
    QString m_told; // what was last told, so that it is told once
    QPointer<DictionaryDialog> m_dictionary;
    QPointer<PronunciationDialog> m_pronunciation;
    std::unique_ptr<speech::Voice> m_voice;
};
