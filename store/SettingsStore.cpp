/*
 * Keeps the user's settings in an INI file through QSettings and refuses the file as a whole when
 * something in it is wrong. The constructor checks first the raw text and then the values; a
 * problem goes to fail(), which sets m_broken. From then on the value getters answer as if nothing
 * were kept, the setters do nothing and save() returns false. While the file is usable, setters go
 * through set() into QSettings, and save() forces the write and finds out whether it worked. The
 * message for the user waits in m_failure until takeFailure() hands it out.
 */
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace store {

namespace {

// These names are the file's format: renaming a key leaves the value a user has kept unread. The
// part before the slash becomes the INI section.
const QString kRate = QStringLiteral("voice/rate");
const QString kVolume = QStringLiteral("voice/volume");
const QString kVoice = QStringLiteral("voice/name");
const QString kFontFamily = QStringLiteral("font/family");
const QString kFontPoints = QStringLiteral("font/points");
const QString kFontBold = QStringLiteral("font/bold");
const QString kFontItalic = QStringLiteral("font/italic");
const QString kFontUnderline = QStringLiteral("font/underline");
const QString kFontColor = QStringLiteral("font/color");
const QString kPlaces = QStringLiteral("places");
const QString kReadOnInTray = QStringLiteral("window/readOnInTray");
const QString kSkipBrackets = QStringLiteral("reading/skipBrackets");
const QString kSkipCitations = QStringLiteral("reading/skipCitations");
const QString kSkipUrls = QStringLiteral("reading/skipUrls");

// A missing key comes as an invalid QVariant, fails toInt() and gives nullopt like any other
// unusable value. Out of range is refused, not clamped: 11 for a rate of -10 to 10 gives nullopt.
std::optional<int> intIn(const QVariant &value, int low, int high)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

// Stricter than QVariant::toBool(), which takes nearly any text for true, so that a damaged flag
// would go unnoticed.
bool isBool(const QVariant &value)
{
    const QString text = value.toString();
    return text == u"true" || text == u"false";
}

// One key a file: the path itself would need escaping in an INI key, and
// the key says nothing about which files were read to someone who peeks.
QString placeKey(const QString &canonicalPath, const QByteArray &digest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(canonicalPath.toUtf8());
    // The zero byte, which no path contains, marks where the path ends, so that path and digest
    // cannot run together into the bytes of another pair. Its length is given because a plain
    // string would end before it.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(digest);
    return kPlaces + u'/' + QString::fromLatin1(hash.result().toHex());
}

// Whether the file's bytes are an INI text: UTF-8 (with a byte order mark or
// none), no control character but tabs and line ends, and each line blank, a
// [section], a key=value or a comment. QSettings takes almost any bytes for
// some keys, so that random bytes would pass for settings and be written over.
bool isIniText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // nothing there yet, or QSettings tells that it cannot be read
    QStringDecoder decode(QStringConverter::Utf8);
    const QString text = decode(file.readAll());
    if (decode.hasError())
        return false;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // The carriage return goes first, since it is a control character itself: a file with CRLF
        // line ends passes, one with a stray return inside a line does not.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (std::any_of(line.begin(), line.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control && c != u'\t'; }))
            return false;
        line = line.trimmed();
        if (line.startsWith(u'\uFEFF'))
            line = line.sliced(1).trimmed();
        const bool fits = line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')
            || (line.startsWith(u'[') && line.endsWith(u']')) || line.indexOf(u'=') > 0;
        if (!fits)
            return false;
    }
    return true;
}

} // namespace

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tingshu/tingshu.ini");
}

SettingsStore::SettingsStore(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    switch (m_settings->status()) {
    case QSettings::NoError:
        // QSettings reporting no error is not enough, hence the two further checks. A file that
        // does not exist yet passes both, having no keys.
        if (!isIniText(path))
            fail(QCoreApplication::translate("store::SettingsStore",
                                             "设置文件已损坏，这次不使用它：\n%1")
                     .arg(QDir::toNativeSeparators(path)));
        else if (!holdsOnlyValidValues())
            fail(QCoreApplication::translate("store::SettingsStore",
                                             "设置文件内容有误，这次不使用它：\n%1")
                     .arg(QDir::toNativeSeparators(path)));
        break;
    case QSettings::FormatError:
        fail(QCoreApplication::translate("store::SettingsStore",
                                         "设置文件已损坏，这次不使用它：\n%1")
                 .arg(QDir::toNativeSeparators(path)));
        break;
    case QSettings::AccessError:
        fail(QCoreApplication::translate("store::SettingsStore",
                                         "无法读取设置文件，这次的设置和朗读位置不会保存：\n%1")
                 .arg(QDir::toNativeSeparators(path)));
        break;
    }
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::path() const
{
    return m_settings->fileName();
}

// Every value is checked on opening, so that a damaged file is told at once
// and not half used.
bool SettingsStore::holdsOnlyValidValues() const
{
    const QSettings &s = *m_settings;
    const auto intOk = [&](const QString &key, int low, int high) {
        // An optional is true when it holds any number, so a stored 0 passes; a missing key passes
        // as well.
        return !s.contains(key) || intIn(s.value(key), low, high);
    };
    const auto boolOk = [&](const QString &key) {
        return !s.contains(key) || isBool(s.value(key));
    };
    bool pointsOk = true;
    if (s.contains(kFontPoints)) {
        const double points = s.value(kFontPoints).toDouble(&pointsOk);
        pointsOk = pointsOk && points >= 1 && points <= 500;
    }
    if (!intOk(kRate, kMinRate, kMaxRate) || !intOk(kVolume, 0, kMaxVolume) || !pointsOk
        || !boolOk(kFontBold) || !boolOk(kFontItalic) || !boolOk(kFontUnderline)
        || !boolOk(kReadOnInTray) || !boolOk(kSkipBrackets) || !boolOk(kSkipCitations)
        || !boolOk(kSkipUrls))
        return false;
    if (s.contains(kFontColor) && !QColor::isValidColorName(s.value(kFontColor).toString()))
        return false;
    const QStringList keys = s.allKeys();
    // One place that is not a whole number from 0 up makes the whole file unusable. Keys this
    // program does not know are passed over.
    return std::all_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
        return !key.startsWith(kPlaces + u'/') || intIn(s.value(key), 0, INT_MAX);
    });
}

