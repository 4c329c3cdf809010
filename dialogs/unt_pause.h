#pragma once
// The pause dialog: stops enforcement for 1 to 10 minutes, after which the
// main window's pause timer runs Run again.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_pause : public ui::Form {
public:
    Tfrm_pause(ui::Application& app, Program& program);

    ui::Label Label2{*this, "Label2"};
    ui::DropDownList cbox_pause{*this, "cbox_pause"};
    ui::Label Label1{*this, "Label1"};
    ui::Button btn_ok{*this, "btn_ok"};
    ui::Button btn_cancel{*this, "btn_cancel"};

    void btn_okClick();
    void btn_cancelClick();

private:
    Program& program_;
};

} // namespace zelvanor
