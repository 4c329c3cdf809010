// The reminder pop-up and the shutdown warning of the real program under Wine
// at a faked time: the pop-up at its minute (midnight included), the warning
// ten minutes before the auto shutdown and its cancel, and the shutdown
// command at its time.
#include "program_fixture.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <tlhelp32.h>

namespace e2e {
namespace {

class RemindersTest : public ProgramTest {
protected:
    void TearDown() override {
        ProgramTest::TearDown(); // the programs end first
        restoreShutdownExe();
    }

    static std::string remPath(const std::string& folder) { return joinPath(folder, "profiles\\Default.rem"); }

    // Puts the recorder in place of the prefix's shutdown.exe (kept aside and
    // put back at teardown); its log is recorder.log beside it.
    bool recordShutdown() {
        shutdownExe_ = systemExe("shutdown.exe");
        backup_ = shutdownExe_ + ".zvsaved";
        DeleteFileA(shutdownLog().c_str());
        if (!fileExists(backup_) && !MoveFileA(shutdownExe_.c_str(), backup_.c_str())) return false;
        return CopyFileA(recorderExe().c_str(), shutdownExe_.c_str(), FALSE) != 0;
    }
    void restoreShutdownExe() {
        if (overridden_) {
            HKEY k = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, OverridesKey, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
                RegDeleteValueA(k, "shutdown.exe");
                RegCloseKey(k);
            }
            overridden_ = false;
        }
        if (backup_.empty()) return;
        DeleteFileA(shutdownLog().c_str());
        if (fileExists(backup_)) {
            DeleteFileA(shutdownExe_.c_str());
            EXPECT_TRUE(MoveFileA(backup_.c_str(), shutdownExe_.c_str())) << "shutdown.exe not put back";
        }
        backup_.clear();
    }
    static std::string shutdownLog() { return systemExe("recorder.log"); }
    // The recorder stands in for shutdown.exe, and Wine loads it.
    void recordShutdownCommand() {
        ASSERT_TRUE(fileExists(recorderExe())) << "no " << recorderExe();
        ASSERT_TRUE(recordShutdown()) << "cannot put the recorder in place of shutdown.exe";
        ASSERT_TRUE(preferNativeShutdown());
    }

    // Tells Wine to load the shutdown.exe file that lies in system32 rather
    // than its built-in one (put back at teardown). WINEDLLOVERRIDES would
    // do it too, but Wine does not hand that variable on to faketime.
    bool preferNativeShutdown() {
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, OverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            return false;
        overridden_ = true;
        LONG rc = RegSetValueExA(k, "shutdown.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>("native"), 7);
        RegCloseKey(k);
        return rc == ERROR_SUCCESS;
    }

private:
    static constexpr const char* OverridesKey = "Software\\Wine\\DllOverrides";
    std::string shutdownExe_, backup_;
    bool overridden_ = false;
};

// One run: the reminder at 11:00, then the warning of the 11:10 shutdown
// (due in the same tick, shown once the pop-up has closed), then its cancel.
TEST_F(RemindersTest, ReminderPopsUpThenTheShutdownWarningWhoseCancelTakesTheDaysAway) {
    std::string folder = freshInstall();
    const std::vector<std::string> rem{"1111111", "11:10", "1", "1", "0", "11:00", "1", "1111111", "Stretch your legs"};
    ASSERT_TRUE(writeBytes(remPath(folder), crlfLines(rem)));
    Proc* program = nullptr;
    HWND main = startAhead(folder, at("11:00:00"), &program);
    ASSERT_TRUE(main);
    HWND popup = findForm("frm_reminderShow", program->pid());
    HWND warning = findForm("frm_shutdown", program->pid());
    ASSERT_TRUE(popup && warning);
    ASSERT_TRUE(waitClock(main, "11:00:00")) << controlText(main, "lb_clock");

    std::vector<std::string> soundErrors;
    ASSERT_TRUE(waitShownAnsweringBoxes(popup, program->pid(), soundErrors)) << "no reminder pop-up";
    EXPECT_EQ(captionOf(popup), "Reminder - It's time 11:00");
    EXPECT_EQ(controlText(popup, "Memo_sub"), "Stretch your legs");
    EXPECT_FALSE(isVisible(warning)) << "the warning waits for the pop-up";
    click(findControl(popup, "btn_OK"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(popup); })) << "OK did not close the pop-up";

