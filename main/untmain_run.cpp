// Run, Stop, the status display and the pause timer of the main window.
#include "dialogs/unt_addprocess.h"
#include "dialogs/unt_checkcode.h"
#include "dialogs/unt_Options.h"
#include "dialogs/unt_domainadd.h"
#include "dialogs/unt_pause.h"
#include "dialogs/unt_profiles.h"
#include "dialogs/unt_sessionAdd.h"
#include "dialogs/unt_wholeDayDomainAdd.h"
#include "dialogs/unt_wholedayAddprocess.h"
#include "main/hostsfile.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "reminders/unt_autoshutdown.h"
#include "reminders/unt_reminders.h"

namespace zelvanor {

namespace {

std::string two(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

int secondOfNow(platform::Platform& p) {
    int h, m, s, ms;
    ui::DecodeTime(p.now(), h, m, s, ms);
    return s;
}

} // namespace

std::vector<ui::Control*> Tfrmmain::RunLockControls() {
    std::vector<ui::Control*> lock{&btn_sessionAdd, &btn_sessionDel, &btn_edit,      &btn_clear,
                                   &btn_processAdd, &btn_processDel, &btn_domainAdd, &btn_domainDel,
                                   &gb_weekDay};
    for (auto* b : SessionDayBoxes()) lock.push_back(b);
    lock.insert(lock.end(), {&rb_blockMode, &rb_dedicatedMode, &btn_wholedayprocessAdd, &btn_wholedayprocessDel,
                             &btn_wholedaydomainAdd, &btn_wholedaydomainDel});
    for (auto* b : WholeDayBoxes()) lock.push_back(b);
    lock.push_back(&rb_wohledayblock);
    lock.push_back(&rb_wholedayFocus);
    // The saving buttons of the dialogs that edit rules. A box shown while the
    // main window is created lets the start-up timer run Run before these
    // dialogs exist; Program locks them as they come.
    auto& p = program_;
    if (p.frm_AddProcess) lock.push_back(&p.frm_AddProcess->btn_save);
    if (p.frm_WholedayAddProcess) lock.push_back(&p.frm_WholedayAddProcess->btn_save);
    if (p.frm_sessionAdd) lock.push_back(&p.frm_sessionAdd->btn_ok);
    if (p.frm_domainAdd) lock.push_back(&p.frm_domainAdd->btn_add);
    if (p.frm_WholeDayDomainAdd) lock.push_back(&p.frm_WholeDayDomainAdd->btn_add);
    if (p.frm_Options)
        for (ui::Control* c : p.frm_Options->LockedControls()) lock.push_back(c);
    if (p.frm_profiles)
        lock.insert(lock.end(), {&p.frm_profiles->btn_add, &p.frm_profiles->btn_remove, &p.frm_profiles->btn_rename,
                                 &p.frm_profiles->btn_default, &p.frm_profiles->btn_copy});
    if (p.frm_autoShutdown)
        lock.insert(lock.end(),
                    {&p.frm_autoShutdown->btn_save, &p.frm_autoShutdown->btn_res, &p.frm_autoShutdown->btn_sound});
    if (p.frm_reminders)
        lock.insert(lock.end(), {&p.frm_reminders->btn_add, &p.frm_reminders->btn_remove, &p.frm_reminders->btn_sort,
                                 &p.frm_reminders->btn_save, &p.frm_reminders->btn_sound});
    return lock;
}

void Tfrmmain::m_runClick() {
    if (Exiting) return;
    // Nothing that fell due while the engine was off fires now; a Run while
    // it runs (every close with line 11 "1") must not open a gap. No round
    // ended while it was off, so what was told before is told again.
    if (!timer_tofocuson.enabled()) {
        EngineSwitchedOn();
        application().forgetUnattended();
    }
    timer_tofocuson.setEnabled(true);
    Running(true);
    m_run.setEnabled(false);
    M_stop.setEnabled(true);
    M_pause.setEnabled(true);
    T_pause.setEnabled(false);
    // Asked for before the write, so a failed write still leaves the engine
    // to write the session's hosts.
    HostsRewritePending = true;
    ApplyWholeDayHosts();
}

void Tfrmmain::M_stopClick() {
    if (Exiting) return;
    if (IsOn(ConfigLines[4]) && !StopCodePassed) {
        program_.frm_checkcode->Ask("Stop");
        return;
    }
    StopCodePassed = false;
    timer_tofocuson.setEnabled(false);
    Running(false);
    m_run.setEnabled(true);
    M_stop.setEnabled(false);
    M_pause.setEnabled(false);
    WriteHosts({});
}

void Tfrmmain::M_pauseClick() { program_.frm_pause->showModal(); }

void Tfrmmain::Running(bool on) {
    lb_note1.setCaption(on ? "Please stop run before edit." : "");
    timer_running.setEnabled(on);
    if (!on) {
        lb_running.setCaption("No Run");
        lb_running.setFontColor(ui::colors::Red);
        gbox_status.setFontColor(ui::colors::Red);
    }
    // A missing or broken icon file keeps the icon as it was; the switch
    // itself must not stop half-way for a picture.
    try {
        auto& p = application().platform();
        auto icon = p.loadIconFile(ExeFolder() + (on ? "icon\\t64.ico" : "icon\\t64b.ico"));
        auto old = statusIcon_;
        application().setIcon(icon);
        setIcon(icon);
        statusIcon_ = icon;
        // Every switch loads its icon anew; the one it replaces goes.
        if (old && old != icon) p.destroyIcon(old);
    } catch (const ui::Error&) {
    }
    for (auto* c : RunLockControls()) c->setEnabled(!on);
}

void Tfrmmain::timer_runningTimer() {
    lb_running.setFontColor(ui::colors::Green);
    gbox_status.setFontColor(ui::colors::Green);
    static const char* const texts[] = {"Running", "Running.", "Running..", "Running..."};
    lb_running.setCaption(texts[secondOfNow(application().platform()) % 4]);
}

void Tfrmmain::T_mm_noteTimer() {
    auto& p = application().platform();
    ui::Color c = secondOfNow(p) % 2 == 0 ? ui::colors::Blue : ui::colors::Black;
    lb_note1.setFontColor(c);
    lb_note2.setFontColor(c);
    if (!T_pause.enabled()) return;
    const std::string n = program_.frm_pause ? program_.frm_pause->cbox_pause.text() : std::string();
    gb_today.setCaption("Pause for " + n + (n == "1" ? " minute" : " minutes"));
    long long ms = ToMs(PauseEndTime) - ToMs(p.now());
    long long s = ms < 0 ? 0 : ms / 1000;
    lb_today.setCaption("Countdown  " + two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60));
}

void Tfrmmain::T_pauseTimer() {
    T_pause.setEnabled(false);
    m_run.click();
}

} // namespace zelvanor
