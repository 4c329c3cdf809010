#pragma once
// The alert sound of the reminder pop-up and of the shutdown warning: it
// plays once when the window opens and repeats while the engine asks for it.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Tfrmmain;

// Opens and plays line `line` of the sound list; when that line is missing or
// its file cannot be opened, the built-in sound `builtIn` (relative to the
// program folder) instead. An error of the built-in sound escapes.
void StartAlertSound(ui::MediaPlayer& player, const Tfrmmain& main, int line, const std::string& builtIn);

// A tick of the repeat timer: plays again from the start once the sound has
// played to its end, while `repeat` holds.
void RepeatAlertSound(ui::MediaPlayer& player, bool repeat);

// Restarts a window's close timer from now (a running timer is not restarted
// by enabling it again).
void RestartTimer(ui::Timer& t);

} // namespace zelvanor
