#include "dialogs/programpicker.h"

#include <algorithm>

#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "main/windowwalk.h"

namespace zelvanor {

TProgramPicker::TProgramPicker(ui::Application& app, const PickerLook& look, Program& program)
    : ui::Form(app, look.formName), program_(program), resetFocusesName_(look.resetFocusesName) {
    setCaption(look.caption);
    setNoMinimize(true);
    setPlacement(ui::Placement::ScreenCentre);
    bounds(0, 0, 540, look.height);

    // Sizes that follow the window are set by Arrange below.
    gb_programlist.bounds(218, 8, 0, 0);
    gb_programlist.setCaption(look.runningCaption);
    lb_programlist.bounds(10, 20, 0, 0);

    gb_SelectedProgress.bounds(8, 8, 168, 0);
    gb_SelectedProgress.setCaption("Process Selected");
    lb_processlist.bounds(10, 20, 148, 0);

    fb_type.bounds(8, 0, 168, 91);
    fb_type.setCaption("Process Adding");
    edt_progress.bounds(10, 20, 148, 21);
    edt_progress.setText("example.exe");
    edt_progress.setHint("Type process here manually");
    btn_add.bounds(10, 52, 46, 25);
    btn_add.setCaption("Add");
    btn_add.makeDefault();
    btn_cancel.bounds(61, 52, 46, 25);
    btn_cancel.setCaption("Reset");
    btn_browse.bounds(112, 52, 46, 25);
    btn_browse.setCaption("Browse");
    btn_browse.setHint("Browse to find out application name");

    btn_select.bounds(182, 0, 30, 25);
    btn_select.setCaption("<<");
    btn_select.setHint("Add to selected list");
    btn_delete.bounds(182, 0, 30, 25);
    btn_delete.setCaption(">>");
    btn_delete.setHint("Remove process");

    btn_save.bounds(218, 0, 75, 25);
    btn_save.setCaption("OK");
    btn_save.setHint("Save selected process");
    btn_refresh.bounds(look.cancelBeforeRefresh ? 378 : 298, 0, 75, 25);
    btn_refresh.setCaption("Refresh");
    btn_refresh.setHint("Refresh Program on running");
    bnt_close.bounds(look.cancelBeforeRefresh ? 298 : 378, 0, 75, 25);
    bnt_close.setCaption("Cancel");
    bnt_close.makeCancel();
    Arrange();

    // Left column first, then the arrows, the running list and the bottom row.
    gb_SelectedProgress.setTabOrder(0);
    fb_type.setTabOrder(1);
    btn_select.setTabOrder(2);
    btn_delete.setTabOrder(3);
    gb_programlist.setTabOrder(4);
    btn_save.setTabOrder(5);
    (look.cancelBeforeRefresh ? bnt_close : btn_refresh).setTabOrder(6);
    (look.cancelBeforeRefresh ? btn_refresh : bnt_close).setTabOrder(7);

    OpenDialog1.filter = "Application file(*.exe)|*.exe;*.EXE|All files|*.*";

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onResize = [this] { FormResize(); };
    btn_select.onClick = [this] { btn_selectClick(); };
    btn_delete.onClick = [this] { btn_deleteClick(); };
    btn_add.onClick = [this] { btn_addClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
    btn_browse.onClick = [this] { btn_browseClick(); };
    btn_refresh.onClick = [this] { btn_refreshClick(); };
    btn_save.onClick = [this] { btn_saveClick(); };
    bnt_close.onClick = [this] { bnt_closeClick(); };
    lb_programlist.onDblClick = [this] { lb_programlistDblClick(); };
}

void TProgramPicker::FormCreate() { GetAllProgress(); }

void TProgramPicker::FormShow() {
    lb_processlist.items().assign(OpenerList().items().lines());
}

// Each size change set here comes back through this handler at once; the
// nested run finds nothing more to change, so the nesting ends there.
void TProgramPicker::FormResize() {
    if (width() <= 640) setWidth(540);
    if (height() <= 380) setHeight(380);
    Arrange();
}

void TProgramPicker::Arrange() {
    const int w = clientWidth(), h = clientHeight();
    gb_programlist.setWidth(w - 225);
    gb_programlist.setHeight(h - 55);
    lb_programlist.setWidth(w - 245);
    lb_programlist.setHeight(h - 85);
    btn_save.setTop(h - 37);
    btn_refresh.setTop(btn_save.top());
    bnt_close.setTop(btn_save.top());
    fb_type.setTop(h - 138);
    gb_SelectedProgress.setHeight(h - 152);
    lb_processlist.setHeight(h - 182);
    btn_select.setTop(h / 2 - 100);
    btn_delete.setTop(btn_select.top() + 53);
}

void TProgramPicker::GetAllProgress() {
    lb_programlist.items().clear();
    for (auto& w : WalkWindows(application().platform(), caption())) lb_programlist.items().add(w.title);
}

void TProgramPicker::btn_selectClick() {
    const int k = lb_programlist.itemIndex();
    if (k < 0) return;
    platform::Platform& p = application().platform();
    const std::string name = GetProcessNameById(p, GetProcessIDbyWindowName(p, lb_programlist.items()[k]));
    // An empty or broken entry would end the stored list at the next save.
    if (name.empty()) {
        ui::showMessage(application(), PickerWindowGone);
        return;
    }
    if (!StorableListEntry(name)) {
        ui::showMessage(application(), PickerNameRefused);
        return;
    }
    lb_processlist.items().add(name);
}

void TProgramPicker::btn_addClick() {
    const std::string name = ui::Trim(edt_progress.text());
    if (name.size() < 4 || ui::LowerCase(name.substr(name.size() - 4)) != ".exe") {
        ui::showMessage(application(), PickerNotExe);
        return;
    }
    if (!StorableListEntry(name)) {
        ui::showMessage(application(), PickerNameRefused);
        return;
    }
    lb_processlist.items().add(name);
    edt_progress.setText("");
}

void TProgramPicker::btn_browseClick() {
    OpenDialog1.fileName = "";
    OpenDialog1.execute();
    if (!OpenDialog1.fileName.empty()) edt_progress.setText(ui::ExtractFileName(OpenDialog1.fileName));
}

void TProgramPicker::btn_deleteClick() {
    const int k = lb_processlist.itemIndex();
    if (k < 0) return;
    lb_processlist.items().remove(k);
    lb_processlist.setItemIndex(std::min(k, lb_processlist.items().count() - 1));
}

void TProgramPicker::btn_cancelClick() {
    edt_progress.setText("");
    if (resetFocusesName_) edt_progress.setFocus();
}

void TProgramPicker::lb_programlistDblClick() {
    const int k = lb_programlist.itemIndex();
    if (k < 0) return;
    ui::showMessage(application(), lb_programlist.items()[k]);
}

void TProgramPicker::btn_refreshClick() { GetAllProgress(); }

void TProgramPicker::btn_saveClick() {
    OpenerList().items().assign(lb_processlist.items().lines());
    close();
}

void TProgramPicker::bnt_closeClick() { close(); }

} // namespace zelvanor
