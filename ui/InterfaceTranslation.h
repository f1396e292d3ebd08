#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>

class QCoreApplication;

namespace ui {

// The program's own texts are written in Simplified Chinese. Readers in
// Taiwan, Hong Kong and Macau, and anyone whose locale is written in
// Traditional characters, get them in Traditional Chinese: a catalogue made
// at build time and built into the program.

// Whether the locale is Chinese written in Traditional characters.
bool usesTraditionalChinese(const QLocale &locale);

// The catalogue of the program's texts for the locale; nullptr where the
// texts are shown as written.
std::unique_ptr<QTranslator> makeInterfaceTranslation(const QLocale &locale);

// Installs the Traditional Chinese catalogue in the application, which owns
// it, when the locale asks for it; true when it did. Before any window is
// built: the windows read their texts when they are made.
bool installInterfaceTranslation(QCoreApplication &app, const QLocale &locale = QLocale());

} // namespace ui
