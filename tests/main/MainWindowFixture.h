#pragma once

#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"

#include <QApplication>
#include <QtTest>

#include <memory>

namespace testsupport {

// The main window on the fake speech platform, with every dialog faked,
// shown and active so that focus moves as it does for a user. Focus changes
// go into the platform's log as "focus:<control>", between the speech
// calls, so a test sees the order of both.
struct MainWindowFixture
{
    speech::fake::FakeVoiceFactory platform;
    FakeDialogs dialogs;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    QMetaObject::Connection focusLog;

    // Shows the window and starts logging focus; false when it never became active.
    bool show()
    {
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        focusLog =
            QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget *, QWidget *now) {
                platform.log << QStringLiteral("focus:") + controlName(now);
            });
        platform.log.clear();
        return true;
    }

    ~MainWindowFixture() { QObject::disconnect(focusLog); }

    speech::fake::FakeVoice &voice() { return *platform.voices.constFirst(); }

    // Runs the event loop until the voice holds the whole text being read: a long one is
    // handed on in parts while the first is heard, and a voice names no word of a part it
    // has not been given. False when it does not come.
    bool wholeTextHandedOn()
    {
        return QTest::qWaitFor([this] { return !voice().awaitsMoreParts(); });
    }

    // The object name of the control that holds a widget (the text area's editor is textArea).
    static QString controlName(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                return w->objectName();
        }
        return QStringLiteral("(none)");
    }
};

} // namespace testsupport
