#pragma once

#include <QStringView>

namespace ui {

// Qt wraps a line at word boundaries by looking ahead for the next place a
// line may break; in a run with none (a line of digits, a base64 blob, a
// long URL) every visual line looks to the end of the run again, and a
// 1 MB run took the window half a minute to lay out. A text holding such a
// run is wrapped anywhere instead: nothing of it is lost from view, and the
// rare long word cut at a line's end is the price.
//
// The longest run of characters that gives no break opportunity of its own
// (anything but white space and the CJK scripts, whose every character is
// one) a text may hold and still be wrapped at word boundaries.
inline constexpr qsizetype kLongestWrappedRun = 1000;

// Whether the text holds a run longer than kLongestWrappedRun.
bool hasUnbrokenRun(QStringView text);

} // namespace ui
