#pragma once
// The reminders setup: the reminders of the current profile and the
// reminder pop-up's alert sound. Every change is written to the reminder
// file at once and read back.
#include <array>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace zelvanor {

class Program;

// A subject as one line of the reminder file: each run of line breaks or
// other control characters becomes one blank.
std::string OneLineSubject(const std::string& text);

class Tfrm_reminders : public ui::Form {
public:
    Tfrm_reminders(ui::Application& app, Program& program);

    // --- the reminders and the selected one
    ui::GroupBox gb_reminderlist{*this, "gb_reminderlist"};
    ui::ListBox lbox_reminders{gb_reminderlist, "lbox_reminders"};
    ui::GroupBox GroupBox3{gb_reminderlist, "GroupBox3"};
    ui::GroupBox gb_weekDay{GroupBox3, "gb_weekDay"};
    ui::CheckBox cb_sun{gb_weekDay, "cb_sun"};
    ui::CheckBox cb_Mon{gb_weekDay, "cb_Mon"};
    ui::CheckBox cb_Tue{gb_weekDay, "cb_Tue"};
    ui::CheckBox cb_wed{gb_weekDay, "cb_wed"};
    ui::CheckBox cb_Thu{gb_weekDay, "cb_Thu"};
    ui::CheckBox cb_fri{gb_weekDay, "cb_fri"};
    ui::CheckBox cb_sat{gb_weekDay, "cb_sat"};
    ui::Memo memo_sub{GroupBox3, "memo_sub"};
    ui::CheckBox cb_playsound{GroupBox3, "cb_playsound"};
    ui::Button btn_save{GroupBox3, "btn_save"};
    ui::Button btn_remove{gb_reminderlist, "btn_remove"};
    ui::Button btn_sort{gb_reminderlist, "btn_sort"};

    // --- a new reminder
    ui::GroupBox gb_addReminder{*this, "gb_addReminder"};
    ui::Label Label1{gb_addReminder, "Label1"};
    ui::Label Label2{gb_addReminder, "Label2"};
    ui::Label Label3{gb_addReminder, "Label3"};
    ui::DropDownList cbb_starthour{gb_addReminder, "cbb_starthour"};
    ui::DropDownList cbb_startMinute{gb_addReminder, "cbb_startMinute"};
    ui::CheckBox cb_sound{gb_addReminder, "cb_sound"};
    ui::Button btn_add{gb_addReminder, "btn_add"};
    ui::GroupBox GroupBox4{gb_addReminder, "GroupBox4"};
    ui::CheckBox cb_w0{GroupBox4, "cb_w0"};
    ui::CheckBox cb_w1{GroupBox4, "cb_w1"};
    ui::CheckBox cb_w2{GroupBox4, "cb_w2"};
    ui::CheckBox cb_w3{GroupBox4, "cb_w3"};
    ui::CheckBox cb_w4{GroupBox4, "cb_w4"};
    ui::CheckBox cb_w5{GroupBox4, "cb_w5"};
    ui::CheckBox cb_w6{GroupBox4, "cb_w6"};
    ui::GroupBox GroupBox5{gb_addReminder, "GroupBox5"};
    ui::Memo memo_subadd{GroupBox5, "memo_subadd"};

    // --- the pop-up's alert sound
    ui::GroupBox gb_sound{*this, "gb_sound"};
    ui::Label lb_sound{gb_sound, "lb_sound"};
    ui::Button btn_sound{gb_sound, "btn_sound"};
    ui::OpenFileDialog OpenDialog1{application()};

    void FormCreate();
    // Reloads the reminder file of the current profile and refills the list,
    // leaving nothing selected; the shutdown warning's cancel calls it too.
    void LoadReminderList();
    void FormShow();
    void lbox_remindersClick();
    void NoReminder();
    void btn_addClick();
    void btn_removeClick();
    void btn_sortClick();
    void btn_saveClick();
    void btn_soundClick();
    void lb_soundClick();

    // Complete reminder records in the main window's ReminderLines.
    int ReminderCount() const;

    // Sunday first.
    std::array<ui::CheckBox*, 7> DayBoxes();
    std::array<ui::CheckBox*, 7> NewDayBoxes();

private:
    // Swaps the new file in whole, then reloads it.
    void WriteReminderFile(const std::vector<std::string>& lines);
    // Selects item i (the last one when i is beyond the end) and shows it.
    void SelectAndShow(int i);
    Program& program_;
};

} // namespace zelvanor
