/*
 * Builds the form shown before an audiobook export and turns its widgets into an AudiobookChoice.
 * The constructor lays out the texts from the summary once, and the two buttons just end the
 * dialog through accept or reject. Nothing is written or remembered here: the caller runs the
 * dialog and, once it is accepted, reads the widgets through choice() while the dialog still
 * exists.
 */
#include "AudiobookDialog.h"

#include "DurationText.h"
#include "ProgramStrings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

AudiobookDialog::AudiobookDialog(QWidget *parent, const AudiobookSummary &summary)
    : QDialog(parent)
{
    setWindowTitle(tr("转存有声书"));
    useDialogFrame(*this);

    // The three values go through one arg() call, which fills the places in a single pass, so a
    // percent sign inside a value is not taken for another place.
    m_summary = new QLabel(
        tr("预计音频约 %1，%2文件约 %3。")
            .arg(durationText(summary.seconds), summary.formatName, sizeText(summary.bytes)),
        this);
    m_summary->setWordWrap(true);
    m_summary->setAccessibleName(tr("预计长度和大小"));

    m_perChapter = new QCheckBox(tr("每章一个文件"), this);
    m_perChapter->setAccessibleName(tr("每章一个文件"));
    // Without chapters the box stays visible but disabled, and the label under it says why.
    m_perChapter->setEnabled(summary.chapters > 0);
    auto *chapters = new QLabel(summary.chapters > 0
                                    ? tr("共 %1 章，存入与文件同名的文件夹。").arg(summary.chapters)
                                    : tr("文本中没有找到章节标题。"),
                                this);

    auto *coverLabel = new QLabel(tr("封面："), this);
    m_cover = new QLineEdit(this);
    m_cover->setAccessibleName(tr("封面"));
    m_cover->setPlaceholderText(tr("不加封面"));
    coverLabel->setBuddy(m_cover);
    m_browse = new QPushButton(tr("浏览…"), this);
    m_browse->setAccessibleName(tr("选择封面图片"));
    connect(m_browse, &QPushButton::clicked, this, &AudiobookDialog::chooseCover);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *start = buttons->addButton(tr("开始转存"), QDialogButtonBox::AcceptRole);
    start->setAccessibleName(tr("开始转存"));
    // Enter, pressed in the cover field too, starts the export.
    start->setDefault(true);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole)->setAccessibleName(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_summary, 0, 0, 1, 3);
    layout->addWidget(m_perChapter, 1, 0, 1, 3);
    layout->addWidget(chapters, 2, 0, 1, 3);
    layout->addWidget(coverLabel, 3, 0);
    layout->addWidget(m_cover, 3, 1);
    layout->addWidget(m_browse, 3, 2);
    layout->addWidget(buttons, 4, 0, 1, 3);
    setMinimumWidth(420);
}

AudiobookChoice AudiobookDialog::choice() const
{
    // A disabled box can still be checked from code through perChapterBox(), so both states count.
    // A cover of blanks alone is trimmed to an empty path, which the placeholder describes as no
    // cover.
    return {m_perChapter->isEnabled() && m_perChapter->isChecked(), m_cover->text().trimmed()};
}

QString AudiobookDialog::summaryText() const
{
    return m_summary->text();
}

void AudiobookDialog::chooseCover()
{
    const QString image =
        QFileDialog::getOpenFileName(this, tr("选择封面图片"), m_cover->text(),
                                     tr("图片") + QStringLiteral("(*.jpg *.jpeg *.png)"));
    // A cancelled file dialog returns an empty string; the path already in the field then stays.
    if (!image.isEmpty())
        m_cover->setText(image);
}

} // namespace ui
