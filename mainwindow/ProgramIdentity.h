#pragma once

#include "TApplication.h"

// What the program tells the application object about itself: its name
// "aquarium", the desktop entry that starts it (aquarium.desktop, installed
// by packaging/), the icon compiled into this library (:/aquarium.png, so
// RegisterWindowResources() must have run before the application object is
// made) and the window's font, the family TForm1.ui gives the window.
ApplicationIdentity ProgramIdentity();
