/*
 * Aims the shared site-entry dialog at the main window's whole-day domain list; SiteEntryForm
 * supplies all entry behaviour.
 */
#include "dialogs/unt_wholeDayDomainAdd.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_WholeDayDomainAdd::Tfrm_WholeDayDomainAdd(ui::Application& app, Program& program)
    : SiteEntryForm(app, "frm_WholeDayDomainAdd", program) {}

ui::ListBox& Tfrm_WholeDayDomainAdd::TargetList() { return program_.frmmain->lb_wholedaydomain; }

} // namespace zelvanor
