// The session panel of the main window: the current profile's sessions, the
// selected one's days, mode, programs and sites, written at every change.
#include "dialogs/unt_addprocess.h"
#include "dialogs/unt_domainadd.h"
#include "dialogs/unt_sessionAdd.h"
#include "main/datafiles.h"
#include "main/flagguard.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"

namespace zelvanor {

void Tfrmmain::gb_headClick() {
    // The active session may be gone (deleted or cleared while stopped,
    // before the next tick): then nothing is selected.
    const int k = CurrentSessionIndex;
    lb_sessionList.setItemIndex(k >= 0 && k < lb_sessionList.items().count() ? k : -1);
    lb_sessionListClick();
}

void Tfrmmain::lb_sessionListClick() {
    FlagGuard guard(SessionLoading);
    int k = lb_sessionList.itemIndex();
    if (k < 0) return;
    ShowDayFlags(SessionDayBoxes(), SessionLines[6 * k + 2]);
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

void Tfrmmain::SaveSelectedSession() {
    const int k = lb_sessionList.itemIndex();
    if (k < 0) return;
    const std::string path = SessionFilePath();
    SessionLines.set(6 * k + 2, DayFlagsOf(SessionDayBoxes()));
    SessionLines.set(6 * k + 3, rb_blockMode.checked() ? "0" : "1");
    SessionLines.set(6 * k + 4, WriteSemicolonList(lbox_processList.items().lines()));
    SessionLines.set(6 * k + 5, WriteSemicolonList(Lbox_domainlist.items().lines()));
    RewriteDataFile(application().platform(), path, SessionLines);
    LoadSessionList(path);
    lb_sessionList.setItemIndex(k);
    // The panel shows what the file gives back.
    lb_sessionListClick();
}

void Tfrmmain::btn_sessionAddClick() {
    SessionEditMode = false;
    program_.frm_sessionAdd->setCaption("Add Session");
    program_.frm_sessionAdd->showModal();
}

void Tfrmmain::lb_sessionListDblClick() {
    Tfrm_sessionAdd& editor = *program_.frm_sessionAdd;
    SessionEditMode = true;
    editor.setCaption("Edit Session");
    const int k = lb_sessionList.itemIndex();
    if (k < 0) {
        ui::showMessage(application(), "Please select session to be modified.");
        return;
    }
    auto firstTwo = [](const std::string& t) { return ui::StrToInt(t.substr(0, 2)); };
    auto lastTwo = [](const std::string& t) { return ui::StrToInt(t.size() < 2 ? t : t.substr(t.size() - 2)); };
    const std::string& start = SessionLines[6 * k];
    const std::string& end = SessionLines[6 * k + 1];
    // All four converted before any list changes: a bad line leaves them as they were.
    const int sh = firstTwo(start), sm = lastTwo(start) / 5, eh = firstTwo(end), em = lastTwo(end) / 5;
    editor.cbb_starthour.setItemIndex(sh);
    editor.cbb_startMinute.setItemIndex(sm);
    editor.cbb_endHour.setItemIndex(eh);
    editor.cbb_endMinute.setItemIndex(em);
    editor.showModal();
}

void Tfrmmain::btn_editClick() { lb_sessionListDblClick(); }

void Tfrmmain::btn_sessionDelClick() {
    int k = lb_sessionList.itemIndex();
    if (k < 0) {
        ui::showMessage(application(), "Please select session to be deleted.");
        return;
    }
    if (!ui::confirmYesNo(application(), "Confirm to delete session " + lb_sessionList.items()[k] + " ?")) return;
    if (Exiting) return;
    const std::string path = SessionFilePath();
    std::vector<std::string> kept;
    for (int i = 0; i < SessionLines.count(); ++i)
        if (i < 6 * k || i > 6 * k + 5) kept.push_back(SessionLines[i]);
    RewriteDataFile(application().platform(), path, kept);
    LoadSessionList(path);
    const int count = lb_sessionList.items().count();
    if (k > count - 1) k = count - 1;
    if (count > 0) lb_sessionList.setItemIndex(k);
    lb_sessionListClick();
}

void Tfrmmain::btn_clearClick() {
    if (!ui::confirmYesNo(application(), "Confirm to clear the Session list? All sessions will be removed.")) return;
    if (Exiting) return;
    const std::string path = SessionFilePath();
    // Written first: a refused write leaves the list showing what the file holds.
    RewriteDataFile(application().platform(), path, std::vector<std::string>{});
    lb_sessionList.items().clear();
    LoadSessionList(path);
}

void Tfrmmain::btn_sortClick() {
    // Every start is converted before the file is touched; a bad one stops here.
    const int n = SessionCount;
    std::vector<size_t> order;
    std::vector<std::int64_t> times;
    for (int i = 0; i < n; ++i) {
        order.push_back(static_cast<size_t>(i));
        if (n >= 2) times.push_back(TimeOfDayMs(SessionLines[6 * i]));
    }
    // Bubble sort: only a strictly later start moves back, so equal times keep
    // their file order.
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int i = 0; i + 1 < n - pass; ++i) {
            auto a = static_cast<size_t>(i), b = a + 1;
            if (times[order[a]] > times[order[b]]) std::swap(order[a], order[b]);
        }
    const std::string path = SessionFilePath();
    // Complete records only: lines after the last one are dropped here.
    std::vector<std::string> lines;
    for (size_t r : order)
        for (int j = 0; j < 6; ++j) lines.push_back(SessionLines[6 * static_cast<int>(r) + j]);
    RewriteDataFile(application().platform(), path, lines);
    LoadSessionList(path);
}

void Tfrmmain::btn_processAddClick() {
    if (lb_sessionList.itemIndex() < 0) {
        ui::showMessage(application(), "Please select session first.");
        return;
    }
    program_.frm_AddProcess->showModal();
    if (Exiting) return;
    // Whatever closed the picker, the list as it left it is saved.
    SaveSelectedSession();
}

void Tfrmmain::btn_processDelClick() {
    const int i = lbox_processList.itemIndex();
    if (i < 0) return;
    lbox_processList.items().remove(i);
    SaveSelectedSession();
}

void Tfrmmain::btn_domainAddClick() {
    if (lb_sessionList.itemIndex() < 0) {
        ui::showMessage(application(), "Please select session first.");
        return;
    }
    program_.frm_domainAdd->showModal();
    if (Exiting) return;
    SaveSelectedSession();
    HostsRewritePending = true;
}

void Tfrmmain::btn_domainDelClick() {
    const int i = Lbox_domainlist.itemIndex();
    if (i < 0) return;
    Lbox_domainlist.items().remove(i);
    SaveSelectedSession();
    HostsRewritePending = true;
}

void Tfrmmain::cb_sunClick() {
    if (SessionLoading) return;
    SaveSelectedSession();
}

} // namespace zelvanor
