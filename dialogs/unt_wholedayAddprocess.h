#pragma once
// The whole-day program picker: edits the whole-day program list.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_WholedayAddProcess : public ui::Form {
public:
    Tfrm_WholedayAddProcess(ui::Application& app, Program& program);

    ui::Button btn_save{*this, "btn_save"};
private:
    Program& program_;
};

} // namespace zelvanor
