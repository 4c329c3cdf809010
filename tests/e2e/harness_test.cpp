// The harness itself under Wine: later tests lean on it, so the helpers that
// cross process borders (window texts, message boxes, finding the
// programs of a folder) are checked here against a real program, Wine's
// notepad, run from a scratch folder; the tray and pop-up menu helpers
// against a tray program in a second thread.
#include "harness.h"

#include <shellapi.h>

#include <atomic>
#include <memory>
#include <thread>

namespace e2e {
namespace {

std::string notepadExe() {
    char win[MAX_PATH] = {};
    GetWindowsDirectoryA(win, MAX_PATH);
    return joinPath(win, "notepad.exe");
}

class HarnessTest : public E2ETest {
protected:
    void SetUp() override {
        E2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = &scratch("notepad");
        ASSERT_TRUE(folder_->copyIn(notepadExe(), "notepad.exe")) << notepadExe();
    }
    TempFolder* folder_ = nullptr;
};

TEST_F(HarnessTest, DrivesAnotherProgramThroughItsWindows) {
    Proc& p = start(folder_->file("notepad.exe"), folder_->path());
    ASSERT_TRUE(p.ok());
    HWND main = findTopWindow("Untitled - Notepad", p.pid());
    ASSERT_TRUE(main) << "no notepad window";
    EXPECT_EQ(processOf(main), p.pid());
    auto procs = processesIn(folder_->path());
    ASSERT_EQ(procs.size(), 1u);
    EXPECT_EQ(procs[0].pid, p.pid());
    EXPECT_TRUE(samePath(procs[0].image, folder_->file("notepad.exe"))) << procs[0].image;

    HWND edit = findChildByClass(main, "Edit");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(setText(edit, "set by the test"));
    EXPECT_EQ(textOf(edit), "set by the test");
    ASSERT_TRUE(setText(edit, ""));
    typeChars(edit, "typed");
    EXPECT_TRUE(waitFor([&] { return textOf(edit) == "typed"; })) << textOf(edit);

    // Wine keeps a menu inside its own process, so postMenuCommand cannot
    // reach notepad's here; closing asks the same question.
    postClose(main);
    // The typed text makes notepad ask before it ends.
    MessageBoxInfo box = waitMessageBox(p.pid());
    ASSERT_TRUE(box) << "no question about the changes";
    EXPECT_EQ(box.caption, "Notepad");
    EXPECT_FALSE(box.text.empty());
    ASSERT_TRUE(answerMessageBox(box, IDNO));
    EXPECT_TRUE(p.waitExit());
    EXPECT_EQ(p.exitCode().value_or(~0u), 0u);
}

TEST_F(HarnessTest, EndsTheProgramsOfAFolderHoweverTheyWereStarted) {
    // Started by the shell, as the launcher starts the main program: no Proc
    // of the test knows it, the folder does.
    auto r = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", folder_->file("notepad.exe").c_str(), "", folder_->path().c_str(), SW_SHOW));
    ASSERT_GT(r, 32);
    ASSERT_TRUE(waitFor([&] { return processesIn(folder_->path()).size() == 1; }));
    DWORD pid = processesIn(folder_->path())[0].pid;
    ASSERT_TRUE(findTopWindow("Untitled - Notepad", pid));
    killProcessesIn(folder_->path());
    EXPECT_TRUE(processesIn(folder_->path()).empty());
}

TEST_F(HarnessTest, StartsAProgramAtAChosenTime) {
    Proc& p = startAt("2031-07-09 10:20:30", folder_->file("notepad.exe"), folder_->path());
    ASSERT_TRUE(p.ok());
    HWND main = findTopWindow("Untitled - Notepad", p.pid());
    ASSERT_TRUE(main);
    HWND edit = findChildByClass(main, "Edit");
    ASSERT_TRUE(edit);
    // F5 inserts notepad's idea of now.
    PostMessageA(edit, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(waitFor([&] { return textOf(edit).find("2031") != std::string::npos; })) << textOf(edit);
}

TEST_F(HarnessTest, InstallFolderIsAFreshFullCopyRemovedEvenWhenHidden) {
    std::string where;
    {
        InstallFolder install;
        ASSERT_TRUE(install.ok());
        where = install.path();
        auto files = listFiles(distFolder());
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(listFiles(where), files);
        for (const auto& f : files) EXPECT_EQ(install.read(f), readBytes(joinPath(distFolder(), f))) << f;

        // As the main program leaves its folder, and worse.
        ASSERT_TRUE(install.write("profiles\\new.txt", "x\r\n"));
        SetFileAttributesA(install.file("profiles\\new.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(where.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    }
    EXPECT_FALSE(folderExists(where)) << where;
}

// --- notification area and pop-up menus

constexpr UINT TrayCallback = WM_USER + 200;
constexpr UINT TrayIconId = 7;
constexpr UINT OpenId = 101, ExitId = 102;

// A tray program in a second thread: a window that stays hidden and, when
// the shell reports a right click on its icon, does what such a program
// does: hides its window, takes the foreground and tracks a pop-up menu
// "Open", separator, "Exit", keeping the command TrackPopupMenu returns.
class TrayOwner {
public:
    TrayOwner() : thread_([this] { run(); }) {
        waitFor([&] { return window_.load() != nullptr || ended_.load(); });
    }
    ~TrayOwner() {
        if (HWND menu = waitPopupMenu(GetCurrentProcessId(), 0)) dismissPopupMenu(menu);
        if (HWND h = window_.load()) PostMessageA(h, WM_CLOSE, 0, 0);
        thread_.join();
    }
    TrayOwner(const TrayOwner&) = delete;
    TrayOwner& operator=(const TrayOwner&) = delete;

    HWND window() const { return window_.load(); }
    void rightClickIcon() const { PostMessageA(window(), TrayCallback, TrayIconId, WM_RBUTTONUP); }
    int menusTracked() const { return tracked_.load(); }
    int lastCommand() const { return lastCommand_.load(); }

private:
    static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TrayOwner*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == TrayCallback && self && LOWORD(lp) == WM_RBUTTONUP) {
            self->trackMenu(h);
            return 0;
        }
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(h, msg, wp, lp);
    }

    void trackMenu(HWND h) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, OpenId, "&Open");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, ExitId, "E&xit");
        POINT pt = {};
        GetCursorPos(&pt);
        ShowWindow(h, SW_HIDE);
        SetForegroundWindow(h);
        int cmd = static_cast<int>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, h, nullptr));
        PostMessageA(h, WM_NULL, 0, 0);
        DestroyMenu(menu);
        lastCommand_ = cmd;
        ++tracked_;
    }

    void run() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZvHarnessTrayOwner";
        RegisterClassA(&wc); // fails harmlessly when an earlier test registered it
        HWND h = CreateWindowA(wc.lpszClassName, "tray owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        if (h) {
            SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            window_ = h;
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        ended_ = true;
    }

    std::atomic<HWND> window_{nullptr};
    std::atomic<bool> ended_{false};
    std::atomic<int> tracked_{0};
    std::atomic<int> lastCommand_{-1};
    std::thread thread_; // last: starts once the members above exist
};

