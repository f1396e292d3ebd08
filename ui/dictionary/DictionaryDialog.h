#pragma once

#include "DictionaryDocument.h"
#include "SettingsStore.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 读音词典: the listener's entries in a table, with a search field, fields to write an entry
// (the file's own form: 银行 / yin2 hang2, CPU / =中央处理器, re:\[\d+\] / =), and import and
// export of the same files; beside them the switches for what is not read. Every change is
// written to the file at once, so that the next sentence read has it. A file that cannot be
// read or written is told, and what the listener wrote stays in the dialog.
class DictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DictionaryDialog(const QString &path, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    const mandarin::DictionaryDocument &document() const { return m_document; }

    store::SkippedText skippedText() const;
    void setSkippedText(const store::SkippedText &skipped);

    // Fills the fields with an entry to edit, as selecting its row does.
    void editRow(int row);

Q_SIGNALS:
    void skippedTextChanged(const store::SkippedText &skipped);

private:
    void refresh();
    void saveFields();
    void removeSelected();
    void importFile();
    void exportFile();
    void startNew();
    bool write();
    void tell(const QString &message);

    QString m_path;
    mandarin::DictionaryDocument m_document;
    bool m_readOnly = false; // the file could not be read: nothing is written over it
    int m_editingLine = 0; // the line the fields were filled from, 0 for a new entry
    QLineEdit *m_search;
    QTableWidget *m_table;
    QLineEdit *m_key;
    QLineEdit *m_value;
    QLabel *m_status;
    QCheckBox *m_skipBrackets;
    QCheckBox *m_skipCitations;
    QCheckBox *m_skipUrls;
};
