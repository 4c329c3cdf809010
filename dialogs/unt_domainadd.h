#pragma once
// The session web site entry: one host name for the selected session.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_domainAdd : public ui::Form {
public:
    Tfrm_domainAdd(ui::Application& app, Program& program);

    ui::Button btn_add{*this, "btn_add"};
private:
    Program& program_;
};

} // namespace zelvanor
