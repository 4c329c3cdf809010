#pragma once
// The auto-shutdown setup: week days, time and switches of the current
// profile's auto shutdown (the reminder file's five header lines), and the
// shutdown warning's alert sound (line 1 of sound.db).
#include <array>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_autoShutdown : public ui::Form {
public:
    Tfrm_autoShutdown(ui::Application& app, Program& program);

    ui::GroupBox gb_weekDay{*this, "gb_weekDay"};
    ui::CheckBox cb_sun{gb_weekDay, "cb_sun"};
    ui::CheckBox cb_Mon{gb_weekDay, "cb_Mon"};
    ui::CheckBox cb_Tue{gb_weekDay, "cb_Tue"};
    ui::CheckBox cb_wed{gb_weekDay, "cb_wed"};
    ui::CheckBox cb_Thu{gb_weekDay, "cb_Thu"};
    ui::CheckBox cb_fri{gb_weekDay, "cb_fri"};
    ui::CheckBox cb_sat{gb_weekDay, "cb_sat"};
    ui::Label Label6{gb_weekDay, "Label6"};
    ui::DropDownList cbb_endhour{gb_weekDay, "cbb_endhour"};
    ui::Label Label7{gb_weekDay, "Label7"};
    ui::DropDownList cbb_endminute{gb_weekDay, "cbb_endminute"};
    ui::CheckBox cb_cancel{gb_weekDay, "cb_cancel"};
    ui::CheckBox cb_10m{gb_weekDay, "cb_10m"};
    ui::CheckBox cb_shutsound{gb_weekDay, "cb_shutsound"};
    ui::GroupBox gb_sound{*this, "gb_sound"};
    ui::Label lb_sound{gb_sound, "lb_sound"};
    ui::Button btn_sound{gb_sound, "btn_sound"};
    ui::Button btn_save{*this, "btn_save"};
    ui::Button btn_res{*this, "btn_res"};
    ui::Button btn_Cancel{*this, "btn_Cancel"};
    ui::OpenFileDialog OpenDialog1{application()};

    void FormCreate();
    void FormShow();
    void btn_saveClick();
    void btn_resClick();
    void btn_CancelClick();
    void lb_soundClick();
    void btn_soundClick();

    // The day boxes, Sunday first.
    std::array<ui::CheckBox*, 7> DayBoxes();

private:
    // Selects the header's time where the lists hold it; the switches.
    void ShowTime(const std::string& line);
    void ShowSwitches();

    Program& program_;
};

} // namespace zelvanor
