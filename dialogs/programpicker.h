#pragma once
// The program picker: edits a program list of the main window, from the
// titles of the open windows or by a typed or browsed file name. The session
// and the whole-day twins share all of it; PickerLook holds what differs in
// their faces, the virtual functions what differs in their doings.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

struct PickerLook {
    std::string formName;
    std::string caption;
    std::string runningCaption;    // gb_programlist
    int height;                    // outer height at creation
    bool cancelBeforeRefresh;      // bottom buttons OK, Cancel, Refresh
    bool resetFocusesName;         // Reset puts the focus into the name box
};

inline const std::string PickerNotExe = "Failed - Progress should be *.exe file.";
inline const std::string PickerNameRefused =
    "Failed - a program name needs more than three characters, and no \";\" or control characters.";
inline const std::string PickerWindowGone =
    "Failed - the program of this window cannot be found any more; please press \"Refresh\".";

class TProgramPicker : public ui::Form {
public:
    ui::GroupBox gb_programlist{*this, "gb_programlist"};
    ui::ListBox lb_programlist{gb_programlist, "lb_programlist"};
    ui::GroupBox gb_SelectedProgress{*this, "gb_SelectedProgress"};
    ui::ListBox lb_processlist{gb_SelectedProgress, "lb_processlist"};
    ui::GroupBox fb_type{*this, "fb_type"};
    ui::Edit edt_progress{fb_type, "edt_progress"};
    ui::Button btn_add{fb_type, "btn_add"};
    ui::Button btn_cancel{fb_type, "btn_cancel"};
    ui::Button btn_browse{fb_type, "btn_browse"};
    ui::Button btn_select{*this, "btn_select"};
    ui::Button btn_delete{*this, "btn_delete"};
    ui::Button btn_save{*this, "btn_save"};
    ui::Button btn_refresh{*this, "btn_refresh"};
    ui::Button bnt_close{*this, "bnt_close"};
    ui::OpenFileDialog OpenDialog1{application()};

    void FormCreate();
    virtual void FormShow();
    void FormResize();
    void GetAllProgress();
    void btn_selectClick();
    void btn_addClick();
    void btn_browseClick();
    void btn_deleteClick();
    void btn_cancelClick();
    void lb_programlistDblClick();
    void btn_refreshClick();
    void btn_saveClick();
    void bnt_closeClick();

protected:
    TProgramPicker(ui::Application& app, const PickerLook& look, Program& program);
    // The main window's list that the picker edits.
    virtual ui::ListBox& OpenerList() = 0;
    Program& program_;

private:
    // The controls that follow the client size.
    void Arrange();
    bool resetFocusesName_;
};

} // namespace zelvanor
