/*
 * Builds a font picker from plain Qt widgets and converts between what they show and a FontChoice.
 * setChoice() loads a value into the widgets, choice() reads them back, and getFont() runs that
 * cycle around exec(). The family and size edits each work with a list in both directions: picking
 * in the list writes the edit, while typing in the edit moves the list's selection with the list's
 * signals blocked, so that the typing is left alone. Changes lead to updateSample(), which redraws
 * the preview and decides whether OK can be pressed.
 */
#include "FontDialog.h"

#include "FontFamilies.h"
#include "Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace ui {

namespace {

// The name is the source text in UTF-8, only marked for translation: the tables are compile-time
// constants, so tr() has to be applied where a name is shown or compared.
struct NamedSize
{
    const char *name;
    double points;
};

// The sizes offered: Chinese type sizes first, as Chinese users know them, then points.
constexpr std::array<NamedSize, 16> kChineseSizes {{
    {QT_TRANSLATE_NOOP("ui::FontDialog", "初号"), 42},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小初"), 36},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "一号"), 26},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小一"), 24},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "二号"), 22},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小二"), 18},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "三号"), 16},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小三"), 15},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "四号"), 14},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小四"), 12},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "五号"), 10.5},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小五"), 9},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "六号"), 7.5},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "小六"), 6.5},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "七号"), 5.5},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "八号"), 5},
}};
// Some of these repeat a Chinese size (9 is also 小五, 12 also 小四), so a value alone does not
// identify a row of the size list.
constexpr std::array<double, 16> kPointSizes {8,  9,  10, 11, 12, 14, 16, 18,
                                              20, 22, 24, 26, 28, 36, 48, 72};
// Both limits are themselves accepted.
constexpr double kMinSize = 1;
constexpr double kMaxSize = 1638;

// The styles in the order bold * 2 + italic.
constexpr std::array<const char *, 4> kStyles {
    QT_TRANSLATE_NOOP("ui::FontDialog", "常规"), QT_TRANSLATE_NOOP("ui::FontDialog", "倾斜"),
    QT_TRANSLATE_NOOP("ui::FontDialog", "粗体"), QT_TRANSLATE_NOOP("ui::FontDialog", "粗偏斜体")};

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

// The sixteen basic colours.
constexpr std::array<NamedColor, 16> kColors {{
    {QT_TRANSLATE_NOOP("ui::FontDialog", "黑色"), 0x000000},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "褐红色"), 0x800000},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "绿色"), 0x008000},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "橄榄色"), 0x808000},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "藏青色"), 0x000080},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "紫色"), 0x800080},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "深青色"), 0x008080},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "灰色"), 0x808080},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "银色"), 0xc0c0c0},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "红色"), 0xff0000},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "酸橙色"), 0x00ff00},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "黄色"), 0xffff00},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "蓝色"), 0x0000ff},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "紫红色"), 0xff00ff},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "水绿色"), 0x00ffff},
    {QT_TRANSLATE_NOOP("ui::FontDialog", "白色"), 0xffffff},
}};

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The 'g' format drops trailing zeros, so 9 gives "9" and 10.5 gives "10.5". The text has to be
// one that parseSize() reads back, since list rows and the edit are compared through it.
QString sizeText(double points)
{
    return QString::number(points, 'g', 6);
}

} // namespace

// The widgets are owned by their Qt parents; these pointers only refer to them and must not delete
// them.
struct FontDialog::Private
{
    QLineEdit *familyEdit = nullptr;
    QListWidget *familyList = nullptr;
    QListWidget *styleList = nullptr;
    QLineEdit *sizeEdit = nullptr;
    QListWidget *sizeList = nullptr;
    QGroupBox *effects = nullptr;
    QCheckBox *strikeOut = nullptr;
    QCheckBox *underline = nullptr;
    QComboBox *color = nullptr;
    QLabel *sample = nullptr;
    QDialogButtonBox *buttons = nullptr;
    // Kept as a flag because isVisible() is also false while the dialog itself is off the screen,
    // as it is when getFont() reads the choice after exec().
    bool effectsShown = true;
    // What the hidden effects part holds when the caller did not ask for it.
    FontChoice given;
};

