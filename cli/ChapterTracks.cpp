/*
 * Cuts a book's text into numbered tracks and gives each a file name. chapterTracks first collects
 * the tracks, skipping parts that holdsText finds blank, and names them in a second pass, because
 * the width of the number depends on how many there are.
 */
#include "ChapterTracks.h"

namespace cli {

namespace {

bool holdsText(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

QString fileTitle(const QString &title)
{
    // A slash would make a folder; the others are refused by the FAT and NTFS
    // file systems of players and memory cards: each becomes its full-width form.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (QChar c : title) {
        // The full-width forms lie at a fixed distance from ASCII: ? is 0x3F, and 0x3F - 0x21 +
        // 0xFF01 gives 0xFF1F.
        if (refused.contains(c))
            safe += QChar(c.unicode() - 0x21 + 0xFF01);
        else if (c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029')
            safe += u' ';
        else
            safe += c;
    }
    safe = safe.simplified();
    if (safe.size() > kMaxTitleLength) {
        // The cut may fall inside a surrogate pair; the half left at the end is then dropped.
        safe.truncate(kMaxTitleLength);
        if (safe.back().isHighSurrogate())
            safe.chop(1);
    }
    return safe;
}

} // namespace

QList<Track> chapterTracks(const QString &text, const QList<chapters::Chapter> &chapters,
                           const QString &bookTitle, const QString &extension)
{
    QList<Track> tracks;
    if (chapters.isEmpty()) {
        tracks << Track {1, bookTitle, text, {}};
    } else {
        const QString before = text.first(qBound(0, chapters.first().offset, int(text.size())));
        if (holdsText(before))
            tracks << Track {0, bookTitle, before, {}};
        int number = 0;
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            const int start = qBound(0, chapters.at(i).offset, int(text.size()));
            // The lower bound `start` turns an offset that runs backwards into an empty part, not
            // a negative length. Offsets 10, 10 and 50 give an empty first part, so the second
            // chapter takes number 1.
            const int end = i + 1 < chapters.size()
                ? qBound(start, chapters.at(i + 1).offset, int(text.size()))
                : int(text.size());
            const QString part = text.sliced(start, end - start);
            if (holdsText(part))
                tracks << Track {++number, chapters.at(i).title, part, {}};
        }
    }
    // 1200 tracks get four digits, so that sorting by name keeps their order.
    const int digits = qMax(3, int(QString::number(tracks.size()).size()));
    for (Track &track : tracks) {
        const QString title = fileTitle(track.title);
        track.fileName = QString::number(track.number).rightJustified(digits, u'0')
            + (title.isEmpty() ? QString() : QStringLiteral(" ") + title) + QStringLiteral(".")
            + extension;
    }
    return tracks;
}

} // namespace cli
