#include "dialogs/unt_sessionAdd.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_sessionAdd::Tfrm_sessionAdd(ui::Application& app, Program& program) : ui::Form(app, "frm_sessionAdd"), program_(program) {
    setCaption("Add Session");
}

} // namespace zelvanor
