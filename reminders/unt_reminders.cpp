#include "reminders/unt_reminders.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "main/datafiles.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "reminders/alertsound.h"

namespace zelvanor {

namespace {

// The header a new profile's reminder file starts with.
const char* const DefaultHeader[5] = {"0000000", "22:30", "1", "1", "1"};
constexpr int HeaderLines = 5;

void box(ui::CheckBox& c, int left, int top, int width, const std::string& caption, bool checked = false) {
    c.bounds(left, top, width, 17);
    c.setCaption(caption);
    c.setChecked(checked);
}

void label(ui::Label& l, int left, int top, const std::string& caption) {
    l.setAutoSize(true);
    l.bounds(left, top, 0, 13);
    l.setCaption(caption);
}

void group(ui::GroupBox& g, int left, int top, int width, int height, const std::string& caption) {
    g.bounds(left, top, width, height);
    g.setCaption(caption);
}

void tabs(std::initializer_list<ui::Control*> controls) {
    int order = 0;
    for (ui::Control* c : controls) c->setTabOrder(order++);
}

// The file's lines with a short header completed, so records written after
// it start at line 5 as the readers expect.
std::vector<std::string> withHeader(const ui::StringList& lines) {
    std::vector<std::string> out = lines.lines();
    for (int i = lines.count(); i < HeaderLines; ++i) out.emplace_back(DefaultHeader[i]);
    return out;
}

} // namespace

std::string OneLineSubject(const std::string& text) {
    std::string out;
    bool inRun = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            if (!inRun) out += ' ';
            inRun = true;
        } else {
            out += ch;
            inRun = false;
        }
    }
    return out;
}

Tfrm_reminders::Tfrm_reminders(ui::Application& app, Program& program)
    : ui::Form(app, "frm_reminders"), program_(program) {
    setCaption("Reminders Setup");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(323, 438);
    const ui::Font tahoma{"Tahoma", 11};
    const std::string daysHint = "Select days want to RUN rules";

    group(gb_reminderlist, 8, 6, 307, 210, "Reminder List");
    lbox_reminders.bounds(12, 18, 72, 148);
    lbox_reminders.items().add("23:30");
    GroupBox3.bounds(94, 12, 205, 191);
    group(gb_weekDay, 10, 10, 184, 68, "Week days");
    gb_weekDay.setHint(daysHint);
    box(cb_sun, 6, 17, 45, "Sun");
    box(cb_Mon, 56, 17, 41, "Mon");
    box(cb_Tue, 100, 17, 41, "Tue");
    box(cb_wed, 6, 41, 45, "Wed");
    box(cb_Thu, 57, 41, 41, "Thu");
    box(cb_fri, 100, 41, 38, "Fri");
    box(cb_sat, 141, 41, 38, "Sat");
    memo_sub.bounds(10, 86, 183, 65);
    memo_sub.setFont(tahoma);
    memo_sub.setReadOnly(true);
    memo_sub.setBorder(false);
    box(cb_playsound, 8, 162, 73, "Play sound");
    btn_save.bounds(147, 158, 50, 25);
    btn_save.setCaption("Save");
    btn_remove.bounds(8, 174, 49, 25);
    btn_remove.setCaption("Remove");
    btn_sort.bounds(58, 174, 29, 25);
    btn_sort.setCaption("Sort");

    group(gb_addReminder, 8, 218, 307, 162, "Add Reminder");
    label(Label1, 9, 23, "Time:");
    label(Label2, 42, 23, "H");
    label(Label3, 100, 23, "M");
    cbb_starthour.bounds(54, 19, 40, 21);
    cbb_startMinute.bounds(112, 19, 40, 21);
    box(cb_sound, 164, 22, 73, "Play sound", true);
    btn_add.bounds(242, 16, 50, 25);
    btn_add.setCaption("Add");
    btn_add.makeDefault();
    group(GroupBox4, 8, 46, 291, 43, "Week days");
    GroupBox4.setHint(daysHint);
    box(cb_w0, 5, 17, 38, "Sun", true);
    box(cb_w1, 45, 17, 40, "Mon", true);
    box(cb_w2, 87, 17, 39, "Tue", true);
    box(cb_w3, 128, 17, 42, "Wed", true);
    box(cb_w4, 173, 17, 40, "Thu", true);
    box(cb_w5, 215, 17, 32, "Fri", true);
    box(cb_w6, 249, 17, 38, "Sat", true);
    group(GroupBox5, 8, 90, 291, 62, "Subject");
    memo_subadd.bounds(8, 16, 273, 38);
    memo_subadd.setFont(tahoma);
    memo_subadd.setWantReturns(true);

    group(gb_sound, 7, 383, 307, 46, "Alert sound");
    lb_sound.setAutoSize(false);
    lb_sound.bounds(6, 19, 230, 14);
    btn_sound.bounds(242, 12, 50, 25);
    btn_sound.setCaption("Browse");
    OpenDialog1.filter = SoundFilesFilter;

    tabs({&gb_reminderlist, &gb_addReminder, &gb_sound});
    tabs({&lbox_reminders, &GroupBox3, &btn_remove, &btn_sort});
    tabs({&gb_weekDay, &memo_sub, &cb_playsound, &btn_save});
    tabs({&cb_sun, &cb_Mon, &cb_Tue, &cb_wed, &cb_Thu, &cb_fri, &cb_sat});
    tabs({&cbb_starthour, &cbb_startMinute, &cb_sound, &btn_add, &GroupBox4, &GroupBox5});
    tabs({&cb_w0, &cb_w1, &cb_w2, &cb_w3, &cb_w4, &cb_w5, &cb_w6});

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    lbox_reminders.onClick = [this] { lbox_remindersClick(); };
    btn_add.onClick = [this] { btn_addClick(); };
    btn_remove.onClick = [this] { btn_removeClick(); };
    btn_sort.onClick = [this] { btn_sortClick(); };
    btn_save.onClick = [this] { btn_saveClick(); };
    btn_sound.onClick = [this] { btn_soundClick(); };
    lb_sound.onClick = [this] { lb_soundClick(); };
}

