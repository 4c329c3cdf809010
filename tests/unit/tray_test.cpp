// The notification-area icon: close and minimise commands, the icon's mouse
// messages, the tray menu, start-up in the notification area and the run prompt.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/unt_pause.h"
#include "dialogs/unt_torun.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::block;
using zvtest::crlf;
using zvtest::ProgramEnv;
using zvtest::rec;
using zvtest::UserLines;
namespace win = platform::win;

// 0x0400 + 200 is 1224, the callback message the icon record must carry. trayMouse posts it with
// the mouse message in lParam.
constexpr unsigned TrayMessage = 0x0400 + 200;

enum class State { Running, Stopped, Paused };
// Label used in the scoped traces.
const char* name(State s) { return s == State::Running ? "running" : s == State::Stopped ? "stopped" : "paused"; }

// Adds helpers to ProgramEnv that bring the main form into a chosen state. They also read back its
// run state, whether the icon is shown and how many icon adds were made.
struct TrayEnv : ProgramEnv {
    zelvanor::Tfrm_toRun& prompt() { return *program->frm_toRun; }

    // Started, then brought into the state.
    void startIn(State s) {
        startRunning();
        if (s == State::Stopped) drv.menu(main().M_stop);
        if (s == State::Paused) {
            // The pause dialog opens modally from the menu item, so its OK answer must be queued
            // before the menu is chosen.
            drv.onModal("frm_pause", [this](ui::Form&) { drv.click(program->frm_pause->btn_ok); });
            drv.menu(main().M_pause);
        }
    }
    // Reads the state from the menu items: a disabled Run means running; otherwise an enabled
    // T_pause tells paused from stopped.
    State state() {
        if (!main().m_run.enabled()) return State::Running;
        return main().T_pause.enabled() ? State::Paused : State::Stopped;
    }
    void sysCommand(unsigned code) { drv.postMessage(main(), win::WM_SYSCOMMAND, code, 0); }
    void trayMouse(unsigned mouseMessage) { drv.postMessage(main(), TrayMessage, 0, mouseMessage); }
    bool iconShown() const { return m.trayIconPresent; }
    // Counts only the add calls in the log; a delete has add false and counts zero.
    int adds() const {
        int n = 0;
        for (auto& c : m.trayCalls) n += c.add;
        return n;
    }
};

TEST(Tray, CloseAndMinimiseHideByLine11AndTheState) {
    // Line 11: "1" runs Run first, "2" asks only while stopped with no pause,
    // anything else only hides. The prompt is answered "No" here.
    struct Case {
        std::string line11;
        State before;
        bool asks;
        State after;
    };
    const Case cases[] = {
        {"1", State::Running, false, State::Running}, {"1", State::Stopped, false, State::Running},
        {"1", State::Paused, false, State::Running},  {"2", State::Running, false, State::Running},
        {"2", State::Stopped, true, State::Stopped},  {"2", State::Paused, false, State::Paused},
        {"0", State::Stopped, false, State::Stopped}, {"0", State::Running, false, State::Running},
        {"1 ", State::Stopped, false, State::Stopped}, {"", State::Stopped, false, State::Stopped},
    };
    // Close and minimise must behave alike, so each case runs under both codes.
    for (unsigned code : {win::SC_CLOSE, win::SC_MINIMIZE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("line 11 \"" + c.line11 + "\", " + name(c.before) + ", command " + std::to_string(code));
            TrayEnv e;
            e.config[11] = c.line11;
            e.put("profiles\\Default.db", rec("09:00", "11:00", "1111111", "0", "", "www.s.com;"));
            e.m.setNow(2031, 3, 12, 10, 0, 0);
            e.startIn(c.before);
            e.advance(1000);
            bool asked = false;
            e.drv.onModal("frm_toRun", [&](ui::Form&) {
                asked = true;
                EXPECT_TRUE(e.main().visible()) << "the prompt comes before the window hides";
                e.drv.click(e.prompt().btn_no);
            });
            // Counted before the command, so a "1" case proves Run ran again even when the program
            // was already running.
            const unsigned writesBefore = e.main().HostsWrites;
            e.sysCommand(code);
            EXPECT_EQ(asked, c.asks);
            EXPECT_EQ(e.state(), c.after);
            EXPECT_FALSE(e.main().visible());
            EXPECT_TRUE(e.iconShown());
            EXPECT_FALSE(e.env.app->terminated());
            if (c.line11 == "1") EXPECT_GT(e.main().HostsWrites, writesBefore) << "Run wrote the block again";
            if (c.after == State::Running) {
                // Another second lets a tick rewrite the hosts file before it is read.
                e.advance(1000);
                EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com"}));
            }
            EXPECT_TRUE(e.boxes().empty());
        }
    }
}