    ASSERT_TRUE(waitShownAnsweringBoxes(warning, program->pid(), soundErrors)) << "no shutdown warning";
    EXPECT_EQ(captionOf(warning), "Reminder for shutdown at 11:10");
    EXPECT_LE(soundErrors.size(), 2u) << "one box at most for each window's sound";

    click(findControl(warning, "btn_cancel"));
    MessageBoxInfo box = waitMessageBox(program->pid());
    ASSERT_TRUE(box) << "no message after the cancel";
    EXPECT_EQ(splitLines(box.text), (std::vector<std::string>{"Done.", "No timer to shutdown now."})) << box.text;
    std::vector<std::string> expected = rem;
    expected[0] = "0";
    EXPECT_EQ(readBytes(remPath(folder)), crlfLines(expected));
    EXPECT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(waitFor([&] { return !isVisible(warning); })) << "the warning stayed after its message";
    EXPECT_TRUE(program->running());
}

// One run across midnight: the reminder at 00:00 pops up, and the auto
// shutdown at 00:00 starts shutdown.exe once the pop-up has closed.
TEST_F(RemindersTest, AtMidnightTheReminderPopsUpAndTheShutdownCommandStarts) {
    ASSERT_NO_FATAL_FAILURE(recordShutdownCommand());
    std::string folder = freshInstall();
    ASSERT_TRUE(writeBytes(remPath(folder),
                           crlfLines({"1111111", "00:00", "0", "0", "0", "00:00", "0", "1111111", "Midnight"})));
    Proc* program = nullptr;
    HWND main = startAhead(folder, "2031-03-13 00:00:00", &program);
    ASSERT_TRUE(main);
    HWND popup = findForm("frm_reminderShow", program->pid());
    ASSERT_TRUE(popup);
    ASSERT_TRUE(waitClock(main, "00:00:00")) << controlText(main, "lb_clock");

    std::vector<std::string> soundErrors;
    ASSERT_TRUE(waitShownAnsweringBoxes(popup, program->pid(), soundErrors)) << "no reminder at midnight";
    EXPECT_EQ(captionOf(popup), "Reminder - It's time 00:00");
    EXPECT_EQ(controlText(popup, "Memo_sub"), "Midnight");
    click(findControl(popup, "btn_OK"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(popup); })) << "OK did not close the pop-up";

    ASSERT_TRUE(waitFor([&] { return fileExists(shutdownLog()); })) << "shutdown.exe was not started";
    auto lines = splitLines(readBytes(shutdownLog()).value_or(""));
    ASSERT_EQ(lines.size(), 1u);
    auto fields = splitFields(lines[0], '|');
    ASSERT_EQ(fields.size(), 3u) << lines[0];
    EXPECT_TRUE(samePath(fields[0], systemExe("shutdown.exe"))) << fields[0];
    const std::string args = " -f -s -t 60";
    const std::string& cmd = fields[2];
    EXPECT_TRUE(cmd.size() > args.size() && cmd.compare(cmd.size() - args.size(), args.size(), args) == 0) << cmd;
    EXPECT_EQ(cmd.find("-f"), cmd.rfind("-f")) << "started once with its arguments once: " << cmd;
    EXPECT_TRUE(program->running());
}

