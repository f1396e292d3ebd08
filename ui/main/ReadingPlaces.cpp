#include "ReadingPlaces.h"

#include "MainWindow.h"
#include "SettingsStore.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QCryptographicHash>
#include <QFileInfo>

ReadingPlaces::ReadingPlaces(MainWindow &window, store::SettingsStore &store)
    : QObject(&window)
    , m_window(window)
    , m_store(store)
{
    connect(&window, &MainWindow::textFileOpened, this, &ReadingPlaces::fileOpened);
    connect(&window.reading(), &ReadingController::wordSpoken, this,
            [this](int offset, int) { m_reached = offset; });
    connect(window.textArea, &ui::TextArea::textEdited, this, &ReadingPlaces::textEdited);
    // A text put in whole (reset, another file) is no edit, but the place
    // restored is no longer in it; a file opened says its own after this.
    connect(window.textArea, &ui::TextArea::textReplaced, this,
            [this] { m_window.statusLine->clearNotice(StatusLine::Notice::Place); });
}

QByteArray ReadingPlaces::digest(const QString &text)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
        QCryptographicHash::Sha1);
}

void ReadingPlaces::fileOpened(const QString &path, const QByteArray &textDigest)
{
    m_path = QFileInfo(path).canonicalFilePath();
    m_digest = textDigest;
    m_reached = -1;
    const std::optional<int> place = m_store.place(m_path, m_digest);
    if (!place || *place <= 0 || *place >= m_window.textArea->textLength())
        return;
    m_window.textArea->setSelectionStart(*place);
    // Until the user reads (from the place or elsewhere), or edits the text.
    m_window.statusLine->setNotice(StatusLine::Notice::Place, kBackAtPlace,
                                   StatusLine::Lifetime::UntilNextReading);
}

void ReadingPlaces::keep()
{
    if (!m_path.isEmpty() && m_reached >= 0)
        m_store.setPlace(m_path, m_digest, m_reached);
}

// Text typed or deleted moves the offsets, and the text is no longer the
// file's. (A change of formatting, a colour applied, is no edit.)
void ReadingPlaces::textEdited()
{
    m_window.statusLine->clearNotice(StatusLine::Notice::Place);
    if (m_path.isEmpty())
        return;
    keep();
    m_path.clear();
    m_digest.clear();
    m_reached = -1;
}
