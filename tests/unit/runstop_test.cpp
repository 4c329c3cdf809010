#include <gtest/gtest.h>

#include <set>

#include "dialogs/unt_checkcode.h"
#include "main/rules.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::ProgramEnv;

using zvtest::block;
using zvtest::UserLines;

enum class State { Running, Stopped, Paused };

void expectState(ProgramEnv& e, State s, const std::string& where) {
    auto& f = e.main();
    const bool running = s == State::Running;
    EXPECT_EQ(f.timer_tofocuson.enabled(), running) << where;
    EXPECT_EQ(f.m_run.enabled(), !running) << where;
    EXPECT_EQ(f.M_stop.enabled(), running) << where;
    EXPECT_EQ(f.M_pause.enabled(), running) << where;
    EXPECT_EQ(f.T_pause.enabled(), s == State::Paused) << where;
    for (auto* c : f.RunLockControls()) EXPECT_EQ(c->enabled(), !running) << where << " " << c->name();
    EXPECT_EQ(f.timer_running.enabled(), running) << where;
    EXPECT_EQ(f.lb_note1.caption(), running ? "Please stop run before edit." : "") << where;
    EXPECT_EQ(e.m.iconPath(f.icon()), running ? "C:\\Zelvanor\\icon\\t64.ico" : "C:\\Zelvanor\\icon\\t64b.ico")
        << where;
    EXPECT_EQ(e.m.iconPath(e.env.app->icon()), e.m.iconPath(f.icon())) << where;
    if (!running) {
        EXPECT_EQ(f.lb_running.caption(), "No Run") << where;
        EXPECT_EQ(f.lb_running.font().color, ui::colors::Red) << where;
        EXPECT_EQ(f.gbox_status.font().color, ui::colors::Red) << where;
    }
}

TEST(RunStop, StateTableAndTheHostsAtEachSwitch) {
    ProgramEnv e;
    e.put("profiles\\Default", {"0100000", "0", "", "www.wd.com;"});
    e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "", "www.s.com;"});
    e.startRunning();
    expectState(e, State::Running, "after start-up");
    EXPECT_EQ(e.main().RunLockControls().size(), 64u);
    e.advance(900);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"}));
    e.drv.menu(e.main().M_stop);
    expectState(e, State::Stopped, "after Stop");
    EXPECT_EQ(e.hosts(), UserLines + block({}));
    e.advance(5000);
    EXPECT_EQ(e.hosts(), UserLines + block({})) << "no tick while stopped";
    e.drv.menu(e.main().m_run);
    expectState(e, State::Running, "after Run");
    EXPECT_EQ(e.m.icons.size(), 1u) << "the icons replaced were released";
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"})) << "Run writes the whole-day hosts";
    EXPECT_TRUE(e.main().HostsRewritePending);
    e.advance(1000);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"})) << "and the next tick the session's";
    // Run again repeats every step.
    e.main().T_pause.setEnabled(true);
    e.main().m_runClick();
    expectState(e, State::Running, "Run while running");
    // A disabled menu item clicked from code runs nothing.
    e.main().m_run.click();
    EXPECT_TRUE(e.boxes().empty());
}

TEST(RunStop, StatusAnimationAndNoteBlink) {
    ProgramEnv e;
    e.m.setNow(2026, 12, 14, 12, 0, 58, 900);
    e.startRunning(); // Run at :59.0; the animation's first tick one second later
    EXPECT_EQ(e.main().lb_running.caption(), "Running...") << "design text until the first tick";
    struct Step {
        std::string text;
        ui::Color note;
    } steps[] = {// The note timer ticks a tenth of a second earlier, in the second before.
                 {"Running", ui::colors::Black},  // :00, notes at :59.9
                 {"Running.", ui::colors::Blue},  // :01, notes at :00.9
                 {"Running..", ui::colors::Black},
                 {"Running...", ui::colors::Blue},
                 {"Running", ui::colors::Black}};
    for (auto& s : steps) {
        e.advance(1000);
        EXPECT_EQ(e.main().lb_running.caption(), s.text);
        EXPECT_EQ(e.main().lb_running.font().color, ui::colors::Green);
        EXPECT_EQ(e.main().gbox_status.font().color, ui::colors::Green);
        EXPECT_EQ(e.main().lb_note1.font().color, s.note);
        EXPECT_EQ(e.main().lb_note2.font().color, s.note);
    }
}

