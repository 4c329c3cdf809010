#include "dialogs/unt_wholeDayDomainAdd.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_WholeDayDomainAdd::Tfrm_WholeDayDomainAdd(ui::Application& app, Program& program) : ui::Form(app, "frm_WholeDayDomainAdd"), program_(program) {
    setCaption("Website to be locked");
}

} // namespace zelvanor
