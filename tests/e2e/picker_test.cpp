// The real program pickers under Wine, opened from the real main window: a
// name typed into the real name box, a program taken from Wine's running
// notepad, OK saving into the panel and the file, Cancel leaving both, and the
// window keeping its layout when sized smaller.
#include "program_fixture.h"

#include <algorithm>

namespace e2e {
namespace {

const char* const Notepad = "Untitled - Notepad";

class PickerTest : public ProgramTest {
protected:
    HWND main = nullptr;
    DWORD pid = 0;

    // The program started and stopped: the editing buttons take clicks.
    void startStopped(const std::string& folder) {
        Proc* p = nullptr;
        main = ProgramTest::startStopped(folder, at("10:00:00"), &p);
        ASSERT_TRUE(main);
        pid = p->pid();
    }

    HWND openPicker(const std::string& opener, const std::string& form) { return openDialog(main, pid, opener, form); }

    static std::vector<std::string> items(HWND form, const std::string& list) {
        HWND h = findControl(form, list);
        return h ? listItems(h) : std::vector<std::string>{"<no " + list + ">"};
    }
    static bool itemsBecome(HWND form, const std::string& list, const std::vector<std::string>& want) {
        return waitFor([&] { return items(form, list) == want; });
    }

    static void addByName(HWND picker, const std::string& name) {
        ASSERT_TRUE(setText(findControl(picker, "edt_progress"), name));
        click(findControl(picker, "btn_add"));
        ASSERT_TRUE(waitFor([&] { return controlText(picker, "edt_progress").empty(); })) << name << " not added";
    }

    // Presses a button and returns once its handler has run (a sent click).
    static void press(HWND form, const std::string& button) {
        DWORD_PTR r = 0;
        EXPECT_TRUE(SendMessageTimeoutA(findControl(form, button), BM_CLICK, 0, 0, SMTO_NORMAL, DefaultTimeoutMs, &r))
            << button;
    }

    // "<<" on notepad's window in the running list.
    static void selectNotepad(HWND picker) {
        HWND list = findControl(picker, "lb_programlist");
        auto notepadAt = [&] {
            auto running = listItems(list);
            auto it = std::find(running.begin(), running.end(), Notepad);
            return it == running.end() ? -1 : static_cast<int>(it - running.begin());
        };
        int k = -1;
        ASSERT_TRUE(waitFor([&] { return (k = notepadAt()) >= 0; })) << "notepad's window is not in the running list";
        selectListItem(list, k);
        ASSERT_TRUE(waitFor([&] { return listIndex(list) == k; }));
        ASSERT_EQ(notepadAt(), k) << "the running list changed under the selection";
        // Posted after the selection's notification, so that "<<" sees it; a
        // sent click would be handled first. The caller waits for its effect.
        click(findControl(picker, "btn_select"));
    }

    // Closes the picker by a button and waits until the opener's handler,
    // which saves after the picker, has returned to the message loop.
    void closeBy(HWND picker, const std::string& button) {
        click(findControl(picker, button));
        EXPECT_TRUE(waitFor([&] { return !isVisible(picker); })) << button << " left the picker open";
        DWORD_PTR r = 0;
        EXPECT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, DefaultTimeoutMs, &r));
    }

    std::string line(const std::string& folder, const std::string& rel, size_t n) {
        auto lines = splitLines(readBytes(joinPath(folder, rel)).value_or(""));
        return n < lines.size() ? lines[n] : "<no line " + std::to_string(n) + ">";
    }
};

TEST_F(PickerTest, WholeDayPickerAddsByNameAndFromARunningWindowOkSavesCancelDoesNot) {
    std::string folder = freshInstall();
    setWholeDay(folder, {"0000000", "0", "", ""});
    ASSERT_TRUE(startWineProgram("notepad.exe", Notepad));
    startStopped(folder);
    ASSERT_FALSE(HasFatalFailure());

    HWND picker = openPicker("btn_wholedayprocessAdd", "frm_WholedayAddProcess");
    ASSERT_TRUE(picker);
    EXPECT_EQ(captionOf(picker), "Add Process - Whole day events");
    addByName(picker, "notepad.exe");
    // Its running list is that of program start; Refresh reads it again.
    press(picker, "btn_refresh");
    selectNotepad(picker);
    EXPECT_TRUE(itemsBecome(picker, "lb_processlist", {"notepad.exe", "notepad.exe"}))
        << items(picker, "lb_processlist").size();
    closeBy(picker, "btn_save");
    EXPECT_TRUE(itemsBecome(main, "lb_wholedayprocess", {"notepad.exe", "notepad.exe"}));
    EXPECT_TRUE(waitFor([&] { return line(folder, "profiles\\Default", 2) == "notepad.exe;notepad.exe;"; }))
        << line(folder, "profiles\\Default", 2);

    picker = openPicker("btn_wholedayprocessAdd", "frm_WholedayAddProcess");
    ASSERT_TRUE(picker);
    EXPECT_TRUE(itemsBecome(picker, "lb_processlist", {"notepad.exe", "notepad.exe"}));
    addByName(picker, "other.exe");
    closeBy(picker, "bnt_close");
    EXPECT_EQ(items(main, "lb_wholedayprocess"), (std::vector<std::string>{"notepad.exe", "notepad.exe"}));
    EXPECT_EQ(line(folder, "profiles\\Default", 2), "notepad.exe;notepad.exe;");
}

