#pragma once
// The options dialog: the global switches of config.db. The main window's
// LoadConfig fills its controls; Save writes all 14 lines.
#include <vector>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_Options : public ui::Form {
public:
    Tfrm_Options(ui::Application& app, Program& program);

    ui::GroupBox gb_options{*this, "gb_options"};
    ui::CheckBox cb_start{gb_options, "cb_start"};
    ui::CheckBox cb_toIcon{gb_options, "cb_toIcon"};
    ui::CheckBox cb_tskmanager{gb_options, "cb_tskmanager"};
    ui::CheckBox cb_SessionReminder{gb_options, "cb_SessionReminder"};
    ui::CheckBox cb_SessionEnd{gb_options, "cb_SessionEnd"};
    ui::CheckBox cb_checkPause{gb_options, "cb_checkPause"};
    ui::CheckBox cb_checkstop{gb_options, "cb_checkstop"};
    ui::CheckBox cb_checkexit{gb_options, "cb_checkexit"};
    ui::CheckBox cb_checksave{gb_options, "cb_checksave"};
    ui::Label Label4{gb_options, "Label4"};
    ui::DropDownList cmb_bits{gb_options, "cmb_bits"};
    ui::Label Label1{gb_options, "Label1"};
    ui::DropDownList cmb_action{gb_options, "cmb_action"};
    ui::Button btn_optionsSave{gb_options, "btn_optionsSave"};
    ui::Button btn_optionsReset{gb_options, "btn_optionsReset"};
    ui::Button btn_cancel{gb_options, "btn_cancel"};

    void FormShow();
    void btn_optionsSaveClick();
    void btn_optionsResetClick();
    void btn_cancelClick();

    // The controls the run lock holds: everything but Cancel.
    std::vector<ui::Control*> LockedControls();

private:
    Program& program_;
};

} // namespace zelvanor
