#include "KeyboardShortcuts.h"

#include "MainWindow.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace KeyboardShortcuts {

namespace {

struct Binding
{
    QKeyCombination keys;
    QPushButton *MainWindow::*button;
};

// Keep README.md's list of keys in step with this table.
constexpr Binding bindings[] = {
    {Qt::Key_F5, &MainWindow::readButton}, // 朗读
    {Qt::Key_F6, &MainWindow::pauseButton}, // 暂停 / 恢复
    {Qt::Key_Escape, &MainWindow::stopButton}, // 停止
    {Qt::CTRL | Qt::Key_O, &MainWindow::importButton},
    {Qt::CTRL | Qt::Key_S, &MainWindow::exportButton},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, &MainWindow::exportAudioButton}, // 转WAV
    {Qt::CTRL | Qt::Key_Q, &MainWindow::exitButton},
};

} // namespace

void install(MainWindow &window)
{
    for (const Binding &binding : bindings) {
        QPushButton *button = window.*binding.button;
        const QKeySequence keys(binding.keys);
        auto *shortcut = new QShortcut(keys, &window);
        // The caption stays as designed; the key shows when the pointer rests on it.
        button->setToolTip(keys.toString(QKeySequence::NativeText));
        // Holding F5 down must not restart the reading over and over.
        shortcut->setAutoRepeat(false);
        // click() does nothing on a disabled button.
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

} // namespace KeyboardShortcuts
