// One edit through the real windows from start to enforcement: a session
// added in the session editor, a program typed into the program picker and a
// host typed into the web site entry, all written to the profile's session
// file, then enforced after Run at the session's time.
#include "program_fixture.h"

namespace e2e {
namespace {

class EditRoadTest : public ProgramTest {
protected:
    std::vector<std::string> sessionFile(const std::string& folder) {
        return splitLines(readBytes(joinPath(folder, "profiles\\Default.db")).value_or("<missing>"));
    }

    static bool closed(HWND d) {
        return waitFor([&] { return !isVisible(d); });
    }
};

TEST_F(EditRoadTest, SessionAddedThroughTheDialogsIsEnforcedAfterRun) {
    std::string folder = freshInstall();
    setConfig(folder, 13, "1"); // close offending windows rather than minimise them
    // A little before the session that the test is about to add.
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("09:59:35"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();

    // The session editor adds 10:00-11:00.
    HWND editor = openDialog(main, pid, "btn_sessionAdd", "frm_sessionAdd");
    ASSERT_TRUE(editor);
    EXPECT_EQ(captionOf(editor), "Add Session");
    pickSessionTimes(editor, "10:00", "11:00");
    click(findControl(editor, "btn_ok"));
    ASSERT_TRUE(closed(editor));
    HWND list = findControl(main, "lb_sessionList");
    EXPECT_TRUE(waitFor([&] { return listItems(list) == std::vector<std::string>{"10:00-11:00"}; }));
    EXPECT_EQ(listIndex(list), 0) << "the new session is selected";
    EXPECT_EQ(sessionFile(folder), (std::vector<std::string>{"10:00", "11:00", "1111111", "0", "", ""}));

    // An overlapping one is refused with its message and writes nothing.
    editor = openDialog(main, pid, "btn_sessionAdd", "frm_sessionAdd");
    ASSERT_TRUE(editor);
    pickSessionTimes(editor, "10:30", "11:30");
    click(findControl(editor, "btn_ok"));
    MessageBoxInfo box = waitMessageBox(pid);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Failed - start time overlaped with session 10:00:11:00");
    ASSERT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(isVisible(editor)) << "the editor stays open";
    EXPECT_EQ(sessionFile(folder), (std::vector<std::string>{"10:00", "11:00", "1111111", "0", "", ""}));
    click(findControl(editor, "btn_cancel"));
    ASSERT_TRUE(closed(editor));
    EXPECT_EQ(listItems(list), std::vector<std::string>{"10:00-11:00"});

    // notepad.exe by name through the program picker.
    HWND picker = openDialog(main, pid, "btn_processAdd", "frm_AddProcess");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(setText(findControl(picker, "edt_progress"), "notepad.exe"));
    click(findControl(picker, "btn_add"));
    HWND selected = findControl(picker, "lb_processlist");
    ASSERT_TRUE(waitFor([&] { return listItems(selected) == std::vector<std::string>{"notepad.exe"}; }))
        << listItems(selected).size();
    click(findControl(picker, "btn_save"));
    ASSERT_TRUE(closed(picker));
    EXPECT_TRUE(waitFor([&] { return sessionFile(folder).size() == 6 && sessionFile(folder)[4] == "notepad.exe;"; }));

    // A host through the web site entry.
    HWND site = openDialog(main, pid, "btn_domainAdd", "frm_domainAdd");
    ASSERT_TRUE(site);
    ASSERT_TRUE(setText(findControl(site, "edt_domain"), "www.road.test"));
    click(findControl(site, "btn_add"));
    ASSERT_TRUE(closed(site));
    EXPECT_TRUE(waitFor([&] {
        return sessionFile(folder) ==
               std::vector<std::string>{"10:00", "11:00", "1111111", "0", "notepad.exe;", "www.road.test;"};
    })) << sessionFile(folder).size();
    EXPECT_EQ(listItems(findControl(main, "lbox_processList")), std::vector<std::string>{"notepad.exe"});
    EXPECT_EQ(listItems(findControl(main, "Lbox_domainlist")), std::vector<std::string>{"www.road.test"});

    // Run: at the session's time notepad goes and the host is blocked.
    Proc* notepad = nullptr;
    ASSERT_TRUE(startWineProgram("notepad.exe", "Untitled - Notepad", &notepad));
    ASSERT_TRUE(postMenuCommand(main, "Run"));
    EXPECT_TRUE(waitClock(main, "10:00:00")) << controlText(main, "lb_clock");
    EXPECT_TRUE(notepad->waitExit()) << "notepad was not closed; clock " << controlText(main, "lb_clock");
    const std::string expected = hostsBlock({"www.road.test"});
    EXPECT_TRUE(waitFor([&] {
        auto h = hosts().value_or("");
        return h.size() >= expected.size() && h.compare(h.size() - expected.size(), expected.size(), expected) == 0;
    })) << hosts().value_or("<no hosts file>");
    EXPECT_EQ(controlText(main, "lb_current"), "10:00-11:00");
}

// A double click on a session while enforcement runs opens the editor with
// its OK locked, and enforcement goes on behind it.
TEST_F(EditRoadTest, EditorOpenedWhileRunningLeavesEnforcementOn) {
    Session s;
    s.programs = "notepad.exe;";
    std::string folder = freshInstall({s});
    setConfig(folder, 13, "1");
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitSessionShown(main));
    HWND list = findControl(main, "lb_sessionList");
    selectListItem(list, 0);
    ASSERT_TRUE(waitFor([&] { return listIndex(list) == 0; }));
    postCommand(GetParent(list), static_cast<WORD>(GetDlgCtrlID(list)), LBN_DBLCLK, list);
    HWND editor = findForm("frm_sessionAdd", program->pid());
    ASSERT_TRUE(editor && waitFor([&] { return isVisible(editor); }));
    EXPECT_EQ(captionOf(editor), "Edit Session");
    EXPECT_FALSE(isEnabled(findControl(editor, "btn_ok")));

    Proc* notepad = nullptr;
    ASSERT_TRUE(startWineProgram("notepad.exe", "Untitled - Notepad", &notepad));
    EXPECT_TRUE(notepad->waitExit()) << "the engine stopped behind the editor";
    click(findControl(editor, "btn_cancel"));
    ASSERT_TRUE(closed(editor));
    auto run = menuItem(main, "Run");
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->enabled) << "still running";
}

} // namespace
} // namespace e2e