std::array<ui::CheckBox*, 7> Tfrm_reminders::DayBoxes() {
    return {&cb_sun, &cb_Mon, &cb_Tue, &cb_wed, &cb_Thu, &cb_fri, &cb_sat};
}

std::array<ui::CheckBox*, 7> Tfrm_reminders::NewDayBoxes() {
    return {&cb_w0, &cb_w1, &cb_w2, &cb_w3, &cb_w4, &cb_w5, &cb_w6};
}

int Tfrm_reminders::ReminderCount() const { return ReminderCountOf(program_.frmmain->ReminderLines.count()); }

void Tfrm_reminders::FormCreate() {
    FillHours(cbb_starthour);
    FillMinutes(cbb_startMinute);
    // Only here: later showings keep the last choice.
    int h, m, s, ms;
    ui::DecodeTime(application().platform().now(), h, m, s, ms);
    cbb_starthour.setItemIndex(h);
    cbb_startMinute.setItemIndex(0);
}

void Tfrm_reminders::LoadReminderList() {
    Tfrmmain& m = *program_.frmmain;
    if (auto path = m.ProfilePath(".rem")) m.LoadReminderList(*path);
    std::vector<std::string> times;
    for (int k = 0; k < ReminderCount(); ++k) times.push_back(m.ReminderLines[5 + 4 * k]);
    lbox_reminders.items().assign(times);
    lbox_reminders.setItemIndex(-1);
    lb_sound.setCaption(m.SoundPaths[0]);
}

void Tfrm_reminders::FormShow() {
    LoadReminderList();
    lbox_reminders.setItemIndex(lbox_reminders.items().count() - 1);
    lbox_remindersClick();
    NoReminder();
}

void Tfrm_reminders::lbox_remindersClick() {
    const int i = lbox_reminders.itemIndex();
    if (i < 0) return;
    const ui::StringList& lines = program_.frmmain->ReminderLines;
    ShowDayFlags(DayBoxes(), lines[7 + 4 * i]);
    cb_playsound.setChecked(IsOn(lines[6 + 4 * i]));
    memo_sub.setText(lines[8 + 4 * i]);
}

void Tfrm_reminders::NoReminder() {
    if (lbox_reminders.itemIndex() >= 0) return;
    for (ui::CheckBox* b : DayBoxes()) b->setChecked(false);
    cb_playsound.setChecked(false);
    memo_sub.setText("");
}

