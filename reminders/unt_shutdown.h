#pragma once
// The shutdown warning, ten minutes before the auto shutdown; its second
// button cancels the shutdown.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_shutdown : public ui::Form {
public:
    Tfrm_shutdown(ui::Application& app, Program& program);

    ui::Label Label1{*this, "Label1"};
    ui::Label Label2{*this, "Label2"};
    ui::Button btn_ok{*this, "btn_ok"};
    ui::Button btn_cancel{*this, "btn_cancel"};
    ui::MediaPlayer MediaPlayer1{application()};
    ui::Timer t_sound{application(), "t_sound", 500, false};
    // Runs only while the window is shown: 180 s from each showing.
    ui::Timer t_close{application(), "t_close", 180000, false};

    // Set by the check-code dialog when the code for the cancel was right;
    // it lets one cancel through.
    bool ShutdownCancelChecked = false;

    void FormCreate();
    void FormShow();
    void FormClose(ui::CloseAction& action);
    void t_soundTimer();
    void t_closeTimer();
    void btn_okClick();
    void btn_cancelClick();

private:
    Program& program_;
};

} // namespace zelvanor
