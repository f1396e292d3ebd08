#pragma once

#include "AudioFormat.h"

#include <QColor>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace ui {

// What a font dialog chooses.
struct FontChoice
{
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color = Qt::black;

    friend bool operator==(const FontChoice &, const FontChoice &) = default;
};

// What a font dialog offers besides the font itself.
enum class FontDialogOption : int {
    ScreenFonts = 0x1,
    PrinterFonts = 0x2,
    Effects = 0x100, // colour, underline and strike-out
};
Q_DECLARE_FLAGS(FontDialogOptions, FontDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontDialogOptions)

// A file the user chose to save a rendering to, and the format to write it in:
// the format its name asks for, else that of the filter chosen (WAV for all files).
struct AudioFileChoice
{
    QString path;
    audiofile::AudioFormat format = audiofile::AudioFormat::Wav;

    friend bool operator==(const AudioFileChoice &, const AudioFileChoice &) = default;
};

// What the audiobook dialog shows before an export: how long the audio and how large the
// file(s) will be, and how many chapters the text has.
struct AudiobookSummary
{
    qint64 seconds = 0;
    qint64 bytes = 0;
    QString formatName;
    int chapters = 0;
};

// What the user chose there: one file a chapter (into a folder named after the file), and
// a cover picture.
struct AudiobookChoice
{
    bool filePerChapter = false;
    QString coverImage;

    friend bool operator==(const AudiobookChoice &, const AudiobookChoice &) = default;
};

// Every modal dialog and message box of the program goes through here, so
// that tests replace them and never wait on a modal window. Each asks the
// user and answers with the choice, or nullopt when the user cancelled.
// initialPath names the folder to start in and the file to offer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A text file or a book to import (importFileFilters()).
    virtual std::optional<QString> openTextFile(QWidget *parent, const QString &initialPath) = 0;
    // A file to save the text to (textFileFilters()).
    virtual std::optional<QString> saveTextFile(QWidget *parent, const QString &initialPath) = 0;
    // A file to render the text to, in a format the installed libsndfile
    // writes (audioFileFilters()).
    virtual std::optional<AudioFileChoice> saveAudioFile(QWidget *parent,
                                                         const QString &initialPath) = 0;
    // A listener's pronunciation dictionary to import, or the file to export it to
    // (dictionaryFileFilters()).
    virtual std::optional<QString> openDictionaryFile(QWidget *parent,
                                                      const QString &initialPath) = 0;
    virtual std::optional<QString> saveDictionaryFile(QWidget *parent,
                                                      const QString &initialPath) = 0;
    // The audiobook's options, with what the export will come to, after the file is chosen.
    virtual std::optional<AudiobookChoice> audiobookOptions(QWidget *parent,
                                                            const AudiobookSummary &summary) = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial,
                                                 FontDialogOptions options) = 0;
    // An information message: information icon, one OK button.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;

    // The installed dialogs, else the ones that show real Qt dialogs.
    static Dialogs &instance();
    // Installs dialogs the caller keeps alive; nullptr restores the real ones.
    static void setInstance(Dialogs *dialogs);
};

// The filters of the dialog that saves the text, in Qt's form: text files,
// then all files.
QStringList textFileFilters();
// The filters of the dictionary file dialogs: dictionaries (tab-separated text), then all files.
QStringList dictionaryFileFilters();
// The filters of the import's dialog: every kind of file it reads (text
// files and books, books::patterns), then each kind, then all files.
QStringList importFileFilters();
// The filters of the audio save dialog, in Qt's form: WAV first, then every
// other format the installed libsndfile writes, then all files.
QStringList audioFileFilters();
// The format of one of audioFileFilters(); WAV for all files or any other filter.
audiofile::AudioFormat audioFormatOfFilter(const QString &filter);

// Shows an information message through the provider; while a MessageHold
// lives, once the last one ends.
void showMessage(QWidget *parent, const QString &text, const QString &title);

// While one lives, messages wait. A part of the window that waits for work
// in an event loop of its own (an import, an export) would otherwise have a
// message box open inside that loop: the box's loop stacks on the wait's,
// the wait cannot end until the box closes, and the wait's progress dialog
// covers the box. Held messages are shown in order once the last hold has
// ended and the event loop runs again.
class MessageHold
{
public:
    MessageHold();
    ~MessageHold();
    MessageHold(const MessageHold &) = delete;
    MessageHold &operator=(const MessageHold &) = delete;
};

// Widens Qt's own file dialog and its date column until the dates show
// whole (Qt's width cuts off their time); a desktop's dialog is left alone.
void fitFileDialogColumns(QFileDialog &dialog);

// Gives a dialog the frame of a dialog: a title and a close box, no minimise
// or maximise box (Qt leaves those to the window manager, which may add them).
void useDialogFrame(QWidget &dialog);

// The information message the real provider shows: information icon, one OK
// button, a dialog's frame.
std::unique_ptr<QMessageBox> makeInformation(QWidget *parent, const QString &title,
                                             const QString &text);

} // namespace ui