TEST(RunStop, StopBehindTheCheckCodeIsOneShot) {
    ProgramEnv e;
    e.config[4] = "1";
    e.startRunning();
    e.drv.onModal("frm_checkcode", [&](ui::Form& d) { e.drv.key(d, ui::Key::Escape); });
    e.drv.menu(e.main().M_stop);
    expectState(e, State::Running, "cancelled");
    EXPECT_EQ(e.main().CheckCodePurpose, "Stop");
    auto typeShownCode = [&](ui::Form& d) {
        auto& cc = static_cast<zelvanor::Tfrm_checkcode&>(d);
        e.drv.type(cc.edt_checkcode, cc.lb_checkcode.caption());
        e.drv.click(cc.btn_OK);
    };
    e.drv.onModal("frm_checkcode", typeShownCode);
    e.drv.menu(e.main().M_stop);
    expectState(e, State::Stopped, "correct code");
    EXPECT_FALSE(e.main().StopCodePassed);
    e.drv.menu(e.main().m_run);
    bool asked = false;
    e.drv.onModal("frm_checkcode", [&](ui::Form& d) {
        asked = true;
        e.drv.key(d, ui::Key::Escape);
    });
    e.drv.menu(e.main().M_stop);
    EXPECT_TRUE(asked) << "the next Stop asks again";
    expectState(e, State::Running, "asked again");
    // Enforcement goes on while the code is being typed.
    auto h = e.m.addWindow("N", e.m.addProcess("notepad.exe"));
    e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "notepad.exe;", ""});
    e.main().LoadSessionList("C:\\Zelvanor\\profiles\\Default.db");
    e.drv.onModal("frm_checkcode", [&](ui::Form& d) {
        e.advance(2000);
        e.drv.key(d, ui::Key::Escape);
    });
    e.drv.menu(e.main().M_stop);
    int requests = 0;
    for (auto& p : e.m.posted) requests += p.hwnd == h;
    EXPECT_GE(requests, 2);
}

TEST(RunStop, MissingIconFilesDoNotStopTheSwitchHalfWay) {
    ProgramEnv e;
    e.m.deleteFile(e.dir + "icon\\t64.ico");
    e.m.deleteFile(e.dir + "icon\\t64b.ico");
    e.startRunning();
    auto& f = e.main();
    EXPECT_FALSE(f.m_run.enabled());
    EXPECT_FALSE(f.btn_sessionAdd.enabled());
    EXPECT_TRUE(f.HostsRewritePending);
    e.drv.menu(f.M_stop);
    EXPECT_TRUE(f.m_run.enabled());
    EXPECT_TRUE(f.btn_sessionAdd.enabled());
    EXPECT_EQ(e.hosts(), UserLines + block({}));
    EXPECT_TRUE(e.boxes().empty());
}

TEST(RunStop, RunAsksForTheSessionsHostsEvenWhenItsOwnWriteFails) {
    ProgramEnv e;
    e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "", "www.s.com;"});
    e.start();
    e.main().HostsRewritePending = false;
    e.m.failFileOp(platform::fake::FileOp::ReplaceKeep);
    e.m.failFileOp(platform::fake::FileOp::Replace);
    e.advance(100); // Run
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_TRUE(e.main().HostsRewritePending);
    e.advance(900);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com"}));
}

TEST(RunStop, SessionPanelGuardIsClearedWhenShowingASessionFails) {
    ProgramEnv e;
    e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "", "www.s.com;"});
    e.start();
    auto& f = e.main();
    f.SessionLines.assign({"11:00", "13:00", "1111111"}); // cut short in memory
    f.lb_sessionList.setItemIndex(0);
    e.env.app->dispatch([&] { f.lb_sessionListClick(); });
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].text, "List index out of bounds (3)");
    EXPECT_FALSE(f.SessionLoading);
}

TEST(RunStop, StopWithAShortConfigurationFailsAndStopsNothing) {
    ProgramEnv e;
    e.startRunning();
    e.main().ConfigLines.assign({"Default", "0", "0", "1"});
    e.drv.menu(e.main().M_stop);
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].text, "List index out of bounds (4)");
    EXPECT_TRUE(e.main().timer_tofocuson.enabled());
}

