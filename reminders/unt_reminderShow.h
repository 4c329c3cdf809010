#pragma once
// The reminder pop-up: the subject of a reminder at its time, on top of all
// other windows until the user acknowledges it.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_reminderShow : public ui::Form {
public:
    Tfrm_reminderShow(ui::Application& app, Program& program);

    ui::Memo Memo_sub{*this, "Memo_sub"};
    ui::Button btn_OK{*this, "btn_OK"};
    ui::MediaPlayer MediaPlayer1{application()};
    ui::Timer t_sound{application(), "t_sound", 500, false};
    // Runs only while the window is shown: 180 s from each showing.
    ui::Timer t_close{application(), "t_close", 180000, false};

    void FormCreate();
    void FormShow();
    void FormClose(ui::CloseAction& action);
    void t_soundTimer();
    void t_closeTimer();
    void btn_OKClick();

private:
    Program& program_;
};

} // namespace zelvanor
