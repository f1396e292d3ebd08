/*
 * Links the settings, the selected text and the reading to the one shared dictionary file. Skip
 * switches go from the settings, or from the dictionary dialog through keepSkips(), into that
 * file; its problems go to the status line through tellProblems(). Each dialog deletes itself on
 * closing and is held by a QPointer, which turns null by itself. The voice behind say() is made
 * only when first needed.
 */
#include "DictionaryCommands.h"

#include "DictionaryDialog.h"
#include "DictionaryFile.h"
#include "PronunciationDialog.h"
#include "ReadingController.h"
#include "StatusLine.h"
#include "TextArea.h"
#include "Transcriber.h"
#include "Voice.h"
#include "VoiceFactory.h"

#include <QDir>
#include <QWidget>

namespace {

mandarin::ReadingSkips toSkips(const store::SkippedText &s)
{
    mandarin::ReadingSkips skips;
    skips.setFlag(mandarin::ReadingSkip::Brackets, s.brackets);
    skips.setFlag(mandarin::ReadingSkip::Citations, s.citations);
    skips.setFlag(mandarin::ReadingSkip::Urls, s.urls);
    return skips;
}

const mandarin::Transcriber &frontEnd()
{
    // Built on the first call and reused for every later dialog.
    static const mandarin::Transcriber transcriber(mandarin::PinyinIndex::shared());
    return transcriber;
}

bool endsSentence(QChar c)
{
    // Line breaks count as ends, so a sentence never runs across paragraphs. The ASCII full stop
    // does not, so a number such as 3.14 stays whole.
    return QStringView(u"。！？；!?;\r\n").contains(c);
}

} // namespace

DictionaryCommands::DictionaryCommands(QWidget &window, ui::TextArea &text,
                                       ReadingController &reading, store::SettingsStore &settings,
                                       StatusLine &statusLine)
    : QObject(&window)
    , m_window(window)
    , m_text(text)
    , m_reading(reading)
    , m_settings(settings)
    , m_statusLine(statusLine)
{
    connect(&reading, &ReadingController::stateChanged, this, [this](ReadingState state) {
        if (state == ReadingState::Reading)
            tellProblems();
    });
}

QString DictionaryCommands::problemsNotice(const QString &path,
                                           const QList<mandarin::DictionaryProblem> &problems)
{
    // Short enough for the status line: the file and where; what is wrong
    // with each line is what the dictionary's own window lists.
    const QString shown = QDir::toNativeSeparators(path);
    if (problems.size() == 1)
        return tr("读音词典“%1”第%2行无法使用，朗读时不用它。")
            .arg(shown)
            .arg(problems.first().line);
    // Must come before the text below, since first() needs a non-empty list.
    if (problems.isEmpty())
        return QString();
    return tr("读音词典“%1”有%2行无法使用（第%3行起），朗读时不用它们。")
        .arg(shown)
        .arg(problems.size())
        .arg(problems.first().line);
}

void DictionaryCommands::tellProblems()
{
    mandarin::DictionaryFile &file = mandarin::DictionaryFile::shared();
    QString told = file.errorString();
    if (told.isEmpty())
        told = problemsNotice(file.path(), file.problems());
    // m_told starts empty, so a file without problems posts nothing at first. Once a told problem
    // is gone, the empty text differs from m_told and is passed on in place of the old notice.
    if (told == m_told)
        return;
    m_told = told;
    m_statusLine.setNotice(StatusLine::Notice::Dictionary, told);
}

DictionaryCommands::~DictionaryCommands() = default;

void DictionaryCommands::applyKeptSkips()
{
    mandarin::DictionaryFile::shared().setSkips(toSkips(m_settings.skippedText()));
    tellProblems();
}

void DictionaryCommands::keepSkips(const store::SkippedText &skipped)
{
    m_settings.setSkippedText(skipped);
    m_settings.save();
    mandarin::DictionaryFile::shared().setSkips(toSkips(skipped));
}

void DictionaryCommands::openDictionary(QWidget *parent)
{
    // An open dialog keeps the parent it was made with, so a request from another window needs a
    // new one. The pointer is cleared by hand because deletion on close is deferred: the QPointer
    // would still be set at the next test.
    if (m_dictionary && m_dictionary->parentWidget() != parent) {
        m_dictionary->close(); // deleted later
        m_dictionary = nullptr;
    }
    if (!m_dictionary) {
        m_dictionary = new DictionaryDialog(mandarin::DictionaryFile::shared().path(), parent);
        m_dictionary->setAttribute(Qt::WA_DeleteOnClose);
        // Set before the connection is made, so that filling in the switches cannot come back to
        // keepSkips() as a user's change.
        m_dictionary->setSkippedText(m_settings.skippedText());
        connect(m_dictionary, &DictionaryDialog::skippedTextChanged, this,
                &DictionaryCommands::keepSkips);
    }
    m_dictionary->open();
    m_dictionary->raise();
}

void DictionaryCommands::setReadingOfSelection()
{
    const int start = m_text.selectionStart();
    const int length = m_text.selectionLength();
    const QString text = m_text.text();
    if (length <= 0 || start < 0 || start + length > text.size())
        return;
    // The sentence around the selection, for what is said now and for 试听.
    int from = start;
    // In 你好。我行走。 with 行 selected (start 4, length 1), this stops at 3, after the first 。, and the
    // loop below stops at 6, on the last one.
    while (from > 0 && !endsSentence(text[from - 1]))
        --from;
    int to = start + length;
    while (to < text.size() && !endsSentence(text[to]))
        ++to;
    // Takes the closing mark in as well, unless the text ends without one. In the example the
    // sentence is 我行走。 and the selection lies at 4 - 3 = 1 within it.
    if (to < text.size())
        ++to;
    const QString sentence = text.mid(from, to - from);
    if (m_pronunciation)
        m_pronunciation->close(); // deleted later
    mandarin::DictionaryFile &file = mandarin::DictionaryFile::shared();
    m_pronunciation = new PronunciationDialog(
        sentence, start - from, length, frontEnd(), file.current(), file.path(),
        [this](const QString &said) { say(said); }, &m_window);
    m_pronunciation->setAttribute(Qt::WA_DeleteOnClose);
    m_pronunciation->open();
}

void DictionaryCommands::say(const QString &text)
{
    if (!m_voice) {
        // When no voice can be made nothing is said, and the next call tries again.
        m_voice = speech::VoiceFactory::instance().createVoice();
        if (!m_voice)
            return;
    }
    // Voice and rate are set anew for each call, as the reading's may have changed since the last.
    // If no id matches, the voice set before stays.
    for (const speech::VoiceInfo &voice : m_voice->availableVoices()) {
        if (voice.id() == m_reading.voiceId())
            m_voice->setVoice(voice);
    }
    m_voice->setRate(m_reading.rate());
    m_voice->say(text);
}
