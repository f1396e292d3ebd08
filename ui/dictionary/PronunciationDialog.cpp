/*
 * Lets one word of a sentence be given a reading and stores it as a dictionary entry. The
 * constructor transcribes the sentence to find what is said for the word now, and builds one row
 * of readings per character with that reading preselected. Each choice passes through takeReadings
 * into the value field, which can also be typed in. That field is the only source for trying out
 * and saving: both put it after the word and a tab and have UserDictionary parse the line before
 * going on.
 */
#include "PronunciationDialog.h"

#include "CharacterReadings.h"
#include "Dialogs.h"
#include "DictionaryDocument.h"
#include "Transcriber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &text, const QString &accessible, const QString &name,
                    QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it instead of the save button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// m_word is cut with the clamped m_at, so m_at has to stay declared before m_word in the class. A
// length running past the end of the sentence is cut short by mid().
PronunciationDialog::PronunciationDialog(const QString &sentence, qsizetype at, qsizetype length,
                                         const mandarin::Transcriber &frontEnd,
                                         const mandarin::UserDictionary &dictionary,
                                         const QString &path, Say say, QWidget *parent)
    : QDialog(parent)
    , m_sentence(sentence)
    , m_at(std::clamp<qsizetype>(at, 0, sentence.size()))
    , m_word(sentence.mid(m_at, length))
    , m_path(path)
    , m_say(std::move(say))
{
    setObjectName(QStringLiteral("pronunciationDialog"));
    setWindowTitle(tr("设置读音"));
    setAccessibleName(tr("设置读音"));
    ui::useDialogFrame(*this);

    // What is said now: the spans the word touches, in the sentence it stands in.
    QStringList said;
    QList<QStringList> syllablesNow; // per character where the spans are hanzi
    for (const mandarin::ReadingSpan &span : dictionary.transcribe(frontEnd, m_sentence)) {
        // Both ranges are half-open. With a word at 2 of size 2, a span 0–2 is skipped, while a
        // span 3–5 counts and adds its whole pinyin, even the part beyond the word.
        if (span.end <= m_at || span.start >= m_at + m_word.size())
            continue;
        said << span.pinyin;
        if (span.kind == mandarin::ReadingSpan::Kind::Han) {
            const QStringList syllables = span.pinyin.split(u' ');
            qsizetype k = 0;
            // k counts characters while i counts UTF-16 units, so a surrogate pair uses up one
            // syllable, not two. Characters before the word still advance k: for a span starting
            // at 4 and a word at 5, the first one kept is syllable 1. value(k) gives an empty
            // string when the syllables run out.
            for (qsizetype i = span.start; i < span.end; ++k) {
                const qsizetype units = m_sentence[i].isHighSurrogate() && i + 1 < span.end ? 2 : 1;
                if (i >= m_at && i < m_at + m_word.size())
                    syllablesNow << QStringList {syllables.value(k)};
                i += units;
            }
        }
    }
    m_saidNow = said.join(u' ');

    auto *now = new QLabel(
        tr("“%1”现在读作：%2").arg(m_word, m_saidNow.isEmpty() ? tr("（不读）") : m_saidNow), this);
    now->setObjectName(QStringLiteral("saidNow"));
    now->setAccessibleName(tr("现在的读法"));
    now->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *sayNow = button(tr("听现在的读法"), tr("听现在的读法"), u"sayNowButton"_qs, this);
    connect(sayNow, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a dialog made without one stays silent.
        if (m_say)
            m_say(m_sentence);
    });

    m_readings = mandarin::characterReadings(frontEnd.index(), m_word);
    auto *grid = new QGridLayout;
    // Split by code point, so that a character outside the basic plane gets one row instead of two
    // halves.
    const QList<uint> characters = m_word.toUcs4();
    for (qsizetype c = 0; c < characters.size(); ++c) {
        const QString character =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(&characters[c]), 1);
        auto *label = new QLabel(character, this);
        auto *choice = new QComboBox(this);
        choice->setObjectName(u"readingChoice%1"_qs.arg(c));
        choice->setAccessibleName(tr("“%1”的读音").arg(character));
        const QStringList offered = m_readings.value(c);
        choice->addItems(offered);
        const QString current = c < syllablesNow.size() ? syllablesNow[c].value(0) : QString();
        // When the current syllable is not among those offered, the box stays on its first item,
        // which addItems has made current.
        if (const qsizetype i = offered.indexOf(current); i >= 0)
            choice->setCurrentIndex(int(i));
        choice->setEnabled(!offered.isEmpty());
        QPushButton *sayIt =
            button(tr("听"), tr("听“%1”这个读音").arg(character), u"sayReading%1"_qs.arg(c), this);
        sayIt->setEnabled(!offered.isEmpty());
        connect(sayIt, &QPushButton::clicked, this, [this, choice] {
            if (m_say && !choice->currentText().isEmpty())
                m_say(choice->currentText());
        });
        // Connected only after the preselection above: takeReadings writes to m_value, which is
        // not created until the rows are done.
        connect(choice, &QComboBox::currentIndexChanged, this, &PronunciationDialog::takeReadings);
        grid->addWidget(label, int(c), 0);
        grid->addWidget(choice, int(c), 1);
        grid->addWidget(sayIt, int(c), 2);
        m_choices << choice;
    }

    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("pronunciationValue"));
    m_value->setAccessibleName(tr("读音或替换"));
    m_value->setPlaceholderText(tr("拼音如 yin2 hang2；或写 =要说的话；只写 = 则不读"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("pronunciationStatus"));
    m_status->setAccessibleName(tr("提示"));
    m_status->setWordWrap(true);

    QPushButton *tryIt = button(tr("试听"), tr("试听"), u"tryOutButton"_qs, this);
    QPushButton *saveButton = button(tr("保存"), tr("保存"), u"savePronunciationButton"_qs, this);
    QPushButton *cancel = button(tr("取消"), tr("取消"), u"cancelPronunciationButton"_qs, this);
    saveButton->setDefault(true);
    connect(tryIt, &QPushButton::clicked, this, &PronunciationDialog::tryOut);
    // The dialog closes only after a successful save; otherwise it stays open with the text and
    // the reason in view.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *nowRow = new QHBoxLayout;
    nowRow->addWidget(now, 1);
    nowRow->addWidget(sayNow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tryIt);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nowRow);
    layout->addWidget(new QLabel(tr("每个字在词库里的读音："), this));
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("读音或替换："), this));
    layout->addWidget(m_value);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // Needs both the rows and the field, hence last. It fills the field with the preselected
    // readings, so saving without a change writes those.
    takeReadings();
}

