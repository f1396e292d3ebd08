#pragma once

#include <QLabel>
#include <QString>

namespace testsupport {

// The whole status line as the user gets it from the label: its text, or,
// when that is elided to the label's width, its tool tip.
inline QString statusShown(const QLabel &label)
{
    return label.toolTip().isEmpty() ? label.text() : label.toolTip();
}

} // namespace testsupport
