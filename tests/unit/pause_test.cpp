// The pause dialog inside the whole program on the headless back end: the
// minutes it arms, the countdown in the main window, Run at the end, its
// check-code gate, and a pause whose hosts writes fail.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_checkcode.h"
#include "dialogs/unt_pause.h"
#include "main/rules.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using platform::fake::FileOp;
using ui::Key;
using zelvanor::Tfrm_checkcode;
using zelvanor::Tfrm_pause;
using zvtest::block;
using zvtest::UserLines;

const char* const AccessDenied = "File access denied";

// A session 11:00-13:00 with one host and a whole-day host on Mondays; the
// clock starts on Monday 2026-12-14 at 12:00:00, so the session is active.
struct PauseEnv {
    zvtest::ProgramEnv e;
    ui::Driver& d = e.drv;
    const std::string sessionHosts = UserLines + block({"www.s.com", "www.wd.com"});
    const std::string wholeDayHosts = UserLines + block({"www.wd.com"});
    const std::string noHosts = UserLines + block({});

    PauseEnv() { e.put("profiles\\Default", {"0100000", "0", "", "www.wd.com;"}); }

    // Runs the program into its first engine tick, so the session's hosts are
    // written. Configuration lines are set on e.config before.
    void startRunning() {
        e.put("profiles\\Default.db", zvtest::rec("11:00", "13:00", "1111111", "0", "", "www.s.com;"));
        e.startRunning();
        e.advance(900);
        ASSERT_TRUE(e.boxes().empty()) << e.boxes().front().text;
        ASSERT_TRUE(running());
        ASSERT_EQ(e.hosts(), sessionHosts);
    }

    zelvanor::Tfrmmain& main() { return e.main(); }
    Tfrm_pause& dlg() { return *e.program->frm_pause; }
    Tfrm_checkcode& codeDlg() { return *e.program->frm_checkcode; }
    bool running() { return !main().m_run.enabled(); }
    std::int64_t nowMs() { return e.m.nowMs(); }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }

    // "Pause" from the menu; inside runs in the dialog's loop and must close it.
    void openPause(std::function<void(Tfrm_pause&)> inside) {
        d.onModal("frm_pause", [this, inside](ui::Form&) { inside(dlg()); });
        d.menu(main().M_pause);
        EXPECT_FALSE(dlg().visible());
    }
    // Picks the item of the minutes list and answers Ok.
    void pauseFor(int index) {
        openPause([&](Tfrm_pause& p) {
            d.select(p.cbox_pause, index);
            d.click(p.btn_ok);
        });
    }
    // The next check-code dialog: its purpose is noted, and the code typed
    // when correct, else cancelled.
    void answerCode(bool correct, std::string* purpose = nullptr, int* asked = nullptr) {
        d.onModal("frm_checkcode", [this, correct, purpose, asked](ui::Form&) {
            if (purpose) *purpose = main().CheckCodePurpose;
            if (asked) ++*asked;
            if (correct) {
                d.type(codeDlg().edt_checkcode, codeDlg().lb_checkcode.caption());
                d.click(codeDlg().btn_OK);
            } else {
                d.click(codeDlg().btn_cancel);
            }
        });
    }

    // The paused state of the main window, armed for n minutes at okMs.
    void expectPaused(int n, std::int64_t okMs) {
        auto& m = main();
        EXPECT_FALSE(m.timer_tofocuson.enabled()) << "enforcement stopped";
        EXPECT_TRUE(m.m_run.enabled());
        EXPECT_FALSE(m.M_stop.enabled());
        EXPECT_FALSE(m.M_pause.enabled());
        EXPECT_TRUE(m.T_pause.enabled());
        EXPECT_EQ(m.T_pause.interval(), n * 60000);
        EXPECT_EQ(zelvanor::ToMs(m.PauseEndTime), okMs + n * 60000LL);
        for (auto* c : m.RunLockControls()) EXPECT_TRUE(c->enabled()) << c->name();
        EXPECT_EQ(m.lb_running.caption(), "No Run");
        EXPECT_FALSE(m.StopCodePassed);
        EXPECT_FALSE(m.PauseCodePassed);
    }
};

