// The one-second engine of the real main program under Wine: other programs'
// windows closed or minimised, the hosts file's block, Stop and Run, the task
// manager ended, and the auto-shutdown warning, all at a faked time of day.
#include "program_fixture.h"

#include <chrono>

namespace e2e {
namespace {

const char* const Notepad = "Untitled - Notepad";

class EngineTest : public ProgramTest {
protected:
    // A Block session 09:00-11:00 on every day for notepad and two hosts.
    static Session notepadSession(const std::string& mode = "0", const std::string& programs = "notepad.exe;") {
        Session s;
        s.mode = mode;
        s.programs = programs;
        s.hosts = "www.first.com;www.second.com;";
        return s;
    }

    // A fresh folder with that session whose engine closes offending windows
    // (the installed config.db minimises them).
    std::string closingInstall(const Session& s) {
        std::string folder = freshInstall({s});
        setConfig(folder, 13, "1");
        return folder;
    }

    static long long msSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    }
};

TEST_F(EngineTest, BlockSessionClosesTheListedProgramAndBlocksItsHostsAfterTheUsersLines) {
    ASSERT_TRUE(writeHosts(UserHosts));
    std::string folder = closingInstall(notepadSession());
    // Whole-day hosts follow the session's.
    setWholeDay(folder, {"1111111", "0", "", "www.allday.com;"});
    Proc* notepad = nullptr;
    ASSERT_TRUE(startWineProgram("notepad.exe", Notepad, &notepad));

    Proc& program = startAt(at("10:00:00"), joinPath(folder, "Zelvanor.exe"), folder);
    ASSERT_TRUE(program.ok());
    // Counted from the moment its process is seen.
    auto started = std::chrono::steady_clock::now();
    HWND main = findForm("frmmain", program.pid());
    EXPECT_TRUE(notepad->waitExit()) << "notepad still runs " << msSince(started) << " ms after the start";
    ASSERT_TRUE(main) << "no main window";

    const std::string expected = UserHostsKept + hostsBlock({"www.first.com", "www.second.com", "www.allday.com"});
    EXPECT_TRUE(waitFor([&] { return hosts() == expected; })) << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(waitSessionShown(main));
}

TEST_F(EngineTest, FocusSessionSparesTheListedProgramAndClosesTheOthers) {
    std::string folder = closingInstall(notepadSession("1", "winemine.exe;"));
    Proc *notepad = nullptr, *mine = nullptr;
    ASSERT_TRUE(startWineProgram("notepad.exe", Notepad, &notepad));
    HWND mineWindow = startWineProgram("winemine.exe", "WineMine", &mine);
    ASSERT_TRUE(mineWindow);

    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    EXPECT_TRUE(notepad->waitExit()) << "notepad was not closed";
    // Both were handled in the same tick; give the spared one ticks to go wrongly.
    EXPECT_TRUE(waitEngineTicks(main));
    EXPECT_TRUE(mine->running()) << "the listed program was closed";
    EXPECT_TRUE(IsWindow(mineWindow) && isVisible(mineWindow) && !IsIconic(mineWindow));
    EXPECT_TRUE(program->running());
}

TEST_F(EngineTest, MinimisesInsteadOfClosingWhenConfigured) {
    std::string folder = freshInstall({notepadSession()});
    setConfig(folder, 13, "0");
    Proc* notepad = nullptr;
    HWND window = startWineProgram("notepad.exe", Notepad, &notepad);
    ASSERT_TRUE(window);

    HWND main = startProgram(folder, at("10:00:00"));
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor([&] { return IsIconic(window) != 0; })) << "notepad was not minimised";
    EXPECT_TRUE(waitEngineTicks(main));
    EXPECT_TRUE(notepad->running()) << "notepad was closed";
    EXPECT_TRUE(IsWindow(window) && IsIconic(window));
}

