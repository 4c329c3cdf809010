#pragma once
// The session editor: the start and end time of a new or the selected session.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_sessionAdd : public ui::Form {
public:
    Tfrm_sessionAdd(ui::Application& app, Program& program);

    ui::Button btn_ok{*this, "btn_ok"};
    ui::Button btn_cancel{*this, "btn_cancel"};
private:
    Program& program_;
};

} // namespace zelvanor
