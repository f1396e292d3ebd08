#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QSettings;
class QVariant;

namespace store {

// The font of the text area, as kept.
struct TextFont
{
    QString family;
    double points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color; // invalid: none was chosen

    friend bool operator==(const TextFont &, const TextFont &) = default;
};

// What the listener chose not to hear read; each is off unless chosen.
struct SkippedText
{
    bool brackets = false; // （注：…）, 【…】, […]
    bool citations = false; // [1], ①
    bool urls = false;

    friend bool operator==(const SkippedText &, const SkippedText &) = default;
};

// What the program keeps between runs, in an INI file in the user's XDG
// configuration folder: the voice's rate, volume and name, the text's font
// and colour, what is not to be read, and for each file read the place reached in it.
// (The listener's pronunciation dictionary is a file of its own beside it, so that
// a damaged dictionary costs none of these.)
//
// A file that cannot be read or parsed, or holds a value this program
// cannot use (it was edited or damaged), is neither used nor touched: the program runs
// as if there were none and the file stays as it is for the user to look
// at. A file that cannot be written stops all saving for the run. Either
// failure is told once, through takeFailure().
class SettingsStore
{
public:
    static constexpr int kMinRate = -10;
    static constexpr int kMaxRate = 10;
    static constexpr int kMaxVolume = 100;

    // The file in the user's configuration folder: $XDG_CONFIG_HOME/tingshu/tingshu.ini.
    static QString defaultPath();

    explicit SettingsStore(const QString &path = defaultPath());
    ~SettingsStore();

    QString path() const;

    std::optional<int> rate() const;
    void setRate(int rate);
    std::optional<int> volume() const;
    void setVolume(int volume);
    // The voice's backend name; empty when none is kept.
    // 关闭窗口后继续在托盘朗读: the close box hides the window while a reading goes on. Off unless
    // set.
    bool readsOnInTray() const;
    void setReadsOnInTray(bool on);

    QString voice() const;
    void setVoice(const QString &id);
    std::optional<TextFont> font() const;
    void setFont(const TextFont &font);
    SkippedText skippedText() const;
    void setSkippedText(const SkippedText &skipped);

    // The place reached in a file, an offset into its text, keyed by the
    // file's canonical path and a digest of its text: a file edited since
    // has no place.
    std::optional<int> place(const QString &canonicalPath, const QByteArray &digest) const;
    void setPlace(const QString &canonicalPath, const QByteArray &digest, int offset);

    // Writes what was set to the file. False when it could not be written:
    // nothing is saved from then on.
    bool save();

    // The first failure, to tell the user: once, then nullopt.
    std::optional<QString> takeFailure();
    bool isUsable() const { return !m_broken; }

private:
    bool holdsOnlyValidValues() const;
    void fail(const QString &message);
    void set(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
    bool m_broken = false;
    std::optional<QString> m_failure;
    bool m_failureTold = false;
};

} // namespace store
