/*
 * Shows the user's dictionary as a table that can be searched, with two fields to edit an entry,
 * and edits it through m_document, the copy in memory. A change goes into m_document first, then
 * write() saves the whole to m_path and refresh() builds the table anew from memory. m_editingLine
 * ties the fields to a line of the document, 0 standing for a new entry. The check boxes for
 * skipped text are apart from this: they are only reported by a signal and set from outside.
 */
#include "DictionaryDialog.h"

#include "Dialogs.h"
#include "UserDictionary.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// In a dialog push buttons are auto-default, and Return in a line edit would click one of them.
// Turning that off leaves Return in the value field to saveFields alone.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1StringView(name));
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

// The rule test comes first, so a rule whose value is a replacement is still listed as a rule.
QString kindOf(const mandarin::DictionaryEntry &e)
{
    if (e.isRule)
        return DictionaryDialog::tr("规则");
    return e.isReplacement ? DictionaryDialog::tr("替换") : DictionaryDialog::tr("读音");
}

} // namespace

// Builds the controls, connects them and only then loads the file, so that the first refresh()
// finds all it fills.
DictionaryDialog::DictionaryDialog(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("dictionaryDialog"));
    setWindowTitle(tr("读音词典"));
    setAccessibleName(tr("读音词典"));
    ui::useDialogFrame(*this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("dictionarySearch"));
    m_search->setPlaceholderText(tr("查找词条或读音"));
    m_search->setAccessibleName(tr("查找词条"));
    m_search->setClearButtonEnabled(true);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("dictionaryTable"));
    m_table->setAccessibleName(tr("词条列表"));
    m_table->setHorizontalHeaderLabels({tr("词条"), tr("读音或替换"), tr("类别")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 160);
    m_table->setColumnWidth(1, 220);

    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("dictionaryKey"));
    m_key->setAccessibleName(tr("词条"));
    m_key->setPlaceholderText(tr("银行；正则表达式以 re: 开头"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("dictionaryValue"));
    m_value->setAccessibleName(tr("读音或替换"));
    m_value->setPlaceholderText(tr("yin2 hang2；替换写作 =中央处理器，不读写作 ="));
    auto *fields = new QFormLayout;
    fields->addRow(tr("词条："), m_key);
    fields->addRow(tr("读音或替换："), m_value);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("dictionaryStatus"));
    m_status->setAccessibleName(tr("词典提示"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *skips = new QGroupBox(tr("不读出"), this);
    skips->setAccessibleName(tr("不读出"));
    m_skipBrackets = new QCheckBox(tr("括号里的文字（注：…）【…】[…]"), skips);
    m_skipBrackets->setObjectName(QStringLiteral("skipBrackets"));
    m_skipBrackets->setAccessibleName(tr("不读括号里的文字"));
    m_skipCitations = new QCheckBox(tr("引注标号 [1] ①"), skips);
    m_skipCitations->setObjectName(QStringLiteral("skipCitations"));
    m_skipCitations->setAccessibleName(tr("不读引注标号"));
    m_skipUrls = new QCheckBox(tr("网址"), skips);
    m_skipUrls->setObjectName(QStringLiteral("skipUrls"));
    m_skipUrls->setAccessibleName(tr("不读网址"));
    auto *skipLayout = new QHBoxLayout(skips);
    skipLayout->addWidget(m_skipBrackets);
    skipLayout->addWidget(m_skipCitations);
    skipLayout->addWidget(m_skipUrls);
    skipLayout->addStretch();
    // A change of any one box sends the state of all three.
    for (QCheckBox *box : {m_skipBrackets, m_skipCitations, m_skipUrls})
        connect(box, &QCheckBox::toggled, this,
                [this] { Q_EMIT skippedTextChanged(skippedText()); });

    QPushButton *newEntry = button(tr("新建"), "newEntryButton", this);
    QPushButton *save = button(tr("保存词条"), "saveEntryButton", this);
    QPushButton *remove = button(tr("删除"), "removeEntryButton", this);
    QPushButton *import = button(tr("导入…"), "importDictionaryButton", this);
    QPushButton *exportButton = button(tr("导出…"), "exportDictionaryButton", this);
    QPushButton *close = button(tr("关闭"), "closeDictionaryButton", this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newEntry, save, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {import, exportButton, close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_table, 1);
    layout->addLayout(fields);
    layout->addWidget(m_status);
    layout->addWidget(skips);
    layout->addLayout(buttons);
    resize(560, 480);

    connect(m_search, &QLineEdit::textChanged, this, &DictionaryDialog::refresh);
    // Moving through the table by mouse or keyboard loads the row into the fields. The lambda
    // takes just the new row of the signal's four arguments.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { editRow(row); });
    connect(newEntry, &QPushButton::clicked, this, &DictionaryDialog::startNew);
    connect(save, &QPushButton::clicked, this, &DictionaryDialog::saveFields);
    connect(m_value, &QLineEdit::returnPressed, this, &DictionaryDialog::saveFields);
    connect(remove, &QPushButton::clicked, this, &DictionaryDialog::removeSelected);
    connect(import, &QPushButton::clicked, this, &DictionaryDialog::importFile);
    connect(exportButton, &QPushButton::clicked, this, &DictionaryDialog::exportFile);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    mandarin::DictionaryFileError error;
    m_document = mandarin::DictionaryDocument::load(m_path, &error);
    // Must come before the error is shown, since refresh() sets the status text itself.
    refresh();
    if (error.isError()) {
        // Nothing may be written over a file that was not read whole.
        m_readOnly = true;
        // What would change the entries is disabled; search, export and closing still work.
        for (QWidget *w : std::initializer_list<QWidget *> {m_key, m_value, save, remove, import})
            w->setEnabled(false);
        m_status->setText(error.message);
    }
}

store::SkippedText DictionaryDialog::skippedText() const
{
    return {m_skipBrackets->isChecked(), m_skipCitations->isChecked(), m_skipUrls->isChecked()};
}

// The blockers keep the boxes from sending skippedTextChanged for values that came from the caller
// and not from the user.
void DictionaryDialog::setSkippedText(const store::SkippedText &skipped)
{
    const QSignalBlocker a(m_skipBrackets), b(m_skipCitations), c(m_skipUrls);
    m_skipBrackets->setChecked(skipped.brackets);
    m_skipCitations->setChecked(skipped.citations);
    m_skipUrls->setChecked(skipped.urls);
}

// Lists the entries whose key or value contains the searched text, whatever its case; an empty
// search lists all. Below the table it tells which lines of the document cannot be used.
void DictionaryDialog::refresh()
{
    const QString wanted = m_search->text().trimmed();
    // Emptying and filling the table can change its current cell, which would call editRow and
    // overwrite what is being typed in the fields.
    const QSignalBlocker blocker(m_table);
    m_table->setRowCount(0);
    for (const mandarin::DictionaryEntry &e : m_document.entries()) {
        // The prefixes are put back as they are typed: editRow copies these cells into the fields,
        // and saveFields parses them again. A rule shown without "re:" would be saved as a plain
        // entry.
        const QString key = e.isRule ? u"re:"_qs + e.key : e.key;
        const QString value = e.isReplacement ? u"="_qs + e.value : e.value;
        if (!wanted.isEmpty() && !key.contains(wanted, Qt::CaseInsensitive)
            && !value.contains(wanted, Qt::CaseInsensitive))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto *keyItem = new QTableWidgetItem(key);
        // A search leaves rows out, so a row's index says nothing of its place in the document;
        // the line number goes with the item.
        keyItem->setData(Qt::UserRole, e.line);
        m_table->setItem(row, 0, keyItem);
        m_table->setItem(row, 1, new QTableWidgetItem(value));
        m_table->setItem(row, 2, new QTableWidgetItem(kindOf(e)));
    }
    const QList<mandarin::DictionaryProblem> problems = m_document.problems();
    QStringList told;
    // Five at most are spelled out and the rest counted: of 8 problems, 5 are listed and the last
    // line tells of 3 more.
    for (qsizetype i = 0; i < std::min<qsizetype>(problems.size(), 5); ++i)
        told << problems[i].toString();
    if (problems.size() > 5)
        told << tr("另有%1行无法使用").arg(problems.size() - 5);
    m_status->setText(told.isEmpty() ? QString()
                                     : tr("这些行无法使用，朗读时不用它们：\n") + told.join(u'\n'));
}

// Also called with row -1 when the table loses its current cell; there is no item then, and the
// fields stay as they are.
void DictionaryDialog::editRow(int row)
{
    const QTableWidgetItem *keyItem = m_table->item(row, 0);
    if (!keyItem)
        return;
    m_editingLine = keyItem->data(Qt::UserRole).toInt();
    m_key->setText(keyItem->text());
    m_value->setText(m_table->item(row, 1)->text());
}

// With m_editingLine at 0 the next save goes through setEntry instead of replacing the line edited
// before.
void DictionaryDialog::startNew()
{
    m_editingLine = 0;
    m_table->clearSelection();
    m_key->clear();
    m_value->clear();
    m_key->setFocus();
}

// Joins the fields with a tab into one line and has it parsed like a line of the dictionary, so
// the fields accept the same notation, "re:" and "=" included.
void DictionaryDialog::saveFields()
{
    mandarin::DictionaryProblem problem;
    const QString line = m_key->text() + u'\t' + m_value->text();
    const std::optional<mandarin::DictionaryEntry> entry =
        mandarin::UserDictionary::parseLine(line, 1, &problem);
    if (!entry) {
        // The fields keep what was typed, to be put right.
        m_status->setText(problem.line ? problem.message : tr("请先写词条和读音"));
        return;
    }
    // An entry taken from the table replaces its own line, even when its key was changed. For a
    // new one the line setEntry returns is kept, so saving again corrects that entry and does not
    // add another.
    if (m_editingLine > 0)
        m_document.replaceLine(m_editingLine, *entry);
    else
        m_editingLine = m_document.setEntry(*entry);
    if (write())
        m_status->setText(tr("已保存：%1").arg(entry->toLine().replace(u'\t', u"  "_qs)));
    refresh();
}

// Removes the table's current row, whatever the fields hold; without a current row nothing
// happens.
void DictionaryDialog::removeSelected()
{
    const QTableWidgetItem *keyItem = m_table->item(m_table->currentRow(), 0);
    if (!keyItem)
        return;
    m_document.removeLine(keyItem->data(Qt::UserRole).toInt());
    // The line the fields came from may be the one just removed, or have another number now, so a
    // later save must not replace by it.
    m_editingLine = 0;
    // The result is not needed: write() reports a failure itself, and the table shows the document
    // in memory either way.
    write();
    refresh();
    m_key->clear();
    m_value->clear();
}

// Reads the chosen file into a document of its own first, so a file that cannot be read leaves the
// user's entries untouched. Its text is then merged into m_document, and the lines that could not
// be used come back as problems.
void DictionaryDialog::importFile()
{
    const std::optional<QString> from = ui::Dialogs::instance().openDictionaryFile(this, {});
    if (!from)
        return;
    mandarin::DictionaryFileError error;
    const mandarin::DictionaryDocument other = mandarin::DictionaryDocument::load(*from, &error);
    if (error.isError())
        return tell(error.message);
    const QList<mandarin::DictionaryProblem> problems = m_document.import(other.text());
    // What could be taken is saved and listed before the message about the rest.
    write();
    refresh();
    if (!problems.isEmpty()) {
        QStringList told;
        // Ten lines at most are quoted, to keep the message box small; the count in the message is
        // of all of them.
        for (qsizetype i = 0; i < std::min<qsizetype>(problems.size(), 10); ++i)
            told << problems[i].toString();
        tell(tr("“%1”中有%2行无法使用，没有导入：\n%3")
                 .arg(QDir::toNativeSeparators(*from))
                 .arg(problems.size())
                 .arg(told.join(u'\n')));
    }
}

// Writes the document as it is in memory to the chosen file. m_path stays the file that later
// changes are saved to.
void DictionaryDialog::exportFile()
{
    const std::optional<QString> to = ui::Dialogs::instance().saveDictionaryFile(
        this, QDir::home().filePath(QStringLiteral("读音词典.tsv")));
    if (!to)
        return;
    const mandarin::DictionaryFileError error = m_document.save(*to);
    if (error.isError())
        tell(error.message);
}

// Saves the whole document, not just the last change. After a failure m_document keeps its
// changes, so the next successful write brings them all to the file. Returns false without a
// message when the file could not be read at the start, as the status line has told that.
bool DictionaryDialog::write()
{
    if (m_readOnly)
        return false;
    const mandarin::DictionaryFileError error = m_document.save(m_path);
    if (error.isError()) {
        tell(error.message + tr("\n词条仍在这个窗口里，下次修改时会再试着保存。"));
        return false;
    }
    return true;
}

void DictionaryDialog::tell(const QString &message)
{
    ui::showMessage(this, message, windowTitle());
}
