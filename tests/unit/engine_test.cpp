#include <algorithm>

#include <gtest/gtest.h>

#include "main/rules.h"
#include "platform/winconst.h"
#include "dialogs/unt_pause.h"
#include "reminders/unt_reminderShow.h"
#include "reminders/unt_shutdown.h"
#include "tests/unit/program_env.h"
#include "ui/headless/headless.h"

namespace {

using zvtest::Lines;
using zvtest::operator+;
using zvtest::ProgramEnv;
namespace win = platform::win;
using platform::WindowHandle;

using zvtest::block;
using zvtest::UserLines;

struct Engine : ::testing::Test {
    ProgramEnv e;
    std::vector<std::string> sessions;
    void session(const std::string& start, const std::string& end, const std::string& days, const std::string& mode,
                 const std::string& programs, const std::string& hosts) {
        for (auto& l : {start, end, days, mode, programs, hosts}) sessions.push_back(l);
        e.put("profiles\\Default.db", sessions);
    }
    WindowHandle window(const std::string& title, const std::string& exe) {
        return e.m.addWindow(title, e.m.addProcess(exe));
    }
    // The system commands posted to one window since the last call.
    std::vector<std::uintptr_t> requests(WindowHandle h) {
        std::vector<std::uintptr_t> out;
        for (auto& p : e.m.posted)
            if (p.hwnd == h && p.msg == win::WM_SYSCOMMAND) out.push_back(p.wParam);
        return out;
    }
    void clearPosted() { e.m.posted.clear(); }
    // The next showing of the reminder pop-up counts and closes it.
    void countNextReminder(int& shown) {
        e.drv.onModal("frm_reminderShow", [&shown](ui::Form& form) {
            ++shown;
            form.close();
        });
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
    zelvanor::Tfrmmain& f() { return e.main(); }
    // Start-up at the fake clock's time, Run, then the first engine tick.
    void startAndTick() {
        e.startRunning();
        e.advance(900);
    }
};

TEST_F(Engine, LabelsOfEveryTick) {
    e.m.dateSeparatorValue = '.';
    session("11:00", "13:00", "1111111", "0", "", "");
    startAndTick(); // Monday 2026-12-14 12:00:01
    EXPECT_EQ(f().lb_clock.caption(), "12-00-01");
    EXPECT_EQ(f().lb_today.caption(), "12.14.2026  Monday");
    EXPECT_EQ(f().gb_today.caption(), "Today");
    EXPECT_EQ(f().lb_current.caption(), "11:00-13:00");
    EXPECT_EQ(f().CurrentSessionIndex, 0);
    EXPECT_EQ(f().lb_profile.caption(), "Default");
}

TEST_F(Engine, BlockModeAsksTheListedProgramsWindowsAndWritesTheHosts) {
    e.put("profiles\\Default", {"0000000", "1", "", "www.wd.com;"});
    session("11:00", "13:00", "1111111", "0", "notepad.exe;NOTEPAD2.EXE;", "www.a.com;www.b.com;");
    auto notepad = window("Untitled - Notepad", "NotePad.exe"); // case of the snapshot differs
    auto other = window("Other", "other.exe");
    auto notepad2 = window("Second", "notepad2.exe");
    auto hidden = e.m.addWindow("Hidden", e.m.addProcess("notepad.exe"), false);
    auto untitled = e.m.addWindow("", e.m.addProcess("notepad.exe"));
    e.config[13] = "1";
    startAndTick();
    EXPECT_EQ(requests(notepad), std::vector<std::uintptr_t>{win::SC_CLOSE});
    EXPECT_EQ(requests(notepad2), std::vector<std::uintptr_t>{win::SC_CLOSE});
    EXPECT_TRUE(requests(other).empty());
    EXPECT_TRUE(requests(hidden).empty());
    EXPECT_TRUE(requests(untitled).empty());
    // The pending rewrite of start-up: the session's hosts, then the whole-day ones.
    EXPECT_EQ(e.hosts(), UserLines + block({"www.a.com", "www.b.com", "www.wd.com"}));
    EXPECT_FALSE(f().HostsRewritePending);
    clearPosted();
    e.config[13] = "0";
    f().ConfigLines.set(13, "0");
    e.advance(1000);
    EXPECT_EQ(requests(notepad), std::vector<std::uintptr_t>{win::SC_MINIMIZE});
    EXPECT_TRUE(e.boxes().empty());
}

TEST_F(Engine, ProgramOfAWindowComesFromItsOwnHandle) {
    session("11:00", "13:00", "1111111", "0", "notepad.exe;", "");
    // Same title, different programs: each window is judged by its own process.
    auto good = window("Same title", "good.exe");
    auto bad = window("Same title", "notepad.exe");
    // A title longer than the buffer is cut, but the window is still known.
    auto longTitle = window(std::string(300, 'x'), "notepad.exe");
    startAndTick();
    EXPECT_TRUE(requests(good).empty());
    EXPECT_EQ(requests(bad).size(), 1u);
    EXPECT_EQ(requests(longTitle).size(), 1u);
}

TEST_F(Engine, OneProcessSnapshotServesAWholeWalk) {
    e.put("profiles\\Default", {"0100000", "0", "game.exe;", ""}); // whole-day Block: one walk
    session("11:00", "13:00", "1111111", "0", "notepad.exe;", "");  // an active session: another
    for (int i = 0; i < 20; ++i) window("W" + std::to_string(i), "p" + std::to_string(i) + ".exe");
    startAndTick();
    e.m.snapshotCalls = 0;
    e.advance(1000);
    EXPECT_EQ(e.m.snapshotCalls, 2);
}

TEST_F(Engine, FocusModeSparesListedAndSystemPrograms) {
    e.put("profiles\\Default", {"0100000", "1", "wdfocus.exe;", ""}); // whole-day Focus on Monday
    session("11:00", "13:00", "1111111", "1", "allowed.exe;", "");
    struct W {
        std::string exe;
        bool asked;
    } table[] = {{"allowed.exe", false}, {"ALLOWED.EXE", false}, {"explorer.exe", false}, {"sidebar.exe", false},
                 {"devenv.exe", false},  {"zelvanor.exe", false}, {"wdfocus.exe", false}, {"notepad.exe", true},
                 {"", true}};
    std::vector<WindowHandle> hs;
    for (auto& w : table) {
        if (w.exe.empty())
            hs.push_back(e.m.addWindow("No process", 0)); // its program cannot be found
        else
            hs.push_back(window("W " + w.exe, w.exe));
    }
    startAndTick();
    for (size_t i = 0; i < hs.size(); ++i)
        EXPECT_EQ(requests(hs[i]).size(), table[i].asked ? 1u : 0u) << table[i].exe;
    // The main window is skipped by its caption; the program's own dialogs by its name.
    EXPECT_TRUE(requests(f().handle()).empty());
}

TEST_F(Engine, BlockModeExemptionsAndWholeDayBlock) {
    e.put("profiles\\Default", {"0100000", "0", "game.exe;explorer.exe;", ""}); // whole-day Block on Monday
    session("11:00", "13:00", "1111111", "0", "explorer.exe;devenv.exe;zelvanor.exe;tool.exe;tool.exe;", "");
    auto explorer = window("Desktop", "explorer.exe");
    auto devenv = window("IDE", "devenv.exe");
    auto tool = window("Tool", "tool.exe");
    auto game = window("Game", "game.exe");
    startAndTick();
    EXPECT_TRUE(requests(explorer).empty());
    EXPECT_TRUE(requests(devenv).empty());
    EXPECT_EQ(requests(tool).size(), 2u) << "a name listed twice asks twice";
    EXPECT_EQ(requests(game).size(), 1u);
}

TEST_F(Engine, SessionStateByWeekDayAndTime) {
    struct Case {
        std::string start, end, days;
        bool active;
    } cases[] = {
        {"11:00", "13:00", "0100000", true},  // Monday only
        {"11:00", "13:00", "1011111", false}, // every day but Monday
        {"12:00", "12:00", "1111111", false}, // a tick after its only instant
        {"13:00", "11:00", "1111111", false}, // end before start
        {"00:00", "23:55", "01", true},
        {"11:00", "13:00", "0", false}, // short flags: missing days are off
    };
    for (auto& c : cases) {
        ProgramEnv env;
        env.put("profiles\\Default.db", {c.start, c.end, c.days, "0", "notepad.exe;", "www.s.com;"});
        auto h = env.m.addWindow("N", env.m.addProcess("notepad.exe"));
        env.startRunning();
        env.advance(900);
        bool asked = false;
        for (auto& p : env.m.posted) asked = asked || p.hwnd == h;
        EXPECT_EQ(asked, c.active) << c.start << "-" << c.end << " " << c.days;
        EXPECT_EQ(env.main().lb_current.caption(), c.active ? c.start + "-" + c.end : "No session");
        EXPECT_EQ(env.main().CurrentSessionIndex, c.active ? 0 : -1);
        EXPECT_EQ(env.hosts().find("www.s.com") != std::string::npos, c.active);
    }
}

TEST_F(Engine, KillsTheTaskManagerWhenSet) {
    e.config[2] = "1";
    auto tm = e.m.addProcess("TaskMgr.exe");
    auto other = e.m.addProcess("notepad.exe");
    startAndTick();
    EXPECT_FALSE(e.m.processAlive(tm));
    EXPECT_TRUE(e.m.processAlive(other));
}

TEST_F(Engine, HostsWritesAtSessionStartAndEnd) {
    e.put("profiles\\Default", {"0000000", "0", "", "www.wd.com;"});
    session("12:00", "12:01", "1111111", "0", "", "www.s.com;");
    e.m.setNow(2026, 12, 14, 11, 59, 58);
    e.startRunning();
    e.advance(900); // 11:59:59 - the pending rewrite finds no active session
    EXPECT_TRUE(f().HostsRewritePending);
    EXPECT_EQ(e.hosts(), UserLines + block({}));
    e.advance(1000); // 12:00:00 - active; the pending rewrite
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"}));
    e.m.putFile(e.hostsPath, UserLines);
    e.advance(1000); // the start write is only the first tick after the start
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"}));
    e.m.putFile(e.hostsPath, UserLines);
    e.advance(1000);
    EXPECT_EQ(e.hosts(), UserLines) << "no write in the middle";
    e.advance(58000); // 12:01:00 - the end
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"})) << "whole-day hosts stay after the end";
}

TEST_F(Engine, PendingRewriteAtTheLastTickOfASessionEndsWithTheEndWrite) {
    e.put("profiles\\Default", {"0000000", "0", "", "www.wd.com;"});
    session("11:00", "12:00", "1111111", "0", "", "www.s.com;");
    e.m.setNow(2026, 12, 14, 11, 59, 58, 500);
    e.startRunning(); // Run asks for the rewrite; the first tick holds the end
    e.advance(900);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"}));
}

TEST_F(Engine, LateEndWriteGivesWayToALaterWrite) {
    e.config[12] = "1";
    e.put("profiles\\Default", {"0000000", "0", "", "www.wd.com;"});
    session("09:00", "11:00", "1111111", "0", "", "www.a.com;");
    session("11:00", "12:00", "1111111", "0", "", "www.b.com;");
    e.m.setNow(2026, 12, 14, 10, 59, 57, 500);
    e.startRunning();
    e.advance(900); // 10:59:58.5, the pending rewrite for the first session
    ASSERT_EQ(e.hosts(), UserLines + block({"www.a.com", "www.wd.com"}));
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    hb->onBox = [&](const ui::BoxRecord&) {
        hb->onBox = nullptr;
        e.advance(5000); // the second session starts while the end warning is read
    };
    e.advance(1000); // 10:59:59.5 holds the first session's end
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.b.com", "www.wd.com"}));
}

TEST_F(Engine, SessionThatIsNeverActiveWritesNoEnd) {
    session("10:00", "13:00", "1111111", "0", "", "www.a.com;");
    session("13:00", "11:00", "1111111", "0", "", "www.never.com;");
    e.m.setNow(2026, 12, 14, 10, 59, 57, 500);
    e.startRunning();
    e.advance(900);
    ASSERT_EQ(e.hosts(), UserLines + block({"www.a.com"}));
    e.advance(4000); // past 11:00
    EXPECT_EQ(e.hosts(), UserLines + block({"www.a.com"}));
}

TEST_F(Engine, EventsOfALongGapOrOfAStopDoNotFireLater) {
    std::vector<std::string> rem{"0000000", "22:30", "1", "1", "1", "12:00", "0", "1111111", "noon"};
    e.put("profiles\\Default.rem", rem);
    int shown = 0;
    countNextReminder(shown);
    e.m.setNow(2026, 12, 14, 11, 59, 57, 0);
    e.startRunning();
    e.advance(2000); // ticks at :58 and :59; the last window ends at 12:00:00.000
    e.drv.menu(f().M_stop);
    e.advance(1300); // 12:00:00.3, stopped
    e.drv.menu(f().m_run);
    e.advance(1000);
    EXPECT_EQ(shown, 0) << "due while stopped";
    // A tick held back for minutes starts its window anew.
    f().ReminderLines.set(5, "12:05");
    e.m.advanceMs(10 * 60000);
    e.advance(1000);
    EXPECT_EQ(shown, 0) << "due during the gap";
}

TEST_F(Engine, FailedPendingWriteIsTriedAgain) {
    session("11:00", "13:00", "1111111", "0", "", "www.s.com;");
    e.startRunning();
    for (int n = 0; n < 2; ++n) e.m.failFileOp(platform::fake::FileOp::ReplaceKeep, 5, n);
    e.m.failFileOp(platform::fake::FileOp::Replace, 5, 0); // the move after the first one fails too
    e.advance(900);
    EXPECT_TRUE(f().HostsRewritePending);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File access denied"});
    e.advance(1000);
    EXPECT_FALSE(f().HostsRewritePending);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com"}));
}

TEST_F(Engine, SessionWarningsTenMinutesAheadAndAtTheEnd) {
    e.config[3] = "1";
    e.config[12] = "1";
    session("12:10", "12:20", "0100000", "0", "a.exe;", "");
    e.m.setNow(2026, 12, 14, 11, 59, 58, 500);
    e.startRunning();
    e.advance(900); // the tick at 11:59:59.500 holds 12:00:00
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
    EXPECT_EQ(e.boxes()[0].text, "Please mind Session 12:10-12:20 will start in 10 minutes.\rBelow process will be "
                                 "blocked:\ra.exe;\rBelow website will be blocked:\rNone");
    e.advance(3000);
    EXPECT_EQ(e.boxes().size(), 1u) << "seen by one tick only";
    e.drv.clearBoxes();
    e.m.setNow(2026, 12, 14, 12, 19, 59, 500);
    e.advance(1000);
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].text.rfind("Please mind Session 12:10-12:20 ended, the seesion content was:\r", 0), 0u);
}