TEST_F(PickerTest, SessionPickerEditsTheSelectedSessionAndKeepsItsLayoutWhenSized) {
    Session s;
    s.programs = "calc.exe;";
    std::string folder = freshInstall({s});
    ASSERT_TRUE(startWineProgram("notepad.exe", Notepad));
    startStopped(folder);
    ASSERT_FALSE(HasFatalFailure());
    HWND sessions = findControl(main, "lb_sessionList");
    ASSERT_TRUE(sessions);
    selectListItem(sessions, 0);
    ASSERT_TRUE(itemsBecome(main, "lbox_processList", {"calc.exe"}));

    HWND picker = openPicker("btn_processAdd", "frm_AddProcess");
    ASSERT_TRUE(picker);
    EXPECT_EQ(captionOf(picker), "Add Process - Session events");
    EXPECT_TRUE(itemsBecome(picker, "lb_processlist", {"calc.exe"}));

    // Sized below its least size it springs back; the controls follow the client area.
    RECT r;
    GetWindowRect(picker, &r);
    EXPECT_EQ(r.right - r.left, 540);
    EXPECT_EQ(r.bottom - r.top, 380);
    SetWindowPos(picker, nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(waitFor([&] {
        GetWindowRect(picker, &r);
        return r.right - r.left == 540 && r.bottom - r.top == 380;
    })) << r.right - r.left << " x " << r.bottom - r.top;
    RECT client, save, group;
    GetClientRect(picker, &client);
    GetWindowRect(findControl(picker, "btn_save"), &save);
    GetWindowRect(findControl(picker, "gb_programlist"), &group);
    POINT saveTop{save.left, save.top};
    ScreenToClient(picker, &saveTop);
    EXPECT_EQ(saveTop.y, client.bottom - 37);
    EXPECT_EQ(group.right - group.left, client.right - 225);
    EXPECT_EQ(group.bottom - group.top, client.bottom - 55);

    addByName(picker, "notepad.exe");
    selectNotepad(picker); // the session picker read the running windows as it opened
    EXPECT_TRUE(itemsBecome(picker, "lb_processlist", {"calc.exe", "notepad.exe", "notepad.exe"}));
    closeBy(picker, "btn_save");
    EXPECT_TRUE(itemsBecome(main, "lbox_processList", {"calc.exe", "notepad.exe", "notepad.exe"}));
    EXPECT_TRUE(waitFor([&] {
        return line(folder, "profiles\\Default.db", 4) == "calc.exe;notepad.exe;notepad.exe;";
    })) << line(folder, "profiles\\Default.db", 4);

    // Cancel leaves a removal undone.
    picker = openPicker("btn_processAdd", "frm_AddProcess");
    ASSERT_TRUE(picker);
    HWND chosen = findControl(picker, "lb_processlist");
    ASSERT_TRUE(itemsBecome(picker, "lb_processlist", {"calc.exe", "notepad.exe", "notepad.exe"}));
    selectListItem(chosen, 0);
    ASSERT_TRUE(waitFor([&] { return listIndex(chosen) == 0; }));
    click(findControl(picker, "btn_delete"));
    ASSERT_TRUE(itemsBecome(picker, "lb_processlist", {"notepad.exe", "notepad.exe"}));
    closeBy(picker, "bnt_close");
    EXPECT_EQ(items(main, "lbox_processList"), (std::vector<std::string>{"calc.exe", "notepad.exe", "notepad.exe"}));
    EXPECT_EQ(line(folder, "profiles\\Default.db", 4), "calc.exe;notepad.exe;notepad.exe;");
}

} // namespace
} // namespace e2e