TEST(RunStop, PauseCountdownAndEnd) {
    ProgramEnv e;
    e.startRunning();
    auto& f = e.main();
    // What the pause dialog does: Stop without the code, then arm the timer.
    f.StopCodePassed = true;
    f.M_stop.click();
    f.T_pause.setInterval(5 * 60000);
    f.T_pause.setEnabled(true);
    f.PauseEndTime = e.m.now() + 5.0 / 1440;
    expectState(e, State::Paused, "paused");
    e.advance(1000);
    EXPECT_EQ(f.lb_today.caption(), "Countdown  00:04:59");
    e.advance(1000);
    EXPECT_EQ(f.lb_today.caption(), "Countdown  00:04:58");
    // Between the end time and the pause timer's tick the countdown stays at zero.
    f.PauseEndTime = e.m.now() - 2.0 / 86400;
    e.advance(1000);
    EXPECT_EQ(f.lb_today.caption(), "Countdown  00:00:00");
    f.PauseEndTime = e.m.now() + 5.0 / 1440;
    e.advance(5 * 60000);
    expectState(e, State::Running, "the pause ended");
}

// A start-up error box lets the start-up timer run Run before the rule
// dialogs exist: nothing may reach for them, and they come locked.
TEST(RunStop, RunDuringTheMainWindowsCreationLocksTheDialogsCreatedLater) {
    ProgramEnv e;
    e.m.deleteFile(e.dir + "profiles\\Default");
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    hb->onBox = [&](const ui::BoxRecord&) {
        hb->onBox = nullptr;
        e.advance(200); // the user reads the box
    };
    e.start();
    auto& f = e.main();
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_FALSE(f.m_run.enabled()) << "Run ran while the box was open";
    EXPECT_EQ(f.RunLockControls().size(), 64u);
    for (auto* c : f.RunLockControls()) EXPECT_FALSE(c->enabled()) << c->name();
    e.drv.menu(f.M_stop);
    for (auto* c : f.RunLockControls()) EXPECT_TRUE(c->enabled()) << c->name();
}

// The lock by name: the editing controls of both panels and the saving
// buttons of the rule dialogs, nothing else.
TEST(RunStop, RunLockHoldsExactlyTheEditingControls) {
    ProgramEnv e;
    e.start();
    std::set<std::string> want;
    for (const char* n :
         {"btn_sessionAdd", "btn_sessionDel", "btn_edit", "btn_clear", "btn_processAdd", "btn_processDel",
          "btn_domainAdd", "btn_domainDel", "gb_weekDay", "cb_sun", "cb_Mon", "cb_Tue", "cb_wed", "cb_Thu", "cb_fri",
          "cb_sat", "rb_blockMode", "rb_dedicatedMode", "btn_wholedayprocessAdd", "btn_wholedayprocessDel",
          "btn_wholedaydomainAdd", "btn_wholedaydomainDel", "cb_w0", "cb_w1", "cb_w2", "cb_w3", "cb_w4", "cb_w5",
          "cb_w6", "rb_wohledayblock", "rb_wholedayFocus"})
        want.insert(std::string("frmmain/") + n);
    for (const char* n : {"frm_AddProcess/btn_save", "frm_WholedayAddProcess/btn_save", "frm_sessionAdd/btn_ok",
                          "frm_domainAdd/btn_add", "frm_WholeDayDomainAdd/btn_add"})
        want.insert(n);
    // Everything of the options dialog but Cancel.
    for (const char* n : {"btn_optionsSave", "btn_optionsReset", "cb_start", "cb_toIcon", "cb_tskmanager",
                          "cb_checkstop", "cb_checkexit", "cb_checksave", "Label4", "cmb_bits", "cb_checkPause",
                          "cb_SessionReminder", "cb_SessionEnd", "Label1", "cmb_action"})
        want.insert(std::string("frm_Options/") + n);
    for (const char* n : {"frm_profiles/btn_add", "frm_profiles/btn_remove", "frm_profiles/btn_rename",
                          "frm_profiles/btn_default", "frm_profiles/btn_copy", "frm_autoShutdown/btn_save",
                          "frm_autoShutdown/btn_res", "frm_autoShutdown/btn_sound", "frm_reminders/btn_add",
                          "frm_reminders/btn_remove", "frm_reminders/btn_sort", "frm_reminders/btn_save",
                          "frm_reminders/btn_sound"})
        want.insert(n);
    std::set<std::string> got;
    for (auto* c : e.main().RunLockControls()) got.insert(c->form().name() + "/" + c->name());
    EXPECT_EQ(got, want);
}

} // namespace
