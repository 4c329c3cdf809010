#include "main/untmain.h"

#include <array>
#include <exception>
#include <iterator>
#include <vector>

#include "dialogs/unt_Options.h"
#include "dialogs/unt_checkcode.h"
#include "main/checkcode.h"
#include "main/datafiles.h"
#include "main/flagguard.h"
#include "main/formvalues.h"
#include "main/hostsfile.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/settings.h"
#include "main/untRegistry.h"
#include "main/UntProcessKiller.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace {

constexpr unsigned WM_QUERYENDSESSION = 0x0011;

void setAt(ui::Control& c, int l, int t, int w, int h, const std::string& caption = std::string()) {
    c.bounds(l, t, w, h);
    if (!caption.empty()) c.setCaption(caption);
}

void autoLabel(ui::Label& l, int left, int top, const std::string& caption) {
    l.setAutoSize(true);
    l.bounds(left, top, 0, 13);
    l.setCaption(caption);
}

void centredLabel(ui::Label& l, int left, int top, int w, int h, const std::string& caption) {
    l.setAlignment(ui::Alignment::Center);
    setAt(l, left, top, w, h, caption);
}

void dayBoxes(const std::array<ui::CheckBox*, 7>& boxes, const std::array<int, 7>& lefts, int top) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (size_t i = 0; i < 7; ++i) setAt(*boxes[i], lefts[i], top, 41, 17, names[i]);
}

} // namespace

