#include "dialogs/unt_domainadd.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_domainAdd::Tfrm_domainAdd(ui::Application& app, Program& program)
    : SiteEntryForm(app, "frm_domainAdd", program) {}

ui::ListBox& Tfrm_domainAdd::TargetList() { return program_.frmmain->Lbox_domainlist; }

} // namespace zelvanor
