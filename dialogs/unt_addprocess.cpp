#include "dialogs/unt_addprocess.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_AddProcess::Tfrm_AddProcess(ui::Application& app, Program& program)
    : TProgramPicker(app, {"frm_AddProcess", "Add Process - Session events", "Programs on Running", 380, false, true},
                     program) {}

void Tfrm_AddProcess::FormShow() {
    Tfrmmain& m = *program_.frmmain;
    // Editing is for a stopped engine; while it runs (a double click reaches
    // here) switching it off would end enforcement behind a "Running" display.
    if (m.m_run.enabled()) m.timer_tofocuson.setEnabled(false);
    TProgramPicker::FormShow();
    GetAllProgress();
}

ui::ListBox& Tfrm_AddProcess::OpenerList() { return program_.frmmain->lbox_processList; }

} // namespace zelvanor
