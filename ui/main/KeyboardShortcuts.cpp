#include "KeyboardShortcuts.h"

#include "Form1.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace KeyboardShortcuts {

namespace {

struct Binding
{
    QKeyCombination keys;
    QPushButton *Form1::*button;
};

// Keep README.md's list of keys in step with this table.
constexpr Binding bindings[] = {
    {Qt::Key_F5, &Form1::Command1}, // 朗读
    {Qt::Key_F6, &Form1::Command3}, // 暂停 / 恢复
    {Qt::Key_Escape, &Form1::Command2}, // 停止
    {Qt::CTRL | Qt::Key_O, &Form1::cmdImport},
    {Qt::CTRL | Qt::Key_S, &Form1::cmdExport},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, &Form1::Command4}, // 转WAV
    {Qt::CTRL | Qt::Key_Q, &Form1::cmdExit},
};

} // namespace

void install(Form1 &window)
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