// The record as our program hands it to the shell, with cbSize 88: the
// first form's size in 32-bit Windows (104 here); the shell reads a size it
// does not know as the first form.
NOTIFYICONDATAA iconRecord(HWND owner, UINT id) {
    NOTIFYICONDATAA nid = {};
    nid.cbSize = 88;
    nid.hWnd = owner;
    nid.uID = id;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = TrayCallback;
    nid.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    lstrcpynA(nid.szTip, "harness", sizeof(nid.szTip));
    return nid;
}

class HarnessTrayTest : public E2ETest {};

TEST_F(HarnessTrayTest, SeesAnIconOnlyWhileTheShellHoldsIt) {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    ASSERT_TRUE(tray) << "no Shell_TrayWnd: the shell (Wine's explorer) is not running";
    auto owner = std::make_unique<TrayOwner>();
    HWND h = owner->window();
    ASSERT_TRUE(h);
    EXPECT_FALSE(trayIconPresent(h, TrayIconId));

    NOTIFYICONDATAA nid = iconRecord(h, TrayIconId);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_TRUE(trayIconPresent(h, TrayIconId));
    EXPECT_FALSE(trayIconPresent(h, TrayIconId + 1)); // another icon of the window
    EXPECT_FALSE(trayIconPresent(tray, TrayIconId));  // the same id of another window
    // Asking left the icon as it was: adding it again is still a duplicate.
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid));
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    EXPECT_FALSE(trayIconPresent(h, TrayIconId));

    // An icon whose window has gone (its program ended) is gone too.
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    ASSERT_TRUE(trayIconPresent(h, TrayIconId));
    owner.reset();
    EXPECT_TRUE(waitFor([&] { return !trayIconPresent(h, TrayIconId); }));
}

TEST_F(HarnessTrayTest, ChoosesPopupMenuItemsByPosition) {
    TrayOwner owner;
    ASSERT_TRUE(owner.window());
    const DWORD pid = GetCurrentProcessId();
    EXPECT_EQ(waitPopupMenu(pid, 0), nullptr);
    struct Case {
        int index;
        bool chosen;
        int command; // what TrackPopupMenu returns
    };
    const Case cases[] = {
        {2, true, ExitId},  // past the separator
        {0, true, OpenId},
        {1, false, 0},      // the separator: refused, then Esc
        {3, false, 0},      // past the last item
    };
    int rounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        owner.rightClickIcon();
        HWND menu = waitPopupMenu(pid);
        ASSERT_TRUE(menu) << "no pop-up menu";
        bool chosen = choosePopupItem(menu, c.index);
        EXPECT_EQ(chosen, c.chosen);
        if (!chosen) {
            EXPECT_TRUE(isVisible(menu)) << "refused, yet the menu closed";
            EXPECT_TRUE(dismissPopupMenu(menu));
        }
        ++rounds;
        ASSERT_TRUE(waitFor([&] { return owner.menusTracked() == rounds; })) << "TrackPopupMenu did not return";
        EXPECT_EQ(owner.lastCommand(), c.command);
    }
}

class HostsFileTest : public E2EHostsTest {};

TEST_F(HostsFileTest, SnapshotPutsTheBytesBack) {
    std::optional<std::string> before = hosts();
    {
        HostsFileSnapshot snapshot;
        EXPECT_EQ(snapshot.saved(), before);
        ASSERT_TRUE(writeHosts("127.0.0.1 blocked.example\r\n"));
        EXPECT_EQ(hosts(), std::optional<std::string>("127.0.0.1 blocked.example\r\n"));
    }
    EXPECT_EQ(hosts(), before);
}

} // namespace
} // namespace e2e
