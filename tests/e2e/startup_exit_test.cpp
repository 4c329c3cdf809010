// The real main program's start and end under Wine: Exit with and without the
// check code, a second start that leaves everything to the first, the
// autostart value, and data files that are missing or cut short.
#include "program_fixture.h"

#include <algorithm>
#include <functional>

namespace e2e {
namespace {

class StartExitTest : public ProgramTest {
protected:
    static Session hostsSession(const std::string& hosts = "www.first.com;www.second.com;") {
        Session s;
        s.hosts = hosts;
        return s;
    }

    // Starts the folder's program at 10:00 and waits until the session's
    // block has been written after the user's lines.
    HWND startBlocking(const std::string& folder, Proc** proc) {
        HWND main = startProgram(folder, at("10:00:00"), proc);
        EXPECT_TRUE(main && waitFor([&] { return hosts() == running_; })) << hosts().value_or("<no hosts file>");
        return main;
    }

    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(writeHosts(UserHosts));
    }

    // Starts the folder's program ahead of event and waits until its start-up
    // box is open and the engine ticks under it.
    HWND startUnderItsBox(const std::string& folder, const std::string& event, Proc*& proc, MessageBoxInfo& box) {
        return startAhead(folder, event, &proc, [&](Proc& p, HWND m) {
            box = waitMessageBox(p.pid());
            EXPECT_TRUE(box) << "no start-up box";
            return box && waitFor([&] { return clockOf(m) >= 0; });
        });
    }

    const std::string running_ = UserHostsKept + hostsBlock({"www.first.com", "www.second.com"});
    const std::string stopped_ = UserHostsKept + hostsBlock({});
};

TEST_F(StartExitTest, ExitLeavesOnlyTheLocalhostEntryAndEnds) {
    std::string folder = freshInstall({hostsSession()});
    Proc* program = nullptr;
    HWND main = startBlocking(folder, &program);
    ASSERT_TRUE(main);

    ASSERT_TRUE(postMenuCommand(main, "Exit"));
    Watch w = watchUntilExit(*program);
    ASSERT_TRUE(w.exited) << "the program did not end";
    EXPECT_TRUE(w.dialogs.empty()) << ::testing::PrintToString(w.dialogs);
    EXPECT_EQ(program->exitCode().value_or(~0u), 0u);
    EXPECT_EQ(hosts(), stopped_);
}

// Without a hosts file the first write creates it whole, the later ones
// replace it, and no temporary file is left beside it.
TEST_F(StartExitTest, MissingHostsFileIsCreatedAndExitLeavesTheLocalhostEntry) {
    const std::string etc = hostsFilePath().substr(0, hostsFilePath().find_last_of('\\'));
    const std::vector<std::string> files = listFiles(etc);
    ASSERT_TRUE(DeleteFileA(hostsFilePath().c_str()));
    std::string folder = freshInstall({hostsSession()});
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor([&] { return hosts() == hostsBlock({"www.first.com", "www.second.com"}); }))
        << hosts().value_or("<no hosts file>");

    ASSERT_TRUE(postMenuCommand(main, "Exit"));
    Watch w = watchUntilExit(*program);
    ASSERT_TRUE(w.exited) << "the program did not end";
    EXPECT_TRUE(w.dialogs.empty()) << ::testing::PrintToString(w.dialogs);
    EXPECT_EQ(hosts(), hostsBlock({}));
    EXPECT_EQ(listFiles(etc), files);
}

// A file of the program's own name put into the prefix's hosts folder, gone
// again at the end whatever the program did with it: a later test's program
// would take it for its own.
struct EtcFile {
    std::string path;
    EtcFile(const std::string& name, const std::string& bytes)
        : path(joinPath(hostsFilePath().substr(0, hostsFilePath().find_last_of('\\')), name)) {
        EXPECT_TRUE(writeBytes(path, bytes));
    }
    ~EtcFile() { DeleteFileA(path.c_str()); }
};

