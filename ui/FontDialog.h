#pragma once

#include "Dialogs.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ui {

// The font dialog: family, style, size and, when asked for, the effects
// (underline, strike-out and a colour), with a sample of the choice. Qt's own
// font dialog offers no colour, so this one is built from plain widgets.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontDialog(QWidget *parent = nullptr);
    ~FontDialog() override;

    // flags as the common dialog's Flags: without EffectsFlag the effects part
    // is hidden and the choice keeps the effects it was given.
    void setOptions(FontDialogOptions options);
    void setChoice(const FontChoice &choice);
    FontChoice choice() const;

    // Shows the dialog modally; nullopt when it was cancelled.
    static std::optional<FontChoice> getFont(QWidget *parent, const FontChoice &initial,
                                             FontDialogOptions options);

    // A size as typed: points ("10.5") or a Chinese size name ("五号"); nullopt
    // when it is neither or outside 1 ... 1638 points.
    static std::optional<double> parseSize(const QString &text);

    // The parts, for keyboard-free use in tests.
    QLineEdit *familyEdit() const;
    QListWidget *familyList() const;
    QListWidget *styleList() const;
    QLineEdit *sizeEdit() const;
    QListWidget *sizeList() const;
    QGroupBox *effectsBox() const;
    QCheckBox *strikeOutBox() const;
    QCheckBox *underlineBox() const;
    QComboBox *colorBox() const;
    QLabel *sample() const;
    QDialogButtonBox *buttons() const;

private:
    void familyTyped(const QString &text);
    void sizeTyped(const QString &text);
    void selectColor(const QColor &color);
    void updateSample();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