TEST_F(Engine, WarningForAnEarlyMorningSessionComesTheEveningBefore) {
    e.config[3] = "1";
    // 00:05 on Tuesday only: its warning is due at 23:55 on Monday.
    session("00:05", "01:00", "0010000", "0", "", "");
    e.m.setNow(2026, 12, 14, 23, 54, 58);
    e.startRunning();
    e.advance(2000);
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_NE(e.boxes()[0].text.find("00:05-01:00 will start"), std::string::npos);
}

TEST_F(Engine, EndWriteIsNotLostWhileTheEndWarningIsOpen) {
    e.config[12] = "1";
    e.put("profiles\\Default", {"0000000", "0", "", "www.wd.com;"});
    session("11:00", "12:00", "1111111", "0", "", "www.s.com;");
    e.m.setNow(2026, 12, 14, 11, 59, 57, 500);
    e.startRunning();
    e.advance(900); // the pending rewrite writes the session
    ASSERT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"}));
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    hb->onBox = [&](const ui::BoxRecord&) { e.m.advanceMs(30000); }; // the user reads the box
    e.advance(2000);
    hb->onBox = nullptr;
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"}));
}

struct ReminderCase : Engine {
    void reminders(const std::vector<std::string>& recs, const std::string& header0 = "0000000") {
        std::vector<std::string> lines{header0, "22:30", "1", "1", "1"};
        for (auto& l : recs) lines.push_back(l);
        e.put("profiles\\Default.rem", lines);
    }
};