TEST(Tray, CommandCodeIsMaskedWithFFF0) {
    // The system uses the low four bits itself; a close carrying them still hides.
    struct Case {
        unsigned code;
        bool hides;
    };
    // 0xF062 and 0xF06F mask to 0xF060, and 0xF021 masks to 0xF020, the code of the next test's
    // "minimise, low bits" case. 0xF100 and the restore and maximise codes mask to other values,
    // so the window stays shown with no icon.
    const Case cases[] = {
        {0xF060, true}, {0xF062, true}, {0xF06F, true}, {0xF021, true},
        {win::SC_MAXIMIZE, false}, {win::SC_RESTORE, false}, {0xF100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TrayEnv e;
        e.config[11] = "0";
        e.startIn(State::Running);
        e.sysCommand(c.code);
        EXPECT_EQ(e.main().visible(), !c.hides);
        EXPECT_EQ(e.iconShown(), c.hides);
        EXPECT_FALSE(e.env.app->terminated()) << "a close command never reaches the exit";
        EXPECT_TRUE(e.boxes().empty());
    }
}

// The other system commands are the system's to carry out: each reaches the
// default window procedure as it came; close and minimise never do.
TEST(Tray, OtherSystemCommandsReachTheDefaultWindowProcedure) {
    struct Case {
        const char* what;
        unsigned code;
        bool reaches;
    };
    const Case cases[] = {
        {"restore", win::SC_RESTORE, true},    {"move", 0xF010, true},
        {"move by the mouse", 0xF012, true},   {"maximise", win::SC_MAXIMIZE, true},
        {"size", 0xF000, true},                {"window menu", 0xF100, true},
        {"close", win::SC_CLOSE, false},       {"minimise", win::SC_MINIMIZE, false},
        {"minimise, low bits", 0xF021, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrayEnv e;
        e.config[11] = "0";
        e.startIn(State::Running);
        // The environment runs on the headless back end, whose defaultHandled log records what
        // reached the default window procedure. The log is cleared so start-up traffic does not
        // count.
        auto& backend = static_cast<ui::headless::HeadlessBackend&>(*e.env.backend);
        backend.defaultHandled.clear();
        e.sysCommand(c.code);
        if (!c.reaches) {
            EXPECT_TRUE(backend.defaultHandled.empty());
            EXPECT_FALSE(e.main().visible());
            continue;
        }
        // Exactly one pass-through, carrying wParam as it was posted, not masked.
        ASSERT_EQ(backend.defaultHandled.size(), 1u);
        EXPECT_EQ(backend.defaultHandled[0].hwnd, e.main().handle());
        EXPECT_EQ(backend.defaultHandled[0].msg, win::WM_SYSCOMMAND);
        EXPECT_EQ(backend.defaultHandled[0].wParam, c.code);
        EXPECT_TRUE(e.main().visible());
        EXPECT_FALSE(e.iconShown());
    }
}

TEST(Tray, IconRecordIsTheFirstFormWithTheWindowsIconOfThatMoment) {
    TrayEnv e;
    e.config[11] = "0";
    e.startIn(State::Stopped);
    // The icon of the stopped state; the tray record must carry this handle, not a later one.
    const auto stoppedIcon = e.main().icon();
    ASSERT_NE(stoppedIcon, 0u);
    e.sysCommand(win::SC_CLOSE);
    ASSERT_EQ(e.m.trayCalls.size(), 1u);
    const auto& add = e.m.trayCalls[0];
    EXPECT_TRUE(add.add);
    // The fixed field values of the add record; 1224 equals TrayMessage.
    EXPECT_EQ(add.nid.cbSize, 88u);
    EXPECT_EQ(add.nid.hWnd, e.main().handle());
    EXPECT_EQ(add.nid.uID, 0u);
    EXPECT_EQ(add.nid.uFlags, 7u);
    EXPECT_EQ(add.nid.uCallbackMessage, 1224u);
    EXPECT_EQ(add.nid.hIcon, stoppedIcon);
    char tip[64] = "Zelvanor";
    EXPECT_EQ(std::memcmp(add.nid.szTip, tip, sizeof tip), 0) << "the fixed name, padded with zero bytes";

    // Run while hidden changes the window's icon, not the one in the tray.
    e.drv.menu(e.main().m_run);
    EXPECT_NE(e.main().icon(), stoppedIcon);
    EXPECT_EQ(e.m.trayIcon.hIcon, stoppedIcon);
    // A left press restores the window and deletes the icon; the delete names the same window and
    // uID 0 as the add.
    e.trayMouse(win::WM_LBUTTONDOWN);
    ASSERT_EQ(e.m.trayCalls.size(), 2u);
    EXPECT_FALSE(e.m.trayCalls[1].add);
    EXPECT_EQ(e.m.trayCalls[1].nid.hWnd, e.main().handle());
    EXPECT_EQ(e.m.trayCalls[1].nid.uID, 0u);
}

TEST(Tray, LeftPressRestoresOtherMouseMessagesDoNothing) {
    TrayEnv e;
    e.config[11] = "0";
    e.startIn(State::Running);
    e.sysCommand(win::SC_MINIMIZE);
    // None of these mouse messages restores the window or adds another icon call.
    for (unsigned other : {0x200u, 0x202u, 0x203u, 0x205u, 0x206u}) {
        e.trayMouse(other);
        EXPECT_FALSE(e.main().visible()) << other;
    }
    EXPECT_EQ(e.m.trayCalls.size(), 1u);
    // Restoring is checked with no session-list item selected, and it must raise no box.
    e.main().lb_sessionList.setItemIndex(-1);
    e.trayMouse(win::WM_LBUTTONDOWN);
    EXPECT_TRUE(e.main().visible());
    EXPECT_FALSE(e.iconShown());
    // The second press of a double click finds no icon and changes nothing.
    e.trayMouse(win::WM_LBUTTONDOWN);
    EXPECT_TRUE(e.main().visible());
    EXPECT_TRUE(e.boxes().empty());
}

TEST(Tray, RightPressOpensTheTrayMenuAtTheCursor) {
    struct Case {
        const char* choice; // nullptr: dismissed
        std::string line5;
        bool visible, exited, asksCode;
    };
    const Case cases[] = {
        {"RestoreWindow1", "0", true, false, false},
        {nullptr, "0", false, false, false},
        {"pop_close", "0", false, true, false},
        {"pop_close", "1", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice ? c.choice : "dismissed");
        TrayEnv e;
        e.config[11] = "0";
        e.config[5] = c.line5;
        e.startIn(State::Running);
        e.sysCommand(win::SC_CLOSE);
        e.m.cursor = {321, 654};
        auto& be = static_cast<ui::headless::HeadlessBackend&>(*e.env.backend);
        // Queues the popup's answer: an item name picks that item, and nullopt dismisses the menu.
        e.drv.answerPopup(c.choice ? std::optional<std::string>(c.choice) : std::nullopt);
        bool asked = false;
        e.drv.onModal("frm_checkcode", [&](ui::Form& f) {
            asked = true;
            f.close();
        });
        e.trayMouse(win::WM_RBUTTONDOWN);
        ASSERT_EQ(be.popupLog.size(), 1u);
        EXPECT_EQ(be.popupLog[0].menu, "PopupMenu1");
        EXPECT_EQ(be.popupLog[0].x, 321);
        EXPECT_EQ(be.popupLog[0].y, 654);
        // The main window is brought to the foreground once, and the popup is logged at the cursor
        // position set above.
        ASSERT_EQ(e.m.foregroundCalls.size(), 1u);
        EXPECT_EQ(e.m.foregroundCalls[0], e.main().handle());
        EXPECT_EQ(e.main().visible(), c.visible);
        EXPECT_EQ(e.env.app->terminated(), c.exited);
        EXPECT_EQ(asked, c.asksCode);
        // Exit leaves the hosts file as the user's lines followed by an empty block.
        if (c.exited) EXPECT_EQ(e.hosts(), UserLines + block({})) << "the exit's hosts restore ran";
    }
}

TEST(Tray, StartToIconHidesAtStartUpAndRunStillFollows) {
    TrayEnv e;
    e.config[10] = "1";
    e.start();
    EXPECT_FALSE(e.env.app->showMainForm);
    EXPECT_FALSE(e.main().visible());
    ASSERT_EQ(e.m.trayCalls.size(), 1u);
    // Before the first Run: the executable's own icon.
    EXPECT_EQ(e.m.trayCalls[0].nid.hIcon, ui::headless::HeadlessBackend::ExeIcon);
    e.advance(100);
    EXPECT_FALSE(e.main().m_run.enabled()) << "enforcement starts hidden";
    e.trayMouse(win::WM_LBUTTONDOWN);
    EXPECT_TRUE(e.main().visible());
    // rfind with position 0 is a prefix test on the caption.
    EXPECT_EQ(e.main().lb_running.caption().rfind("Running", 0), 0u);

    for (const char* line : {"0", "1 ", ""}) {
        SCOPED_TRACE(line);
        TrayEnv shown;
        shown.config[10] = line;
        shown.start();
        EXPECT_TRUE(shown.main().visible());
        EXPECT_TRUE(shown.m.trayCalls.empty());
    }
}

TEST(Tray, SecondInstanceStartingToIconAddsNoIcon) {
    TrayEnv e;
    e.config[10] = "1";
    // The fake already holds the mutex, so start-up sees another instance and ends before any icon
    // is added.
    e.m.mutexes.insert("Zelvanor");
    e.start();
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_TRUE(e.m.trayCalls.empty());
}

TEST(Tray, NewTaskbarGetsTheIconAgainWhileHidden) {
    TrayEnv broken;
    broken.put("profiles\\Default", {}); // a start-up error box; the filter is set all the same
    broken.start();
    EXPECT_FALSE(broken.boxes().empty());
    // Even a start-up that ends in an error box lets exactly one message through.
    EXPECT_EQ(broken.m.allowedMessages.size(), 1u);

    TrayEnv e;
    e.config[11] = "0";
    e.start();
    // Asks the fake for the id of the shell's taskbar message, which the main window must let
    // through.
    const unsigned created = e.m.registerWindowMessage("TaskbarCreated");
    bool allowed = false;
    for (auto& [h, msg] : e.m.allowedMessages) allowed |= h == e.main().handle() && msg == created;
    EXPECT_TRUE(allowed) << "an elevated window must let the shell's message through";

    e.drv.postMessage(e.main(), created, 0, 0);
    EXPECT_TRUE(e.m.trayCalls.empty()) << "shown: no icon";
    e.sysCommand(win::SC_CLOSE);
    e.m.trayIconPresent = false; // the shell restarted and lost it
    e.drv.postMessage(e.main(), created, 0, 0);
    // Two adds: one from the close and one rebuilt after the taskbar message.
    EXPECT_EQ(e.adds(), 2);
    EXPECT_TRUE(e.iconShown());
    e.trayMouse(win::WM_LBUTTONDOWN);
    EXPECT_TRUE(e.main().visible());
    e.drv.postMessage(e.main(), created, 0, 0);
    EXPECT_EQ(e.adds(), 2) << "restored: nothing added";
}

TEST(Tray, SecondCloseWhileThePromptIsOpenLeavesItToTheFirst) {
    TrayEnv e;
    e.startIn(State::Stopped);
    e.drv.onModal("frm_toRun", [&](ui::Form&) {
        // A second close arrives while the prompt is modal; it must neither close the prompt nor
        // open another one.
        e.sysCommand(win::SC_CLOSE);
        EXPECT_TRUE(e.prompt().visible());
        e.drv.click(e.prompt().btn_no);
    });
    e.sysCommand(win::SC_CLOSE);
    EXPECT_TRUE(e.boxes().empty());
    EXPECT_FALSE(e.main().visible());
    EXPECT_EQ(e.adds(), 2) << "the second add fails at the shell, harmlessly";
    EXPECT_TRUE(e.iconShown());
}

TEST(Tray, ExitFromTheTrayMenuWhileThePromptIsOpenAddsNoIconAfterwards) {
    TrayEnv e;
    e.startIn(State::Stopped);
    e.config[11] = "0";
    e.main().ConfigLines.set(11, "0");
    e.sysCommand(win::SC_CLOSE); // hidden behind the icon
    e.main().ConfigLines.set(11, "2");
    e.drv.onModal("frm_toRun", [&](ui::Form&) {
        // Exit is chosen from the tray menu while the prompt is still modal.
        e.drv.answerPopup(std::string("pop_close"));
        e.trayMouse(win::WM_RBUTTONDOWN);
        EXPECT_TRUE(e.env.app->terminated());
    });
    const auto callsBefore = e.m.trayCalls.size();
    e.sysCommand(win::SC_CLOSE);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_EQ(e.m.trayCalls.size(), callsBefore) << "nothing after the exit";
    EXPECT_EQ(e.hosts(), UserLines + block({}));
}

TEST(Tray, ShortConfigurationEndsTheCommandBeforeTheWindowHides) {
    TrayEnv e;
    e.config.resize(11);
    e.start();
    e.env.driver->clearBoxes();
    e.sysCommand(win::SC_CLOSE);
    // The error comes before the hide, so the window stays shown and no icon is added.
    EXPECT_TRUE(e.main().visible());
    EXPECT_TRUE(e.m.trayCalls.empty());
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].text, "List index out of bounds (11)");
}

