#pragma once
// The whole-day web site entry: one host name for the whole-day events.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_WholeDayDomainAdd : public ui::Form {
public:
    Tfrm_WholeDayDomainAdd(ui::Application& app, Program& program);

    ui::Button btn_add{*this, "btn_add"};
private:
    Program& program_;
};

} // namespace zelvanor