TEST_F(ReminderCase, FiresInItsTickWithCaptionSubjectAndSound) {
    reminders({"12:00", "1", "0100000", "Stretch", "12:00", "0", "1011111", "Not today"});
    e.m.setNow(2026, 12, 14, 11, 59, 58);
    std::vector<std::string> shown;
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        auto& r = static_cast<zelvanor::Tfrm_reminderShow&>(form);
        shown.push_back(form.caption() + "|" + r.Memo_sub.text() + "|" + (f().PlayReminderSound ? "1" : "0"));
        form.close();
    });
    e.startRunning();
    e.advance(5000);
    EXPECT_EQ(shown, std::vector<std::string>{"Reminder - It's time 12:00|Stretch|1"});
}

TEST_F(ReminderCase, MidnightFires) {
    reminders({"00:00", "0", "0010000", "Tuesday midnight"});
    e.m.setNow(2026, 12, 14, 23, 59, 58, 700);
    int shown = 0;
    countNextReminder(shown);
    e.startRunning();
    e.advance(4000);
    EXPECT_EQ(shown, 1);
}

TEST_F(ReminderCase, LateAndEarlyTicksNeitherLoseNorRepeatAnEvent) {
    reminders({"12:00", "0", "1111111", "x"});
    int shown = 0;
    countNextReminder(shown);
    e.m.setNow(2026, 12, 14, 11, 59, 58, 0);
    e.startRunning();
    e.advance(900); // 11:59:59.000, window to 12:00:00.000 (excluded)
    EXPECT_EQ(shown, 0);
    // The next tick comes 300 ms late: its window still starts where the last ended.
    e.m.advanceMs(300);
    e.advance(1000);
    EXPECT_EQ(shown, 1);
    // An early tick right after does not see it again.
    e.m.advanceMs(-800);
    e.advance(1000);
    EXPECT_EQ(shown, 1);
}

