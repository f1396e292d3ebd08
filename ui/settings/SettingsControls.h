#pragma once

#include <QString>

#include <initializer_list>

class QFont;
class QLineEdit;
class QWidget;

namespace settings {

// A text box that reads like a label: disabled, read-only, borderless and
// centred, on the system's menu colour. Being disabled it takes no click, so a
// click on it reaches the frame around it.
QLineEdit *makeLabelBox(const QString &text, QWidget *parent);

// "宋体" at the given size, as the design gives the dialog's text fonts.
QFont songFont(double points);

// Chains the keyboard tab order through the widgets in the order given.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Sets or clears bold on a widget's font.
void setBold(QWidget *widget, bool bold);

} // namespace settings