// A backup that an earlier run could not delete goes with the start-up's
// write; the user's lines stay in the hosts file.
TEST_F(StartExitTest, ALeftoverBackupBesideTheHostsFileGoesAtTheStart) {
    const std::string etc = hostsFilePath().substr(0, hostsFilePath().find_last_of('\\'));
    const std::vector<std::string> files = listFiles(etc);
    EtcFile leftover("~$zv4242-1.tmp", UserHosts);
    std::string folder = freshInstall({hostsSession()});
    Proc* program = nullptr;
    HWND main = startBlocking(folder, &program);
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor([&] { return !fileExists(leftover.path); })) << "the leftover is still there";
    EXPECT_EQ(listFiles(etc), files);
    EXPECT_EQ(hosts(), running_);
}

// No hosts file, and the file an earlier run's failed write kept in its
// place: the start-up's write takes the user's lines from it, and it goes.
TEST_F(StartExitTest, AHostsFileKeptByAnEarlierRunComesBackAtTheStart) {
    const std::string etc = hostsFilePath().substr(0, hostsFilePath().find_last_of('\\'));
    const std::vector<std::string> files = listFiles(etc);
    EtcFile kept("~$zv4242-1.tmp", UserHosts);
    ASSERT_TRUE(DeleteFileA(hostsFilePath().c_str()));
    std::string folder = freshInstall({hostsSession()});
    Proc* program = nullptr;
    HWND main = startBlocking(folder, &program);
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor([&] { return !fileExists(kept.path); })) << "the kept file is still there";
    EXPECT_EQ(listFiles(etc), files);
}

TEST_F(StartExitTest, ExitAsksForTheShownCheckCodeWhenConfigured) {
    std::string folder = freshInstall({hostsSession()});
    setConfig(folder, 5, "1");
    Proc* program = nullptr;
    HWND main = startBlocking(folder, &program);
    ASSERT_TRUE(main);

    ASSERT_TRUE(postMenuCommand(main, "Exit"));
    HWND dialog = findForm("frm_checkcode", program->pid());
    ASSERT_TRUE(dialog && waitFor([&] { return isVisible(dialog); })) << "no check-code dialog";
    HWND shown = findControl(dialog, "lb_checkcode"), edit = findControl(dialog, "edt_checkcode"),
         ok = findControl(dialog, "btn_OK");
    ASSERT_TRUE(shown && edit && ok);
    const std::string code = textOf(shown);
    ASSERT_EQ(code.size(), 10u) << "'" << code << "' (config.db asks for 10 characters)";

    // A wrong code: the box, and the program goes on with its block.
    typeChars(edit, code.substr(1));
    ASSERT_TRUE(waitFor([&] { return textOf(edit) == code.substr(1); })) << textOf(edit);
    click(ok);
    MessageBoxInfo box = waitMessageBox(program->pid());
    ASSERT_TRUE(box) << "no box for a wrong code";
    EXPECT_EQ(box.text, "Failed - please double check.");
    ASSERT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(isVisible(dialog));
    EXPECT_EQ(hosts(), running_);

    ASSERT_TRUE(setText(edit, ""));
    typeChars(edit, code);
    ASSERT_TRUE(waitFor([&] { return textOf(edit) == code; })) << textOf(edit);
    click(ok);
    EXPECT_TRUE(program->waitExit()) << "the right code did not end the program";
    EXPECT_EQ(hosts(), stopped_);
}

// A length the dialog cannot make a code of: its box, then the dialog with a
// code of the length the options show for such a line ("10"). OK with nothing
// typed refuses as for a wrong code; the code shown, typed, ends the program.
TEST_F(StartExitTest, ExitWithAnUnusableCheckCodeLengthAsksForACodeOfTen) {
    std::string folder = freshInstall({hostsSession()});
    setConfig(folder, 5, "1");
    setConfig(folder, 7, "1001");
    Proc* program = nullptr;
    HWND main = startBlocking(folder, &program);
    ASSERT_TRUE(main);

    ASSERT_TRUE(postMenuCommand(main, "Exit"));
    MessageBoxInfo error = waitMessageBox(program->pid());
    ASSERT_TRUE(error) << "no box for the length";
    EXPECT_EQ(error.text, "'1001' is not a valid check code length");
    ASSERT_TRUE(answerMessageBox(error, IDOK));
    HWND dialog = findForm("frm_checkcode", program->pid());
    ASSERT_TRUE(dialog && waitFor([&] { return isVisible(dialog); })) << "no check-code dialog";
    HWND shown = findControl(dialog, "lb_checkcode"), edit = findControl(dialog, "edt_checkcode"),
         ok = findControl(dialog, "btn_OK");
    ASSERT_TRUE(shown && edit && ok);
    EXPECT_EQ(textOf(edit), "");
    const std::string code = textOf(shown);
    ASSERT_EQ(code.size(), 10u) << "'" << code << "'";

    click(ok);
    MessageBoxInfo box = waitMessageBox(program->pid());
    ASSERT_TRUE(box) << "no box for OK (program running: " << program->running() << ")";
    EXPECT_EQ(box.text, "Failed - please double check.");
    ASSERT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(isVisible(dialog));
    EXPECT_EQ(hosts(), running_) << "the block stays";

    typeChars(edit, code);
    ASSERT_TRUE(waitFor([&] { return textOf(edit) == code; })) << textOf(edit);
    click(ok);
    EXPECT_TRUE(program->waitExit()) << "the code shown did not end the program";
    EXPECT_EQ(hosts(), stopped_);
}

