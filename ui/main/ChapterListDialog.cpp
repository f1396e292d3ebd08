#include "ChapterListDialog.h"

#include "ProgramStrings.h"
#include "Skin.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ChapterListDialog::ChapterListDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("chapterListDialog"));
    setWindowTitle(tr("章节列表"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("chapterList"));
    list->setAccessibleName(tr("章节"));
    list->setAccessibleDescription(tr("回车从选中的一章朗读"));
    emptyLabel = new QLabel(noChapters(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(emptyLabel);
    // Headings to be read and chosen from: in the Song face at the size of the
    // settings' text fields. Without a face of its own the dialog took the
    // desktop's, whose Chinese came from a thin Kai face hard to read at 9 pt.
    QFont font(ui::kSongFace);
    font.setPointSizeF(10.5);
    ui::Skin::setWindowFont(*this, font);
    resize(320, 420);

    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_chapters.size())
            Q_EMIT chapterChosen(m_chapters.at(row).offset);
    });
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = list->row(item);
        if (row < 0 || row >= m_chapters.size())
            return;
        close();
        Q_EMIT readFromChapter(m_chapters.at(row).offset);
    });
}

void ChapterListDialog::setChapters(const QList<chapters::Chapter> &chapters, int current)
{
    m_chapters = chapters;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const chapters::Chapter &chapter : chapters)
        list->addItem(chapter.title);
    list->setCurrentRow(current);
    emptyLabel->setVisible(chapters.isEmpty());
}
