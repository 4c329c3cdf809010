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

    // Set by the check-code dialog when the code for the cancel was right.
    bool ShutdownCancelChecked = false;

    void FormCreate();
    void btn_okClick();
    void btn_cancelClick();

private:
    Program& program_;
};

} // namespace zelvanor