// --- the run prompt

struct PromptCase {
    const char* what;
    std::function<void(TrayEnv&)> answer;
    bool runs;
    bool saves;
};

TEST(RunPrompt, AnswersByButtonAndKey) {
    // Enter acts as Yes && Save, the default button; Esc and the close box act as No.
    const PromptCase cases[] = {
        {"Yes && Save", [](TrayEnv& e) { e.drv.click(e.prompt().btn_yesSave); }, true, true},
        {"Enter", [](TrayEnv& e) { e.drv.key(e.prompt(), ui::Key::Enter); }, true, true},
        {"Yes", [](TrayEnv& e) { e.drv.click(e.prompt().btn_Yes); }, true, false},
        {"No", [](TrayEnv& e) { e.drv.click(e.prompt().btn_no); }, false, false},
        {"Esc", [](TrayEnv& e) { e.drv.key(e.prompt(), ui::Key::Escape); }, false, false},
        {"close box", [](TrayEnv& e) { e.drv.closeBox(e.prompt()); }, false, false},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.what);
        TrayEnv e;
        e.startIn(State::Stopped);
        const std::string before = e.file("config.db");
        bool runningInside = false;
        e.drv.onModal("frm_toRun", [&](ui::Form&) {
            c.answer(e);
            // Read inside the handler, right after the answer, to catch Run before the modal loop
            // returns.
            runningInside = !e.main().m_run.enabled();
        });
        e.sysCommand(win::SC_CLOSE);
        EXPECT_FALSE(e.prompt().visible());
        EXPECT_EQ(runningInside, c.runs) << "Run comes while the prompt is still open";
        EXPECT_EQ(e.state(), c.runs ? State::Running : State::Stopped);
        EXPECT_FALSE(e.main().visible());
        if (c.runs) EXPECT_NE(e.m.trayCalls.at(0).nid.hIcon, 0u);
        auto after = e.config;
        after[11] = "1";
        EXPECT_EQ(e.file("config.db"), c.saves ? crlf(after) : before);
        EXPECT_EQ(e.main().ConfigLines[11], c.saves ? "1" : "2");
        EXPECT_TRUE(e.boxes().empty());

        // Saved: the next close runs without asking; otherwise it asks again.
        e.trayMouse(win::WM_LBUTTONDOWN);
        // A run without a save is skipped. After a saved run, M_stop brings back the stopped
        // state, so the next command meets the same condition.
        if (!c.runs || c.saves) {
            if (c.runs) e.drv.menu(e.main().M_stop);
            bool asked = false;
            e.drv.onModal("frm_toRun", [&](ui::Form&) {
                asked = true;
                e.drv.click(e.prompt().btn_no);
            });
            // Minimise is used here to show that the saved answer covers it as well.
            e.sysCommand(win::SC_MINIMIZE);
            EXPECT_EQ(asked, !c.saves);
            EXPECT_EQ(e.state(), c.saves ? State::Running : State::Stopped);
        }
    }
}

