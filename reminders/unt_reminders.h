#pragma once
// The reminders setup: the reminders of the current profile and the
// reminder pop-up's alert sound.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_reminders : public ui::Form {
public:
    Tfrm_reminders(ui::Application& app, Program& program);

    ui::Button btn_add{*this, "btn_add"};
    ui::Button btn_remove{*this, "btn_remove"};
    ui::Button btn_sort{*this, "btn_sort"};
    ui::Button btn_save{*this, "btn_save"};
    ui::Button btn_sound{*this, "btn_sound"};

    // Reloads the reminder file of the current profile and refills the list.
    void LoadReminderList();

private:
    Program& program_;
};

} // namespace zelvanor
