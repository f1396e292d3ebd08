#include "KeyboardShortcuts.h"

#include "Form1.h"
#include "RichTextBox.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <iterator>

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

// The window's design order for Tab. The text area hands the focus on to its
// editor (its focus proxy); Tab stops at the text area's own place in the
// chain, so it must sit right before its editor. It is set while the text
// area stands for itself, since Qt moves no widget that takes no focus.
void setTabOrder(Form1 &window)
{
    ui::RichTextBox *text = window.RTextC;
    QPlainTextEdit *editor = text->editor();
    QWidget *const proxy = text->focusProxy();
    const Qt::FocusPolicy textPolicy = text->focusPolicy();
    text->setFocusProxy(nullptr);
    text->setFocusPolicy(Qt::TabFocus);
    QWidget *const order[] = {
        window.cmdExit, window.cmdAbout, window.cmdExport, window.cmdImport, window.cmdSetup, text,
        editor,         window.Command1, window.Command2,  window.Command3,  window.Command4,
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    text->setFocusPolicy(textPolicy);
    text->setFocusProxy(proxy);
    // The window opens with the focus on the first of them.
    order[0]->setFocus();
    // Tab walks on out of the text area to the reading buttons, as it does
    // between all the other controls; a text that holds tabs keeps them, and
    // they can still be pasted.
    editor->setTabChangesFocus(true);
}

} // namespace

void install(Form1 &window)
{
    setTabOrder(window);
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