TEST(RunPrompt, SavedAnswerHoldsAfterARestart) {
    TrayEnv first;
    first.startIn(State::Stopped);
    first.drv.onModal("frm_toRun", [&](ui::Form&) { first.drv.click(first.prompt().btn_yesSave); });
    first.sysCommand(win::SC_CLOSE);
    const std::string saved = first.file("config.db");

    TrayEnv second;
    // The second environment starts from the file the first one saved instead of the standard
    // config.
    second.installConfig = false;
    second.m.putFile(second.dir + "config.db", saved);
    second.startIn(State::Stopped);
    second.sysCommand(win::SC_CLOSE); // no prompt answer queued: asking would abort
    EXPECT_EQ(second.state(), State::Running);
}

TEST(RunPrompt, SaveThatCannotWriteKeepsThePromptOpenAndLine11InMemory) {
    TrayEnv e;
    e.startIn(State::Stopped);
    const std::string before = e.file("config.db");
    bool stayedOpen = false;
    e.drv.onModal("frm_toRun", [&](ui::Form&) {
        // Only the replace step of the write fails, with access denied.
        e.m.failFileOp(platform::fake::FileOp::Replace, win::ERROR_ACCESS_DENIED);
        e.drv.click(e.prompt().btn_yesSave);
        // The failed save shows one box and leaves the prompt up and unended, so No can still
        // answer it.
        stayedOpen = e.prompt().visible() && !e.prompt().modalEnded();
        EXPECT_EQ(e.state(), State::Stopped) << "the handler ended at the write";
        e.drv.click(e.prompt().btn_no);
    });
    e.sysCommand(win::SC_CLOSE);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.file("config.db"), before) << "the old file is whole";
    EXPECT_EQ(e.main().ConfigLines[11], "1");
    EXPECT_FALSE(e.main().visible());
    // Line 11 now applies in memory: the next close runs.
    e.trayMouse(win::WM_LBUTTONDOWN);
    e.sysCommand(win::SC_CLOSE);
    EXPECT_EQ(e.state(), State::Running);
}

TEST(RunPrompt, Layout) {
    TrayEnv e;
    e.start();
    auto& p = e.prompt();
    EXPECT_EQ(p.caption(), "Zelvanor");
    // Position and client size are fixed design values.
    EXPECT_EQ(p.left(), 777);
    EXPECT_EQ(p.top(), 258);
    EXPECT_EQ(p.clientWidth(), 298);
    EXPECT_EQ(p.clientHeight(), 100);
    EXPECT_EQ(p.Label1.caption(), "Zelvanor is not running, start to run?");
    EXPECT_EQ(p.btn_yesSave.caption(), "Yes && Save");
    // These bindings are what make Enter save and Esc answer No in AnswersByButtonAndKey.
    EXPECT_EQ(p.defaultButton(), &p.btn_yesSave);
    EXPECT_EQ(p.cancelButton(), &p.btn_no);
    std::vector<std::string> order;
    for (auto* c : p.tabStops()) order.push_back(c->name());
    EXPECT_EQ(order, (std::vector<std::string>{"btn_yesSave", "btn_no", "btn_Yes"}));
}

} // namespace
