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

// The file dialog's filter of both setup dialogs' "Browse".
constexpr const char* SoundFilesFilter =
    "Sound files(*.wav;*.mid;*.avi;*.mp3)|*.wav;*.mid;*.avi;*.mp3|All files(*.*)|*.*";

// "Browse" of a setup dialog: the file dialog opens in the folder of the
// label's path; its result is not looked at (after a cancel it still holds
// its last accepted name, none at the first use). The label's text then
// goes into line `line` of the sound list, which is saved.
void ChooseAlertSound(Tfrmmain& main, ui::OpenFileDialog& dialog, ui::Label& label, int line);

// Restarts a window's close timer from now (a running timer is not restarted
// by enabling it again).
void RestartTimer(ui::Timer& t);

} // namespace zelvanor