Tfrmmain::Tfrmmain(ui::Application& app, Program& program) : ui::Form(app, "frmmain"), program_(program) {
    setCaption("Zelvanor");
    setBorder(ui::Border::Sizeable);
    setCloseOnlyIcons(true);
    setPlacement(ui::Placement::ScreenCentre);
    setMenu(&MainMenu1);
    setClientSize(810, 302);

    // Top row
    setAt(gbox_status, 6, 3, 103, 45, "Status");
    gbox_status.setHint("Please stop before configuration");
    gbox_status.setFontColor(ui::colors::Green);
    setAt(lb_running, 8, 15, 90, 24, "Running...");
    lb_running.setFontHeight(19);
    lb_running.setFontColor(ui::colors::Green);
    setAt(gb_today, 112, 3, 134, 44, "Today");
    centredLabel(lb_today, 2, 20, 128, 16, "28/11/2014 Thursday");
    setAt(gb_head, 250, 2, 91, 45, "Session");
    gb_head.setHint("Click go to session details");
    centredLabel(lb_current, 10, 20, 72, 13, "24:24-24:24");
    setAt(gb_profile, 345, 1, 123, 45, "Profile");
    gb_profile.setHint("Click to show all profiles");
    centredLabel(lb_profile, 2, 20, 116, 13, "No profile");
    setAt(gb_note, 472, 1, 334, 45, " ");
    setAt(lb_note1, 4, 10, 325, 13, "note1");
    setAt(lb_note2, 4, 27, 326, 13, "note2");

    // Session panel
    setAt(gb_sessionAll, 4, 49, 464, 249, "Session Events");
    setAt(gb_sessionList, 6, 15, 125, 227, "Session List");
    setAt(lb_sessionList, 8, 15, 108, 173);
    lb_sessionList.setFontHeight(13);
    lb_sessionList.setItemHeight(16);
    setAt(btn_sessionAdd, 6, 194, 28, 25, "Add");
    btn_sessionAdd.setHint("Add one new session");
    setAt(btn_sessionDel, 34, 194, 25, 25, "Del");
    btn_sessionDel.setHint("Remove one session");
    setAt(btn_edit, 59, 194, 26, 25, "Edit");
    btn_edit.setHint("Edit selected session");
    setAt(btn_clear, 85, 194, 32, 25, "Clear");
    btn_clear.setHint("Clear session list, all sessions will be removed");
    setAt(gb_weekDay, 135, 15, 322, 43, "Week Days");
    gb_weekDay.setHint("Select days want to RUN rules");
    dayBoxes(SessionDayBoxes(), {6, 50, 96, 142, 193, 236, 277}, 17);
    setAt(gb_processList, 135, 60, 154, 182, "Process List");
    autoLabel(Label1, 8, 21, "Mode:");
    setAt(rb_blockMode, 43, 20, 49, 17, "Block");
    rb_blockMode.setHint("Block below process");
    rb_blockMode.setChecked(true);
    setAt(rb_dedicatedMode, 95, 20, 51, 17, "Focus");
    rb_dedicatedMode.setHint("Allow only below process");
    setAt(lbox_processList, 8, 41, 136, 103);
    lbox_processList.items().add("example.exe");
    setAt(btn_processAdd, 6, 150, 69, 25, "Add");
    setAt(btn_processDel, 76, 150, 69, 25, "Del");
    setAt(gb_blockedDomain, 293, 60, 164, 182, "Blocked Website List");
    setAt(Lbox_domainlist, 8, 15, 147, 130);
    Lbox_domainlist.items().add(settings::SampleHost);
    setAt(btn_domainAdd, 8, 151, 73, 25, "Add");
    setAt(btn_domainDel, 82, 151, 73, 25, "Del");

    // Whole-day panel
    setAt(gb_wholeday, 472, 49, 334, 249, "Whole Day Events");
    gb_wholeday.setHint("Whole Day Events have higher priority than Session events");
    setAt(fb_wholedayweekdays, 6, 15, 321, 43, "Week Days");
    fb_wholedayweekdays.setHint("Select days want to RUN rules");
    dayBoxes(WholeDayBoxes(), {6, 50, 95, 140, 184, 229, 274}, 18);
    setAt(gb_wholedayProcess, 6, 59, 154, 183, "Process List");
    autoLabel(Label2, 8, 21, "Mode:");
    setAt(rb_wohledayblock, 43, 20, 49, 17, "Block");
    rb_wohledayblock.setHint("Block below process");
    setAt(rb_wholedayFocus, 95, 20, 51, 17, "Focus");
    rb_wholedayFocus.setHint("Allow only below process");
    rb_wholedayFocus.setChecked(true);
    setAt(lb_wholedayprocess, 8, 40, 136, 104);
    lb_wholedayprocess.items().add("example.exe");
    setAt(btn_wholedayprocessAdd, 6, 151, 69, 25, "Add");
    setAt(btn_wholedayprocessDel, 76, 151, 69, 25, "Del");
    setAt(fb_wholedaydomain, 164, 59, 163, 183, "Blocked Website List");
    setAt(lb_wholedaydomain, 8, 16, 147, 127);
    lb_wholedaydomain.items().add(settings::SampleHost);
    setAt(btn_wholedaydomainAdd, 8, 151, 73, 25, "Add");
    setAt(btn_wholedaydomainDel, 82, 151, 73, 25, "Del");

    autoLabel(lb_clock, 704, 344, "lb_clock");

    // Events
    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onClose = [this](ui::CloseAction& a) { FormClose(a); };
    onResize = [this] { FormResize(); };
    onPaint = [this] { FormPaint(); };
    m_run.onClick = [this] { m_runClick(); };
    M_stop.onClick = [this] { M_stopClick(); };
    M_pause.onClick = [this] { M_pauseClick(); };
    m_exit.onClick = [this] { m_exitClick(); };
    timer_tofocuson.onTimer = [this] { timer_tofocusonTimer(); };
    timer_running.onTimer = [this] { timer_runningTimer(); };
    T_mm_note.onTimer = [this] { T_mm_noteTimer(); };
    T_pause.onTimer = [this] { T_pauseTimer(); };
    timer_minimize.onTimer = [this] { timer_minimizeTimer(); };
    for (ui::Control* c : {static_cast<ui::Control*>(&gbox_status), static_cast<ui::Control*>(&lb_running),
                           static_cast<ui::Control*>(&gb_head), static_cast<ui::Control*>(&lb_current)})
        c->onClick = [this] { gb_headClick(); };
    gb_profile.onClick = [this] { gb_profileClick(); };
    lb_profile.onClick = [this] { lb_profileClick(); };

    M_showprofiles.onClick = [this] { M_showprofilesClick(); };
    M_reminder.onClick = [this] { M_reminderClick(); };
    M_shutdown.onClick = [this] { M_shutdownClick(); };
    M_showoptions.onClick = [this] { M_showoptionsClick(); };
    M_wholedayevents.onClick = [this] { M_wholedayeventsClick(); };
    Content1.onClick = [this] { Content1Click(); };
    Onlinehelp1.onClick = [this] { Onlinehelp1Click(); };
    M_update.onClick = [this] { M_updateClick(); };
    About2.onClick = [this] { About2Click(); };
    RestoreWindow1.onClick = [this] { RestoreWindow1Click(); };
    pop_close.onClick = [this] { pop_closeClick(); };

    lb_sessionList.onClick = [this] { lb_sessionListClick(); };
    lb_sessionList.onDblClick = [this] { lb_sessionListDblClick(); };
    btn_sessionAdd.onClick = [this] { btn_sessionAddClick(); };
    btn_sessionDel.onClick = [this] { btn_sessionDelClick(); };
    btn_edit.onClick = [this] { btn_editClick(); };
    btn_clear.onClick = [this] { btn_clearClick(); };
    cb_sun.onClick = [this] { cb_sunClick(); };
    cb_Mon.onClick = [this] { cb_MonClick(); };
    cb_Tue.onClick = [this] { cb_TueClick(); };
    cb_wed.onClick = [this] { cb_wedClick(); };
    cb_Thu.onClick = [this] { cb_ThuClick(); };
    cb_fri.onClick = [this] { cb_friClick(); };
    cb_sat.onClick = [this] { cb_satClick(); };
    rb_blockMode.onClick = [this] { rb_blockModeClick(); };
    rb_dedicatedMode.onClick = [this] { rb_dedicatedModeClick(); };
    btn_processAdd.onClick = [this] { btn_processAddClick(); };
    btn_processDel.onClick = [this] { btn_processDelClick(); };
    btn_domainAdd.onClick = [this] { btn_domainAddClick(); };
    btn_domainDel.onClick = [this] { btn_domainDelClick(); };

    for (ui::CheckBox* b : WholeDayBoxes()) b->onClick = [this] { cb_w0Click(); };
    rb_wohledayblock.onClick = [this] { rb_wohledayblockClick(); };
    rb_wholedayFocus.onClick = [this] { rb_wholedayFocusClick(); };
    btn_wholedayprocessAdd.onClick = [this] { btn_wholedayprocessAddClick(); };
    btn_wholedayprocessDel.onClick = [this] { btn_wholedayprocessDelClick(); };
    btn_wholedaydomainAdd.onClick = [this] { btn_wholedaydomainAddClick(); };
    btn_wholedaydomainDel.onClick = [this] { btn_wholedaydomainDelClick(); };

    // Windows is ending the session: no gate, no questions.
    onMessage(WM_QUERYENDSESSION, [](ui::Message& m) { m.result = 1; });
    onMessage(platform::win::WM_SYSCOMMAND, [this](ui::Message& m) { HandleSysCommand(m); });
    onMessage(TrayCallbackMessage, [this](ui::Message& m) { HandleTrayNotify(m); });
    TaskbarCreatedMessage = application().platform().registerWindowMessage("TaskbarCreated");
    onMessage(TaskbarCreatedMessage, [this](ui::Message& m) { HandleTaskbarCreated(m); });
}

