#include "reminders/unt_reminderShow.h"

#include "main/program.h"
#include "main/untmain.h"
#include "reminders/alertsound.h"

namespace zelvanor {

Tfrm_reminderShow::Tfrm_reminderShow(ui::Application& app, Program& program)
    : ui::Form(app, "frm_reminderShow"), program_(program) {
    setCaption("Reminder");
    setBorder(ui::Border::Dialog);
    setClientSize(387, 151);
    setPlacement(ui::Placement::ScreenCentre);
    setStayOnTop(true);

    Memo_sub.bounds(16, 28, 360, 80);
    Memo_sub.setReadOnly(true);
    Memo_sub.setAlignment(ui::Alignment::Center);
    Memo_sub.setBorder(false);
    Memo_sub.setColor(ui::colors::BtnFace);
    Memo_sub.setFontHeight(19);
    Memo_sub.setText("Memo_sub");

    btn_OK.bounds(160, 115, 75, 25);
    btn_OK.setCaption("OK");
    btn_OK.makeDefault();
    btn_OK.setTabOrder(0);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onClose = [this](ui::CloseAction& a) { FormClose(a); };
    t_sound.onTimer = [this] { t_soundTimer(); };
    t_close.onTimer = [this] { t_closeTimer(); };
    btn_OK.onClick = [this] { btn_OKClick(); };
}

// The class library's player has no window, so there is nothing to hide.
void Tfrm_reminderShow::FormCreate() {}

void Tfrm_reminderShow::FormShow() {
    // First, so that a window whose sound fails still closes by itself.
    RestartTimer(t_close);
    StartAlertSound(MediaPlayer1, *program_.frmmain, 0, "sound\\rmd.wav");
    t_sound.setEnabled(true);
    btn_OK.setFocus();
}

void Tfrm_reminderShow::FormClose(ui::CloseAction&) {
    MediaPlayer1.close();
    t_sound.setEnabled(false);
    t_close.setEnabled(false);
}

// The engine's flag is read at every tick: a later reminder or warning
// changes the repetition of the window already open.
void Tfrm_reminderShow::t_soundTimer() { RepeatAlertSound(MediaPlayer1, program_.frmmain->PlayReminderSound); }

void Tfrm_reminderShow::t_closeTimer() { close(); }

void Tfrm_reminderShow::btn_OKClick() { close(); }

} // namespace zelvanor
