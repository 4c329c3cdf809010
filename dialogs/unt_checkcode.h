#pragma once
// The check-code dialog: shows a random code and carries out the waiting
// command (CheckCodePurpose on the main window) only after the user has typed
// that code exactly.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_checkcode : public ui::Form {
public:
    Tfrm_checkcode(ui::Application& app, Program& program);

    ui::Label lb_checkcode{*this, "lb_checkcode"};
    ui::Edit edt_checkcode{*this, "edt_checkcode"};
    ui::Button btn_OK{*this, "btn_OK"};
    ui::Button btn_cancel{*this, "btn_cancel"};
    ui::Button btn_retry{*this, "btn_retry"};

    void FormShow();
    void btn_retryClick();
    void btn_OKClick();
    void btn_cancelClick();

    // The one way a command asks for its code: stores the purpose and shows
    // the dialog modally. While the dialog is open a further request is
    // refused, so the open dialog keeps its purpose and its code.
    void Ask(const std::string& purpose);

private:
    Program& program_;
    // Whether the label's code was made for the request now open; a length
    // line that makes none leaves an old or empty code that must not pass.
    bool codeMade_ = false;
};

} // namespace zelvanor
