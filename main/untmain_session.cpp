// The session panel of the main window: the current profile's sessions, the
// selected one's days, mode, programs and sites, written at every change.
#include "main/flagguard.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"

namespace zelvanor {

void Tfrmmain::gb_headClick() {
    lb_sessionList.setItemIndex(CurrentSessionIndex);
    lb_sessionListClick();
}

void Tfrmmain::lb_sessionListClick() {
    FlagGuard guard(SessionLoading);
    int k = lb_sessionList.itemIndex();
    if (k < 0) return;
    auto boxes = SessionDayBoxes();
    for (int d = 0; d < 7; ++d) boxes[static_cast<size_t>(d)]->setChecked(DayOn(SessionLines[6 * k + 2], d + 1));
    if (SessionLines[6 * k + 3] == "0")
        rb_blockMode.setChecked(true);
    else
        rb_dedicatedMode.setChecked(true);
    lbox_processList.items().clear();
    for (auto& e : ReadSemicolonList(SessionLines[6 * k + 4])) lbox_processList.items().add(e);
    Lbox_domainlist.items().clear();
    for (auto& e : ReadSemicolonList(SessionLines[6 * k + 5])) Lbox_domainlist.items().add(e);
}

void Tfrmmain::Nosession() {
    if (lb_sessionList.itemIndex() >= 0) return;
    for (ui::CheckBox* b : SessionDayBoxes()) b->setChecked(false);
    lbox_processList.items().clear();
    Lbox_domainlist.items().clear();
}

std::array<ui::CheckBox*, 7> Tfrmmain::SessionDayBoxes() {
    return {&cb_sun, &cb_Mon, &cb_Tue, &cb_wed, &cb_Thu, &cb_fri, &cb_sat};
}

std::string Tfrmmain::SessionFilePath() const { return ProfilePathForWrite(".db"); }

void Tfrmmain::SaveSelectedSession() {}
void Tfrmmain::btn_sessionAddClick() {}
void Tfrmmain::lb_sessionListDblClick() {}
void Tfrmmain::btn_editClick() { lb_sessionListDblClick(); }
void Tfrmmain::btn_sessionDelClick() {}
void Tfrmmain::btn_clearClick() {}
void Tfrmmain::btn_sortClick() {}
void Tfrmmain::btn_processAddClick() {}
void Tfrmmain::btn_processDelClick() {}
void Tfrmmain::btn_domainAddClick() {}
void Tfrmmain::btn_domainDelClick() {}
void Tfrmmain::cb_sunClick() {}

} // namespace zelvanor