// The first window after the engine was switched on starts at that moment,
// not at the first tick: an event in the second before that tick fires once.
TEST_F(ReminderCase, FirstWindowStartsWhenTheEngineWasSwitchedOn) {
    struct Case {
        const char* what;
        bool viaRun;     // switched on by a Run after a Stop, else by the start
        int onAtMs;      // the moment, in ms after 12:00:59.000
        int firstTickMs; // how late the first tick comes after it
        int fires;       // each of the reminder and the warning
    };
    const Case cases[] = {
        {"start half a second before", false, 500, 1000, 1},
        {"start, the first tick 2 s late", false, 500, 2000, 1},
        {"start, the first tick 3 s late", false, 500, 3000, 0},
        {"start just after the minute", false, 1001, 1000, 0},
        {"Run half a second before", true, 500, 1000, 1},
        {"Run, the first tick 2 s late", true, 500, 2000, 1},
        {"Run, the first tick 3 s late", true, 500, 3000, 0},
        {"Run just after the minute", true, 1001, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        env.put("profiles\\Default.rem", {"1111111", "12:11", "1", "0", "0", "12:01", "0", "1111111", "r"});
        int reminders = 0, warnings = 0;
        env.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
            ++reminders;
            form.close();
        });
        env.drv.onModal("frm_shutdown", [&](ui::Form& form) {
            ++warnings;
            form.close();
        });
        auto& m = env.m;
        if (c.viaRun) {
            m.setNow(2026, 12, 14, 11, 0, 0);
            env.startRunning();
            env.advance(1000);
            env.main().M_stopClick();
            m.setNow(2026, 12, 14, 12, 0, 59, c.onAtMs - 1000 * (c.onAtMs / 1000));
            if (c.onAtMs >= 1000) m.setNow(2026, 12, 14, 12, 1, 0, c.onAtMs - 1000);
            env.main().m_runClick();
            m.advanceMs(c.firstTickMs);
            env.advance(0);
        } else {
            if (c.onAtMs < 1000)
                m.setNow(2026, 12, 14, 12, 0, 59, c.onAtMs);
            else
                m.setNow(2026, 12, 14, 12, 1, 0, c.onAtMs - 1000);
            env.start();
            m.advanceMs(c.firstTickMs); // the start-up took this long
            env.advance(0);
        }
        env.advance(5000);
        EXPECT_EQ(reminders, c.fires);
        EXPECT_EQ(warnings, c.fires);
    }
}

