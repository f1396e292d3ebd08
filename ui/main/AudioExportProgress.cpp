#include "AudioExportProgress.h"

#include "Dialogs.h"
#include "ProgramStrings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

AudioExportProgress::AudioExportProgress(QWidget *parent, const QString &formatName)
    : QDialog(parent)
{
    setWindowTitle(ui::messageTitle());
    ui::useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);

    m_label = new QLabel(tr("正在把文本转存为%1文件，请稍候……").arg(formatName), this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(tr("已转换 %p%"));
    m_cancel = new QPushButton(tr("取消"), this);
    connect(m_cancel, &QPushButton::clicked, this, &AudioExportProgress::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

AudioExportProgress::~AudioExportProgress() = default;

int AudioExportProgress::percent() const
{
    return m_bar->value();
}

void AudioExportProgress::setProgress(int done, int total)
{
    const int value = total > 0 ? int(qint64(qBound(0, done, total)) * 100 / total) : 0;
    // Words come much faster than the bar can show; repaint only on a change.
    if (value != m_bar->value())
        m_bar->setValue(value);
}

void AudioExportProgress::reject()
{
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_label->setText(tr("正在取消……"));
    Q_EMIT cancelRequested();
}
