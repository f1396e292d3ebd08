#pragma once

#include <QObject>

#include <memory>

class QWidget;
class ReadingController;
class ReadingPlaces;
class StatusLine;

namespace ui {
class TextArea;
}

namespace store {
class SettingsStore;
}

// Keeps the reader's settings between runs: the voice's rate, volume
// and name, the text's font and colour, and (through ReadingPlaces) the
// place reached in each file. They are applied when the window opens and
// saved when it closes, when the settings dialog closes and whenever a
// reading stops or pauses. A configuration that cannot be used is told once.
class KeptSettings : public QObject
{
    Q_OBJECT

public:
    // Applies what was kept to the reading and the text; saves when window
    // closes, and tells over it of a failure. Lives as long as window.
    static KeptSettings *install(QWidget &window, ReadingController &reading, ui::TextArea &text,
                                 StatusLine &statusLine);
    ~KeptSettings() override;

    store::SettingsStore &store() { return *m_store; }
    // The places reached in the files read; tell it of each file opened.
    ReadingPlaces &places() { return *m_places; }

public Q_SLOTS:
    // Writes the settings and the place reached to disk.
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeptSettings(QWidget &window, ReadingController &reading, ui::TextArea &text,
                 StatusLine &statusLine);
    void restore();
    void reportFailure();

    QWidget &m_window;
    ReadingController &m_reading;
    ui::TextArea &m_text;
    std::unique_ptr<store::SettingsStore> m_store;
    ReadingPlaces *m_places = nullptr;
};
