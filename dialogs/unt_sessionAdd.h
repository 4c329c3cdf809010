#pragma once
// The session editor: the start and end time of a new or the selected session.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_sessionAdd : public ui::Form {
public:
    Tfrm_sessionAdd(ui::Application& app, Program& program);

    ui::Label Label1{*this, "Label1"};
    ui::Label Label2{*this, "Label2"};
    ui::DropDownList cbb_starthour{*this, "cbb_starthour"};
    ui::Label Label3{*this, "Label3"};
    ui::DropDownList cbb_startMinute{*this, "cbb_startMinute"};
    ui::Label Label4{*this, "Label4"};
    ui::Label Label5{*this, "Label5"};
    ui::DropDownList cbb_endHour{*this, "cbb_endHour"};
    ui::Label Label6{*this, "Label6"};
    ui::DropDownList cbb_endMinute{*this, "cbb_endMinute"};
    ui::Button btn_ok{*this, "btn_ok"};
    ui::Button btn_cancel{*this, "btn_cancel"};

    void FormCreate();
    void FormShow();
    void btn_okClick();
    void btn_cancelClick();
    void FormClose(ui::CloseAction& action);
    // True when the pair is refused, after one message saying why.
    bool CheckSessionTimes(const std::string& start, const std::string& end);

private:
    Program& program_;
};

} // namespace zelvanor
