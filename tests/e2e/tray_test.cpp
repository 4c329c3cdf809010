// The real program in the notification area: closing and minimising hide the
// main window behind its icon, the icon brings it back, its menu exits, and
// the run prompt starts enforcement.
#include "program_fixture.h"

#include <shellapi.h>

namespace e2e {
namespace {

// The test posts this number to the main window with a mouse message in lParam, which is how the
// shell reports clicks on a notification icon, so the program's icon must use this callback for
// these tests to reach it.
constexpr UINT TrayMessage = WM_USER + 200;

class TrayTest : public ProgramTest {
protected:
    // Returns false if waitFor gives up. In these tests a disabled Run item means enforcement is
    // running, and an enabled one means it is stopped.
    static bool runEnabled(HWND main, bool on) {
        return waitFor([&] {
            auto run = menuItem(main, "Run");
            return run && run->enabled == on;
        });
    }
    // The icon is looked up by window and ID 0, the same ID the second test deletes.
    static bool hiddenBehindIcon(HWND main) {
        return waitFor([&] { return !isVisible(main) && trayIconPresent(main, 0); });
    }
    static bool shownWithoutIcon(HWND main) {
        return waitFor([&] { return isVisible(main) && !trayIconPresent(main, 0); });
    }
    // PostMessageA returns before the program handles the message, so callers must poll
    // afterwards, for example with hiddenBehindIcon.
    static void trayMouse(HWND main, UINT mouseMessage) { PostMessageA(main, TrayMessage, 0, mouseMessage); }
    // The program's block, after whatever lines the prefix's hosts file holds.
    bool blockIs(const std::vector<std::string>& hostNames) const {
        const std::string b = hostsBlock(hostNames);
        auto h = hosts();
        // The size check comes first, so the offset `h->size() - b.size()` cannot wrap around. A
        // missing hosts file gives false.
        return h && h->size() >= b.size() && h->compare(h->size() - b.size(), b.size(), b) == 0;
    }
};

TEST_F(TrayTest, CloseHidesBehindTheIconWhichRestoresAndWhoseMenuExitsThroughTheGate) {
    const std::string folder = freshInstall({{"09:00", "11:00", "1111111", "0", "", "www.tray.test;"}});
    setConfig(folder, 11, "0"); // only hide
    setConfig(folder, 5, "1");  // the exit asks for its code
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    ASSERT_TRUE(runEnabled(main, false)) << "the start-up did not run Run";
    // While the window is shown there is no icon, so an icon found later comes from the hide.
    EXPECT_FALSE(trayIconPresent(main, 0));

    postSysCommand(main, SC_CLOSE);
    ASSERT_TRUE(hiddenBehindIcon(main)) << "the close did not hide the window behind its icon";
    EXPECT_TRUE(program->running());
    // A close hides the window but leaves the process running, and the blocked host stays in the
    // hosts file.
    EXPECT_TRUE(waitFor([&] { return hosts() && hosts()->find("www.tray.test") != std::string::npos; }))
        << "enforcement goes on behind the icon";

    trayMouse(main, WM_MOUSEMOVE);
    trayMouse(main, WM_LBUTTONUP);
    // The move and the release come before the press. The check below only shows that the window
    // is restored once all three have been handled.
    trayMouse(main, WM_LBUTTONDOWN);
    ASSERT_TRUE(shownWithoutIcon(main)) << "the icon's left press did not restore the window";

    // A minimise carrying the system's low bits hides all the same.
    postSysCommand(main, SC_MINIMIZE | 0x0002);
    ASSERT_TRUE(hiddenBehindIcon(main));

    trayMouse(main, WM_RBUTTONDOWN);
    // The popup is looked for among the program's own windows by process ID.
    HWND menu = waitPopupMenu(program->pid());
    ASSERT_TRUE(menu) << "no tray menu";
    // Item 2 is Exit. The third test chooses item 0 as Open.
    ASSERT_TRUE(choosePopupItem(menu, 2)) << "\"Exit\" could not be chosen";
    HWND dialog = findForm("frm_checkcode", program->pid());
    ASSERT_TRUE(dialog && waitFor([&] { return isVisible(dialog); })) << "the exit did not ask for its code";
    HWND shown = findControl(dialog, "lb_checkcode"), edit = findControl(dialog, "edt_checkcode"),
         ok = findControl(dialog, "btn_OK");
    ASSERT_TRUE(shown && edit && ok);
    // Restored while the code is asked for: shown, but it takes no input
    // until the dialog has closed.
    trayMouse(main, WM_LBUTTONDOWN);
    ASSERT_TRUE(shownWithoutIcon(main));
    EXPECT_FALSE(isEnabled(main));
    // The code is read from the dialog's label and typed back unchanged. The failure message below
    // shows all three texts.
    const std::string code = textOf(shown);
    typeChars(edit, code);
    ASSERT_TRUE(waitFor([&] { return textOf(edit) == code; })) << "typed \"" << textOf(edit) << "\", shown \"" << textOf(shown) << "\" was \"" << code << "\"";
    click(ok);
    EXPECT_TRUE(program->waitExit()) << "the code did not end the program";
    EXPECT_TRUE(blockIs({})) << hosts().value_or("");
}

TEST_F(TrayTest, NewNotificationAreaGetsTheIconOfTheHiddenWindowAgain) {
    const std::string folder = freshInstall();
    setConfig(folder, 11, "0");
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    postSysCommand(main, SC_CLOSE);
    ASSERT_TRUE(hiddenBehindIcon(main));

    // As after a restart of the shell: the icon is gone, then the shell
    // announces its new notification area.
    NOTIFYICONDATAA nid = {};
    // The version-1 size is enough for NIM_DELETE, which needs only the window and the ID.
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = main;
    nid.uID = 0;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    ASSERT_FALSE(trayIconPresent(main, 0));
    // RegisterWindowMessageA gives the same number in every process for the same name, so this
    // post matches what the shell sends.
    PostMessageA(main, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    ASSERT_TRUE(waitFor([&] { return trayIconPresent(main, 0); })) << "the icon did not come back";
    trayMouse(main, WM_LBUTTONDOWN);
    EXPECT_TRUE(shownWithoutIcon(main));
}

TEST_F(TrayTest, TrayMenuOpenRestoresAndLine10StartsInTheNotificationArea) {
    const std::string folder = freshInstall();
    setConfig(folder, 10, "1");
    // The program is started without startProgram and its window is found by form name, because
    // here it should come up hidden.
    Proc& program = startAt(at("10:00:00"), joinPath(folder, "Zelvanor.exe"), folder);
    ASSERT_TRUE(program.ok());
    HWND main = findForm("frmmain", program.pid());
    ASSERT_TRUE(main);
    ASSERT_TRUE(runEnabled(main, false)) << "enforcement starts while hidden";
    EXPECT_TRUE(hiddenBehindIcon(main)) << "line 10 \"1\" starts behind the icon";

    trayMouse(main, WM_RBUTTONDOWN);
    HWND menu = waitPopupMenu(program.pid());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(choosePopupItem(menu, 0)) << "\"Open\" could not be chosen";
    EXPECT_TRUE(shownWithoutIcon(main));
    // `rfind("Running", 0) == 0` checks that the label's text starts with "Running".
    EXPECT_EQ(controlText(main, "lb_running").rfind("Running", 0), 0u) << controlText(main, "lb_running");
}

TEST_F(TrayTest, RunPromptYesAndSaveStartsEnforcementAndStoresLine11) {
    const std::string folder = freshInstall({{"09:00", "11:00", "1111111", "0", "", "www.prompt.test;"}});
    const auto before = splitLines(readBytes(joinPath(folder, "config.db")).value_or(""));
    ASSERT_EQ(before.size(), 14u);
    ASSERT_EQ(before[11], "2") << "the installed configuration asks";
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    // Started stopped, the program leaves only an empty block, even though 10:00 falls within the
    // entry.
    ASSERT_TRUE(waitFor([&] { return blockIs({}); }));

    postSysCommand(main, SC_CLOSE);
    HWND prompt = findForm("frm_toRun", program->pid());
    ASSERT_TRUE(prompt && waitFor([&] { return isVisible(prompt); })) << "no run prompt";
    EXPECT_EQ(captionOf(prompt), "Zelvanor");
    EXPECT_EQ(controlText(prompt, "Label1"), "Zelvanor is not running, start to run?");
    EXPECT_EQ(controlText(prompt, "btn_yesSave"), "Yes && Save");
    click(findControl(prompt, "btn_yesSave"));
    ASSERT_TRUE(waitFor([&] { return !isVisible(prompt); }));
    ASSERT_TRUE(hiddenBehindIcon(main));
    EXPECT_TRUE(runEnabled(main, false)) << "Yes && Save did not start enforcement";
    EXPECT_TRUE(waitFor([&] { return blockIs({"www.prompt.test"}); }));
    auto after = before;
    after[11] = "1";
    EXPECT_EQ(splitLines(readBytes(joinPath(folder, "config.db")).value_or("")), after);

    // From now on a close runs without asking.
    trayMouse(main, WM_LBUTTONDOWN);
    ASSERT_TRUE(shownWithoutIcon(main));
    // Stop re-enables Run, so the close below can show whether enforcement starts again.
    ASSERT_TRUE(postMenuCommand(main, "Stop"));
    ASSERT_TRUE(runEnabled(main, true));
    postSysCommand(main, SC_CLOSE);
    ASSERT_TRUE(hiddenBehindIcon(main));
    EXPECT_TRUE(runEnabled(main, false));
    EXPECT_FALSE(isVisible(prompt));
}

} // namespace
} // namespace e2e