// A first tick that comes long after the switch-on (the machine slept, the
// clock was set forward) starts its window anew, as any late tick does:
// nothing of the hours in between fires, and no shutdown long past starts.
TEST(FireWindow, FirstTickHoursAfterTheSwitchOnFiresNothingOfTheGap) {
    enum class On { Start, Run, PauseEnd };
    for (On on : {On::Start, On::Run, On::PauseEnd}) {
        SCOPED_TRACE(static_cast<int>(on));
        ProgramEnv env; // Monday
        // The shutdown at 06:20 (warning at 06:10), reminders at 06:30 and 08:00.
        env.put("profiles\\Default.rem", {"1111111", "06:20", "1", "0", "0", "06:30", "0", "1111111", "a", "08:00",
                                          "0", "1111111", "b"});
        int popUps = 0;
        for (const char* name : {"frm_reminderShow", "frm_shutdown"})
            for (int n = 0; n < 4; ++n)
                env.drv.onModal(name, [&](ui::Form& form) {
                    ++popUps;
                    form.close();
                });
        auto& m = env.m;
        if (on == On::Start) {
            m.setNow(2026, 12, 14, 6, 0, 0);
            env.start();
        } else {
            m.setNow(2026, 12, 14, 5, 0, 0);
            env.startRunning();
            env.advance(1000);
            env.main().M_stopClick();
            m.setNow(2026, 12, 14, 6, 0, 0);
            if (on == On::Run)
                env.main().m_runClick();
            else
                env.main().T_pauseTimer();
        }
        ASSERT_TRUE(env.main().timer_tofocuson.enabled());
        m.advanceMs(2 * 3600 * 1000 + 20 * 60 * 1000); // 08:20:00, the first tick
        env.advance(1000);
        env.advance(5000);
        EXPECT_EQ(popUps, 0);
        EXPECT_TRUE(m.shellCalls.empty()) << "no shutdown for 06:20";
        EXPECT_TRUE(env.boxes().empty());
    }
}

// A Stop and a Run within one tick: the next window starts where the last one
// before the Stop ended, so an event in that span is seen once.
TEST(FireWindow, QuickStopAndRunSeesNoEventTwice) {
    struct Case {
        const char* what;
        Lines rem;
        bool shutdown;
    };
    const Case cases[] = {
        {"a reminder at 12:01", {"0000000", "22:30", "1", "0", "0", "12:01", "0", "1111111", "r"}, false},
        {"the shutdown at 12:01", {"1111111", "12:01", "0", "0", "0"}, true},
    };
    for (const Case& c : cases) {
        for (bool viaPause : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (viaPause ? ", a pause's end" : ", Stop and Run"));
            ProgramEnv env;
            env.put("profiles\\Default.rem", c.rem);
            int reminders = 0;
            for (int n = 0; n < 2; ++n)
                env.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
                    ++reminders;
                    form.close();
                });
            auto& m = env.m;
            m.setNow(2026, 12, 14, 12, 0, 58, 600);
            env.startRunning(); // Run at 58.7
            env.advance(1000);  // the tick at 59.7 sees up to 12:01:00.7
            EXPECT_EQ(reminders + static_cast<int>(m.shellCalls.size()), 1);
            m.advanceMs(100);
            env.main().M_stopClick(); // 59.8
            m.advanceMs(100);
            if (viaPause)
                env.main().T_pauseTimer(); // 59.9
            else
                env.main().m_runClick();
            env.advance(5000);
            EXPECT_EQ(reminders, c.shutdown ? 0 : 1);
            EXPECT_EQ(m.shellCalls.size(), c.shutdown ? 1u : 0u);
        }
    }
}

