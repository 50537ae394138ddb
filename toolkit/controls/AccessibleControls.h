#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader is told about the window classes Qt does not know:
// a TForm shown as a top-level window is a window (role Window, named by its
// title), a paint box (TPaintBox) and an image (TImage) are pictures
// (role Graphic), each with the name and description the window definition
// gives it. Other classes get Qt's own interfaces.
QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object);

// Adds AccessibleControlFactory to Qt's accessibility factories. Call before
// the first control is asked for its interface: Qt keeps an interface once
// made. Installing twice is harmless.
void InstallAccessibleControls();