// Without its sound files a pop-up's sound fails. The engine's pop-ups tell
// that as the engine's other errors: no box beside the engine's own open box,
// and one box for two soundless reminders of one tick.
TEST_F(RemindersTest, SoundlessPopUpsGiveOneErrorBoxAtATime) {
    struct Case {
        const char* what;
        bool badSession; // the engine's own box is open when the reminder falls due
        std::vector<std::string> records;
    } cases[] = {
        {"under the engine's box", true, {"11:01", "0", "1111111", "one"}},
        {"two in one tick", false, {"11:01", "0", "1111111", "one", "11:01", "0", "1111111", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session bad;
        bad.start = "x1";
        std::string folder = freshInstall(c.badSession ? std::vector<Session>{bad} : std::vector<Session>{});
        for (const char* f : {"sound\\rmd.wav", "sound\\shutd.wav"}) ASSERT_TRUE(removeTree(joinPath(folder, f)));
        std::vector<std::string> rem{"0000000", "22:30", "1", "1", "0"};
        rem.insert(rem.end(), c.records.begin(), c.records.end());
        ASSERT_TRUE(writeBytes(remPath(folder), crlfLines(rem)));
        // Ready before the reminders fall due; with the bad session, its
        // box is open by then.
        MessageBoxInfo box;
        Proc* proc = nullptr;
        HWND main = startAhead(folder, at("11:01:00"), &proc, [&](Proc& p, HWND m) {
            if (c.badSession) {
                box = waitMessageBox(p.pid());
                EXPECT_TRUE(box) << "no engine box";
                if (!box) return false;
            }
            return waitFor([&] { return clockOf(m) >= 0; });
        });
        ASSERT_TRUE(main);
        Proc& program = *proc;
        const DWORD pid = program.pid();
        auto openBoxes = [&] {
            std::vector<HWND> b;
            for (HWND h : topWindows(pid, true))
                if (className(h) == "#32770") b.push_back(h);
            return b;
        };
        HWND popup = findForm("frm_reminderShow", pid);
        ASSERT_TRUE(popup);
        EXPECT_FALSE(isVisible(popup)) << "a reminder before its time";
        ASSERT_TRUE(waitClock(main, "11:01:00")) << controlText(main, "lb_clock");
        if (c.badSession) {
            EXPECT_EQ(box.text, "'x1' is not a valid time");
            // Left open: the reminder comes under it, and nothing more.
            ASSERT_TRUE(waitFor([&] { return isVisible(popup); })) << "no reminder under the box";
            EXPECT_EQ(controlText(popup, "Memo_sub"), "one");
            ASSERT_TRUE(waitEngineTicks(main));
            EXPECT_EQ(openBoxes(), std::vector<HWND>{box.hwnd}) << "a second box beside the engine's";
        } else {
            std::vector<std::string> boxes;
            ASSERT_TRUE(waitShownAnsweringBoxes(popup, pid, boxes)) << "no first reminder";
            EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
            EXPECT_EQ(controlText(popup, "Memo_sub"), "one");
            click(findControl(popup, "btn_OK"));
            bool boxSeen = false;
            ASSERT_TRUE(waitFor([&] {
                boxSeen = boxSeen || !openBoxes().empty();
                return isVisible(popup) && controlText(popup, "Memo_sub") == "two";
            })) << "no second reminder";
            ASSERT_TRUE(waitEngineTicks(main));
            EXPECT_FALSE(boxSeen || !openBoxes().empty()) << "the same error told twice in one tick";
        }
        EXPECT_TRUE(program.running());
        program.kill();
    }
}

// Holds every thread of a process (as a machine that sleeps would) until
// resumed; false when one could not be held.
class Held {
public:
    explicit Held(DWORD pid) {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snap == INVALID_HANDLE_VALUE) return;
        THREADENTRY32 t{};
        t.dwSize = sizeof t;
        for (BOOL more = Thread32First(snap, &t); more; more = Thread32Next(snap, &t)) {
            if (t.th32OwnerProcessID != pid) continue;
            HANDLE h = OpenThread(THREAD_SUSPEND_RESUME, FALSE, t.th32ThreadID);
            if (h && SuspendThread(h) != static_cast<DWORD>(-1))
                threads_.push_back(h);
            else if (h)
                CloseHandle(h);
        }
        CloseHandle(snap);
    }
    ~Held() { resume(); }
    bool ok() const { return !threads_.empty(); }
    void resume() {
        for (HANDLE h : threads_) {
            ResumeThread(h);
            CloseHandle(h);
        }
        threads_.clear();
    }

private:
    std::vector<HANDLE> threads_;
};

// A Run whose first tick comes long after it (the machine slept): that tick
// starts its window anew, so neither the reminder nor the shutdown that fell
// due in the gap comes, as for any other late tick.
TEST_F(RemindersTest, FirstTickLongAfterARunFiresNothingOfTheGap) {
    ASSERT_NO_FATAL_FAILURE(recordShutdownCommand());
    std::string folder = freshInstall();
    ASSERT_TRUE(writeBytes(remPath(folder),
                           crlfLines({"1111111", "10:01", "0", "0", "0", "10:01", "0", "1111111", "In the gap"})));
    // Ready well before 10:01: the Stop, the Run and the hold take a few seconds.
    Proc* program = nullptr;
    HWND main = startAhead(folder, at("10:01:00"), &program, {}, 40);
    ASSERT_TRUE(main);
    // The program's time, from its clock label: this test's clock plus an offset.
    using Clock = std::chrono::steady_clock;
    int seen = -1;
    ASSERT_TRUE(waitFor([&] { return (seen = clockOf(main)) >= 0; })) << "no tick";
    const auto seenAt = Clock::now();
    auto programSeconds = [&] {
        return seen + std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - seenAt).count();
    };
    const int due = 10 * 3600 + 60;

    ASSERT_TRUE(postMenuCommand(main, "Stop") && waitRunEnabled(main, true)) << "not stopped";
    // Held at once after the Run, before its first tick: that comes a second
    // after the Run, so a hold made within 900 ms of asking for the Run is in
    // time. A hold that took longer is undone, and the Run made again.
    std::unique_ptr<Held> held;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        const auto asked = Clock::now();
        ASSERT_TRUE(postMenuCommand(main, "Run") && waitRunEnabled(main, false)) << "Run was not carried out";
        held = std::make_unique<Held>(program->pid());
        ASSERT_TRUE(held->ok()) << "cannot hold the program's threads";
        if (Clock::now() - asked < std::chrono::milliseconds(900)) break;
        held.reset(); // perhaps ticked already: stop and try again
        ASSERT_TRUE(postMenuCommand(main, "Stop") && waitRunEnabled(main, true)) << "not stopped";
    }
    ASSERT_TRUE(held) << "the program ticked before it could be held after every Run";
    ASSERT_LT(programSeconds(), due - 1) << "the Run came after 10:01:00: start the test earlier";
    // Let the events fall due, then hold on well past the two intervals of a late tick.
    while (programSeconds() < due + 5) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held->resume();

    ASSERT_TRUE(waitEngineTicks(main, 3)) << "the engine did not tick after the gap";
    HWND popup = findForm("frm_reminderShow", program->pid());
    ASSERT_TRUE(popup);
    EXPECT_FALSE(isVisible(popup)) << "the reminder of the gap popped up";
    EXPECT_FALSE(fileExists(shutdownLog())) << "the shutdown of the gap was started";
    EXPECT_TRUE(program->running());
}