TEST_F(ReminderCase, RunWhileRunningKeepsTheFireWindowGoing) {
    // Configuration line 11 "1": every close of the window runs Run.
    e.config[11] = "1";
    reminders({"12:00", "0", "1111111", "x"});
    int shown = 0;
    countNextReminder(shown);
    e.m.setNow(2026, 12, 14, 11, 59, 58, 0);
    e.startRunning();
    e.advance(900); // the tick at 11:59:59.000 sees up to 12:00:00.000, excluded
    e.advance(500);
    e.drv.postMessage(f(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    EXPECT_FALSE(f().visible());
    // The next tick comes 20 ms late; its window still starts at 12:00:00.000.
    e.m.advanceMs(520);
    e.advance(0);
    EXPECT_EQ(shown, 1);
    // After a Stop the engine was off: what fell due meanwhile is not fired.
    f().M_stopClick();
    e.m.setNow(2026, 12, 15, 11, 59, 59, 500);
    f().m_runClick();
    e.m.setNow(2026, 12, 15, 12, 0, 0, 20);
    e.advance(0);
    EXPECT_EQ(shown, 1);
}

TEST_F(ReminderCase, ReminderDueWhileThePopUpIsOpenIsQueued) {
    reminders({"12:00", "1", "1111111", "first", "12:01", "0", "1111111", "second"});
    e.m.setNow(2026, 12, 14, 11, 59, 59);
    std::vector<std::string> shown;
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        shown.push_back(static_cast<zelvanor::Tfrm_reminderShow&>(form).Memo_sub.text());
        e.advance(70000); // nested ticks pass 12:01 while the first is open
        EXPECT_EQ(static_cast<zelvanor::Tfrm_reminderShow&>(form).Memo_sub.text(), "first");
        EXPECT_EQ(f().ReminderQueue.size(), 1u);
        form.close();
    });
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        shown.push_back(static_cast<zelvanor::Tfrm_reminderShow&>(form).Memo_sub.text() +
                        (f().PlayReminderSound ? "+sound" : ""));
        form.close();
    });
    e.startRunning();
    e.advance(1000);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(e.boxes().empty()) << "no error box";
}

TEST_F(ReminderCase, AutoShutdownWarningHonoursItsSwitchAndTheCommandRunsAtItsTime) {
    for (std::string remind : {"1", "0"}) {
        ProgramEnv env;
        env.put("profiles\\Default.rem", {"0100000", "12:10", remind, "0", "1"});
        env.m.setNow(2026, 12, 14, 11, 59, 59);
        int warnings = 0;
        env.drv.onModal("frm_shutdown", [&](ui::Form& form) {
            ++warnings;
            EXPECT_EQ(form.caption(), "Reminder for shutdown at 12:10");
            EXPECT_FALSE(env.main().PlayReminderSound);
            form.close();
        });
        env.startRunning();
        env.advance(2000);
        EXPECT_EQ(warnings, remind == "1" ? 1 : 0);
        EXPECT_TRUE(env.m.shellCalls.empty());
        env.m.setNow(2026, 12, 14, 12, 9, 59);
        env.main().LastWindowEnd.reset();
        env.advance(2000);
        ASSERT_EQ(env.m.shellCalls.size(), 1u) << remind;
        auto& c = env.m.shellCalls[0];
        EXPECT_EQ(c.verb, "open");
        EXPECT_EQ(c.file, "C:\\Windows\\System32\\shutdown.exe");
        EXPECT_EQ(c.params, " -f -s -t 60");
        EXPECT_EQ(c.dir, "");
        EXPECT_EQ(c.show, win::SW_HIDE);
        EXPECT_EQ(c.owner, 0u);
    }
}

TEST_F(ReminderCase, OpenShutdownWarningIsNotShownAgain) {
    reminders({}, "1111111");
    e.put("profiles\\Default.rem", {"1111111", "12:10", "1", "1", "1"});
    e.m.setNow(2026, 12, 14, 11, 59, 59);
    int warnings = 0;
    e.drv.onModal("frm_shutdown", [&](ui::Form& form) {
        ++warnings;
        // Still open a day later, when the warning falls due again.
        e.m.setNow(2026, 12, 15, 11, 59, 59, 500);
        f().LastWindowEnd.reset();
        e.advance(1000);
        form.close();
    });
    e.startRunning();
    e.advance(1000);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(e.boxes().empty()) << "no error box";
}

TEST_F(Engine, ErrorsAreContainedPerUnitAndToldOnce) {
    e.put("profiles\\Default.rem", {"0000000", "22:30", "1", "1", "1", "bad", "0", "1111111", "r"});
    session("11:00", "13:00", "1111111", "0", "notepad.exe;", "");
    auto h = window("N", "notepad.exe");
    startAndTick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"'bad' is not a valid time"});
    EXPECT_EQ(requests(h).size(), 1u) << "the session is still enforced";
    e.advance(3000);
    EXPECT_EQ(boxTexts().size(), 1u) << "a recurring error is told once";
    EXPECT_EQ(requests(h).size(), 4u);
    // Gone for a tick, then back: told again.
    f().ReminderLines.set(5, "23:00");
    e.advance(1000);
    f().ReminderLines.set(5, "bad");
    e.advance(1000);
    EXPECT_EQ(boxTexts().size(), 2u);
}

