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

    void btn_OKClick();

private:
    Program& program_;
};

} // namespace zelvanor