std::string Tfrmmain::ExeFolder() const { return application().exeFolder(); }

// --- start-up and exit

void Tfrmmain::FormCreate() {
    auto& p = application().platform();
    Del_MultiRun();
    // The program runs elevated; the shell's message comes from below. First,
    // so that no start-up error can leave it out.
    p.allowMessage(handle(), TaskbarCreatedMessage);
    application().hintHidePause = 10000;
    ExitAllowed = false;
    NarrowClientWidth = gb_sessionAll.left() + gb_sessionAll.width() + 4;
    WideClientWidth = gb_wholeday.left() + gb_wholeday.width() + 4;
    setClientHeight(gb_sessionAll.top() + gb_sessionAll.height() + 4);
    OptionsCodePassed = false;
    ExitCodePassed = false;
    StopCodePassed = false;
    HostsRewritePending = true;
    // The engine timer runs from the window's creation.
    if (timer_tofocuson.enabled()) EngineSwitchedOn();
    gb_today.setCaption("Today");
    EnableDebugPrivilege(p);
    const std::string folder = ExeFolder();
    // A failed step ends only itself: every later step that does not need
    // its result still runs. Its error is told after the last step, so what
    // falls due while the user reads the box comes after it. The creation
    // shares one round with the first tick, and its own errors give one box
    // at most, whatever the ticks nested in that box did to the round.
    std::vector<std::exception_ptr> failed;
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            failed.push_back(std::current_exception());
        }
    };
    step([&] { LoadConfiglist(folder + "config.db"); });
    step([&] { LoadprofileList(folder + "profiles.db"); });
    step([&] {
        if (auto path = ProfilePath(".db")) LoadSessionList(*path);
    });
    bool wholeDayLoaded = false;
    step([&] {
        if (auto path = ProfilePath("")) LoadWholedayList(*path);
        wholeDayLoaded = true;
    });
    // A second instance leaves the hosts file, the autostart value and the
    // folder to the first one. A whole-day list loaded half-way is not written.
    step([&] {
        if (!SecondInstance && wholeDayLoaded) ApplyWholeDayHosts();
    });
    step([&] {
        if (auto path = ProfilePath(".rem")) LoadReminderList(*path);
    });
    step([&] { LoadSound(); });
    CurrentSessionIndex = -1;
    if (!SecondInstance) p.setFileAttributes(folder, platform::win::FILE_ATTRIBUTE_HIDDEN);
    lb_note2.setCaption("");
    lb_note2.setEnabled(false);
    step([&] {
        if (SecondInstance) return;
        if (IsOn(ConfigLines[1]))
            AddAutoRun(p);
        else
            DelAutoRun(p);
    });
    // A second instance is about to end: an icon of its own would outlive it.
    step([&] {
        if (IsOn(ConfigLines[10]) && !SecondInstance) StartToIcon();
    });
    ui::Application::TickErrors errors;
    for (auto& e : failed)
        if (!Unit(errors, [&] { std::rethrow_exception(e); })) return;
}