void Tfrm_reminders::SelectAndShow(int i) {
    const int count = lbox_reminders.items().count();
    lbox_reminders.setItemIndex(i < count ? i : count - 1);
    lbox_remindersClick();
}

void Tfrm_reminders::WriteReminderFile(const std::vector<std::string>& lines) {
    Tfrmmain& m = *program_.frmmain;
    // Built whole and swapped in: a failed write leaves the old file and the
    // lists as they were.
    RewriteDataFile(application().platform(), m.ProfilePathForWrite(".rem"), lines);
    LoadReminderList();
}

void Tfrm_reminders::btn_addClick() {
    const std::string time = cbb_starthour.text() + ":" + cbb_startMinute.text();
    if (lbox_reminders.items().indexOf(time) >= 0) {
        ui::showMessage(application(), "Failed - Reminder for " + time + " exist.");
        return;
    }
    if (memo_subadd.text().empty()) {
        ui::showMessage(application(), "Failed - No subject.");
        memo_subadd.setFocus();
        return;
    }
    const ui::StringList& lines = program_.frmmain->ReminderLines;
    std::vector<std::string> all = withHeader(lines);
    // After the last complete record; lines left over behind it follow the new one.
    const int n = ReminderCount();
    const auto at = static_cast<std::ptrdiff_t>(HeaderLines + 4 * (n > 0 ? n : 0));
    all.insert(all.begin() + at, {time, OnOffOf(cb_sound), DayFlagsOf(NewDayBoxes()),
                                  OneLineSubject(memo_subadd.text())});
    WriteReminderFile(all);
    SelectAndShow(lbox_reminders.items().count() - 1);
}

void Tfrm_reminders::btn_removeClick() {
    const int s = lbox_reminders.itemIndex();
    if (s < 0) return;
    const ui::StringList& lines = program_.frmmain->ReminderLines;
    std::vector<std::string> kept;
    for (int i = 0; i < lines.count(); ++i)
        if (i < 5 + 4 * s || i > 8 + 4 * s) kept.push_back(lines[i]);
    WriteReminderFile(kept);
    SelectAndShow(s);
    NoReminder();
}

void Tfrm_reminders::btn_sortClick() {
    const ui::StringList& lines = program_.frmmain->ReminderLines;
    const int n = ReminderCount();
    // Every time is converted before the file is touched; a bad one stops here.
    std::vector<int> order;
    std::vector<std::int64_t> times;
    for (int k = 0; k < n; ++k) {
        order.push_back(k);
        if (n >= 2) times.push_back(TimeOfDayMs(lines[5 + 4 * k]));
    }
    // Bubble sort: only a strictly later time moves back, so equal times keep
    // their file order.
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int j = 0; j + 1 < n - pass; ++j) {
            auto a = static_cast<size_t>(j), b = a + 1;
            if (times[static_cast<size_t>(order[a])] > times[static_cast<size_t>(order[b])])
                std::swap(order[a], order[b]);
        }
    std::vector<std::string> all = withHeader(lines);
    all.resize(HeaderLines); // lines after the last complete record are dropped
    for (int k : order)
        for (int j = 0; j < 4; ++j) all.push_back(lines[5 + 4 * k + j]);
    WriteReminderFile(all);
    SelectAndShow(lbox_reminders.items().count() - 1);
}

void Tfrm_reminders::btn_saveClick() {
    const int i = lbox_reminders.itemIndex();
    if (i < 0) return;
    // Changed in a copy: ReminderLines changes only through the reload. The
    // subject box is read-only and shows the stored line, which stays.
    ui::StringList all;
    all.assign(program_.frmmain->ReminderLines.lines());
    all.set(7 + 4 * i, DayFlagsOf(DayBoxes()));
    all.set(6 + 4 * i, OnOffOf(cb_playsound));
    WriteReminderFile(all.lines());
    SelectAndShow(i);
    ui::showMessage(application(), "Saved.");
}

void Tfrm_reminders::btn_soundClick() {
    ChooseAlertSound(*program_.frmmain, OpenDialog1, lb_sound, 0);
}

void Tfrm_reminders::lb_soundClick() { ui::showMessage(application(), lb_sound.caption()); }

} // namespace zelvanor
