/*
 * Turns counts of rendered characters into a percentage and an estimate of the time left, and
 * passes on a request to cancel. The clock starts with the constructor, so the pace is measured
 * from the dialog's creation. Cancelling only emits a signal; hiding the dialog is left to its
 * owner.
 */
#include "AudioExportProgress.h"

#include "Dialogs.h"
#include "DurationText.h"
#include "ProgramStrings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

AudioExportProgress::AudioExportProgress(QWidget *parent, const QString &formatName)
    : QDialog(parent)
{
    setWindowTitle(ui::kMessageTitle);
    ui::useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);

    m_label = new QLabel(QStringLiteral("正在把文本转存为%1文件，请稍候……").arg(formatName), this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("已转换 %p%"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_cancel, &QPushButton::clicked, this, &AudioExportProgress::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
    m_clock.start();
}

AudioExportProgress::~AudioExportProgress() = default;

int AudioExportProgress::percent() const
{
    return m_bar->value();
}

void AudioExportProgress::setProgress(int done, int total)
{
    // Multiplied in 64 bits, as a count above some 21 million times 100 would overflow an int.
    const int value = total > 0 ? int(qint64(qBound(0, done, total)) * 100 / total) : 0;
    // Words come much faster than the bar can show; repaint only on a change.
    if (value != m_bar->value())
        m_bar->setValue(value);
    // The time left from the pace so far, once there is a pace to go by.
    const qint64 elapsed = m_clock.elapsed();
    // Also keeps the division below from a zero done; until then the bar shows the percentage
    // alone.
    if (done <= 0 || total <= 0 || elapsed < kLeastElapsedMs)
        return;
    // Milliseconds rounded up to whole seconds: 250 of 1000 done in 5000 ms leaves 750 * 5000 /
    // 250 = 15000 ms, or 15 s.
    const qint64 left = (qint64(total - qBound(0, done, total)) * elapsed / done + 999) / 1000;
    const QString format = QStringLiteral("已转换 %p%，约剩 ") + ui::durationText(left);
    if (format != m_bar->format())
        m_bar->setFormat(format);
}

void AudioExportProgress::reject()
{
    // The disabled button marks a request already made, so a repeated Esc emits nothing more.
    // QDialog::reject is not called, which would hide the dialog.
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("正在取消……"));
    Q_EMIT cancelRequested();
}
