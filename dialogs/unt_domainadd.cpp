#include "dialogs/unt_domainadd.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_domainAdd::Tfrm_domainAdd(ui::Application& app, Program& program) : ui::Form(app, "frm_domainAdd"), program_(program) {
    setCaption("Website to be locked");
}

} // namespace zelvanor