// The lists are filled and all widgets made before anything is connected, because updateSample()
// reads the edits, the style list, the effects and the OK button, whichever of them changed.
FontDialog::FontDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    setWindowTitle(tr("字体"));

    d->familyEdit = new QLineEdit(this);
    d->familyList = new QListWidget(this);
    d->familyList->addItems(FontFamilies::names());
    d->styleList = new QListWidget(this);
    for (const char *style : kStyles)
        d->styleList->addItem(tr(style));
    d->sizeEdit = new QLineEdit(this);
    d->sizeList = new QListWidget(this);
    for (const NamedSize &size : kChineseSizes)
        d->sizeList->addItem(tr(size.name));
    for (const double points : kPointSizes)
        d->sizeList->addItem(sizeText(points));

    d->effects = new QGroupBox(tr("效果"), this);
    d->strikeOut = new QCheckBox(tr("删除线(&K)"), d->effects);
    d->underline = new QCheckBox(tr("下划线(&U)"), d->effects);
    d->color = new QComboBox(d->effects);
    // The table's values carry no alpha; QColor made from a QRgb ignores it and is opaque. The
    // colour is stored as the item's data, which selectColor() searches and choice() returns.
    for (const NamedColor &named : kColors)
        d->color->addItem(swatch(QColor(named.rgb)), tr(named.name), QColor(named.rgb));
    auto *colorLabel = new QLabel(tr("颜色(&C)："), d->effects);
    colorLabel->setBuddy(d->color);
    auto *effectsLayout = new QVBoxLayout(d->effects);
    effectsLayout->addWidget(d->strikeOut);
    effectsLayout->addWidget(d->underline);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(d->color);

    auto *sampleBox = new QGroupBox(tr("示例"), this);
    d->sample = new QLabel(tr("AaBbYyZz 岚竹听书"), sampleBox);
    d->sample->setAlignment(Qt::AlignCenter);
    d->sample->setMinimumSize(200, 60);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(d->sample);

    d->buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    d->buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    d->buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));

    auto *grid = new QGridLayout(this);
    // Row 0 holds the caption, row 1 the edit and row 2 the list. A column without an edit lets
    // its list span rows 1 and 2, so that the lists end at the same height.
    const auto addColumn = [grid, this](int column, const QString &caption, QWidget *edit,
                                        QListWidget *list) {
        auto *label = new QLabel(caption, this);
        // The caption's shortcut moves the focus to its buddy: the edit where there is one,
        // otherwise the list.
        label->setBuddy(edit ? edit : list);
        grid->addWidget(label, 0, column);
        if (edit)
            grid->addWidget(edit, 1, column);
        grid->addWidget(list, edit ? 2 : 1, column, edit ? 1 : 2, 1);
    };
    addColumn(0, tr("字体(&F)："), d->familyEdit, d->familyList);
    addColumn(1, tr("字形(&Y)："), nullptr, d->styleList);
    addColumn(2, tr("大小(&S)："), d->sizeEdit, d->sizeList);
    grid->addWidget(d->buttons, 1, 3, 2, 1, Qt::AlignTop);
    grid->addWidget(d->effects, 3, 0);
    grid->addWidget(sampleBox, 3, 1, 1, 3);
    // Family names are long: their column gets the room.
    d->familyList->setMinimumWidth(200);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // A list that loses its current item reports an empty text, which must not wipe the edit.
    connect(d->familyList, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && d->familyEdit->text() != text)
            d->familyEdit->setText(text);
    });
    // textEdited comes only from the user's typing, not from setText(), so a family picked in the
    // list does not start a new search here. textChanged comes from both, which is why the sample
    // hangs on that one.
    connect(d->familyEdit, &QLineEdit::textEdited, this, &FontDialog::familyTyped);
    connect(d->familyEdit, &QLineEdit::textChanged, this, &FontDialog::updateSample);
    connect(d->styleList, &QListWidget::currentRowChanged, this, &FontDialog::updateSample);
    // Sizes are compared, not texts: with "9" in the edit, picking 小五 leaves the "9", since both
    // are 9 points. An edit that holds no readable size counts as different and is overwritten.
    connect(d->sizeList, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && parseSize(d->sizeEdit->text()) != parseSize(text))
            d->sizeEdit->setText(text);
    });
    connect(d->sizeEdit, &QLineEdit::textEdited, this, &FontDialog::sizeTyped);
    connect(d->sizeEdit, &QLineEdit::textChanged, this, &FontDialog::updateSample);
    connect(d->strikeOut, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(d->color, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);
    connect(d->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Starts with the application's default family and the defaults of FontChoice, so the dialog
    // holds a complete choice before a caller sets one. It comes last because it uses the widgets
    // and connections made above.
    setChoice(FontChoice {QFont().family()});
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
FontDialog::~FontDialog() = default;

std::optional<double> FontDialog::parseSize(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Takes the name both as translated and as in the source, so "五号" gives 10.5 whatever language
    // the list is shown in.
    for (const NamedSize &size : kChineseSizes)
        if (trimmed == tr(size.name) || trimmed == QString::fromUtf8(size.name))
            return size.points;
    bool ok = false;
    const double points = trimmed.toDouble(&ok);
    if (!ok || points < kMinSize || points > kMaxSize)
        return std::nullopt;
    return points;
}

void FontDialog::setOptions(FontDialogOptions options)
{
    // Only the Effects bit changes this dialog; the screen and printer font bits make no
    // difference to the list.
    d->effectsShown = options.testFlag(FontDialogOption::Effects);
    d->effects->setVisible(d->effectsShown);
}

void FontDialog::setChoice(const FontChoice &choice)
{
    // Stored before the widgets change, because their signals already run updateSample(), and
    // choice() falls back on this value.
    d->given = choice;
    d->familyEdit->setText(choice.name);
    // setText() does not emit textEdited, so the list has to be moved by a direct call; the same
    // goes for the size below.
    familyTyped(choice.name);
    if (!d->familyList->currentItem()) {
        // A family the system lacks (宋体, as the windows name it): the list shows the
        // one drawn for it, and the name stays as given until another is picked.
        QStringList listed;
        for (int row = 0; row < d->familyList->count(); ++row)
            listed << d->familyList->item(row)->text();
        const QString standIn = FontFamilies::standIn(choice.name, listed);
        const QList<QListWidgetItem *> found = d->familyList->findItems(standIn, Qt::MatchExactly);
        if (!standIn.isEmpty() && !found.isEmpty()) {
            const QSignalBlocker blocker(d->familyList);
            d->familyList->setCurrentItem(found.first());
            d->familyList->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
        }
    }
    // Bold without italic gives row 2, 粗体; both give row 3. choice() reverses this.
    d->styleList->setCurrentRow(int(choice.bold) * 2 + int(choice.italic));
    d->sizeEdit->setText(sizeText(choice.size));
    sizeTyped(d->sizeEdit->text());
    d->strikeOut->setChecked(choice.strikeout);
    d->underline->setChecked(choice.underline);
    selectColor(choice.color);
    // The setters above emit nothing when a value stays the same, so the sample is refreshed once
    // more with everything loaded.
    updateSample();
}

FontChoice FontDialog::choice() const
{
    // With no style selected the row is -1, which counts as row 0, neither bold nor italic.
    const int style = qMax(0, d->styleList->currentRow());
    FontChoice result = d->given;
    result.name = d->familyEdit->text().trimmed();
    // A half-typed or unreadable size falls back to the given one, so the sample can still be
    // drawn; OK is disabled meanwhile.
    result.size = parseSize(d->sizeEdit->text()).value_or(d->given.size);
    result.bold = style >= 2;
    result.italic = style % 2 == 1;
    if (d->effectsShown) {
        result.strikeout = d->strikeOut->isChecked();
        result.underline = d->underline->isChecked();
        result.color = d->color->currentData().value<QColor>();
    }
    return result;
}

std::optional<FontChoice> FontDialog::getFont(QWidget *parent, const FontChoice &initial,
                                              FontDialogOptions options)
{
    FontDialog dialog(parent);
    dialog.setOptions(options);
    dialog.setChoice(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

// An empty text is matched exactly, because every name begins with an empty one and the first
// family would be selected.
void FontDialog::familyTyped(const QString &text)
{
    // Typing picks the first family that begins so, and leaves the text as typed.
    const QList<QListWidgetItem *> found = d->familyList->findItems(
        text.trimmed(), text.isEmpty() ? Qt::MatchExactly : Qt::MatchStartsWith);
    // Selecting a match would otherwise send its full name to the edit and replace the few letters
    // typed so far.
    const QSignalBlocker blocker(d->familyList);
    if (found.isEmpty())
        d->familyList->setCurrentRow(-1);
    else
        d->familyList->setCurrentItem(found.first());
}

void FontDialog::sizeTyped(const QString &text)
{
    const std::optional<double> points = parseSize(text);
    const QSignalBlocker blocker(d->sizeList);
    // Cleared first, so an unreadable size or one not listed, such as 13, leaves no row selected.
    d->sizeList->setCurrentRow(-1);
    if (!points)
        return;
    // The same name if there is one, else the first entry of the same size.
    const QList<QListWidgetItem *> same = d->sizeList->findItems(text.trimmed(), Qt::MatchExactly);
    // The text goes before the value: "9" selects the row "9", although 小五 has the same size and
    // stands earlier.
    if (!same.isEmpty()) {
        d->sizeList->setCurrentItem(same.first());
        return;
    }
    // Reached when no row has that very text: "10.5" lands on 五号, and "9.0" on 小五, the first row
    // of 9 points.
    for (int row = 0; row < d->sizeList->count(); ++row) {
        if (parseSize(d->sizeList->item(row)->text()) == points) {
            d->sizeList->setCurrentRow(row);
            return;
        }
    }
}

void FontDialog::selectColor(const QColor &color)
{
    // A custom colour added earlier is found here too, so setting it again adds no second entry.
    int index = d->color->findData(color);
    if (index < 0) {
        // A colour outside the basic ones stays choosable as it was given.
        d->color->addItem(swatch(color), tr("自定义"), color);
        index = d->color->count() - 1;
    }
    d->color->setCurrentIndex(index);
}

void FontDialog::updateSample()
{
    // Taken through choice(), so the sample shows what the dialog would return.
    const FontChoice current = choice();
    QFont font(current.name);
    font.setPointSizeF(current.size);
    font.setBold(current.bold);
    font.setItalic(current.italic);
    font.setUnderline(current.underline);
    font.setStrikeOut(current.strikeout);
    d->sample->setFont(font);
    Skin::setTextColor(*d->sample, current.color);
    // The edit's text is parsed again because current.size may already be the fallback, which
    // would hide an unreadable entry. A family that is not listed is accepted; only an empty name
    // is refused.
    d->buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!current.name.isEmpty() && parseSize(d->sizeEdit->text()).has_value());
}

QLineEdit *FontDialog::familyEdit() const
{
    return d->familyEdit;
}
QListWidget *FontDialog::familyList() const
{
    return d->familyList;
}
QListWidget *FontDialog::styleList() const
{
    return d->styleList;
}
QLineEdit *FontDialog::sizeEdit() const
{
    return d->sizeEdit;
}
QListWidget *FontDialog::sizeList() const
{
    return d->sizeList;
}
QGroupBox *FontDialog::effectsBox() const
{
    return d->effects;
}
QCheckBox *FontDialog::strikeOutBox() const
{
    return d->strikeOut;
}
QCheckBox *FontDialog::underlineBox() const
{
    return d->underline;
}
QComboBox *FontDialog::colorBox() const
{
    return d->color;
}
QLabel *FontDialog::sample() const
{
    return d->sample;
}
QDialogButtonBox *FontDialog::buttons() const
{
    return d->buttons;
}

} // namespace ui
