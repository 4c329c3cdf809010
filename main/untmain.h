#pragma once
// The main window: the data files' line lists and loaders, start-up and exit,
// Run and Stop, the status display and the one-second engine.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrmmain : public ui::Form {
public:
    Tfrmmain(ui::Application& app, Program& program);

    // --- top row
    ui::GroupBox gbox_status{*this, "gbox_status"};
    ui::Label lb_running{gbox_status, "lb_running"};
    ui::GroupBox gb_today{*this, "gb_today"};
    ui::Label lb_today{gb_today, "lb_today"};
    ui::GroupBox gb_head{*this, "gb_head"};
    ui::Label lb_current{gb_head, "lb_current"};
    ui::GroupBox gb_profile{*this, "gb_profile"};
    ui::Label lb_profile{gb_profile, "lb_profile"};
    ui::GroupBox gb_note{*this, "gb_note"};
    ui::Label lb_note1{gb_note, "lb_note1"};
    ui::Label lb_note2{gb_note, "lb_note2"};

    // --- session panel
    ui::GroupBox gb_sessionAll{*this, "gb_sessionAll"};
    ui::GroupBox gb_sessionList{gb_sessionAll, "gb_sessionList"};
    ui::ListBox lb_sessionList{gb_sessionList, "lb_sessionList"};
    ui::Button btn_sessionAdd{gb_sessionList, "btn_sessionAdd"};
    ui::Button btn_sessionDel{gb_sessionList, "btn_sessionDel"};
    ui::Button btn_edit{gb_sessionList, "btn_edit"};
    ui::Button btn_clear{gb_sessionList, "btn_clear"};
    ui::GroupBox gb_weekDay{gb_sessionAll, "gb_weekDay"};
    ui::CheckBox cb_sun{gb_weekDay, "cb_sun"};
    ui::CheckBox cb_Mon{gb_weekDay, "cb_Mon"};
    ui::CheckBox cb_Tue{gb_weekDay, "cb_Tue"};
    ui::CheckBox cb_wed{gb_weekDay, "cb_wed"};
    ui::CheckBox cb_Thu{gb_weekDay, "cb_Thu"};
    ui::CheckBox cb_fri{gb_weekDay, "cb_fri"};
    ui::CheckBox cb_sat{gb_weekDay, "cb_sat"};
    ui::GroupBox gb_processList{gb_sessionAll, "gb_processList"};
    ui::Label Label1{gb_processList, "Label1"};
    ui::RadioButton rb_blockMode{gb_processList, "rb_blockMode"};
    ui::RadioButton rb_dedicatedMode{gb_processList, "rb_dedicatedMode"};
    ui::ListBox lbox_processList{gb_processList, "lbox_processList"};
    ui::Button btn_processAdd{gb_processList, "btn_processAdd"};
    ui::Button btn_processDel{gb_processList, "btn_processDel"};
    ui::GroupBox gb_blockedDomain{gb_sessionAll, "gb_blockedDomain"};
    ui::ListBox Lbox_domainlist{gb_blockedDomain, "Lbox_domainlist"};
    ui::Button btn_domainAdd{gb_blockedDomain, "btn_domainAdd"};
    ui::Button btn_domainDel{gb_blockedDomain, "btn_domainDel"};

    // --- whole-day panel
    ui::GroupBox gb_wholeday{*this, "gb_wholeday"};
    ui::GroupBox fb_wholedayweekdays{gb_wholeday, "fb_wholedayweekdays"};
    ui::CheckBox cb_w0{fb_wholedayweekdays, "cb_w0"};
    ui::CheckBox cb_w1{fb_wholedayweekdays, "cb_w1"};
    ui::CheckBox cb_w2{fb_wholedayweekdays, "cb_w2"};
    ui::CheckBox cb_w3{fb_wholedayweekdays, "cb_w3"};
    ui::CheckBox cb_w4{fb_wholedayweekdays, "cb_w4"};
    ui::CheckBox cb_w5{fb_wholedayweekdays, "cb_w5"};
    ui::CheckBox cb_w6{fb_wholedayweekdays, "cb_w6"};
    ui::GroupBox gb_wholedayProcess{gb_wholeday, "gb_wholedayProcess"};
    ui::Label Label2{gb_wholedayProcess, "Label2"};
    ui::RadioButton rb_wohledayblock{gb_wholedayProcess, "rb_wohledayblock"};
    ui::RadioButton rb_wholedayFocus{gb_wholedayProcess, "rb_wholedayFocus"};
    ui::ListBox lb_wholedayprocess{gb_wholedayProcess, "lb_wholedayprocess"};
    ui::Button btn_wholedayprocessAdd{gb_wholedayProcess, "btn_wholedayprocessAdd"};
    ui::Button btn_wholedayprocessDel{gb_wholedayProcess, "btn_wholedayprocessDel"};
    ui::GroupBox fb_wholedaydomain{gb_wholeday, "fb_wholedaydomain"};
    ui::ListBox lb_wholedaydomain{fb_wholedaydomain, "lb_wholedaydomain"};
    ui::Button btn_wholedaydomainAdd{fb_wholedaydomain, "btn_wholedaydomainAdd"};
    ui::Button btn_wholedaydomainDel{fb_wholedaydomain, "btn_wholedaydomainDel"};

    ui::Label lb_clock{*this, "lb_clock"};

    // --- main menu, in its order
    ui::Menu MainMenu1{application(), "MainMenu1"};
    ui::MenuItem& m_run = MainMenu1.add("m_run", "Run");
    ui::MenuItem& M_stop = MainMenu1.add("M_stop", "Stop");
    ui::MenuItem& M_pause = MainMenu1.add("M_pause", "Pause");
    ui::MenuItem& M_profiles = MainMenu1.add("M_profiles", "Profiles");
    ui::MenuItem& M_showprofiles = M_profiles.add("M_showprofiles", "Profiles");
    ui::MenuItem& M_mReminder = MainMenu1.add("M_mReminder", "Reminders");
    ui::MenuItem& M_reminder = M_mReminder.add("M_reminder", "Reminders");
    ui::MenuItem& M_shutdown = M_mReminder.add("M_shutdown", "Auto shutdown");
    ui::MenuItem& M_options = MainMenu1.add("M_options", "Options");
    ui::MenuItem& M_showoptions = M_options.add("M_showoptions", "Options");
    ui::MenuItem& M_wholedayevents = M_options.add("M_wholedayevents", "Show whole day events");
    ui::MenuItem& m_help = MainMenu1.add("m_help", "Help");
    ui::MenuItem& Content1 = m_help.add("Content1", "Content");
    ui::MenuItem& Onlinehelp1 = m_help.add("Onlinehelp1", "Online help");
    ui::MenuItem& N3 = m_help.add("N3", "-");
    ui::MenuItem& M_update = m_help.add("M_update", "Check update");
    ui::MenuItem& N1 = m_help.add("N1", "-");
    ui::MenuItem& About2 = m_help.add("About2", "About");
    ui::MenuItem& m_exit = MainMenu1.add("m_exit", "Exit");

    // --- notification-area menu
    ui::Menu PopupMenu1{application(), "PopupMenu1"};
    ui::MenuItem& RestoreWindow1 = PopupMenu1.add("RestoreWindow1", "Open");
    ui::MenuItem& N2 = PopupMenu1.add("N2", "-");
    ui::MenuItem& pop_close = PopupMenu1.add("pop_close", "Exit");

    // --- timers
    ui::Timer timer_tofocuson{application(), "timer_tofocuson", 1000, true};
    ui::Timer timer_running{application(), "timer_running", 1000, false};
    ui::Timer T_mm_note{application(), "T_mm_note", 1000, true};
    ui::Timer T_pause{application(), "T_pause", 60000, false};
    ui::Timer timer_minimize{application(), "timer_minimize", 100, true};

    // --- the six line lists, created before the first load
    ui::StringList ConfigLines;
    ui::StringList ProfileNames;
    ui::StringList SessionLines;
    ui::StringList WholeDayLines;
    ui::StringList ReminderLines;
    ui::StringList SoundPaths;
    int SessionCount = 0;

    // --- module state
    bool ExitAllowed = false;
    bool SecondInstance = false;
    int NarrowClientWidth = 0;
    int WideClientWidth = 0;
    std::string CheckCodePurpose;
    bool OptionsCodePassed = false;
    bool ExitCodePassed = false;
    bool StopCodePassed = false;
    bool PauseCodePassed = false;
    bool HostsRewritePending = false;
    // A whole-day hosts write failed; the engine's ticks try again while no
    // session is active.
    bool WholeDayHostsPending = false;
    int CurrentSessionIndex = -1;
    bool PlayReminderSound = false;
    ui::DateTime PauseEndTime = 0;
    bool WholeDayLoading = false;
    bool SessionLoading = false;
    // True: the session editor edits the selected session; false: it adds one.
    bool SessionEditMode = false;
    // Set once the exit has passed its gate: handlers resuming after a modal
    // call return at once.
    bool Exiting = false;

    // --- start-up and exit
    void FormCreate();
    void FormShow();
    void FormClose(ui::CloseAction& action);
    void FormResize() {}
    void FormPaint() {}
    void Del_MultiRun();
    void timer_minimizeTimer();
    void m_exitClick();

    // --- data files
    void LoadConfiglist(const std::string& path);
    void LoadConfig();
    // Configuration line 9: the whole-day panel and the window's width.
    void ApplyWholeDayPanel();
    void LoadprofileList(const std::string& path);
    void LoadSessionList(const std::string& path);
    void LoadWholedayList(const std::string& path);
    void LoadReminderList(const std::string& path);
    void LoadSound();
    void SaveSound();
    void SaveConfig();
    // Program folder + "profiles\" + the current profile + suffix; nullopt when
    // the profile name cannot name a file (its files then count as missing).
    std::optional<std::string> ProfilePath(const std::string& suffix) const;
    // The same for writers: raises "Failed - ..." instead of a path outside.
    std::string ProfilePathForWrite(const std::string& suffix) const;
    std::string ExeFolder() const;
    // (lines - 5) / 4, truncated toward zero, from the list as it is now.
    int ReminderCount() const;

    // --- hosts
    void ApplyWholeDayHosts();
    // Every hosts write of the program goes through here; counts the writes.
    void WriteHosts(const std::vector<std::string>& hosts);
    unsigned HostsWrites = 0;

    // --- Run, Stop, status
    void m_runClick();
    void M_stopClick();
    void M_pauseClick();
    void Running(bool on);
    void timer_runningTimer();
    void T_mm_noteTimer();
    void T_pauseTimer();
    // Every control Run disables and Stop enables; later dialogs add theirs.
    std::vector<ui::Control*> RunLockControls();

    // --- menus and help
    void M_showprofilesClick();
    void M_reminderClick();
    void M_shutdownClick();
    void M_showoptionsClick();
    void Content1Click();
    void Onlinehelp1Click();
    void M_updateClick();
    void About2Click();
    void gb_profileClick();
    void lb_profileClick();
    void RestoreWindow1Click();
    void pop_closeClick();

    // --- notification area
    void HandleSysCommand(ui::Message& m);
    void HandleTrayNotify(ui::Message& m);
    // The shell's notification area was created anew (Explorer restarted).
    void HandleTaskbarCreated(ui::Message& m);
    void RestoreFromTray();
    void StartToIcon();
    // A fresh icon record, as every add and delete sends it.
    platform::TrayIconData TrayIconRecord();
    void AddTrayIcon();
    // Set while the window is hidden behind its icon.
    bool InTray = false;
    unsigned TaskbarCreatedMessage = 0;
    static constexpr unsigned TrayCallbackMessage = 0x0400 + 200; // WM_USER + 200

    // --- session panel
    void gb_headClick();
    void lb_sessionListClick();
    void Nosession();
    void SaveSelectedSession();
    void btn_sessionAddClick();
    void lb_sessionListDblClick();
    void btn_editClick();
    void btn_sessionDelClick();
    void btn_clearClick();
    void btn_sortClick();
    void btn_processAddClick();
    void btn_processDelClick();
    void btn_domainAddClick();
    void btn_domainDelClick();
    // Day boxes and mode buttons: save unless the panel is being filled.
    void cb_sunClick();
    void cb_MonClick() { cb_sunClick(); }
    void cb_TueClick() { cb_sunClick(); }
    void cb_wedClick() { cb_sunClick(); }
    void cb_ThuClick() { cb_sunClick(); }
    void cb_friClick() { cb_sunClick(); }
    void cb_satClick() { cb_sunClick(); }
    void rb_blockModeClick() { cb_sunClick(); }
    void rb_dedicatedModeClick() { cb_sunClick(); }
    // The session file of the current profile, for writers.
    std::string SessionFilePath() const;

    // --- whole-day panel
    void SaveWholeDay();
    void cb_w0Click();
    void rb_wohledayblockClick();
    void rb_wholedayFocusClick();
    void btn_wholedayprocessAddClick();
    void btn_wholedayprocessDelClick();
    void btn_wholedaydomainAddClick();
    void btn_wholedaydomainDelClick();
    void M_wholedayeventsClick();
    // The day boxes, Sunday first.
    std::array<ui::CheckBox*, 7> SessionDayBoxes();
    std::array<ui::CheckBox*, 7> WholeDayBoxes();

    // --- engine
    void timer_tofocusonTimer();

    // A new check code of the given length, for the check-code dialog.
    void Checkcode(int length, std::string& code);

    Program& program() { return program_; }

    // Engine bookkeeping, visible for tests.
    // The end of the latest window, ms since 1899-12-30. A Stop keeps it, so
    // a Run soon after does not see those events again.
    std::optional<std::int64_t> LastWindowEnd;
    void EngineSwitchedOn();
    struct QueuedReminder {
        std::string caption, subject;
        bool sound = false;
    };
    std::deque<QueuedReminder> ReminderQueue;
    // The shutdown warning that fell due before its window existed.
    struct PendingWarning {
        std::string caption;
        bool sound = false;
    };
    std::optional<PendingWarning> ShutdownWarningPending;

