#include "dialogs/unt_wholedayAddprocess.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_WholedayAddProcess::Tfrm_WholedayAddProcess(ui::Application& app, Program& program) : ui::Form(app, "frm_WholedayAddProcess"), program_(program) {
    setCaption("Add Process - Whole day events");
}

} // namespace zelvanor