TEST_F(StartExitTest, SecondStartEndsQuietlyAndLeavesEverythingToTheFirst) {
    std::string first = freshInstall({hostsSession()});
    Proc* program = nullptr;
    HWND main = startBlocking(first, &program);
    ASSERT_TRUE(main);
    // The first start hides its folder; a second one has nothing to do with its own.
    ASSERT_TRUE(waitFor([&] { return (GetFileAttributesA(first.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0; }));

    // Another folder whose every setting would show if it ran.
    std::string second = freshInstall({hostsSession("www.other.com;")});
    setConfig(second, 1, "1");
    setWholeDay(second, {"1111111", "0", "notepad.exe;", "www.allday.com;"});
    const auto before = hosts();
    Proc& again = startAt(at("10:00:00"), joinPath(second, "Zelvanor.exe"), second);
    ASSERT_TRUE(again.ok());
    Watch w = watchUntilExit(again);
    EXPECT_TRUE(w.exited) << "the second start did not end";
    EXPECT_TRUE(w.visibleWindows.empty()) << ::testing::PrintToString(w.visibleWindows);
    EXPECT_TRUE(w.dialogs.empty()) << ::testing::PrintToString(w.dialogs);

    EXPECT_EQ(hosts(), before);
    EXPECT_EQ(runValue(), std::nullopt);
    EXPECT_EQ(GetFileAttributesA(second.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(IsWindow(main) && isVisible(main));
}

TEST_F(StartExitTest, AutostartValueFollowsConfigLine1) {
    struct Case {
        const char* what;
        const char* line1;
        bool blankInPath;
        std::optional<std::string> before;
    } cases[] = {
        {"on", "1", false, std::nullopt},
        {"on, folder with a blank", "1", true, std::nullopt},
        {"off removes an old value", "0", false, std::string("C:\\old\\Zelvanor_Start.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder;
        if (c.blankInPath) {
            folder = scratch("with blank").path();
            ASSERT_NE(folder.find(' '), std::string::npos);
            ASSERT_TRUE(copyTree(distFolder(), folder));
        } else {
            folder = freshInstall();
        }
        setConfig(folder, 1, c.line1);
        deleteRunValue();
        if (c.before) ASSERT_TRUE(setRunValue(*c.before));

        Proc* program = nullptr;
        ASSERT_TRUE(startProgram(folder, at("10:00:00"), &program));
        if (std::string(c.line1) == "1") {
            std::string launcher = joinPath(folder, "Zelvanor_Start.exe");
            std::string expected = c.blankInPath ? "\"" + launcher + "\"" : launcher;
            EXPECT_TRUE(waitFor([&] { return runValue() == expected; })) << runValue().value_or("<none>");
        } else {
            EXPECT_TRUE(waitFor([&] { return !runValue(); })) << runValue().value_or("<none>");
        }
        program->kill();
    }
}

// The boxes a process shows until it has been quiet for quietMs: the first
// is left open for holdMs while the program's timers run on under it, every
// other is answered at once. Also tells how many stood open at one time.
struct BoxRun {
    std::vector<std::string> texts;
    size_t mostOpen = 0;
};
BoxRun watchBoxes(DWORD pid, int holdMs, int quietMs) {
    BoxRun run;
    std::vector<HWND> seen, answered;
    DWORD firstAt = 0, lastAt = GetTickCount();
    waitFor(
        [&] {
            size_t open = 0;
            for (HWND h : topWindows(pid, true)) {
                if (className(h) != "#32770") continue;
                ++open;
                if (std::find(seen.begin(), seen.end(), h) == seen.end()) {
                    seen.push_back(h);
                    HWND text = GetDlgItem(h, 0xFFFF);
                    run.texts.push_back(text ? textOf(text) : captionOf(h));
                    if (seen.size() == 1) firstAt = GetTickCount();
                }
                const bool held = h == seen[0] && GetTickCount() - firstAt < static_cast<DWORD>(holdMs);
                HWND ok = GetDlgItem(h, IDOK);
                if (!held && ok && isEnabled(h) && std::find(answered.begin(), answered.end(), h) == answered.end()) {
                    answered.push_back(h);
                    postCommand(h, IDOK, BN_CLICKED, ok);
                }
            }
            run.mostOpen = std::max(run.mostOpen, open);
            if (open) lastAt = GetTickCount();
            return !open && !seen.empty() && GetTickCount() - lastAt >= static_cast<DWORD>(quietMs);
        },
        holdMs + quietMs + DefaultTimeoutMs);
    return run;
}

TEST_F(StartExitTest, BadDataFileGivesOneErrorBoxAndTheProgramStaysUp) {
    auto configOf = [](size_t n) {
        return [n](const std::string& f) {
            std::string path = joinPath(f, "config.db");
            auto lines = splitLines(readBytes(path).value_or(""));
            ASSERT_GE(lines.size(), n);
            lines.resize(n);
            ASSERT_TRUE(writeBytes(path, crlfLines(lines)));
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> damage;
        std::string error; // the start-up's own text, "" when the engine tells it
    } cases[] = {
        {"config.db missing", [](const std::string& f) { ASSERT_TRUE(removeTree(joinPath(f, "config.db"))); },
         "List index out of bounds (0)"},
        {"config.db of no lines", configOf(0), "List index out of bounds (0)"},
        {"config.db of 1 line", configOf(1), "List index out of bounds (9)"},
        {"config.db of 5 lines", configOf(5), "List index out of bounds (9)"},
        {"config.db of 9 lines", configOf(9), "List index out of bounds (9)"},
        {"config.db of 10 lines", configOf(10), "List index out of bounds (10)"},
        {"whole-day file missing",
         [](const std::string& f) { ASSERT_TRUE(removeTree(joinPath(f, "profiles\\Default"))); },
         "List index out of bounds (0)"},
        {"whole-day file of one line",
         [](const std::string& f) { ASSERT_TRUE(writeBytes(joinPath(f, "profiles\\Default"), "1111111\r\n")); },
         "List index out of bounds (2)"},
        {"whole-day file of two lines",
         [](const std::string& f) { ASSERT_TRUE(writeBytes(joinPath(f, "profiles\\Default"), "1111111\r\n0\r\n")); },
         "List index out of bounds (2)"},
        {"sessions with bad times",
         [](const std::string& f) {
             Session a, b;
             a.start = "x1";
             b.end = "x2";
             setSessions(f, {a, b});
         },
         "'x1' is not a valid time"},
        {"100 reminders with bad times",
         [](const std::string& f) {
             std::vector<std::string> rem{"0000000", "22:30", "1", "1", "1"};
             for (int k = 0; k < 100; ++k)
                 for (std::string l : {"bad" + std::to_string(k), std::string("0"), std::string("1111111"),
                                       std::string("r")})
                     rem.push_back(l);
             ASSERT_TRUE(writeBytes(joinPath(f, "profiles\\Default.rem"), crlfLines(rem)));
         },
         "'bad0' is not a valid time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = freshInstall();
        c.damage(folder);
        Proc& program = startAt(at("10:00:00"), joinPath(folder, "Zelvanor.exe"), folder);
        ASSERT_TRUE(program.ok());
        ASSERT_TRUE(waitMessageBox(program.pid())) << "no message box";
        // The user reads the box for a while; the start-up timer and the
        // engine run on under it, and nothing adds a box then or later.
        BoxRun run = watchBoxes(program.pid(), 2500, 3000);
        EXPECT_EQ(run.texts, std::vector<std::string>{c.error});
        EXPECT_EQ(run.mostOpen, 1u) << ::testing::PrintToString(run.texts);
        EXPECT_TRUE(program.running());
        HWND main = findForm("frmmain", program.pid());
        EXPECT_TRUE(main && waitFor([&] { return isVisible(main); })) << "no main window";
        program.kill();
    }
}

// config.db of ten lines: the main window's creation stops with a box after
// the reminders are loaded, before the pop-ups exist. The reminder and the
// shutdown warning that fall due under that box come once it is answered.
TEST_F(StartExitTest, PopUpsDueUnderAStartUpBoxComeAfterIt) {
    Session s;
    s.hosts = "www.first.com;";
    std::string folder = freshInstall({s});
    std::string path = joinPath(folder, "config.db");
    auto lines = splitLines(readBytes(path).value_or(""));
    ASSERT_GE(lines.size(), 10u);
    lines.resize(10);
    ASSERT_TRUE(writeBytes(path, crlfLines(lines)));
    ASSERT_TRUE(writeBytes(joinPath(folder, "profiles\\Default.rem"),
                           crlfLines({"1111111", "10:11", "1", "0", "0", "10:01", "0", "1111111", "Under the box"})));
    // The box is open, and the engine ticks under it, before 10:01.
    MessageBoxInfo box;
    Proc* proc = nullptr;
    HWND main = startUnderItsBox(folder, at("10:01:00"), proc, box);
    ASSERT_TRUE(main);
    Proc& program = *proc;
    EXPECT_EQ(box.text, "List index out of bounds (10)");
    // Enforcement goes on under the box, and 10:01 passes.
    EXPECT_TRUE(waitFor([&] { return hosts() == UserHostsKept + hostsBlock({"www.first.com"}); }))
        << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(waitClock(main, "10:01:00") && waitEngineTicks(main)) << controlText(main, "lb_clock");
    ASSERT_TRUE(program.running()) << "the program died under its start-up box";
    EXPECT_TRUE(IsWindow(box.hwnd) && isVisible(box.hwnd));
    ASSERT_TRUE(answerMessageBox(box, IDOK));

    HWND popup = findForm("frm_reminderShow", program.pid());
    HWND warning = findForm("frm_shutdown", program.pid());
    ASSERT_TRUE(popup && warning);
    std::vector<std::string> soundErrors;
    ASSERT_TRUE(waitShownAnsweringBoxes(popup, program.pid(), soundErrors)) << "no reminder after the box";
    EXPECT_EQ(captionOf(popup), "Reminder - It's time 10:01");
    EXPECT_EQ(controlText(popup, "Memo_sub"), "Under the box");
    click(findControl(popup, "btn_OK"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(popup); }));
    ASSERT_TRUE(waitShownAnsweringBoxes(warning, program.pid(), soundErrors)) << "no shutdown warning after the box";
    EXPECT_EQ(captionOf(warning), "Reminder for shutdown at 10:11");
    EXPECT_LE(soundErrors.size(), 2u) << ::testing::PrintToString(soundErrors);
    EXPECT_TRUE(program.running());
}

// One failed step of the start-up gives its box, and the steps after it still
// run: the autostart value is written, the window starts behind its icon and
// the reminder due a minute later shows. A hosts file that another program
// holds at the start (a scanner at logon) gets the whole-day hosts from the
// engine once it is let go.
TEST_F(StartExitTest, FailedStartUpStepLeavesTheLaterStepsToRun) {
    struct Case {
        const char* what;
        bool holdHosts;
        std::string error; // "" for the hosts write's own text
    } cases[] = {
        {"whole-day file missing", false, "List index out of bounds (0)"},
        {"hosts file held by another program", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deleteRunValue(); // written only when absent
        std::string folder = freshInstall();
        setConfig(folder, 1, "1");  // start with Windows
        setConfig(folder, 10, "1"); // start to icon
        ASSERT_TRUE(writeBytes(joinPath(folder, "profiles\\Default.rem"),
                               crlfLines({"0000000", "22:30", "1", "0", "0", "10:01", "0", "1111111", "After the box"})));
        if (c.holdHosts) {
            WholeDay w;
            w.days = "0001000"; // Wednesday
            w.hosts = "www.wd.com;";
            setWholeDay(folder, w);
        } else {
            ASSERT_TRUE(removeTree(joinPath(folder, "profiles\\Default")));
        }
        // Read, and neither written nor replaced, while held.
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.holdHosts) {
            held = CreateFileA(hostsFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        // The box answered and the engine ticking after it before 10:01.
        MessageBoxInfo box;
        Proc* proc = nullptr;
        HWND main = startAhead(folder, at("10:01:00"), &proc, [&](Proc& p, HWND m) {
            box = waitMessageBox(p.pid());
            EXPECT_TRUE(box) << "no start-up box";
            return box && answerMessageBox(box, IDOK) && waitEngineTicks(m, 1);
        });
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        ASSERT_TRUE(main);
        Proc& program = *proc;
        if (!c.error.empty()) {
            EXPECT_EQ(box.text, c.error);
        }
        EXPECT_EQ(box.caption, "Zelvanor");
        std::string launcher = joinPath(folder, "Zelvanor_Start.exe");
        auto shown = [&] {
            std::string all = "first box: " + box.text + "; now:";
            for (HWND h : topWindows(program.pid(), true)) {
                HWND text = GetDlgItem(h, 0xFFFF);
                all += " " + className(h) + " '" + captionOf(h) + "'" + (text ? " " + textOf(text) : "");
            }
            return all;
        };
        EXPECT_TRUE(waitFor([&] { return runValue() == launcher; })) << runValue().value_or("<none>") << shown();
        if (c.holdHosts) {
            EXPECT_TRUE(waitFor([&] { return hosts() == UserHostsKept + hostsBlock({"www.wd.com"}); }))
                << hosts().value_or("<no hosts file>");
        }
        HWND popup = findForm("frm_reminderShow", program.pid());
        ASSERT_TRUE(popup);
        ASSERT_TRUE(waitClock(main, "10:01:00")) << controlText(main, "lb_clock");
        std::vector<std::string> later;
        ASSERT_TRUE(waitShownAnsweringBoxes(popup, program.pid(), later)) << "no reminder after the start-up box";
        EXPECT_EQ(controlText(popup, "Memo_sub"), "After the box");
        EXPECT_FALSE(isVisible(main)) << "started behind its icon";
        for (const auto& t : later) EXPECT_NE(t, box.text) << "the start-up's error told twice";
        EXPECT_TRUE(program.running());
        program.kill();
    }
}

// The start-up tells a failed step after its last one: a reminder that falls
// due while the user reads that box is shown once the box is closed.
TEST_F(StartExitTest, ReminderDueUnderTheStartUpBoxComesAfterIt) {
    std::string folder = freshInstall();
    ASSERT_TRUE(writeBytes(joinPath(folder, "profiles\\Default.rem"),
                           crlfLines({"0000000", "22:30", "1", "0", "0", "10:01", "0", "1111111", "Under the box"})));
    ASSERT_TRUE(removeTree(joinPath(folder, "profiles\\Default")));
    // Ready: the box open and the engine ticking under it, before 10:01.
    MessageBoxInfo box;
    Proc* proc = nullptr;
    HWND main = startUnderItsBox(folder, at("10:01:00"), proc, box);
    ASSERT_TRUE(main);
    Proc& program = *proc;
    EXPECT_EQ(box.text, "List index out of bounds (0)");
    // The box stays open past the reminder.
    ASSERT_TRUE(waitClock(main, "10:01:02")) << controlText(main, "lb_clock");
    ASSERT_TRUE(answerMessageBox(box, IDOK));

    HWND popup = findForm("frm_reminderShow", program.pid());
    ASSERT_TRUE(popup);
    std::vector<std::string> later;
    ASSERT_TRUE(waitShownAnsweringBoxes(popup, program.pid(), later)) << "no reminder after the start-up box";
    EXPECT_EQ(controlText(popup, "Memo_sub"), "Under the box");
    for (const auto& t : later) EXPECT_NE(t, box.text) << "the start-up's error told twice";
    program.kill();
}

} // namespace
} // namespace e2e
