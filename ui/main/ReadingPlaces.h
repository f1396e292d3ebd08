#pragma once

#include <QByteArray>
#include <QObject>

class ReadingController;
class StatusLine;

namespace ui {
class TextArea;
}

namespace store {
class SettingsStore;
}

// The place reached in each file read, kept so that opening the file again
// puts the caret where the reading got to. A file is known by its canonical
// path and a digest of its text: an edited file starts from the top. Text
// that was pasted or typed, or a file's text once edited in the window (so
// that offsets no longer match the file), is not kept.
class ReadingPlaces : public QObject
{
    Q_OBJECT

public:
    static inline const QString kBackAtPlace =
        QStringLiteral("已回到上次读到的位置，按 F4 接着朗读");

    ReadingPlaces(ReadingController &reading, ui::TextArea &text, StatusLine &statusLine,
                  store::SettingsStore &store, QObject *parent = nullptr);

    // The digest a file's text is known by.
    static QByteArray digest(const QString &text);

public Q_SLOTS:
    // The file at path has been loaded into the text area; its text has this digest.
    void fileOpened(const QString &path, const QByteArray &textDigest);
    // Hands the place reached in the open file to the store (not yet to disk).
    void keep();

private:
    void textEdited();

    ui::TextArea &m_text;
    StatusLine &m_statusLine;
    store::SettingsStore &m_store;
    // The open file; empty while the text is not a file's.
    QString m_path;
    QByteArray m_digest;
    // The last word heard in it; -1 while nothing of it was read.
    int m_reached = -1;
};