void Tfrmmain::Del_MultiRun() {
    if (!application().platform().createMutexAlreadyExists(application().title())) return;
    SecondInstance = true;
    timer_tofocuson.setEnabled(false);
    timer_minimize.setEnabled(false);
    timer_running.setEnabled(false);
    application().terminate();
}

void Tfrmmain::timer_minimizeTimer() {
    timer_minimize.setEnabled(false);
    if (!SecondInstance) m_runClick();
    gb_headClick();
    LoadConfig();
}

void Tfrmmain::FormShow() { gb_headClick(); }

void Tfrmmain::m_exitClick() {
    if (Exiting) return;
    if (IsOn(ConfigLines[5]) && !ExitCodePassed) {
        program_.frm_checkcode->Ask("ExitCheckCode");
        return;
    }
    ExitCodePassed = false;
    ExitAllowed = true;
    close();
}

void Tfrmmain::FormClose(ui::CloseAction& action) {
    if (Exiting) return;
    if (ExitAllowed) {
        WriteHosts({});
        // From here on nothing may write the hosts file again: handlers that
        // resume after a modal window see the flag and return.
        Exiting = true;
        for (ui::Timer* t : {&timer_tofocuson, &timer_running, &T_mm_note, &T_pause, &timer_minimize})
            t->setEnabled(false);
        action = ui::CloseAction::Free;
        return;
    }
    action = ui::CloseAction::None;
    m_exitClick();
}

// --- data files

std::optional<std::string> Tfrmmain::ProfilePath(const std::string& suffix) const {
    const std::string& name = ConfigLines[0];
    if (!ValidProfileName(name)) return std::nullopt;
    return ExeFolder() + "profiles\\" + name + suffix;
}

std::string Tfrmmain::ProfilePathForWrite(const std::string& suffix) const {
    auto path = ProfilePath(suffix);
    if (!path) throw ui::Error("Failed - profile name is not a valid file name.");
    return *path;
}

int Tfrmmain::ReminderCount() const { return ReminderCountOf(ReminderLines.count()); }

void Tfrmmain::LoadConfiglist(const std::string& path) {
    auto& p = application().platform();
    if (!p.fileExists(path)) return;
    ConfigLines.loadFromFile(p, path);
    lb_profile.setCaption(ConfigLines[0]);
    ApplyWholeDayPanel();
}

void Tfrmmain::ApplyWholeDayPanel() {
    bool wide = IsOn(ConfigLines[9]);
    M_wholedayevents.setChecked(wide);
    gb_wholeday.setVisible(wide);
    gb_note.setVisible(wide);
    setClientWidth(wide ? WideClientWidth : NarrowClientWidth);
}

void Tfrmmain::LoadConfig() {
    Tfrm_Options* o = program_.frm_Options.get();
    // Before the dialog exists the lines are still read and converted in
    // their order, so a bad line stops here as it does later.
    auto tick = [&](ui::CheckBox Tfrm_Options::*box, int line) {
        const bool on = IsOn(ConfigLines[line]);
        if (o) (o->*box).setChecked(on);
    };
    tick(&Tfrm_Options::cb_start, 1);
    tick(&Tfrm_Options::cb_tskmanager, 2);
    tick(&Tfrm_Options::cb_SessionReminder, 3);
    tick(&Tfrm_Options::cb_checkstop, 4);
    tick(&Tfrm_Options::cb_checkexit, 5);
    tick(&Tfrm_Options::cb_checksave, 6);
    const int bits = ui::StrToInt(ConfigLines[7]);
    int item = OtherCodeLengthItem;
    for (int i = 0; i < static_cast<int>(std::size(CodeLengths)); ++i)
        if (CodeLengths[i] == bits) item = i;
    if (o) o->cmb_bits.setItemIndex(item);
    tick(&Tfrm_Options::cb_checkPause, 8);
    ApplyWholeDayPanel();
    tick(&Tfrm_Options::cb_toIcon, 10);
    tick(&Tfrm_Options::cb_SessionEnd, 12);
    const int action = ui::StrToInt(ConfigLines[13]);
    if (o) o->cmb_action.setItemIndex(action); // outside the items: none selected
}

