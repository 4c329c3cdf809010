#include "reminders/alertsound.h"

#include "main/untmain.h"

namespace zelvanor {

void ChooseAlertSound(Tfrmmain& main, ui::OpenFileDialog& dialog, ui::Label& label, int line) {
    dialog.initialDir = ui::ExtractFilePath(label.caption());
    dialog.execute();
    if (main.Exiting) return;
    if (!dialog.fileName.empty()) label.setCaption(dialog.fileName);
    main.SoundPaths.set(line, label.caption());
    main.SaveSound();
}

void StartAlertSound(ui::MediaPlayer& player, const Tfrmmain& main, int line, const std::string& builtIn) {
    try {
        player.fileName = main.SoundPaths[line];
        player.open();
        player.play();
    } catch (const std::exception&) {
        // A chosen file that exists but does not play, or a short sound list.
        player.fileName = main.ExeFolder() + builtIn;
        player.close();
        player.open();
        player.play();
    }
}

void RepeatAlertSound(ui::MediaPlayer& player, bool repeat) {
    if (repeat && player.position() == player.length()) player.play();
}

void RestartTimer(ui::Timer& t) {
    t.setEnabled(false);
    t.setEnabled(true);
}

} // namespace zelvanor
