/*
 * Sets up the shared program picker for whole-day events with its form name and captions, and
 * names the main window's whole-day process list as the list it edits.
 */
#include "dialogs/unt_wholedayAddprocess.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_WholedayAddProcess::Tfrm_WholedayAddProcess(ui::Application& app, Program& program)
    : TProgramPicker(app,
                     {"frm_WholedayAddProcess", "Add Process - Whole day events", "Program on Running", 378, true, false},
                     program) {}

ui::ListBox& Tfrm_WholedayAddProcess::OpenerList() { return program_.frmmain->lb_wholedayprocess; }

} // namespace zelvanor