// Running, with the session's hosts written.
class Pause : public ::testing::Test, public PauseEnv {
protected:
    void SetUp() override { startRunning(); }
};

// Ok, by the button or by Enter, for one, five (untouched) and ten minutes.
TEST(PauseCases, OkStopsEnforcementAndArmsThePauseForTheChosenMinutes) {
    struct Case {
        const char* how;
        int index; // -1: the list as it opens
        bool byEnter;
        int minutes;
        const char* caption;
        const char* firstCountdown;
    };
    const Case cases[] = {
        {"1 by Ok", 0, false, 1, "Pause for 1 minute", "Countdown  00:00:59"},
        {"10 by Ok", 9, false, 10, "Pause for 10 minutes", "Countdown  00:09:59"},
        {"5 as it opens, by Enter", -1, true, 5, "Pause for 5 minutes", "Countdown  00:04:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PauseEnv t;
        t.startRunning();
        if (HasFatalFailure()) return;
        auto& m = t.main();
        const std::string todayBefore = m.lb_today.caption();
        std::int64_t okMs = 0;
        t.openPause([&](Tfrm_pause& p) {
            EXPECT_EQ(p.cbox_pause.itemIndex(), 4);
            EXPECT_EQ(p.cbox_pause.text(), "5");
            if (c.index >= 0) t.d.select(p.cbox_pause, c.index);
            okMs = t.nowMs();
            if (c.byEnter)
                t.d.key(p, Key::Enter);
            else
                t.d.click(p.btn_ok);
        });
        t.expectPaused(c.minutes, okMs);
        EXPECT_EQ(t.e.hosts(), t.noHosts);
        EXPECT_TRUE(t.e.boxes().empty());
        // Ok came between two ticks of the note timer: the countdown shows at
        // the next one, the engine's "Today" does not come back.
        EXPECT_EQ(m.lb_today.caption(), todayBefore);
        t.e.advance(1000);
        EXPECT_EQ(m.gb_today.caption(), c.caption);
        EXPECT_EQ(m.lb_today.caption(), c.firstCountdown);
        t.e.advance(1000);
        EXPECT_EQ(m.gb_today.caption(), c.caption) << "not the engine's Today";
        EXPECT_EQ(t.e.hosts(), t.noHosts) << "no engine tick while paused";
    }
}

TEST_F(Pause, CountdownGoesDownEachSecondAndRunComesBackOnceAtTheEnd) {
    auto& m = main();
    ASSERT_EQ(nowMs() % 1000, 0) << "the note timer ticks at whole seconds";
    e.advance(100);
    pauseFor(4); // five minutes, a tenth after a note tick
    const std::int64_t endMs = nowMs() + 5 * 60000;
    for (int left = 299; left >= 0; --left) {
        e.advance(left == 299 ? 900 : 1000); // to the next note tick
        char want[32];
        std::snprintf(want, sizeof want, "Countdown  00:%02d:%02d", left / 60, left % 60);
        ASSERT_EQ(m.lb_today.caption(), want) << "at " << (endMs - nowMs()) << " ms before the end";
        ASSERT_EQ(m.gb_today.caption(), "Pause for 5 minutes");
    }
    // The last note tick; the pause timer is due a tenth later.
    e.advance(99);
    EXPECT_FALSE(running());
    EXPECT_TRUE(m.T_pause.enabled());
    e.advance(1);
    EXPECT_TRUE(running()) << "Run at the end of the minutes";
    EXPECT_FALSE(m.T_pause.enabled()) << "the pause timer fires once";
    EXPECT_TRUE(m.M_stop.enabled());
    EXPECT_TRUE(m.M_pause.enabled());
    EXPECT_EQ(e.hosts(), wholeDayHosts) << "Run writes the whole-day hosts";
    EXPECT_EQ(m.gb_today.caption(), "Pause for 5 minutes") << "kept until the engine's next tick";
    EXPECT_EQ(m.lb_today.caption(), "Countdown  00:00:00");
    e.advance(1000);
    EXPECT_EQ(e.hosts(), sessionHosts) << "the session's hosts at the engine's next tick";
    EXPECT_EQ(m.gb_today.caption(), "Today");
    EXPECT_EQ(m.lb_today.caption().rfind("12/14/2026", 0), 0u) << m.lb_today.caption();
    // Stopped by hand now, nothing of the pause starts it again.
    d.menu(m.M_stop);
    e.advance(6 * 60000);
    EXPECT_FALSE(running());
    EXPECT_TRUE(e.boxes().empty());
}

// The clock put forward during a pause: the remaining time falls below zero
// before the pause timer's tick, and the countdown stays at zero.
TEST_F(Pause, CountdownBelowZeroShowsZero) {
    pauseFor(0);
    e.advance(1000);
    EXPECT_EQ(main().lb_today.caption(), "Countdown  00:00:59");
    e.m.setNowMs(nowMs() + 3 * 60000);
    e.advance(0);
    EXPECT_EQ(main().lb_today.caption(), "Countdown  00:00:00");
    EXPECT_TRUE(running());
}

TEST_F(Pause, RunDuringAPauseEndsIt) {
    auto& m = main();
    pauseFor(1); // two minutes
    e.advance(30000);
    d.menu(m.m_run);
    EXPECT_TRUE(running());
    EXPECT_FALSE(m.T_pause.enabled());
    EXPECT_EQ(m.gb_today.caption(), "Pause for 2 minutes") << "kept until the engine's next tick";
    e.advance(1000);
    EXPECT_EQ(m.gb_today.caption(), "Today");
    EXPECT_EQ(e.hosts(), sessionHosts);
    // A Stop after that is not undone when the two minutes are over.
    d.menu(m.M_stop);
    e.advance(3 * 60000);
    EXPECT_FALSE(running());
    EXPECT_EQ(m.gb_today.caption(), "Today") << "no countdown after the pause ended";
}

TEST_F(Pause, CancelOrEscLeavesEnforcementOnAndTheListKeepsTheLastChoice) {
    auto& m = main();
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Cancel");
        openPause([&](Tfrm_pause& p) {
            d.select(p.cbox_pause, 2);
            if (byEsc)
                d.key(p, Key::Escape);
            else
                d.click(p.btn_cancel);
        });
        EXPECT_TRUE(running());
        EXPECT_TRUE(m.timer_tofocuson.enabled());
        EXPECT_FALSE(m.T_pause.enabled());
        EXPECT_TRUE(m.M_pause.enabled());
        e.advance(1000);
        EXPECT_EQ(e.hosts(), sessionHosts);
        EXPECT_EQ(m.gb_today.caption(), "Today");
    }
    // Each opening offers what was picked the last time, after a pause too.
    openPause([&](Tfrm_pause& p) {
        EXPECT_EQ(p.cbox_pause.text(), "3");
        d.select(p.cbox_pause, 0);
        d.click(p.btn_ok);
    });
    d.menu(m.m_run);
    openPause([&](Tfrm_pause& p) {
        EXPECT_EQ(p.cbox_pause.itemIndex(), 0);
        EXPECT_EQ(p.cbox_pause.items().count(), 10);
        d.click(p.btn_cancel);
    });
    EXPECT_TRUE(e.boxes().empty());
}

