#pragma once
// The run prompt: asked when the main window hides while enforcement is
// stopped and configuration line 11 is "2".
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_toRun : public ui::Form {
public:
    Tfrm_toRun(ui::Application& app, Program& program);

    ui::Label Label1{*this, "Label1"};
    ui::Button btn_yesSave{*this, "btn_yesSave"};
    ui::Button btn_Yes{*this, "btn_Yes"};
    ui::Button btn_no{*this, "btn_no"};

    void btn_YesClick();
    void btn_yesSaveClick();
    void btn_noClick();

private:
    Program& program_;
};

} // namespace zelvanor
