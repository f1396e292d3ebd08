/*
 * Gathers pointers to the main window's controls in one struct, for tests to press and read.
 * controls() builds it from a window, and its constructor looks each control up by type and object
 * name. A lookup that finds nothing ends the process, so a finished struct holds no null pointer
 * and tests can use its members unchecked.
 */
#pragma once

#include "TextArea.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtGlobal>

namespace testsupport {

// The main window's controls, found by their object names as a tool that
// drives the window finds them.
struct WindowControls
{
    template<typename T>
    static T *find(const QWidget &window, const char *name)
    {
        // Searches the whole tree below the window; a control with the right name but another
        // class is not found either.
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("the main window has no control named %s", name);
        return control;
    }

    explicit WindowControls(const QWidget &window)
        : textArea(find<ui::TextArea>(window, "textArea"))
        , readButton(find<QPushButton>(window, "readButton"))
        , pauseButton(find<QPushButton>(window, "pauseButton"))
        , stopButton(find<QPushButton>(window, "stopButton"))
        , exportAudioButton(find<QPushButton>(window, "exportAudioButton"))
        , importButton(find<QPushButton>(window, "importButton"))
        , exportButton(find<QPushButton>(window, "exportButton"))
        , resetButton(find<QPushButton>(window, "resetButton"))
        , exitButton(find<QPushButton>(window, "exitButton"))
        , settingsButton(find<QPushButton>(window, "settingsButton"))
        , statusLabel(find<QLabel>(window, "statusLabel"))
        , textPanel(find<QWidget>(window, "textPanel"))
        , textFrame(find<QGroupBox>(window, "textFrame"))
    { }

    // The struct owns none of these: they are good only as long as the window keeps its controls.
    ui::TextArea *textArea;
    QPushButton *readButton;
    QPushButton *pauseButton;
    QPushButton *stopButton;
    QPushButton *exportAudioButton;
    QPushButton *importButton;
    QPushButton *exportButton;
    QPushButton *resetButton;
    QPushButton *exitButton;
    QPushButton *settingsButton;
    QLabel *statusLabel;
    QWidget *textPanel;
    QGroupBox *textFrame;
};

inline WindowControls controls(const QWidget &window)
{
    return WindowControls(window);
}

} // namespace testsupport
