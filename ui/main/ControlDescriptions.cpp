#include "ControlDescriptions.h"

#include "TextArea.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QWidget>

namespace ControlDescriptions {

namespace {

struct Description
{
    const char *objectName;
    // Empty where the control's own caption names it.
    const char *name;
    const char *description;
};

// Keep the keys in step with KeyboardShortcuts and README.md.
const Description descriptions[] = {
    {"readButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "从头朗读全部文字（F5）")},
    {"pauseButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "暂停或恢复朗读（F6）")},
    {"stopButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "停止朗读（Esc）")},
    {"exportAudioButton", "",
     QT_TRANSLATE_NOOP("ControlDescriptions", "把全部文字转存为音频文件（Ctrl+Shift+S）")},
    {"settingsButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "语音、语速、音量和字体")},
    {"importButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "打开文本文件（Ctrl+O）")},
    {"exportButton", "",
     QT_TRANSLATE_NOOP("ControlDescriptions", "把文字保存为文本文件（Ctrl+S）")},
    {"resetButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "清空全部文字")},
    {"exitButton", "", QT_TRANSLATE_NOOP("ControlDescriptions", "退出岚竹听书（Ctrl+Q）")},
    {"textArea", QT_TRANSLATE_NOOP("ControlDescriptions", "文字内容"),
     QT_TRANSLATE_NOOP("ControlDescriptions",
                       "要朗读的文字；朗读时，正在读的字作为另一处选中的文字给出")},
    // The line's text is its name, and changes as the reading goes on.
    {"statusLabel", "", QT_TRANSLATE_NOOP("ControlDescriptions", "状态栏：朗读的进度和提示")},
    {"textFrame", "", QT_TRANSLATE_NOOP("ControlDescriptions", "要朗读的文字")},
};

QString translated(const char *text)
{
    return QCoreApplication::translate("ControlDescriptions", text);
}

} // namespace

void apply(QWidget &window)
{
    window.setAccessibleDescription(
        translated(QT_TRANSLATE_NOOP("ControlDescriptions", "朗读中文文字，朗读时标出正在读的字")));
    for (const Description &d : descriptions) {
        auto *control = window.findChild<QWidget *>(QLatin1String(d.objectName));
        if (!control)
            continue;
        if (*d.name)
            control->setAccessibleName(translated(d.name));
        control->setAccessibleDescription(translated(d.description));
        // The text area's editor is what takes the focus and holds the text.
        if (auto *text = qobject_cast<ui::TextArea *>(control)) {
            text->editor()->setAccessibleName(control->accessibleName());
            text->editor()->setAccessibleDescription(control->accessibleDescription());
        }
    }
}

} // namespace ControlDescriptions