void Tfrmmain::LoadprofileList(const std::string& path) {
    auto& p = application().platform();
    if (p.fileExists(path)) ProfileNames.loadFromFile(p, path);
}

void Tfrmmain::LoadSessionList(const std::string& path) {
    auto& p = application().platform();
    if (!p.fileExists(path)) return;
    SessionLines.loadFromFile(p, path);
    lb_sessionList.items().clear();
    SessionCount = SessionLines.count() / 6;
    for (int i = 0; i < SessionCount; ++i) lb_sessionList.items().add(SessionLines[6 * i] + "-" + SessionLines[6 * i + 1]);
}

void Tfrmmain::LoadWholedayList(const std::string& path) {
    auto& p = application().platform();
    FlagGuard guard(WholeDayLoading);
    if (!p.fileExists(path)) return;
    WholeDayLines.loadFromFile(p, path);
    if (WholeDayLines.empty()) return;
    lb_wholedayprocess.items().clear();
    for (auto& e : ReadSemicolonList(WholeDayLines[2])) lb_wholedayprocess.items().add(e);
    lb_wholedaydomain.items().clear();
    for (auto& e : ReadSemicolonList(WholeDayLines[3])) lb_wholedaydomain.items().add(e);
    ShowDayFlags(WholeDayBoxes(), WholeDayLines[0]);
    if (WholeDayLines[1] == "0")
        rb_wohledayblock.setChecked(true);
    else
        rb_wholedayFocus.setChecked(true);
}

void Tfrmmain::LoadReminderList(const std::string& path) {
    auto& p = application().platform();
    if (p.fileExists(path)) ReminderLines.loadFromFile(p, path);
}

void Tfrmmain::LoadSound() {
    auto& p = application().platform();
    const std::string folder = ExeFolder();
    const std::string path = folder + "sound.db";
    // A missing file, or missing lines, give the default sounds in memory.
    if (p.fileExists(path)) SoundPaths.loadFromFile(p, path);
    while (SoundPaths.count() < 2) SoundPaths.add("");
    if (SoundPaths[0].empty() || !p.fileExists(SoundPaths[0])) SoundPaths.set(0, folder + "sound\\rmd.wav");
    if (SoundPaths[1].empty() || !p.fileExists(SoundPaths[1])) SoundPaths.set(1, folder + "sound\\shutd.wav");
}

void Tfrmmain::SaveSound() {
    RewriteDataFile(application().platform(), ExeFolder() + "sound.db",
                    std::vector<std::string>{SoundPaths[0], SoundPaths[1]});
    LoadSound();
}

void Tfrmmain::SaveConfig() { RewriteDataFile(application().platform(), ExeFolder() + "config.db", ConfigLines); }

// --- hosts

std::vector<std::string> Tfrmmain::WholeDayDomains() const { return lb_wholedaydomain.items().lines(); }

void Tfrmmain::WriteHosts(const std::vector<std::string>& hosts) {
    WriteHostsBlock(application().platform(), hosts);
    ++HostsWrites;
    // Every write holds the whole-day hosts or is meant to leave them out.
    WholeDayHostsPending = false;
}

void Tfrmmain::ApplyWholeDayHosts() {
    int today = ui::DayOfWeek(application().platform().now());
    const std::vector<std::string> hosts = DayOn(WholeDayLines[0], today) ? WholeDayDomains() : std::vector<std::string>{};
    try {
        WriteHosts(hosts);
    } catch (...) {
        WholeDayHostsPending = true; // the engine tries again
        throw;
    }
}

std::array<ui::CheckBox*, 7> Tfrmmain::WholeDayBoxes() { return {&cb_w0, &cb_w1, &cb_w2, &cb_w3, &cb_w4, &cb_w5, &cb_w6}; }

void Tfrmmain::Checkcode(int length, std::string& code) { zelvanor::Checkcode(application().platform(), length, code); }

} // namespace zelvanor
