#include "reminders/unt_reminders.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_reminders::Tfrm_reminders(ui::Application& app, Program& program)
    : ui::Form(app, "frm_reminders"), program_(program) {
    setCaption("Reminders Setup");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(323, 438);
    btn_add.setCaption("Add");
    btn_remove.setCaption("Remove");
    btn_sort.setCaption("Sort");
    btn_save.setCaption("Save");
    btn_sound.setCaption("Browse");
}

void Tfrm_reminders::LoadReminderList() {
    Tfrmmain& m = *program_.frmmain;
    if (auto path = m.ProfilePath(".rem")) m.LoadReminderList(*path);
}

} // namespace zelvanor