TEST_F(Engine, OneEngineErrorBoxAtATime) {
    e.put("profiles\\Default.rem", {"0000000", "22:30", "1", "1", "1", "bad", "0", "1111111", "r"});
    session("11:00", "13:00", "1111111", "0", "", "");
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    int nested = 0;
    hb->onBox = [&](const ui::BoxRecord&) {
        if (nested++) return;
        // While the first box is open, later ticks meet another error too.
        f().SessionLines.set(0, "worse");
        e.advance(3000);
        EXPECT_EQ(boxTexts().size(), 1u) << "no second box while the first is open";
    };
    startAndTick();
    hb->onBox = nullptr;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"'bad' is not a valid time"})
        << "met while the box was open, the second counts as told";
    e.advance(3000);
    EXPECT_EQ(boxTexts().size(), 1u);
    // Gone for a tick, then back: told.
    f().SessionLines.set(0, "11:00");
    f().ReminderLines.set(5, "23:00");
    e.advance(1000);
    f().SessionLines.set(0, "worse");
    e.advance(1000);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"'bad' is not a valid time", "'worse' is not a valid time"}));
}

// Pop-ups the engine shows tell the errors of their show handler (here: no
// sound plays at all) as the engine's own: never a box beside another one,
// and one a tick. Each pop-up still shows its texts and closes by itself.
TEST_F(ReminderCase, PopUpsTheEngineShowsTellTheirSoundErrorsAsItsOwn) {
    const std::string noSound =
        "The specified file cannot be played on the specified MCI device. The file may be corrupt, "
        "not in the correct format, or no file handler available for this format.";
    struct Case {
        const char* what;
        Lines sessions;  // a bad time gives the engine's own box first
        Lines reminders; // header and records
        Lines shown;     // caption|subject of each pop-up, in order
        Lines boxes;
    };
    const Lines noShutdown{"0000000", "22:30", "1", "1", "1"};
    const Lines shutdownAt1211{"1111111", "12:11", "1", "0", "0"}; // warned at 12:01
    const Case cases[] = {
        {"a reminder under the engine's open box", zvtest::rec("bad", "13:00"),
         noShutdown + Lines{"12:01", "0", "1111111", "Stretch"},
         {"Reminder - It's time 12:01|Stretch"},
         {"'bad' is not a valid time"}},
        {"the shutdown warning under the engine's open box", zvtest::rec("bad", "13:00"), shutdownAt1211,
         {"Reminder for shutdown at 12:11|"},
         {"'bad' is not a valid time"}},
        {"two reminders in one tick", {}, noShutdown + Lines{"12:01", "0", "1111111", "one", "12:01", "1", "1111111", "two"},
         {"Reminder - It's time 12:01|one", "Reminder - It's time 12:01|two"},
         {noSound}},
        {"a reminder and the warning in one tick", {}, shutdownAt1211 + Lines{"12:01", "0", "1111111", "one"},
         {"Reminder - It's time 12:01|one", "Reminder for shutdown at 12:11|"},
         {noSound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        env.m.soundLengths.clear(); // the built-in sounds do not play either
        env.put("profiles\\Default.db", c.sessions);
        env.put("profiles\\Default.rem", c.reminders);
        env.m.setNow(2026, 12, 14, 12, 0, 0);
        Lines shown;
        auto popUp = [&](ui::Form& form) {
            std::string subject;
            if (auto* r = dynamic_cast<zelvanor::Tfrm_reminderShow*>(&form)) subject = r->Memo_sub.text();
            shown.push_back(form.caption() + "|" + subject);
            EXPECT_TRUE(form.visible());
            env.advance(180000);
            EXPECT_TRUE(form.modalEnded()) << "closes by itself";
        };
        for (int i = 0; i < 2; ++i) {
            env.drv.onModal("frm_reminderShow", popUp);
            env.drv.onModal("frm_shutdown", popUp);
        }
        // The user reads the first box past the pop-ups' time.
        env.watchBoxes([&] {
            if (env.boxes().size() == 1 && !c.sessions.empty()) env.advance(61000);
        });
        env.startRunning();
        env.advance(61000);
        EXPECT_EQ(shown, c.shown);
        Lines texts;
        for (auto& b : env.boxes()) texts.push_back(b.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(env.mostOpenBoxes, 1);
    }
}

// A user's box (a menu command's) holds back the engine's errors as its own
// boxes do: one error box at a time, whoever opened the first.
TEST_F(Engine, ErrorMetWhileAUsersBoxIsOpenGetsNoBoxOfItsOwn) {
    session("11:00", "13:00", "1111111", "0", "", "");
    startAndTick();
    ASSERT_TRUE(e.boxes().empty());
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    hb->onBox = [&](const ui::BoxRecord&) {
        hb->onBox = nullptr;
        f().SessionLines.set(0, "worse"); // the engine meets it while the box is open
        e.advance(3000);
    };
    e.m.failFileOp(platform::fake::FileOp::Replace); // the menu command's save fails
    e.drv.menu(f().M_wholedayevents);
    ASSERT_EQ(e.boxes().size(), 1u) << "no second box while the user's is open";
    const std::string usersText = e.boxes()[0].text;
    e.advance(3000);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{usersText}) << "met under the box, the engine's error counts as told";
}

// Nothing ends a round while the engine is off: an error told before a Stop
// or a pause is told again when it comes back after the Run.
// The whole-day write refused at the start-up and the Run is tried again only
// until a write succeeds: here the session's. After the session's end the
// whole-day names stay, though today is not one of their days.
TEST_F(Engine, WholeDayRetryEndsWithTheFirstGoodWrite) {
    using platform::fake::FileOp;
    e.put("profiles\\Default", {"0000000", "1", "", "www.wd.com;"});
    session("12:00", "12:01", "1111111", "0", "", "www.s.com;");
    for (int n = 0; n < 2; ++n) { // held by another program at the start-up and the Run
        e.m.failFileOp(FileOp::ReplaceKeep, win::ERROR_SHARING_VIOLATION, n);
        e.m.failFileOp(FileOp::Replace, win::ERROR_SHARING_VIOLATION, n);
    }
    e.m.setNow(2026, 12, 14, 12, 0, 0);
    startAndTick();
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com", "www.wd.com"}));
    e.advance(65000);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"})) << "the session's end leaves the whole-day names";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{platform::ioErrorText(win::ERROR_SHARING_VIOLATION)});
}

TEST_F(Engine, ErrorToldBeforeAStopOrAPauseIsToldAgainAfterIt) {
    for (const char* how : {"stop", "pause"}) {
        SCOPED_TRACE(how);
        ProgramEnv env;
        env.put("profiles\\Default.rem", {"0000000", "22:30", "1", "1", "1", "bad", "0", "1111111", "r"});
        env.startRunning();
        env.advance(900);
        ASSERT_EQ(env.boxes().size(), 1u);
        auto& m = env.main();
        if (std::string(how) == "stop") {
            env.drv.menu(m.M_stop);
            env.advance(5000);
            env.drv.menu(m.m_run);
        } else {
            env.drv.onModal("frm_pause", [&](ui::Form&) {
                env.drv.select(env.program->frm_pause->cbox_pause, 0); // one minute
                env.drv.click(env.program->frm_pause->btn_ok);
            });
            env.drv.menu(m.M_pause);
            env.advance(60000); // the pause ends with a Run
        }
        ASSERT_FALSE(m.m_run.enabled()) << "running again";
        env.advance(1000);
        ASSERT_EQ(env.boxes().size(), 2u);
        EXPECT_EQ(env.boxes()[1].text, "'bad' is not a valid time");
    }
}

TEST_F(ReminderCase, ReminderCountFollowsTheLinesAsTheyAre) {
    reminders({"12:00", "0", "1111111", "one"});
    e.m.setNow(2026, 12, 14, 11, 59, 58, 500);
    std::vector<std::string> shown;
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        shown.push_back(static_cast<zelvanor::Tfrm_reminderShow&>(form).Memo_sub.text());
        form.close();
    });
    e.start();
    // A second record loaded later counts without any recomputing.
    f().ReminderLines.assign({"0000000", "22:30", "1", "1", "1", "12:01", "0", "1111111", "zero", "12:00", "0",
                              "1111111", "two"});
    e.advance(1000);
    EXPECT_EQ(shown, std::vector<std::string>{"two"});
    EXPECT_EQ(f().ReminderCount(), 2);
}

TEST_F(Engine, ReminderHeaderMissingLeavesSessionsEnforced) {
    e.put("profiles\\Default.rem", {});
    session("11:00", "13:00", "1111111", "0", "notepad.exe;", "");
    auto h = window("N", "notepad.exe");
    startAndTick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"List index out of bounds (0)"});
    EXPECT_EQ(requests(h).size(), 1u);
}

TEST_F(Engine, ExitFromInsideAModalLeavesTheHostsReduced) {
    session("11:00", "13:00", "1111111", "0", "", "www.s.com;");
    e.put("profiles\\Default.rem", {"0000000", "22:30", "1", "1", "1", "12:00", "0", "1111111", "r"});
    e.m.setNow(2026, 12, 14, 11, 59, 58, 500);
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        f().m_exitClick(); // the tray's Exit, while the pop-up is open
        form.close();
    });
    e.startRunning();
    e.advance(1000);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_EQ(e.hosts(), UserLines + block({})) << "the resumed tick wrote nothing";
}

} // namespace
