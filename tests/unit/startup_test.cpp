/*
 * Tests the program's start-up and exit against a fake environment (ProgramEnv) that holds
 * config.db lines, profile files, a registry, a hosts file, a tray, timers and message boxes.
 * Start-up builds the main window and reads the configuration, the whole-day profile, sessions,
 * reminders and sounds. It then writes the hosts file and the autostart value, and a 100 ms
 * start-up timer runs Run. Later tests break one input at a time, such as a short file, a failed
 * read or a refused hosts write. They check that exactly one error box appears, that steps which
 * do not need the failed result still run, and in what order the boxes and pop-ups come. The Exit
 * tests cover the check-code gate, the reduced hosts block and a refused write at exit.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "dialogs/unt_checkcode.h"
#include "main/hostsfile.h"
#include "main/untRegistry.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"
#include "ui/headless/headless.h"

namespace {

using zvtest::ProgramEnv;
namespace win = platform::win;

using zvtest::block;
using zvtest::UserLines;
using zvtest::operator+;

TEST(StartUp, FreshInstallationComesUpRunning) {
    ProgramEnv e;
    e.config[1] = "1";
    e.start();
    auto& f = e.main();
    EXPECT_TRUE(e.boxes().empty());
    EXPECT_EQ(f.lb_profile.caption(), "Default");
    EXPECT_EQ(f.NarrowClientWidth, 472);
    EXPECT_EQ(f.WideClientWidth, 810);
    // The window opens at the wide width because the whole-day group is visible.
    EXPECT_EQ(f.clientWidth(), 810);
    EXPECT_EQ(f.clientHeight(), 302);
    EXPECT_TRUE(f.gb_wholeday.visible());
    EXPECT_EQ(f.gb_today.caption(), "Today");
    EXPECT_EQ(f.lb_note2.caption(), "");
    EXPECT_FALSE(f.lb_note2.enabled());
    EXPECT_TRUE(f.HostsRewritePending);
    EXPECT_EQ(e.hosts(), UserLines + block({})) << "whole-day days are all off";
    EXPECT_EQ(e.m.setAttributeCalls.count("C:\\Zelvanor\\"), 1u);
    EXPECT_EQ(e.m.registry[zelvanor::RunKey]["Zelvanor"], "C:\\Zelvanor\\Zelvanor_Start.exe");
    EXPECT_EQ(e.m.debugPrivilegeCalls, 1);
    // Design state until the start-up timer runs Run.
    EXPECT_TRUE(f.m_run.enabled());
    EXPECT_EQ(f.lb_running.caption(), "Running...");
    // Advancing 100 ms lets the start-up timer run Run. After that, Run is greyed out and Stop and
    // Pause are enabled.
    e.advance(100);
    EXPECT_FALSE(f.m_run.enabled());
    EXPECT_TRUE(f.M_stop.enabled());
    EXPECT_TRUE(f.M_pause.enabled());
    EXPECT_TRUE(f.timer_tofocuson.enabled());
    EXPECT_FALSE(f.timer_minimize.enabled());
    EXPECT_FALSE(f.btn_sessionAdd.enabled());
    EXPECT_EQ(e.m.iconPath(f.icon()), "C:\\Zelvanor\\icon\\t64.ico");
    EXPECT_EQ(f.lb_note1.caption(), "Please stop run before edit.");
    EXPECT_TRUE(e.boxes().empty());
}

// The first whole-day line is a day mask. With the clock on Monday, "0100000" makes cb_w1 checked
// and the hosts get the block, while "1011111" leaves position 1 off and the block empty.
TEST(StartUp, WholeDayHostsAtStartOnlyOnItsDays) {
    for (bool today : {true, false}) {
        ProgramEnv e; // Monday
        // The whole-day file has four lines: days, a flag, processes and hosts, each list ended by
        // ';'.
        e.put("profiles\\Default", {today ? "0100000" : "1011111", "0", "a.exe;", "www.wd.com;www.two.com;"});
        e.start();
        EXPECT_EQ(e.hosts(), UserLines + block(today ? std::vector<std::string>{"www.wd.com", "www.two.com"}
                                                     : std::vector<std::string>{}));
        EXPECT_FALSE(e.main().WholeDayLoading);
        EXPECT_EQ(e.main().lb_wholedayprocess.items().lines(), std::vector<std::string>{"a.exe"});
        EXPECT_TRUE(e.main().rb_wohledayblock.checked());
        EXPECT_EQ(e.main().cb_w1.checked(), today);
    }
}

// A mutex named "Zelvanor" that already exists makes this start a second instance. It terminates
// and leaves the hosts file, the registry, the file attributes, the tray and the timers as they
// were.
TEST(StartUp, SecondInstanceLeavesSharedStateAlone) {
    ProgramEnv e;
    e.config[1] = "1";
    e.m.mutexes.insert("Zelvanor");
    e.put("profiles\\Default", {"1111111", "0", "", "www.wd.com;"});
    const std::string before = "# user\r\n" + block({"www.first.com"});
    e.m.putFile(e.hostsPath, before);
    e.start();
    EXPECT_TRUE(e.main().SecondInstance);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_EQ(e.hosts(), before);
    EXPECT_TRUE(e.m.registry[zelvanor::RunKey].empty());
    EXPECT_TRUE(e.m.setAttributeCalls.empty());
    EXPECT_TRUE(e.m.trayCalls.empty());
    EXPECT_FALSE(e.main().timer_tofocuson.enabled());
    EXPECT_FALSE(e.main().timer_minimize.enabled());
    EXPECT_TRUE(e.boxes().empty());
}

TEST(StartUp, AutostartValue) {
    const std::string key = zelvanor::RunKey;
    struct Case {
        std::string exe, line1;
        std::optional<std::string> before, after;
    } cases[] = {
        {"C:\\Zelvanor\\Zelvanor.exe", "1", std::nullopt, "C:\\Zelvanor\\Zelvanor_Start.exe"},
        {"C:\\Program Files\\Zelvanor\\Zelvanor.exe", "1", std::nullopt,
         "\"C:\\Program Files\\Zelvanor\\Zelvanor_Start.exe\""},
        // This same path unquoted is quoted; any other value is left alone.
        {"C:\\Program Files\\Zelvanor\\Zelvanor.exe", "1", "C:\\Program Files\\Zelvanor\\Zelvanor_Start.exe",
         "\"C:\\Program Files\\Zelvanor\\Zelvanor_Start.exe\""},
        {"C:\\Zelvanor\\Zelvanor.exe", "1", "D:\\Old\\Zelvanor_Start.exe", "D:\\Old\\Zelvanor_Start.exe"},
        {"C:\\Zelvanor\\Zelvanor.exe", "0", "D:\\Old\\Zelvanor_Start.exe", std::nullopt},
        {"C:\\Zelvanor\\Zelvanor.exe", "", "C:\\Zelvanor\\Zelvanor_Start.exe", std::nullopt},
    };
    for (auto& c : cases) {
        ProgramEnv e;
        e.m.ownExePath = c.exe;
        if (c.before) e.m.registry[key]["Zelvanor"] = *c.before;
        // The environment's data files are copied into the exe's folder, and installConfig is
        // turned off, so the program reads this case's config.db there.
        const std::string folder = platform::folderOf(c.exe);
        e.m.addFolder(folder);
        e.m.addFolder(folder + "profiles\\");
        for (auto& path : e.m.filePaths())
            if (path.rfind(e.dir, 0) == 0) e.m.putFile(folder + path.substr(e.dir.size()), *e.m.file(path));
        e.config[1] = c.line1;
        e.m.putFile(folder + "config.db", zvtest::crlf(e.config));
        e.installConfig = false;
        e.start();
        auto& values = e.m.registry[key];
        if (c.after) {
            EXPECT_EQ(values["Zelvanor"], *c.after) << c.exe << " " << c.before.value_or("-");
        } else {
            EXPECT_EQ(values.count("Zelvanor"), 0u) << c.exe;
        }
    }
    // With every registry call failing, start-up must still show no box.
    ProgramEnv e; // registry failures are swallowed
    e.config[1] = "1";
    e.m.registryFails = true;
    e.start();
    EXPECT_TRUE(e.boxes().empty());
}

// The number in the error is the index that was read past. A missing config.db gives 0, and a
// 9-line or 10-line file gives 9 or 10. A two-line whole-day file gives 2. A missing or short
// sound.db or profiles.db gives no box, and two sound paths are still held.
TEST(StartUp, MissingOrShortDataFilesGiveTheListErrorAndTheProgramStaysUp) {
    struct Case {
        std::string what;
        std::function<void(ProgramEnv&)> setup;
        std::string error; // "" for none
    } cases[] = {
        {"config.db missing", [](ProgramEnv& e) { e.installConfig = false; }, "List index out of bounds (0)"},
        {"config.db of 9 lines", [](ProgramEnv& e) { e.config.resize(9); }, "List index out of bounds (9)"},
        {"config.db of 10 lines", [](ProgramEnv& e) { e.config.resize(10); }, "List index out of bounds (10)"},
        {"whole-day file missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "profiles\\Default"); },
         "List index out of bounds (0)"},
        {"whole-day file of two lines", [](ProgramEnv& e) { e.put("profiles\\Default", {"1111111", "0"}); },
         "List index out of bounds (2)"},
        {"sound.db missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "sound.db"); }, ""},
        {"sound.db of one line", [](ProgramEnv& e) { e.put("sound.db", {"C:\\x.wav"}); }, ""},
        {"profiles.db missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "profiles.db"); }, ""},
    };
    for (auto& c : cases) {
        ProgramEnv e;
        c.setup(e);
        e.start();
        std::vector<std::string> texts;
        for (auto& b : e.boxes()) texts.push_back(b.text);
        if (c.error.empty())
            EXPECT_TRUE(texts.empty()) << c.what << ": " << (texts.empty() ? "" : texts[0]);
        else
            EXPECT_EQ(texts, std::vector<std::string>{c.error}) << c.what;
        EXPECT_FALSE(e.main().WholeDayLoading) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(e.main().SoundPaths.count(), 2) << c.what;
        }
        // Ticks go on without crashing, and a recurring error is told once.
        e.drv.clearBoxes();
        // Boxes are cleared first, so only the ticks' boxes count. Each distinct text may appear
        // at most two extra times in all: three boxes of one text pass, four fail.
        e.advance(5000);
        std::set<std::string> later;
        for (auto& b : e.boxes()) later.insert(b.text);
        EXPECT_LE(e.boxes().size(), later.size() + 2) << c.what << ": repeated boxes";
    }
}

// Each broken input must give exactly one box within six seconds, and never two boxes open at
// once.
TEST(StartUp, OneBadFileGivesOneErrorBoxThroughStartUpAndTheTicks) {
    auto configOf = [](size_t n) { return [n](ProgramEnv& e) { e.config.resize(n); }; };
    auto badReminders = [](int n) {
        return [n](ProgramEnv& e) {
            // A reminder file is five header lines followed by four lines per reminder, with the
            // time first. Here that slot holds "bad0", "bad1" and so on.
            zvtest::Lines lines{"0000000", "22:30", "1", "1", "1"};
            for (int k = 0; k < n; ++k) lines = lines + zvtest::Lines{"bad" + std::to_string(k), "0", "1111111", "r"};
            e.put("profiles\\Default.rem", lines);
        };
    };
    struct Case {
        std::string what;
        std::function<void(ProgramEnv&)> setup;
    } cases[] = {
        {"config.db missing", [](ProgramEnv& e) { e.installConfig = false; }},
        {"config.db of 0 lines", configOf(0)},
        {"config.db of 1 line", configOf(1)},
        {"config.db of 5 lines", configOf(5)},
        {"config.db of 9 lines", configOf(9)},
        {"config.db of 10 lines", configOf(10)},
        {"whole-day file missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "profiles\\Default"); }},
        {"whole-day file of one line", [](ProgramEnv& e) { e.put("profiles\\Default", {"1111111"}); }},
        {"sessions with three bad times",
         [](ProgramEnv& e) {
             // Three session records carry four bad times between them, yet they may still yield
             // only one box.
             e.put("profiles\\Default.db", zvtest::rec("x1", "13:00") + zvtest::rec("11:00", "x2") +
                                               zvtest::rec("x3", "x4", "1111111", "1", "a.exe;"));
         }},
        {"a reminder with a bad time", badReminders(1)},
        {"100 reminders with bad times", badReminders(100)},
    };
    for (auto& c : cases) {
        // Closed at once, or left open while the timers run on.
        for (int held : {0, 2500}) {
            ProgramEnv e;
            c.setup(e);
            e.watchBoxes([&] { e.advance(held); });
            e.start();
            e.advance(6000);
            std::vector<std::string> texts;
            for (auto& b : e.boxes()) texts.push_back(b.text);
            EXPECT_EQ(texts.size(), 1u) << c.what << ", held " << held << ": " << ::testing::PrintToString(texts);
            EXPECT_EQ(e.mostOpenBoxes, 1) << c.what << ", held " << held << ": two boxes open at once";
        }
    }
}

// One failed step of the start-up is told with one box; every step that does
// not need its result still runs: the reminders and the auto shutdown fire,
// the chosen sound is kept, the autostart value is written and the window
// starts behind its icon. A refused hosts write is tried again by the engine.
TEST(StartUp, FailedStepLeavesTheLaterStepsToRun) {
    using platform::fake::FileOp;
    // The error field is the one box text expected after 61 seconds. The sessions field is the
    // session list right after start-up.
    struct Case {
        const char* what;
        std::function<void(ProgramEnv&)> setup;
        std::string error;
        zvtest::Lines sessions; // the session list after the start-up
        bool blockAtCreation;   // the creation wrote the whole-day hosts
    };
    // The session covers noon, but its day mask is all zeros, so no session block is due.
    const zvtest::Lines oneSession{"11:00-13:00"};
    const Case cases[] = {
        {"whole-day file missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "profiles\\Default"); },
         "List index out of bounds (0)", oneSession, false},
        // Read half-way: the creation does not write what it holds.
        {"whole-day file of two lines", [](ProgramEnv& e) { e.put("profiles\\Default", {"1111111", "0"}); },
         "List index out of bounds (2)", oneSession, false},
        {"hosts file held by another program (the start-up's and the Run's writes)",
         [](ProgramEnv& e) {
             // Occurrence counts 0 and 1 refuse both replace operations for the start-up's write
             // and for Run's write.
             for (int n = 0; n < 2; ++n) {
                 e.m.failFileOp(FileOp::ReplaceKeep, win::ERROR_SHARING_VIOLATION, n);
                 e.m.failFileOp(FileOp::Replace, win::ERROR_SHARING_VIOLATION, n);
             }
         },
         platform::ioErrorText(win::ERROR_SHARING_VIOLATION), oneSession, false},
        // config.db, profiles.db, then the session file
        {"session file unreadable", [](ProgramEnv& e) { e.m.failFileOp(FileOp::Read, 5, 2); }, "File access denied",
         {}, true},
    };
    for (const Case& c : cases) {
        for (int held : {0, 2500}) {
            SCOPED_TRACE(std::string(c.what) + ", box held " + std::to_string(held));
            ProgramEnv e; // Monday 12:00:00
            e.config[1] = "1";  // start with Windows
            e.config[10] = "1"; // start to icon
            // No session is active, so only the engine's own retry writes the hosts.
            e.put("profiles\\Default.db", zvtest::rec("11:00", "13:00", "0000000"));
            e.put("profiles\\Default", {"0100000", "0", "", "www.wd.com;"});
            // The header sets every day, with shutdown at 12:11. One reminder at 12:01 follows,
            // and it is due within the 61 seconds advanced below.
            e.put("profiles\\Default.rem", {"1111111", "12:11", "1", "0", "0", "12:01", "0", "1111111", "Stretch"});
            const std::string chime = "C:\\Sounds\\chime.wav";
            e.m.putFile(chime, "RIFF");
            // The chime is given a length and a file, so it stays the first sound instead of being
            // replaced by a default.
            e.m.soundLengths[chime] = 1000;
            e.put("sound.db", {chime, e.dir + "sound\\shutd.wav"});
            c.setup(e);
            std::vector<std::string> shown;
            // Each pop-up records its caption and closes itself, so the modal call returns and the
            // clock can go on.
            auto popUp = [&](ui::Form& form) {
                shown.push_back(form.caption());
                form.close();
            };
            e.drv.onModal("frm_reminderShow", popUp);
            e.drv.onModal("frm_shutdown", popUp);
            std::string hostsAtBox;
            // Taking the hosts file at the moment the box appears shows what the creation had
            // written before telling its error.
            e.watchBoxes([&] {
                hostsAtBox = e.hosts();
                e.advance(held);
            });
            e.start();
            auto& f = e.main();
            // Only the unreadable-session case fails after the whole-day step, so only there does
            // the block reach the file before the box.
            EXPECT_EQ(hostsAtBox, c.blockAtCreation ? UserLines + block({"www.wd.com"}) : UserLines);
            EXPECT_FALSE(f.visible()) << "started behind its icon";
            EXPECT_TRUE(e.m.trayIconPresent);
            EXPECT_EQ(e.m.registry[zelvanor::RunKey]["Zelvanor"], "C:\\Zelvanor\\Zelvanor_Start.exe");
            EXPECT_EQ(e.m.setAttributeCalls.count("C:\\Zelvanor\\"), 1u);
            EXPECT_EQ(f.SoundPaths[0], chime);
            EXPECT_EQ(f.ReminderLines.count(), 9);
            EXPECT_EQ(f.lb_sessionList.items().lines(), c.sessions);
            e.advance(61000);
            EXPECT_EQ(shown, (std::vector<std::string>{"Reminder - It's time 12:01", "Reminder for shutdown at 12:11"}));
            EXPECT_FALSE(f.m_run.enabled()) << "running";
            std::vector<std::string> texts;
            for (auto& b : e.boxes()) texts.push_back(b.text);
            EXPECT_EQ(texts, std::vector<std::string>{c.error});
            EXPECT_EQ(e.mostOpenBoxes, 1);
            // A whole-day file cut short has no host list, so the final hosts check is skipped for
            // errors starting with "List".
            if (c.error.rfind("List", 0) != 0) { // a short whole-day file has no host list
                EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"})) << "the whole-day hosts reach the file";
            }
        }
    }
}

// The creation tells a failed step's error after its last step: what falls
// due while the user reads that box comes after it, as under the engine's boxes.
TEST(StartUp, ErrorBoxOfAFailedStepComesAfterTheLastStep) {
    using platform::fake::FileOp;
    const std::pair<const char*, std::function<void(ProgramEnv&)>> cases[] = {
        {"whole-day file missing", [](ProgramEnv& e) { e.m.deleteFile(e.dir + "profiles\\Default"); }},
        {"hosts file held by another program",
         [](ProgramEnv& e) {
             e.m.failFileOp(FileOp::ReplaceKeep, win::ERROR_SHARING_VIOLATION, 0);
             e.m.failFileOp(FileOp::Replace, win::ERROR_SHARING_VIOLATION, 0);
         }},
    };
    for (auto& [what, setup] : cases) {
        SCOPED_TRACE(what);
        ProgramEnv e;
        // One second before the 12:01 reminder is due. The 3 seconds spent in the box carry the
        // clock past it.
        e.m.setNow(2026, 12, 14, 12, 0, 59); // Monday
        e.config[10] = "1";                   // start to icon
        e.put("profiles\\Default.rem", {"0100000", "12:11", "1", "0", "0", "12:01", "0", "1111111", "Stretch"});
        setup(e);
        int remindersAtBox = -1;
        bool iconAtBox = false;
        e.watchBoxes([&] {
            // The program object is still being made: the main window by its name.
            auto* main = dynamic_cast<zelvanor::Tfrmmain*>(e.env.app->findForm("frmmain"));
            // The value is -1 when no main window by that name exists yet when the box appears.
            remindersAtBox = main ? main->ReminderLines.count() : -1;
            iconAtBox = e.m.trayIconPresent;
            e.advance(3000); // the user reads the box
        });
        std::vector<std::string> shown;
        auto popUp = [&](ui::Form& form) {
            shown.push_back(form.caption());
            form.close();
        };
        e.drv.onModal("frm_reminderShow", popUp);
        e.drv.onModal("frm_shutdown", popUp);
        e.start();
        EXPECT_EQ(remindersAtBox, 9) << "the reminders were loaded before the box";
        EXPECT_TRUE(iconAtBox) << "the last step ran before the box";
        e.advance(5000);
        // Both pop-ups come only after the box has closed, and in time order.
        EXPECT_EQ(shown, (std::vector<std::string>{"Reminder - It's time 12:01", "Reminder for shutdown at 12:11"}));
        EXPECT_EQ(e.boxes().size(), 1u);
    }
}

// The start-up's hosts write is refused; the Run's moves the hosts file
// aside and can put neither it nor the new one in its place. Its error names
// the file that now holds the user's lines: it is told after the start-up's
// box, also when that box is still open as it comes, and the engine's next
// write takes the lines back into the hosts file.
TEST(StartUp, AHostsFileKeptAsideIsToldAfterTheStartUpsErrorAndTakenBack) {
    using platform::fake::FileOp;
    const std::string etc = "C:\\Windows\\System32\\drivers\\etc\\";
    for (int held : {0, 2500}) {
        SCOPED_TRACE("box held " + std::to_string(held));
        ProgramEnv e; // Monday 12:00:00
        e.put("profiles\\Default", {"0100000", "0", "", "www.wd.com;"});
        // Occurrence 0 refuses the start-up's write. Occurrence 1 makes Run's write fail after the
        // old file has been moved aside.
        e.m.failFileOp(FileOp::ReplaceKeep, win::ERROR_SHARING_VIOLATION, 0);
        e.m.failFileOp(FileOp::Replace, win::ERROR_SHARING_VIOLATION, 0);
        e.m.failFileOp(FileOp::ReplaceKeep, win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 1);
        e.m.failFileOp(FileOp::Replace, win::ERROR_ACCESS_DENIED, 1);
        e.m.failFileOp(FileOp::Move, win::ERROR_ACCESS_DENIED, 0); // the way back
        e.watchBoxes([&] { e.advance(held); });
        e.start();
        e.advance(3000);
        // This is the file the user's lines were kept in, which the second box names. It embeds
        // the process id.
        const std::string kept = etc + "~$zv" + std::to_string(e.m.ownPid()) + "-1.tmp";
        std::vector<std::string> texts;
        for (auto& b : e.boxes()) texts.push_back(b.text);
        EXPECT_EQ(texts, (std::vector<std::string>{platform::ioErrorText(win::ERROR_SHARING_VIOLATION),
                                                   "File access denied - the hosts file is kept as " + kept}));
        EXPECT_EQ(e.mostOpenBoxes, 1);
        EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"}));
        std::vector<std::string> inEtc;
        for (const auto& path : e.m.filePaths())
            if (path.rfind(etc, 0) == 0) inEtc.push_back(path);
        // After the engine's next write, the etc folder holds only the hosts file: the kept copy
        // has been taken back.
        EXPECT_EQ(inEtc, std::vector<std::string>{e.hostsPath});
    }
}

TEST(StartUp, PopUpsDueUnderAStartUpErrorBoxAreShownOnceTheFormsExist) {
    ProgramEnv e; // Monday 12:00:00
    // A 10-line config.db makes the creation fail with a box after the reminders and sessions are
    // loaded.
    e.config.resize(10); // creation fails after the reminders are loaded
    e.put("profiles\\Default.rem", {"1111111", "12:12", "1", "1", "1", "12:01", "1", "1111111", "Stretch"});
    e.put("profiles\\Default.db", zvtest::rec("11:00", "13:00", "1111111", "0", "", "www.s.com;"));
    auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(e.env.backend.get());
    size_t shellCallsInBox = 0;
    bool held = false;
    // Only the first box is held. The held flag keeps boxes raised during those 13 minutes from
    // starting another nested advance.
    hb->onBox = [&](const ui::BoxRecord&) {
        if (held) return;
        held = true;
        // The box stays open past the reminder, the warning and the shutdown.
        e.advance(13 * 60 * 1000);
        shellCallsInBox = e.m.shellCalls.size();
    };
    std::vector<std::string> shown;
    e.drv.onModal("frm_reminderShow", [&](ui::Form& form) {
        shown.push_back(form.caption() + (e.main().PlayReminderSound ? " +sound" : ""));
        form.close();
    });
    e.drv.onModal("frm_shutdown", [&](ui::Form& form) {
        shown.push_back(form.caption() + (e.main().PlayReminderSound ? " +sound" : ""));
        form.close();
    });
    e.start();
    hb->onBox = nullptr;
    // The shutdown at 12:12 ran its shell command while the box was still open, but its pop-up did
    // not show.
    EXPECT_EQ(shellCallsInBox, 1u) << "the shutdown command starts at its time";
    EXPECT_EQ(e.hosts(), UserLines + block({"www.s.com"})) << "enforcement went on under the box";
    EXPECT_TRUE(shown.empty());
    e.advance(2000);
    // Two seconds after the box, both pop-ups show in time order with the reminder sound on. The 5
    // seconds that follow show no repeat and run no second shutdown command.
    EXPECT_EQ(shown, (std::vector<std::string>{"Reminder - It's time 12:01 +sound", "Reminder for shutdown at 12:12 +sound"}));
    e.advance(5000);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(e.m.shellCalls.size(), 1u);
}

TEST(StartUp, StartUpTimerConvertsTheConfigurationsNumbers) {
    for (auto [line, text] : {std::pair<int, std::string>{7, "abc"}, {13, "x"}}) {
        ProgramEnv e;
        e.config[static_cast<size_t>(line)] = text;
        e.start();
        EXPECT_TRUE(e.boxes().empty());
        e.advance(100);
        ASSERT_EQ(e.boxes().size(), 1u) << line;
        EXPECT_EQ(e.boxes()[0].text, "'" + text + "' is not a valid integer value");
        // Run is already done when the box appears, so it ran before the conversion.
        EXPECT_FALSE(e.main().m_run.enabled()) << "Run came first";
    }
}

// A sound.db holding one missing path gives both default sounds from the program's sound folder.
// The file is rewritten only by SaveSound.
TEST(StartUp, DefaultSoundsStandInForMissingOnes) {
    ProgramEnv e;
    e.put("sound.db", {"C:\\gone.wav"});
    e.start();
    EXPECT_EQ(e.main().SoundPaths.lines(),
              (std::vector<std::string>{"C:\\Zelvanor\\sound\\rmd.wav", "C:\\Zelvanor\\sound\\shutd.wav"}));
    EXPECT_EQ(e.file("sound.db"), "C:\\gone.wav\r\n") << "the loader never writes";
    e.main().SaveSound();
    EXPECT_EQ(e.file("sound.db"), "C:\\Zelvanor\\sound\\rmd.wav\r\nC:\\Zelvanor\\sound\\shutd.wav\r\n");
}

TEST(StartUp, ProfileNameThatCannotNameAFileReadsAndWritesNothing) {
    // A path with separators, a device name, a name with an extension and a drive path are each
    // refused as a profile name.
    for (std::string name : {"..\\..\\Windows\\win", "CON", "x.db", "C:\\evil"}) {
        ProgramEnv e;
        e.config[0] = name;
        e.start();
        EXPECT_FALSE(e.main().ProfilePath(".db").has_value()) << name;
        try {
            e.main().ProfilePathForWrite(".db");
            ADD_FAILURE() << name;
        } catch (const ui::Error& err) {
            // Writing throws a ui::Error whose text starts with "Failed - ", while reading just
            // yields no path.
            EXPECT_EQ(std::string(err.what()).rfind("Failed - ", 0), 0u);
        }
        // Its files count as missing: the whole-day lines stay empty.
        ASSERT_FALSE(e.boxes().empty()) << name;
        EXPECT_EQ(e.boxes()[0].text, "List index out of bounds (0)");
        EXPECT_TRUE(e.main().WholeDayLines.empty());
    }
}

// Exit rewrites the hosts block as empty, terminates the program and turns off the focus timer.
TEST(Exit, ReducesTheBlockAndEnds) {
    ProgramEnv e;
    e.startRunning();
    e.m.putFile(e.hostsPath, UserLines + block({"www.a.com"}));
    e.drv.menu(e.main().m_exit);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_EQ(e.hosts(), UserLines + block({}));
    EXPECT_TRUE(e.main().Exiting);
    EXPECT_FALSE(e.main().timer_tofocuson.enabled());
}

TEST(Exit, CheckCodeGateAndACloseFromOutside) {
    ProgramEnv e;
    e.config[5] = "1";
    e.startRunning();
    // Cancel keeps the program running.
    e.drv.onModal("frm_checkcode", [&](ui::Form& d) { e.drv.key(d, ui::Key::Escape); });
    e.drv.menu(e.main().m_exit);
    EXPECT_FALSE(e.env.app->terminated());
    EXPECT_EQ(e.main().CheckCodePurpose, "ExitCheckCode");
    // A close message from another program runs the same gate.
    e.drv.onModal("frm_checkcode", [&](ui::Form& d) {
        auto& cc = static_cast<zelvanor::Tfrm_checkcode&>(d);
        // Typing the shown code into the edit box and pressing OK passes the gate.
        e.drv.type(cc.edt_checkcode, cc.lb_checkcode.caption());
        e.drv.click(cc.btn_OK);
    });
    // WM_CLOSE posted from outside goes through the same gate and then ends the program with the
    // block emptied.
    e.drv.postMessage(e.main(), win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_EQ(e.hosts(), UserLines + block({}));
}

TEST(Exit, FailedHostsWriteKeepsTheProgramRunning) {
    using platform::fake::FileOp;
    struct Fault {
        FileOp op;
        unsigned long code;
        int n;
    };
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        const char* shown; // nullptr: the write gets through
    };
    // The first two cases refuse the exit write. The program stays up with the old hosts file
    // whole, allows exit, and the second Exit gets through. In the third case the exit ends at
    // once despite the refused operations.
    const Case cases[] = {
        {"the replace and the move refused", {{FileOp::ReplaceKeep, 5, 0}, {FileOp::Replace, 5, 0}},
         "File access denied"},
        {"a full disk", {{FileOp::WriteNew, win::ERROR_DISK_FULL, 0}}, "Disk full"},
        {"the replace refused and any later write",
         {{FileOp::ReplaceKeep, 5, 0}, {FileOp::WriteNew, 5, 1}, {FileOp::WriteNew, 5, 2}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e;
        // This is the raw session record: start, end, days, a flag, processes and hosts.
        e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "", "www.s.com;"});
        e.startRunning();
        e.advance(900); // the session's block
        const std::string before = e.hosts();
        ASSERT_EQ(before, UserLines + block({"www.s.com"}));
        for (const auto& f : c.faults) e.m.failFileOp(f.op, f.code, f.n);
        e.drv.menu(e.main().m_exit);
        if (c.shown) {
            EXPECT_FALSE(e.env.app->terminated());
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].text, c.shown);
            EXPECT_EQ(e.hosts(), before) << "the old file, whole";
            EXPECT_TRUE(e.main().ExitAllowed);
            e.drv.menu(e.main().m_exit);
        }
        EXPECT_TRUE(e.env.app->terminated());
        EXPECT_EQ(e.hosts(), UserLines + block({}));
    }
}

// Even with the check-code gate on, the end-session query returns 1 at once and shows no box.
TEST(Exit, EndOfTheWindowsSessionIsAnsweredYesWithoutTheGate) {
    ProgramEnv e;
    e.config[5] = "1";
    e.startRunning();
    ui::Message m;
    m.msg = 0x0011; // WM_QUERYENDSESSION
    EXPECT_TRUE(e.main().dispatchMessage(m));
    EXPECT_EQ(m.result, 1);
    EXPECT_TRUE(e.boxes().empty());
}

} // namespace

