#pragma once

#include <QObject>

#include <memory>

class MainWindow;
class ReadingPlaces;

namespace store {
class SettingsStore;
}

// Keeps the main window's settings between runs: the voice's rate, volume
// and name, the text's font and colour, and (through ReadingPlaces) the
// place reached in each file. They are applied when the window opens and
// saved when it closes, when the settings dialog closes and whenever a
// reading stops or pauses. A configuration that cannot be used is told once.
class KeptSettings : public QObject
{
    Q_OBJECT

public:
    // Applies what was kept to the window; lives as long as it.
    static KeptSettings *install(MainWindow &window);
    ~KeptSettings() override;

    store::SettingsStore &store() { return *m_store; }

public Q_SLOTS:
    // Writes the settings and the place reached to disk.
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeptSettings(MainWindow &window);
    void restore();
    void reportFailure();

    MainWindow &m_window;
    std::unique_ptr<store::SettingsStore> m_store;
    ReadingPlaces *m_places = nullptr;
};
