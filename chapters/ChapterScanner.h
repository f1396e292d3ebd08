#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace chapters {

// A chapter heading: where its line starts in the text, and the heading as
// the reader sees it (the line without the spaces around it).
struct Chapter
{
    int offset = 0;
    QString title;

    friend bool operator==(const Chapter &, const Chapter &) = default;
};

// The longest line taken for a heading, spaces around it not counted. A
// heading is a short line of its own; a sentence that happens to start with
// 第一 or "Chapter" runs on longer, or on past a full stop.
inline constexpr int kMaxHeadingLength = 40;

// Whether the line (one line, without its line break) is a chapter heading:
// - 第 + a number in Chinese or Arabic numerals + 章, 回, 节 (節), 卷 or 部,
//   alone or followed by a title;
// - 序, 序章, 序言, 前言, 楔子, 引子, 后记, 尾声 (and their traditional forms), alone
//   or followed by a title after a space or a colon;
// - "Chapter" and a number in Arabic or Roman numerals, "Prologue", "Epilogue".
bool isHeading(QStringView line);

// Every heading in the text, in order. Lines end at LF, CR LF or a lone CR.
QList<Chapter> scan(QStringView text);

} // namespace chapters
