#pragma once
// The auto-shutdown setup: week days, time and switches of the current
// profile's auto shutdown, and the shutdown warning's alert sound.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_autoShutdown : public ui::Form {
public:
    Tfrm_autoShutdown(ui::Application& app, Program& program);

    ui::Button btn_save{*this, "btn_save"};
    ui::Button btn_res{*this, "btn_res"};
    ui::Button btn_Cancel{*this, "btn_Cancel"};
    ui::Button btn_sound{*this, "btn_sound"};

private:
    Program& program_;
};

} // namespace zelvanor
