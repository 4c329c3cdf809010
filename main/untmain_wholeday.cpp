// The whole-day panel of the main window: the current profile's one
// whole-day rule set, written at every change.
#include "dialogs/unt_wholeDayDomainAdd.h"
#include "dialogs/unt_wholedayAddprocess.h"
#include "main/datafiles.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"

namespace zelvanor {

void Tfrmmain::SaveWholeDay() {
    const std::string path = ProfilePathForWrite("");
    RewriteDataFile(application().platform(), path,
                    std::vector<std::string>{DayFlagsOf(WholeDayBoxes()), rb_wohledayblock.checked() ? "0" : "1",
                                             WriteSemicolonList(lb_wholedayprocess.items().lines()),
                                             WriteSemicolonList(lb_wholedaydomain.items().lines())});
    // The panel then shows what the file gives back.
    LoadWholedayList(path);
}

void Tfrmmain::cb_w0Click() {
    if (WholeDayLoading) return;
    SaveWholeDay();
    ApplyWholeDayHosts();
}

void Tfrmmain::rb_wohledayblockClick() {
    if (WholeDayLoading) return;
    SaveWholeDay();
}

void Tfrmmain::rb_wholedayFocusClick() {
    if (WholeDayLoading) return;
    SaveWholeDay();
}

void Tfrmmain::btn_wholedayprocessAddClick() {
    program_.frm_WholedayAddProcess->showModal();
    if (Exiting) return;
    // Whatever closed the picker, the list as it left it is saved.
    SaveWholeDay();
}

void Tfrmmain::btn_wholedayprocessDelClick() {
    const int k = lb_wholedayprocess.itemIndex();
    if (k < 0) return;
    lb_wholedayprocess.items().remove(k);
    SaveWholeDay();
}

void Tfrmmain::btn_wholedaydomainAddClick() {
    program_.frm_WholeDayDomainAdd->showModal();
    if (Exiting) return;
    SaveWholeDay();
    ApplyWholeDayHosts();
    HostsRewritePending = true;
}

void Tfrmmain::btn_wholedaydomainDelClick() {
    const int k = lb_wholedaydomain.itemIndex();
    if (k >= 0) lb_wholedaydomain.items().remove(k);
    SaveWholeDay();
    ApplyWholeDayHosts();
    HostsRewritePending = true;
}

void Tfrmmain::M_wholedayeventsClick() {
    // The menu item's state decides; the line follows it. A line that is
    // missing fails here, before anything has changed.
    ConfigLines.set(9, M_wholedayevents.checked() ? "0" : "1");
    ApplyWholeDayPanel();
    SaveConfig();
}

} // namespace zelvanor
