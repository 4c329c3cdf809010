#include "dialogs/unt_addprocess.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_AddProcess::Tfrm_AddProcess(ui::Application& app, Program& program) : ui::Form(app, "frm_AddProcess"), program_(program) {
    setCaption("Add Process - Session events");
}

} // namespace zelvanor
