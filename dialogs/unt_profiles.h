#pragma once
// The profile manager: adds, copies, renames and removes profiles and makes
// one of them the current profile.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_profiles : public ui::Form {
public:
    Tfrm_profiles(ui::Application& app, Program& program);

    ui::Button btn_add{*this, "btn_add"};
    ui::Button btn_copy{*this, "btn_copy"};
    ui::Button btn_remove{*this, "btn_remove"};
    ui::Button btn_rename{*this, "btn_rename"};
    ui::Button btn_default{*this, "btn_default"};
    ui::Button btn_exit{*this, "btn_exit"};

private:
    Program& program_;
};

} // namespace zelvanor
