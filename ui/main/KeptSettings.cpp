/*
 * Moves the kept settings between a SettingsStore and the live reading and text area. install()
 * creates the object as a child of the window, restores at once and leaves any failure message to
 * the event loop. From then on save() runs on each change to a state other than Reading and on the
 * window's Close event. restore() and save() mirror each other, so a setting added to one needs
 * its counterpart in the other.
 */
#include "KeptSettings.h"

#include "Dialogs.h"
#include "ReadingController.h"
#include "ReadingPlaces.h"
#include "SettingsStore.h"
#include "TextArea.h"
#include "TextFileCommands.h"

#include <QEvent>
#include <QTimer>

// m_store is declared before m_places, so it already exists when ReadingPlaces is handed a
// reference to it.
KeptSettings::KeptSettings(QWidget &window, ReadingController &reading, ui::TextArea &text,
                           StatusLine &statusLine)
    : QObject(&window)
    , m_window(window)
    , m_reading(reading)
    , m_text(text)
    , m_store(std::make_unique<store::SettingsStore>())
    , m_places(new ReadingPlaces(reading, text, statusLine, *m_store, this))
{
    window.installEventFilter(this);
    connect(&reading, &ReadingController::stateChanged, this, [this](ReadingState state) {
        if (state != ReadingState::Reading)
            save();
    });
}

// Defaulted here, where SettingsStore is a complete type; the header only forward-declares it, and
// the unique_ptr must be able to delete it.
KeptSettings::~KeptSettings() = default;

KeptSettings *KeptSettings::install(QWidget &window, ReadingController &reading, ui::TextArea &text,
                                    StatusLine &statusLine)
{
    auto *kept = new KeptSettings(window, reading, text, statusLine);
    kept->restore();
    // Told once the window is up, not in the middle of building it.
    QTimer::singleShot(0, kept, &KeptSettings::reportFailure);
    return kept;
}

void KeptSettings::restore()
{
    ReadingController &reading = m_reading;
    if (const std::optional<int> rate = m_store->rate())
        reading.setRate(*rate);
    if (const std::optional<int> volume = m_store->volume())
        reading.setVolume(*volume);
    // A voice kept from a machine that had more voices is passed over.
    if (const QString voice = m_store->voice(); !voice.isEmpty())
        reading.setVoiceId(voice);
    if (const std::optional<store::TextFont> font = m_store->font()) {
        ui::TextArea &text = m_text;
        text.setFontName(font->family);
        text.setFontSize(font->points);
        text.setFontBold(font->bold);
        text.setFontItalic(font->italic);
        text.setFontUnderline(font->underline);
        if (font->color.isValid())
            text.setTextColor(font->color);
    }
}

void KeptSettings::save()
{
    const ReadingController &reading = m_reading;
    m_store->setRate(reading.rate());
    m_store->setVolume(reading.volume());
    // With no voice chosen, setVoice() is skipped, so an empty id never replaces the name kept
    // earlier.
    if (const QString voice = reading.voiceId(); !voice.isEmpty())
        m_store->setVoice(voice);
    const ui::TextArea &text = m_text;
    m_store->setFont({text.fontName(), text.fontSize(), text.fontBold(), text.fontItalic(),
                      text.fontUnderline(), text.textColor()});
    // Must come before the store's save(), so that the place reached goes out in the same write.
    m_places->keep();
    if (!m_store->save())
        reportFailure();
}

void KeptSettings::reportFailure()
{
    if (const std::optional<QString> failure = m_store->takeFailure())
        ui::showMessage(&m_window, *failure, TextFileCommands::kProgramTitle);
}

bool KeptSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Saves before the window handles the close, and the event still goes on to it; a close that
    // the window then refuses has saved all the same.
    if (watched == &m_window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}