// A Stop and a Run right after the tick that started the shutdown command,
// before its minute: the first window after the Run starts where the one
// before the Stop ended, so the command is not started a second time.
TEST_F(RemindersTest, QuickStopAndRunAfterTheShutdownDoesNotStartItAgain) {
    ASSERT_NO_FATAL_FAILURE(recordShutdownCommand());
    std::string folder = freshInstall();
    ASSERT_TRUE(writeBytes(remPath(folder), crlfLines({"1111111", "10:01", "0", "0", "0"})));
    Proc* program = nullptr;
    HWND main = startAhead(folder, at("10:00:59"), &program);
    ASSERT_TRUE(main);
    // The tick of 10:00:59 holds 10:01:00 in its window: Stop and Run at once after it.
    ASSERT_TRUE(waitClock(main, "10:00:59")) << controlText(main, "lb_clock");
    const int seen = clockOf(main);
    ASSERT_EQ(seen, 10 * 3600 + 59) << "the engine did not tick at 10:00:59: " << controlText(main, "lb_clock");
    // Run is a command of the menu only once Stop has made it one.
    ASSERT_TRUE(postMenuCommand(main, "Stop") && waitRunEnabled(main, true)) << "not stopped";
    ASSERT_TRUE(postMenuCommand(main, "Run"));
    int next = -1;
    ASSERT_TRUE(waitFor([&] { return (next = clockOf(main)) > seen; })) << "no tick after the Run";
    ASSERT_TRUE(waitRunEnabled(main, false)) << "not running again";
    // The Run came before 10:01:00 when its first tick, a second later, shows 10:01:00.
    if (next != 10 * 3600 + 60) std::cout << "note: the Run came after 10:01:00, so no second start could show\n";

    ASSERT_TRUE(waitFor([&] { return fileExists(shutdownLog()); })) << "shutdown.exe was not started";
    ASSERT_TRUE(waitEngineTicks(main, 3));
    const auto lines = splitLines(readBytes(shutdownLog()).value_or(""));
    EXPECT_EQ(lines.size(), 1u) << "started " << lines.size() << " times; first tick after the Run at "
                                 << next / 3600 << ":" << next / 60 % 60 << ":" << next % 60;
    EXPECT_TRUE(program->running());
}

} // namespace
} // namespace e2e
