#include "reminders/unt_autoshutdown.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_autoShutdown::Tfrm_autoShutdown(ui::Application& app, Program& program)
    : ui::Form(app, "frm_autoShutdown"), program_(program) {
    setCaption("Auto shutdown setup");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(337, 215);
    btn_save.setCaption("Save");
    btn_res.setCaption("Refresh");
    btn_Cancel.setCaption("Close");
    btn_Cancel.makeCancel();
    btn_Cancel.onClick = [this] { close(); };
    btn_sound.setCaption("Browse");
}

} // namespace zelvanor
