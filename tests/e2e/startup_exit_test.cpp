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

TEST_F(StartExitTest, MissingOrShortDataFileGivesTheListErrorAndTheProgramStaysUp) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> damage;
        std::string error;
    } cases[] = {
        {"whole-day file missing",
         [](const std::string& f) { ASSERT_TRUE(removeTree(joinPath(f, "profiles\\Default"))); },
         "List index out of bounds (0)"},
        {"whole-day file of two lines",
         [](const std::string& f) { ASSERT_TRUE(writeBytes(joinPath(f, "profiles\\Default"), "1111111\r\n0\r\n")); },
         "List index out of bounds (2)"},
        {"config.db of 9 lines",
         [](const std::string& f) {
             std::string path = joinPath(f, "config.db");
             auto lines = splitLines(readBytes(path).value_or(""));
             ASSERT_GE(lines.size(), 9u);
             lines.resize(9);
             ASSERT_TRUE(writeBytes(path, crlfLines(lines)));
         },
         "List index out of bounds (9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = freshInstall();
        c.damage(folder);
        Proc& program = startAt(at("10:00:00"), joinPath(folder, "Zelvanor.exe"), folder);
        ASSERT_TRUE(program.ok());
        ASSERT_TRUE(waitMessageBox(program.pid())) << "no message box";
        // A timer of the start-up may meet the same gap while the first box
        // is open and put its own on top; every box is answered.
        std::vector<std::string> texts;
        for (const auto& box : answerMessageBoxesUntilQuiet(program.pid(), IDOK, SettleMs)) {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, "Zelvanor") << box.text;
            EXPECT_EQ(box.text.rfind("List index out of bounds (", 0), 0u) << box.text;
        }
        ASSERT_LT(texts.size(), 10u) << "boxes without end: " << ::testing::PrintToString(texts);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.error), texts.end()) << ::testing::PrintToString(texts);
        EXPECT_FALSE(waitMessageBox(program.pid(), 0)) << "a box stayed";
        EXPECT_TRUE(program.running());
        HWND main = findForm("frmmain", program.pid());
        EXPECT_TRUE(main && waitFor([&] { return isVisible(main); })) << "no main window";
        program.kill();
    }
}

} // namespace
} // namespace e2e