// Line 8 asks for the pause's own code, line 4 never adds Stop's.
TEST(PauseCases, CheckCodeGate) {
    struct Case {
        const char* name;
        const char* line8;
        const char* line4;
        bool asked;
        bool correct;
    };
    const Case cases[] = {
        {"pause code typed", "1", "0", true, true},
        {"pause and stop code on: one code", "1", "1", true, true},
        {"pause code cancelled", "1", "1", true, false},
        {"pause code off, stop code on", "0", "1", false, false},
        {"line 8 not exactly 1", " 1", "1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseEnv t;
        t.e.config[8] = c.line8;
        t.e.config[4] = c.line4;
        t.startRunning();
        if (HasFatalFailure()) return;
        auto& m = t.main();
        std::string purpose;
        int asked = 0;
        if (c.asked) t.answerCode(c.correct, &purpose, &asked);
        bool openAfterCancel = false;
        std::int64_t okMs = 0;
        t.openPause([&](Tfrm_pause& p) {
            t.d.select(p.cbox_pause, 0);
            okMs = t.nowMs();
            t.d.click(p.btn_ok);
            if (!p.modalEnded()) {
                openAfterCancel = true;
                EXPECT_TRUE(t.running()) << "still on while the dialog is open";
                t.d.click(p.btn_cancel);
            }
        });
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(purpose, "Pause");
        }
        EXPECT_FALSE(m.PauseCodePassed);
        EXPECT_FALSE(m.StopCodePassed);
        const bool paused = !c.asked || c.correct;
        EXPECT_EQ(openAfterCancel, !paused);
        if (paused) {
            t.expectPaused(1, okMs);
            EXPECT_EQ(t.e.hosts(), t.noHosts);
        } else {
            EXPECT_TRUE(t.running());
            EXPECT_FALSE(m.T_pause.enabled());
            EXPECT_EQ(t.e.hosts(), t.sessionHosts);
        }
        EXPECT_TRUE(t.e.boxes().empty());
    }
}

