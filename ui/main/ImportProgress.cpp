/*
 * A window-modal busy box whose cancelling is only a request. The button, Escape and the window's
 * close button all end in reject(), which emits cancelRequested() and leaves the box open; whoever
 * shows it must close it by another way.
 */
#include "ImportProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ImportProgress::ImportProgress(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("岚竹提示："));
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_label = new QLabel(tr("正在导入文本，请稍候……"), this);
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0); // busy: the decoding says nothing of how far it got
    m_cancel = new QPushButton(tr("取消"), this);
    connect(m_cancel, &QPushButton::clicked, this, &ImportProgress::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

ImportProgress::~ImportProgress() = default;

void ImportProgress::reject()
{
    // The disabled button marks a request already made, so pressing Escape again emits no second
    // signal.
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_label->setText(tr("正在取消……"));
    Q_EMIT cancelRequested();
}
