#include "SettingsControls.h"

#include "ProgramStrings.h"

#include <QLineEdit>
#include <QPalette>

namespace settings {

QLineEdit *makeLabelBox(const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    // A label, not an input box: it lies on the page, whose colour shows
    // through, with or without a skin (the skin styles line edits as white
    // input boxes; this box's own rule outranks the skin's).
    QPalette palette = box->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    box->setPalette(palette);
    box->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: black; }"));
    return box;
}

QFont songFont(double points)
{
    QFont font(ui::kSongFace);
    font.setPointSizeF(points);
    return font;
}

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void setBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace settings