void SettingsStore::fail(const QString &message)
{
    m_broken = true;
    // The first message stays even after it was told, so a later failure cannot raise a second
    // one.
    if (!m_failure)
        m_failure = message;
}

std::optional<QString> SettingsStore::takeFailure()
{
    if (m_failureTold || !m_failure)
        return std::nullopt;
    m_failureTold = true;
    return m_failure;
}

// Nothing is changed in a file that is not used: QSettings would write it
// back on its own.
void SettingsStore::set(const QString &key, const QVariant &value)
{
    if (!m_broken)
        m_settings->setValue(key, value);
}

SkippedText SettingsStore::skippedText() const
{
    if (m_broken)
        return {};
    const auto on = [&](const QString &key) {
        return m_settings->value(key).toString() == u"true";
    };
    // The order follows the fields of SkippedText; swapping two would still compile and mix the
    // choices up.
    return {on(kSkipBrackets), on(kSkipCitations), on(kSkipUrls)};
}

void SettingsStore::setSkippedText(const SkippedText &skipped)
{
    set(kSkipBrackets, skipped.brackets);
    set(kSkipCitations, skipped.citations);
    set(kSkipUrls, skipped.urls);
}

std::optional<int> SettingsStore::rate() const
{
    return m_broken ? std::nullopt : intIn(m_settings->value(kRate), kMinRate, kMaxRate);
}

// The caller keeps to kMinRate and kMaxRate: the value is stored as given, and one outside them
// makes the file refused at the next start.
void SettingsStore::setRate(int rate)
{
    set(kRate, rate);
}

std::optional<int> SettingsStore::volume() const
{
    return m_broken ? std::nullopt : intIn(m_settings->value(kVolume), 0, kMaxVolume);
}

void SettingsStore::setVolume(int volume)
{
    set(kVolume, volume);
}

bool SettingsStore::readsOnInTray() const
{
    return !m_broken && m_settings->value(kReadOnInTray, false).toBool();
}

void SettingsStore::setReadsOnInTray(bool on)
{
    set(kReadOnInTray, on);
}

QString SettingsStore::voice() const
{
    return m_broken ? QString() : m_settings->value(kVoice).toString();
}

void SettingsStore::setVoice(const QString &id)
{
    set(kVoice, id);
}

std::optional<TextFont> SettingsStore::font() const
{
    // The family tells whether a font is kept at all. The other keys fall back one by one, the
    // size to the 12 points of TextFont.
    if (m_broken || !m_settings->contains(kFontFamily))
        return std::nullopt;
    TextFont font;
    font.family = m_settings->value(kFontFamily).toString();
    font.points = m_settings->value(kFontPoints, font.points).toDouble();
    font.bold = m_settings->value(kFontBold).toBool();
    font.italic = m_settings->value(kFontItalic).toBool();
    font.underline = m_settings->value(kFontUnderline).toBool();
    if (m_settings->contains(kFontColor))
        font.color = QColor::fromString(m_settings->value(kFontColor).toString());
    return font;
}

void SettingsStore::setFont(const TextFont &font)
{
    set(kFontFamily, font.family);
    set(kFontPoints, font.points);
    set(kFontBold, font.bold);
    set(kFontItalic, font.italic);
    set(kFontUnderline, font.underline);
    // An invalid colour means none was chosen, so the key is removed, or an earlier choice would
    // come back. remove() bypasses set() and needs its own look at m_broken. name() keeps no
    // alpha.
    if (font.color.isValid())
        set(kFontColor, font.color.name());
    else if (!m_broken)
        m_settings->remove(kFontColor);
}

std::optional<int> SettingsStore::place(const QString &canonicalPath,
                                        const QByteArray &digest) const
{
    if (m_broken)
        return std::nullopt;
    return intIn(m_settings->value(placeKey(canonicalPath, digest)), 0, INT_MAX);
}

void SettingsStore::setPlace(const QString &canonicalPath, const QByteArray &digest, int offset)
{
    set(placeKey(canonicalPath, digest), offset);
}

bool SettingsStore::save()
{
    if (m_broken)
        return false;
    // The status tells whether writing worked only after sync(). A failure marks the store broken:
    // later saves return false at once and the getters answer as if nothing were kept.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        fail(QCoreApplication::translate("store::SettingsStore",
                                         "无法保存设置，这次的设置和朗读位置不会保存：\n%1")
                 .arg(QDir::toNativeSeparators(m_settings->fileName())));
        return false;
    }
    return true;
}

} // namespace store
