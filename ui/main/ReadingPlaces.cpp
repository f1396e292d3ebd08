#include "ReadingPlaces.h"

#include "ReadingController.h"
#include "SettingsStore.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QCryptographicHash>
#include <QFileInfo>

ReadingPlaces::ReadingPlaces(ReadingController &reading, ui::TextArea &text, StatusLine &statusLine,
                             store::SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_text(text)
    , m_statusLine(statusLine)
    , m_store(store)
{
    connect(&reading, &ReadingController::wordSpoken, this,
            [this](int offset, int) { m_reached = offset; });
    connect(&text, &ui::TextArea::textEdited, this, &ReadingPlaces::textEdited);
    // A text put in whole (reset, another file) is no edit, but the place
    // restored is no longer in it; a file opened says its own after this.
    connect(&text, &ui::TextArea::textReplaced, this,
            [this] { m_statusLine.clearNotice(StatusLine::Notice::Place); });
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
    if (!place || *place <= 0 || *place >= m_text.textLength())
        return;
    m_text.setSelectionStart(*place);
    // Until the user reads (from the place or elsewhere), or edits the text.
    m_statusLine.setNotice(StatusLine::Notice::Place, kBackAtPlace,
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
    m_statusLine.clearNotice(StatusLine::Notice::Place);
    if (m_path.isEmpty())
        return;
    keep();
    m_path.clear();
    m_digest.clear();
    m_reached = -1;
}