private:
    // One tick's fire window [S, E) in ms.
    struct FireWindow {
        std::int64_t start = 0, end = 0;
    };
    FireWindow NextFireWindow();
    // Runs one step of the engine tick or the start-up: its error ends that
    // step only and is reported as the round's; false once exiting.
    template <class F>
    bool Unit(ui::Application::TickErrors& errors, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            application().reportUnattended(e, &errors);
        }
        return !Exiting;
    }
    // An event at time of day todMs + offsetMs: the day (as a DateTime date)
    // of the instant that falls in the window, if any.
    std::optional<ui::DateTime> FiresIn(const FireWindow& w, std::int64_t todMs, std::int64_t offsetMs);
    // The pop-ups tell the errors of their showing as the tick's own.
    void ShowReminder(const QueuedReminder& r, ui::Application::TickErrors& errors);
    void ShowShutdownWarning(const PendingWarning& w, ui::Application::TickErrors& errors);
    // The reminders and the warning that waited for their windows.
    void ShowWaitingPopups(ui::Application::TickErrors& errors);
    void SendWindowRequest(platform::WindowHandle h);
    bool WholeDayFocusApplies();
    std::vector<std::string> WholeDayDomains() const;

    Program& program_;
    platform::IconHandle statusIcon_ = 0;
};

} // namespace zelvanor