QString PronunciationDialog::value() const
{
    return m_value->text();
}

void PronunciationDialog::setValue(const QString &value)
{
    m_value->setText(value);
}

// A changed index emits currentIndexChanged, so the value field is rewritten as if the listener
// had chosen. Choosing the current index again leaves a typed value alone.
void PronunciationDialog::chooseReading(int character, int index)
{
    if (character >= 0 && character < m_choices.size())
        m_choices[character]->setCurrentIndex(index);
}

void PronunciationDialog::takeReadings()
{
    QStringList syllables;
    for (const QComboBox *choice : std::as_const(m_choices)) {
        // Leaves the field as it is, including anything typed, since a partial reading would not
        // cover the word. Otherwise the whole field is replaced: yin2 and hang2 give “yin2 hang2”.
        if (choice->currentText().isEmpty())
            return; // a character without a reading: the listener writes it
        syllables << choice->currentText();
    }
    m_value->setText(syllables.join(u' '));
}

// For 银行 at 1 in 去银行取钱, “yin2 hang2” gives “去 yin2 hang2 取钱”, and “=钱庄” gives “去钱庄取钱”. A lone “=”
// leaves the word out. The replacement is made in a copy, so m_sentence and m_at stay valid for
// the next try.
QString PronunciationDialog::sentenceWithEntry() const
{
    QString said = m_value->text().trimmed();
    if (said.startsWith(u'='))
        said = said.sliced(1);
    // Pinyin in a text is read as written; spaces keep it apart from the hanzi around it.
    else if (!said.isEmpty())
        said = u' ' + said + u' ';
    QString sentence = m_sentence;
    return sentence.replace(m_at, m_word.size(), said);
}

void PronunciationDialog::tryOut()
{
    mandarin::DictionaryProblem problem;
    // The same parse as in save(), so a value that would be refused there is explained here
    // instead of being spoken.
    if (!mandarin::UserDictionary::parseLine(m_word + u'\t' + m_value->text(), 1, &problem)) {
        m_status->setText(problem.message);
        return;
    }
    m_status->clear();
    if (m_say)
        m_say(sentenceWithEntry());
}

bool PronunciationDialog::save()
{
    mandarin::DictionaryProblem problem;
    const std::optional<mandarin::DictionaryEntry> entry =
        mandarin::UserDictionary::parseLine(m_word + u'\t' + m_value->text(), 1, &problem);
    if (!entry) {
        // A line number of zero means that no entry came back and no problem was reported either;
        // the listener is then asked to write something.
        m_status->setText(problem.line ? problem.message : tr("请写读音或替换"));
        return false;
    }
    mandarin::DictionaryFileError error;
    mandarin::DictionaryDocument document = mandarin::DictionaryDocument::load(m_path, &error);
    // The file is loaded afresh, so the entry joins what the file holds at this moment. If loading
    // fails, save() is never reached and the file is not overwritten; either failure ends up in
    // the same error and is shown below.
    if (!error.isError()) {
        document.setEntry(*entry);
        error = document.save(m_path);
    }
    if (error.isError()) {
        m_status->setText(error.message);
        return false;
    }
    return true;
}
