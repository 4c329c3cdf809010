#pragma once
// The session program picker: edits the selected session's program list.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_AddProcess : public ui::Form {
public:
    Tfrm_AddProcess(ui::Application& app, Program& program);

    ui::Button btn_save{*this, "btn_save"};
private:
    Program& program_;
};

} // namespace zelvanor
