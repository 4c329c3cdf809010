#include "reminders/unt_autoshutdown.h"

#include "main/datafiles.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "reminders/alertsound.h"

namespace zelvanor {

namespace {

void label(ui::Label& l, int left, int top, const std::string& caption) {
    l.setAutoSize(true);
    l.bounds(left, top, 0, 13);
    l.setCaption(caption);
}

void check(ui::CheckBox& c, int left, int top, int width, const std::string& caption) {
    c.bounds(left, top, width, 17);
    c.setCaption(caption);
}

// The first item equal to the text becomes the selection; none: it stays.
void selectItem(ui::DropDownList& l, const std::string& text) {
    const int i = l.items().indexOf(text);
    if (i >= 0) l.setItemIndex(i);
}

} // namespace

Tfrm_autoShutdown::Tfrm_autoShutdown(ui::Application& app, Program& program)
    : ui::Form(app, "frm_autoShutdown"), program_(program) {
    setCaption("Auto shutdown setup");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(337, 215);

    gb_weekDay.bounds(8, 8, 321, 105);
    gb_weekDay.setCaption("Week days");
    gb_weekDay.setHint("Select days want to RUN rules");
    const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const int lefts[] = {6, 50, 96, 142, 193, 236, 277};
    auto boxes = DayBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) check(*boxes[i], lefts[i], 17, 41, days[i]);
    label(Label6, 10, 48, "Hour");
    cbb_endhour.bounds(37, 45, 40, 21);
    label(Label7, 82, 48, "Minute");
    cbb_endminute.bounds(120, 45, 40, 21);
    check(cb_cancel, 187, 46, 121, "Checkcode to cancel");
    check(cb_10m, 36, 77, 115, "Remind 10m ahead");
    check(cb_shutsound, 187, 77, 73, "Play sound");

    gb_sound.bounds(8, 119, 321, 45);
    gb_sound.setCaption("Alert sound");
    // Fixed width: a long path is cut off; a click shows it whole.
    lb_sound.setAutoSize(false);
    lb_sound.bounds(6, 19, 250, 13);
    btn_sound.bounds(262, 12, 50, 25);
    btn_sound.setCaption("Browse");

    btn_save.bounds(64, 177, 75, 25);
    btn_save.setCaption("Save");
    btn_save.makeDefault();
    btn_res.bounds(140, 177, 75, 25);
    btn_res.setCaption("Refresh");
    btn_Cancel.bounds(216, 177, 75, 25);
    btn_Cancel.setCaption("Close");
    btn_Cancel.makeCancel();

    OpenDialog1.filter = SoundFilesFilter;

    int order = 0;
    for (ui::Control* c : boxes) c->setTabOrder(order++);
    for (ui::Control* c : std::vector<ui::Control*>{&cbb_endhour, &cbb_endminute, &cb_cancel, &cb_10m, &cb_shutsound,
                                                    &btn_sound, &btn_save, &btn_res, &btn_Cancel})
        c->setTabOrder(order++);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    btn_save.onClick = [this] { btn_saveClick(); };
    btn_res.onClick = [this] { btn_resClick(); };
    btn_Cancel.onClick = [this] { btn_CancelClick(); };
    lb_sound.onClick = [this] { lb_soundClick(); };
    btn_sound.onClick = [this] { btn_soundClick(); };
}

std::array<ui::CheckBox*, 7> Tfrm_autoShutdown::DayBoxes() {
    return {&cb_sun, &cb_Mon, &cb_Tue, &cb_wed, &cb_Thu, &cb_fri, &cb_sat};
}

void Tfrm_autoShutdown::FormCreate() {
    FillHours(cbb_endhour);
    FillMinutes(cbb_endminute);
    // The hour starts at "00" like the minute, so a time that no item shows
    // is still saved as a time the engine can read.
    cbb_endhour.setItemIndex(0);
    cbb_endminute.setItemIndex(0);
    // Preset from the lines the list holds: a missing or short file is told
    // at every showing and by the engine, not once more at start-up.
    const ui::StringList& r = program_.frmmain->ReminderLines;
    if (r.count() > 1) ShowTime(r[1]);
    if (r.count() > 2) cb_10m.setChecked(IsOn(r[2]));
    if (r.count() > 3) cb_shutsound.setChecked(IsOn(r[3]));
    if (r.count() > 4) cb_cancel.setChecked(IsOn(r[4]));
}

void Tfrm_autoShutdown::ShowTime(const std::string& line) {
    selectItem(cbb_endhour, line.substr(0, 2));
    selectItem(cbb_endminute, line.size() < 2 ? line : line.substr(line.size() - 2));
}

void Tfrm_autoShutdown::ShowSwitches() {
    Tfrmmain& m = *program_.frmmain;
    cb_10m.setChecked(IsOn(m.ReminderLines[2]));
    cb_shutsound.setChecked(IsOn(m.ReminderLines[3]));
    cb_cancel.setChecked(IsOn(m.ReminderLines[4]));
}

void Tfrm_autoShutdown::FormShow() {
    Tfrmmain& m = *program_.frmmain;
    ShowDayFlags(DayBoxes(), m.ReminderLines[0]);
    ShowTime(m.ReminderLines[1]);
    ShowSwitches();
    lb_sound.setCaption(m.SoundPaths[1]);
}

void Tfrm_autoShutdown::btn_saveClick() {
    Tfrmmain& m = *program_.frmmain;
    const std::string path = m.ProfilePathForWrite(".rem");
    // Always a whole header from the controls, then the records as they
    // stand in memory; swapped in at once, so a failed write keeps the file.
    std::vector<std::string> lines{DayFlagsOf(DayBoxes()), cbb_endhour.text() + ":" + cbb_endminute.text(),
                                   OnOffOf(cb_10m), OnOffOf(cb_shutsound), OnOffOf(cb_cancel)};
    for (int i = 5; i < m.ReminderLines.count(); ++i) lines.push_back(m.ReminderLines[i]);
    RewriteDataFile(application().platform(), path, lines);
    m.LoadReminderList(path);
    ui::showMessage(application(), "Saved.");
}

void Tfrm_autoShutdown::btn_resClick() { FormShow(); }

void Tfrm_autoShutdown::btn_CancelClick() { close(); }

void Tfrm_autoShutdown::lb_soundClick() { ui::showMessage(application(), lb_sound.caption()); }

void Tfrm_autoShutdown::btn_soundClick() {
    ChooseAlertSound(*program_.frmmain, OpenDialog1, lb_sound, 1);
}

} // namespace zelvanor
