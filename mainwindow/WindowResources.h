#pragma once

// Registers the resources compiled into this library: the window
// definition's stored pictures and the application icon (:/aquarium.png).
// Call it before anything loads them: before the application object, which
// loads the icon, is made. Calling it again does nothing more.
void RegisterWindowResources();
