#include "reminders/unt_shutdown.h"

#include <vector>

#include "dialogs/unt_checkcode.h"
#include "main/datafiles.h"
#include "main/program.h"
#include "main/untmain.h"
#include "reminders/alertsound.h"
#include "reminders/unt_reminders.h"

namespace zelvanor {

Tfrm_shutdown::Tfrm_shutdown(ui::Application& app, Program& program)
    : ui::Form(app, "frm_shutdown"), program_(program) {
    setCaption("Reminder for shutdown");
    setBorder(ui::Border::Dialog);
    setClientSize(427, 149);
    setPlacement(ui::Placement::ScreenCentre);

    Label1.bounds(40, 24, 344, 24);
    Label1.setFontColor(ui::colors::Black);
    Label1.setFontHeight(21);
    Label1.setCaption("Computer will be shutdown in 10 minutes");
    Label2.bounds(41, 58, 341, 24);
    Label2.setFontColor(ui::colors::Black);
    Label2.setFontHeight(21);
    Label2.setCaption("Make sure to save your works before that");

    btn_ok.bounds(121, 104, 75, 25);
    btn_ok.setFontHeight(13);
    btn_ok.setCaption("I'm aware");
    btn_ok.makeDefault();
    btn_ok.setTabOrder(0);
    btn_cancel.bounds(198, 104, 137, 25);
    btn_cancel.setFontHeight(13);
    btn_cancel.setCaption("Cancel the shutdown");

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onClose = [this](ui::CloseAction& a) { FormClose(a); };
    t_sound.onTimer = [this] { t_soundTimer(); };
    t_close.onTimer = [this] { t_closeTimer(); };
    btn_ok.onClick = [this] { btn_okClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

// The class library's player has no window, so only the flag is left.
void Tfrm_shutdown::FormCreate() { ShutdownCancelChecked = false; }

void Tfrm_shutdown::FormShow() {
    // First, so that a window whose sound fails still closes by itself.
    RestartTimer(t_close);
    StartAlertSound(MediaPlayer1, *program_.frmmain, 1, "sound\\shutd.wav");
    t_sound.setEnabled(true);
}

void Tfrm_shutdown::FormClose(ui::CloseAction&) {
    MediaPlayer1.close();
    t_sound.setEnabled(false);
    t_close.setEnabled(false);
}

void Tfrm_shutdown::t_soundTimer() { RepeatAlertSound(MediaPlayer1, program_.frmmain->PlayReminderSound); }

void Tfrm_shutdown::t_closeTimer() { close(); }

// The shutdown command still runs at its time.
void Tfrm_shutdown::btn_okClick() { close(); }

void Tfrm_shutdown::btn_cancelClick() {
    Tfrmmain& m = *program_.frmmain;
    // A header without its line 4 ends here, before anything is written.
    if (m.ReminderLines[4] == "1" && !ShutdownCancelChecked) {
        // A correct code sets the flag and calls this handler again.
        program_.frm_checkcode->Ask("ShutdownCheck");
        return;
    }
    ShutdownCancelChecked = false;
    close();

    // No week day left on which to warn or shut down; the rest stays.
    const std::string path = m.ProfilePathForWrite(".rem");
    std::vector<std::string> lines = m.ReminderLines.lines();
    lines[0] = "0";
    RewriteDataFile(application().platform(), path, lines);
    m.LoadReminderList(path);
    program_.frm_reminders->LoadReminderList();
    ui::showMessage(application(), "Done.\rNo timer to shutdown now.");
}

} // namespace zelvanor
