#include "dialogs/unt_Options.h"

#include <string>

#include "dialogs/unt_checkcode.h"
#include "main/checkcode.h"
#include "main/datafiles.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untRegistry.h"
#include "main/untmain.h"

namespace zelvanor {

namespace {

void check(ui::CheckBox& c, int top, int height, const std::string& caption, bool checked) {
    c.bounds(12, top, 160, height);
    c.setCaption(caption);
    c.setChecked(checked);
}

} // namespace

Tfrm_Options::Tfrm_Options(ui::Application& app, Program& program)
    : ui::Form(app, "frm_Options"), program_(program) {
    setCaption("Options");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(229, 409);

    gb_options.bounds(8, 8, 213, 393);
    check(cb_start, 19, 17, "Start with Windows", true);
    check(cb_toIcon, 48, 17, "Start to Icon", true);
    check(cb_tskmanager, 78, 17, "Block Task Manager", true);
    check(cb_SessionReminder, 108, 12, "Reminder 10m before Session", true);
    cb_SessionReminder.setHint("Reminder 10 minute before each session start");
    check(cb_SessionEnd, 137, 17, "Reminder each session End", false);
    check(cb_checkPause, 167, 17, "Checkcode to Pause", false);
    check(cb_checkstop, 196, 17, "Checkcode to Stop", true);
    check(cb_checkexit, 226, 12, "Checkcode to Exit", true);
    check(cb_checksave, 256, 12, "Checkcode to save  Options", true);

    Label4.setAutoSize(true);
    Label4.bounds(12, 287, 0, 13);
    Label4.setCaption("Checkcode bits");
    cmb_bits.bounds(98, 284, 50, 21);
    for (int n : CodeLengths) cmb_bits.items().add(std::to_string(n));
    cmb_bits.setItemIndex(OtherCodeLengthItem);

    Label1.bounds(12, 321, 80, 13);
    Label1.setCaption("Block Windows");
    cmb_action.bounds(98, 317, 101, 21);
    cmb_action.items().add("Minimize to tray");
    cmb_action.items().add("Close Window");
    cmb_action.setItemIndex(0);

    btn_optionsSave.bounds(21, 354, 55, 25);
    btn_optionsSave.setCaption("Save");
    btn_optionsSave.makeDefault();
    btn_optionsReset.bounds(78, 354, 55, 25);
    btn_optionsReset.setCaption("Refresh");
    btn_cancel.bounds(135, 354, 55, 25);
    btn_cancel.setCaption("Cancel");
    btn_cancel.makeCancel();

    int order = 0;
    for (ui::Control* c : std::vector<ui::Control*>{&cb_start, &cb_toIcon, &cb_tskmanager, &cb_SessionReminder,
                                                    &cb_SessionEnd, &cb_checkPause, &cb_checkstop, &cb_checkexit,
                                                    &cb_checksave, &cmb_bits, &cmb_action, &btn_optionsSave,
                                                    &btn_optionsReset, &btn_cancel})
        c->setTabOrder(order++);

    onShow = [this] { FormShow(); };
    btn_optionsSave.onClick = [this] { btn_optionsSaveClick(); };
    btn_optionsReset.onClick = [this] { btn_optionsResetClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

std::vector<ui::Control*> Tfrm_Options::LockedControls() {
    return {&btn_optionsSave, &btn_optionsReset, &cb_start,      &cb_toIcon,     &cb_tskmanager,
            &cb_checkstop,    &cb_checkexit,     &cb_checksave,  &Label4,        &cmb_bits,
            &cb_checkPause,   &cb_SessionReminder, &cb_SessionEnd, &Label1,      &cmb_action};
}

void Tfrm_Options::FormShow() { program_.frmmain->LoadConfig(); }

void Tfrm_Options::btn_optionsSaveClick() {
    Tfrmmain& m = *program_.frmmain;
    if (m.Exiting) return;
    auto& p = application().platform();
    const std::string path = m.ExeFolder() + "config.db";
    if (IsOn(m.ConfigLines[6]) && !m.OptionsCodePassed) {
        // A correct code has saved through this handler already.
        program_.frm_checkcode->Ask("OptiinSave");
        if (m.Exiting) return;
    } else {
        m.OptionsCodePassed = false;
        // The whole file is built first and swapped in at once; lines 0, 9
        // and 11 have no control and keep what the list holds.
        std::vector<std::string> lines{m.ConfigLines[0],
                                       OnOffOf(cb_start),
                                       OnOffOf(cb_tskmanager),
                                       OnOffOf(cb_SessionReminder),
                                       OnOffOf(cb_checkstop),
                                       OnOffOf(cb_checkexit),
                                       OnOffOf(cb_checksave),
                                       cmb_bits.text(),
                                       OnOffOf(cb_checkPause),
                                       m.ConfigLines[9],
                                       OnOffOf(cb_toIcon),
                                       m.ConfigLines[11],
                                       OnOffOf(cb_SessionEnd),
                                       cmb_action.itemIndex() == 0 ? "0" : "1"};
        if (cb_start.checked())
            AddAutoRun(p);
        else
            DelAutoRun(p);
        RewriteDataFile(p, path, lines);
        ui::showMessage(application(), "Options saved.");
        close();
    }
    m.LoadConfiglist(path);
    m.LoadConfig();
}

void Tfrm_Options::btn_optionsResetClick() {
    Tfrmmain& m = *program_.frmmain;
    m.LoadConfiglist(m.ExeFolder() + "config.db");
}

void Tfrm_Options::btn_cancelClick() { close(); }

} // namespace zelvanor
