#include "dialogs/unt_profiles.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_profiles::Tfrm_profiles(ui::Application& app, Program& program)
    : ui::Form(app, "frm_profiles"), program_(program) {
    setCaption("Profiles");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(292, 256);
    btn_add.setCaption("Add");
    btn_copy.setCaption("Copy");
    btn_remove.setCaption("Remove");
    btn_rename.setCaption("Rename");
    btn_default.setCaption("Set defualt");
    btn_exit.setCaption("Exit");
    btn_exit.makeCancel();
    btn_exit.onClick = [this] { close(); };
}

} // namespace zelvanor