TEST_F(EngineTest, StopReducesTheBlockAndRunBringsTheSessionBack) {
    ASSERT_TRUE(writeHosts(UserHosts));
    std::string folder = closingInstall(notepadSession());
    HWND main = startProgram(folder, at("10:00:00"));
    ASSERT_TRUE(main);
    const std::string running = UserHostsKept + hostsBlock({"www.first.com", "www.second.com"});
    const std::string stopped = UserHostsKept + hostsBlock({});
    ASSERT_TRUE(waitFor([&] { return hosts() == running; })) << hosts().value_or("<no hosts file>");

    ASSERT_TRUE(postMenuCommand(main, "Stop"));
    EXPECT_TRUE(waitFor([&] { return hosts() == stopped; })) << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(waitFor([&] { return controlText(main, "lb_running") == "No Run"; }))
        << controlText(main, "lb_running");
    auto runItem = menuItem(main, "Run"), stopItem = menuItem(main, "Stop");
    ASSERT_TRUE(runItem && stopItem);
    EXPECT_TRUE(runItem->enabled);
    EXPECT_FALSE(stopItem->enabled);

    // Stopped, the engine leaves a listed program alone.
    Proc* notepad = nullptr;
    ASSERT_TRUE(startWineProgram("notepad.exe", Notepad, &notepad));
    Sleep(SettleMs); // stopped, the clock label stands still: only time can tell
    EXPECT_TRUE(notepad->running()) << "closed while stopped";
    EXPECT_EQ(hosts(), stopped);

    ASSERT_TRUE(postMenuCommand(main, "Run"));
    EXPECT_TRUE(waitFor([&] { return hosts() == running; })) << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(notepad->waitExit()) << "not closed after Run";
}

TEST_F(EngineTest, EndsTheTaskManagerEveryTickOnlyWhenConfigured) {
    struct Case {
        const char* kill;
        bool ends;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("config line 2 = ") + c.kill);
        std::string folder = freshInstall();
        setConfig(folder, 2, c.kill);
        Proc* before = nullptr;
        ASSERT_TRUE(startWineProgram("taskmgr.exe", "Task Manager", &before));

        Proc* program = nullptr;
        HWND main = startProgram(folder, at("10:00:00"), &program);
        ASSERT_TRUE(main);
        if (c.ends) {
            EXPECT_TRUE(before->waitExit()) << "the task manager started before still runs";
            // One started later goes at a later tick, maybe before its window shows.
            Proc& later = start(systemExe("taskmgr.exe"), scratch("cwd").path());
            ASSERT_TRUE(later.ok());
            EXPECT_TRUE(later.waitExit()) << "the task manager started later still runs";
        } else {
            // The kill comes before the session display in a tick.
            ASSERT_TRUE(waitSessionShown(main, "No session"));
            EXPECT_TRUE(waitEngineTicks(main));
            EXPECT_TRUE(before->running());
        }
        program->kill();
        before->kill();
    }
}

TEST_F(EngineTest, ShutdownWarningOpensTenMinutesAheadOnlyWhenAskedForAndOnItsDays) {
    struct Case {
        const char* what;
        std::string days, remind;
        bool warns;
    } cases[] = {
        {"reminder on", "1111111", "1", true},
        {"reminder off", "1111111", "0", false},
        {"not on Wednesdays", "1110111", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = freshInstall();
        ASSERT_TRUE(
            writeBytes(joinPath(folder, "profiles\\Default.rem"), crlfLines({c.days, "22:30", c.remind, "0", "0"})));
        // Ready before the warning at 22:20, ten minutes before the shutdown
        // the test never lets come.
        Proc* program = nullptr;
        HWND main = startAhead(folder, at("22:20:00"), &program);
        ASSERT_TRUE(main);
        HWND warning = findForm("frm_shutdown", program->pid());
        ASSERT_TRUE(warning);
        EXPECT_FALSE(isVisible(warning)) << "a warning before its time";
        if (c.warns) {
            ASSERT_TRUE(waitClock(main, "22:20:00")) << controlText(main, "lb_clock");
            EXPECT_TRUE(waitFor([&] { return isVisible(warning); })) << "no warning";
            EXPECT_EQ(captionOf(warning), "Reminder for shutdown at 22:30");
        } else {
            // A tick's window reaches back at most two seconds: once the
            // clock shows 22:20:03, the tick that held 22:20:00 is over.
            EXPECT_TRUE(waitClock(main, "22:20:03")) << controlText(main, "lb_clock");
            EXPECT_FALSE(isVisible(warning)) << "a warning showed";
        }
        program->kill();
        ASSERT_FALSE(program->running());
    }
}

} // namespace
} // namespace e2e