// A pause whose hosts writes fail is still armed, and ends with Run. Of two
// errors, the one that names the file now holding the user's lines is told.
TEST(PauseCases, FailedHostsWritesStillArmThePause) {
    struct Fault {
        FileOp op;
        int n;
        unsigned long code = 5;
    };
    struct Case {
        const char* name;
        // Counted calls. Stop's write: temporary file (write 0), replace (0),
        // the move when the replace is refused (0). The pause's own write:
        // 1, 1, and its move 1 after a refused replace of Stop's, else 0.
        std::vector<Fault> faults;
        bool sessionHostsKept;       // no write got through
        bool hostsKeptAside = false; // the pause's write left the hosts file under its backup name
    };
    const Case cases[] = {
        {"Stop's write", {{FileOp::ReplaceKeep, 0}, {FileOp::Replace, 0}}, false},
        {"the pause's own write", {{FileOp::ReplaceKeep, 1}, {FileOp::Replace, 0}}, false},
        {"both writes",
         {{FileOp::ReplaceKeep, 0}, {FileOp::Replace, 0}, {FileOp::ReplaceKeep, 1}, {FileOp::Replace, 1}},
         true},
        {"Stop's write, then the pause's keeps the hosts file aside",
         {{FileOp::ReplaceKeep, 0},
          {FileOp::Replace, 0},
          {FileOp::ReplaceKeep, 1, platform::win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
          {FileOp::Replace, 1},
          {FileOp::Move, 0}},
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseEnv t;
        t.startRunning();
        if (HasFatalFailure()) return;
        auto& m = t.main();
        std::int64_t okMs = 0;
        bool stayedOpen = false;
        t.openPause([&](Tfrm_pause& p) {
            t.d.select(p.cbox_pause, 0);
            for (const Fault& f : c.faults) t.e.m.failFileOp(f.op, f.code, f.n);
            okMs = t.nowMs();
            t.d.click(p.btn_ok);
            stayedOpen = !p.modalEnded();
            t.d.click(p.btn_cancel);
        });
        EXPECT_TRUE(stayedOpen) << "the dialog stays until closed by hand";
        const std::string kept = "C:\\Windows\\System32\\drivers\\etc\\~$zv" + std::to_string(t.e.m.ownPid()) + "-1.tmp";
        const std::string shown =
            c.hostsKeptAside ? std::string(AccessDenied) + " - the hosts file is kept as " + kept : AccessDenied;
        EXPECT_EQ(t.boxTexts(), std::vector<std::string>{shown}) << "one error, shown once";
        t.expectPaused(1, okMs);
        EXPECT_EQ(t.e.hosts(), c.hostsKeptAside ? "" : c.sessionHostsKept ? t.sessionHosts : t.noHosts);
        t.e.advance(60000);
        EXPECT_TRUE(t.running()) << "Run after the minute";
        EXPECT_FALSE(m.T_pause.enabled());
        t.e.advance(1000);
        EXPECT_EQ(t.e.hosts(), t.sessionHosts);
        EXPECT_EQ(t.e.boxes().size(), 1u);
    }
}

// Ok again on a dialog left open by a failed write: the pause lasts its
// minutes from the last Ok, as its countdown shows.
TEST_F(Pause, OkAgainAfterAFailedWriteRestartsThePause) {
    auto& m = main();
    std::int64_t secondOkMs = 0;
    openPause([&](Tfrm_pause& p) {
        d.select(p.cbox_pause, 0);
        e.m.failFileOp(FileOp::ReplaceKeep, 5, 0);
        e.m.failFileOp(FileOp::Replace, 5, 0);
        d.click(p.btn_ok);
        ASSERT_FALSE(p.modalEnded());
        e.advance(30000); // the user reads the error
        secondOkMs = nowMs();
        d.click(p.btn_ok);
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{AccessDenied});
    expectPaused(1, secondOkMs);
    e.advance(59999);
    EXPECT_FALSE(running()) << "not the first Ok's minute";
    EXPECT_EQ(m.lb_today.caption(), "Countdown  00:00:01");
    e.advance(1);
    EXPECT_TRUE(running());
}

// The flag that lets the pause's own Stop through never outlives Ok, even
// when that Stop did nothing; so the next Stop asks for its code.
TEST(PauseCases, StopCodeFlagIsClearedRightAfterOk) {
    struct Case {
        const char* name;
        std::function<void(PauseEnv&)> pause;
    };
    const Case cases[] = {
        {"a pause from the menu", [](PauseEnv& t) { t.pauseFor(0); }},
        {"Ok again after Stop's failed write",
         [](PauseEnv& t) {
             t.openPause([&](Tfrm_pause& p) {
                 t.d.select(p.cbox_pause, 0);
                 t.e.m.failFileOp(FileOp::ReplaceKeep, 5, 0);
                 t.e.m.failFileOp(FileOp::Replace, 5, 0);
                 t.d.click(p.btn_ok);
                 EXPECT_FALSE(t.main().M_stop.enabled());
                 t.d.click(p.btn_ok); // its Stop click does nothing now
             });
         }},
        {"the dialog opened while stopped",
         [](PauseEnv& t) {
             t.answerCode(true);
             t.d.menu(t.main().M_stop);
             ASSERT_FALSE(t.running());
             t.d.onModal("frm_pause", [&](ui::Form&) { t.d.click(t.dlg().btn_ok); });
             t.dlg().showModal();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseEnv t;
        t.e.config[4] = "1";
        t.startRunning();
        if (HasFatalFailure()) return;
        auto& m = t.main();
        c.pause(t);
        EXPECT_FALSE(m.StopCodePassed);
        EXPECT_TRUE(m.T_pause.enabled());
        t.d.menu(m.m_run);
        ASSERT_TRUE(t.running());
        int asked = 0;
        t.answerCode(false, nullptr, &asked);
        t.d.menu(m.M_stop);
        EXPECT_EQ(asked, 1) << "the next Stop asks for its code";
        EXPECT_TRUE(t.running());
    }
}

} // namespace
