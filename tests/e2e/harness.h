#pragma once
// Fixtures and helpers for the end-to-end tests: they run under Wine against
// the real programs of an installation folder and drive their real windows
// by messages.
//
// Environment:
//   ZV_DIST     Windows path of the installation folder to test (build\dist).
//               Tests skip when it is unset.
//   ZV_E2E_TMP  Windows path of a scratch folder; each test copies a fresh
//               installation folder into a new subfolder of it.
//
// Every wait polls the expected state up to a timeout; nothing sleeps for a
// fixed time where a state can be seen.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Long enough for a slow or busy machine: Wine there can take 2-4 s to end a
// program asked to close or to start one.
constexpr int DefaultTimeoutMs = 20000;
constexpr int PollMs = 25;

// --- waiting

// Calls cond every PollMs until it holds (true) or timeoutMs has passed (false).
bool waitFor(const std::function<bool()>& cond, int timeoutMs = DefaultTimeoutMs);

// --- environment and paths

std::string envVar(const char* name); // "" when unset
std::string distFolder();             // ZV_DIST without a trailing "\"; "" when unset
std::string scratchRoot();            // ZV_E2E_TMP, else %TEMP%\zv_e2e; created when missing
std::string testExePath();            // full path of e2e_tests.exe
std::string testExeFolder();          // its folder, no trailing "\"
std::string recorderExe();            // zv_recorder.exe beside e2e_tests.exe
std::string hostsFilePath();          // <system folder>\drivers\etc\hosts of the prefix

std::string joinPath(const std::string& folder, const std::string& rel);
bool samePath(const std::string& a, const std::string& b); // case-insensitive, "/" == "\"
// True when path lies inside folder (or is folder), case-insensitive.
bool pathInside(const std::string& path, const std::string& folder);

// --- files

bool fileExists(const std::string& path);   // a file, not a folder
bool folderExists(const std::string& path);
std::optional<std::string> readBytes(const std::string& path); // nullopt when unreadable
bool writeBytes(const std::string& path, const std::string& bytes); // creates or truncates
bool makeFolders(const std::string& path);  // with all missing parents
bool copyTree(const std::string& from, const std::string& to); // files and subfolders
bool removeTree(const std::string& path);   // clears read-only/hidden/system first
// Files below folder (subfolders included) as paths relative to it, sorted.
std::vector<std::string> listFiles(const std::string& folder);
// Lines of a text, split at CR LF, CR or LF; no empty last line for a final break.
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitFields(const std::string& line, char sep);

// A new, empty, uniquely named subfolder of scratchRoot(), removed (best
// effort) when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& label = "tmp");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& rel) const { return joinPath(path_, rel); }
    bool exists(const std::string& rel) const { return fileExists(file(rel)); }
    std::optional<std::string> read(const std::string& rel) const { return readBytes(file(rel)); }
    bool write(const std::string& rel, const std::string& bytes) const { return writeBytes(file(rel), bytes); }
    bool remove(const std::string& rel) const;
    // Copies an outside file in under the name rel (replacing it).
    bool copyIn(const std::string& from, const std::string& rel) const;

private:
    std::string path_;
};

// A fresh copy of the installation folder ZV_DIST (all files and
// subfolders). ok() tells whether the copy succeeded.
class InstallFolder : public TempFolder {
public:
    InstallFolder();
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// --- processes

// A process the test started with CreateProcessA (through the shell when
// the program asks for elevation). Ended (TerminateProcess) when the object
// goes, if still running.
class Proc {
public:
    // exe: full path; dir: current folder of the new process; args: the
    // command line after the quoted exe path. ok() is false when it failed.
    Proc(const std::string& exe, const std::string& dir, const std::string& args = "");
    // Takes over a running process the test caused (see processesIn).
    explicit Proc(DWORD pid);
    ~Proc();
    Proc(const Proc&) = delete;
    Proc& operator=(const Proc&) = delete;

    bool ok() const { return process_ != nullptr; }
    DWORD startError() const { return startError_; }
    DWORD pid() const { return pid_; }
    HANDLE handle() const { return process_; }
    const std::string& exe() const { return exe_; }
    bool running() const;
    bool waitExit(int timeoutMs = DefaultTimeoutMs) const; // true when it has ended
    std::optional<DWORD> exitCode() const;                 // nullopt while running
    void kill() const;                                     // and waits briefly for the end

private:
    std::string exe_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    DWORD startError_ = 0;
};

struct ProcessInfo {
    DWORD pid = 0;
    std::string image; // full path of its exe
};

// Running processes whose image lies inside folder: the programs of an
// installation folder, however they were started (by the shell, by another
// program of the folder).
std::vector<ProcessInfo> processesIn(const std::string& folder);
// Ends every process whose image lies inside folder, then waits for them.
void killProcessesIn(const std::string& folder, int timeoutMs = DefaultTimeoutMs);

// Starts a Wine program at a chosen local date and time, "YYYY-MM-DD hh:mm:ss",
// through the Linux faketime (ZV_FAKETIME, else /usr/bin/faketime) and the
// Wine loader (ZV_WINE_LOADER, else /usr/lib/wine/wine64). Wine runs a Linux
// program itself but hands back no process: find it with processesIn.
// False when faketime could not be started.
bool startFaketime(const std::string& when, const std::string& exe, const std::string& dir,
                   const std::string& args = "");

// --- windows

std::string className(HWND h);
std::string captionOf(HWND h);   // GetWindowTextA: the caption the system stores
std::string textOf(HWND h);      // WM_GETTEXT: also the text of another process's edit box
std::string controlName(HWND h); // the "ControlName" property; "" when none
DWORD processOf(HWND h);
bool isVisible(HWND h);
bool isEnabled(HWND h);

// Top-level windows, in Z order; of one process when pid != 0.
std::vector<HWND> topWindows(DWORD pid = 0, bool visibleOnly = false);
// Polls for a top-level window with exactly this caption; nullptr on timeout.
HWND findTopWindow(const std::string& caption, DWORD pid = 0, int timeoutMs = DefaultTimeoutMs);
// Polls for a top-level window (a form) whose control name is name.
HWND findForm(const std::string& name, DWORD pid = 0, int timeoutMs = DefaultTimeoutMs);
// Polls for a descendant of parent whose control name is name.
HWND findControl(HWND parent, const std::string& name, int timeoutMs = DefaultTimeoutMs);
std::vector<HWND> childWindows(HWND parent); // all descendants
// First descendant of parent of this window class (e.g. "Edit"); nullptr when none.
HWND findChildByClass(HWND parent, const std::string& cls);

// Input. Each posts (or sends with a timeout) so that a handler that opens
// a modal window cannot block the test; poll for the effect afterwards.
void click(HWND button);                            // BM_CLICK, posted
void selectListItem(HWND listBox, int index);       // LB_SETCURSEL + LBN_SELCHANGE to the parent
void selectComboItem(HWND comboBox, int index);     // CB_SETCURSEL + CBN_SELCHANGE to the parent
bool setText(HWND h, const std::string& text);      // WM_SETTEXT
void typeChars(HWND h, const std::string& text);    // a WM_CHAR per character, posted, as keys would
void postCommand(HWND h, WORD id, WORD code = 0, HWND control = nullptr); // WM_COMMAND
void postSysCommand(HWND h, WPARAM command);        // WM_SYSCOMMAND, e.g. SC_CLOSE
void postClose(HWND h);                             // WM_CLOSE

// State.
std::vector<std::string> listItems(HWND listBox);   // LB_GETCOUNT / LB_GETTEXT
int listIndex(HWND listBox);                        // LB_GETCURSEL, -1 when none
std::vector<std::string> comboItems(HWND comboBox); // CB_GETCOUNT / CB_GETLBTEXT
int comboIndex(HWND comboBox);                      // CB_GETCURSEL
bool isChecked(HWND button);                        // BM_GETCHECK == BST_CHECKED

// Menus: finds an item by its caption ("&" ignored) anywhere in the menu bar
// of form and its sub-menus and posts its WM_COMMAND. False when not found.
// Wine (8.0) cannot read the menu of another process, so the item is looked
// up first in the "Menu:<caption>" property our programs publish on the form.
bool postMenuCommand(HWND form, const std::string& caption);
struct MenuItemState {
    WORD id = 0;
    bool enabled = false; // reachable: the item and every menu above it enabled
    bool checked = false;
};
// A command item of the form's menu, from its published property.
std::optional<MenuItemState> menuItem(HWND form, const std::string& caption);
// Captions ("&" removed) of all items of the form's menu, sub-menus included.
std::vector<std::string> menuCaptions(HWND form);
std::string stripAmpersands(const std::string& s);

// --- the screen

// A rectangle of the screen as it is now, 0xRRGGBB per pixel, rows top down;
// empty when the screen cannot be read.
std::vector<DWORD> screenPixels(const RECT& r, int& width, int& height);

// --- notification area (tray) and pop-up menus

// True when the shell holds a notification-area icon for (owner, id) right
// now, whichever process added it. Asks with NIM_MODIFY and no flags, which
// changes nothing and fails for an icon the shell does not hold. Under Wine
// the shell's side is explorer's "Shell_TrayWnd", there from the prefix's
// first program on; an icon whose owner window has gone counts as gone.
bool trayIconPresent(HWND owner, UINT id);

// Polls for a visible pop-up menu window ("#32768") of the process, as
// TrackPopupMenu shows it; nullptr on timeout.
HWND waitPopupMenu(DWORD pid, int timeoutMs = DefaultTimeoutMs);
// Chooses the item at position index of a pop-up menu that another thread or
// process is tracking (separators count as positions), so TrackPopupMenu
// returns that item's command; true once the menu has closed. False, with
// the menu left open, when index is a separator or past the last item (or,
// after the timeout, a disabled item).
// Wine (8.0) cannot read another process's menu, so the item is found on
// the screen: the arrow keys move the highlight over the items, and the
// gaps between highlighted rows are separators. Plain text items only.
bool choosePopupItem(HWND menuWindow, int index, int timeoutMs = DefaultTimeoutMs);
// Closes a pop-up menu with Esc (TrackPopupMenu returns 0); true once it has gone.
bool dismissPopupMenu(HWND menuWindow, int timeoutMs = DefaultTimeoutMs);

// --- message boxes

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string text; // the static control with id 0xFFFF
    explicit operator bool() const { return hwnd != nullptr; }
};
// Polls for a dialog box ("#32770") of the process; empty on timeout.
MessageBoxInfo waitMessageBox(DWORD pid, int timeoutMs = DefaultTimeoutMs);
// Presses the button with this id (IDOK, IDYES, IDNO, ...) and polls until
// the box has gone. False when there is no such button or the box stays.
bool answerMessageBox(const MessageBoxInfo& box, int buttonId, int timeoutMs = DefaultTimeoutMs);

// What a process showed while the test watched it end.
struct Watch {
    bool exited = false;
    std::vector<std::string> visibleWindows; // "class 'caption'" of every visible top-level window seen
    std::vector<std::string> dialogs;        // "#32770" windows seen, visible or not: "caption: text"
};
// Polls the process's top-level windows until it ends or timeoutMs passes.
Watch watchUntilExit(const Proc& p, int timeoutMs = DefaultTimeoutMs);

// --- the Wine prefix's hosts file

// Saves the hosts file's bytes (or its absence) and puts them back when it goes.
class HostsFileSnapshot {
public:
    HostsFileSnapshot();
    ~HostsFileSnapshot();
    HostsFileSnapshot(const HostsFileSnapshot&) = delete;
    HostsFileSnapshot& operator=(const HostsFileSnapshot&) = delete;
    const std::optional<std::string>& saved() const { return saved_; }
    void restore() const;

private:
    std::optional<std::string> saved_;
};

// --- Wine

bool underWine();
// Makes the windows of programs started from now on unmanaged (prefix
// setting, HKCU\Software\Wine\X11 Driver\Managed = N); the fixtures do it.
void unmanagedWineWindows();

// --- fixtures

// Base of the e2e tests: skips without ZV_DIST; makes Wine's windows
// unmanaged (see above); owns the folders and
// processes a test makes and ends them at teardown: the processes it started
// and any process running from one of its folders, never anything else.
class E2ETest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh installation folder (the test fails when the copy fails).
    InstallFolder& install();
    TempFolder& scratch(const std::string& label = "scratch");
    // Starts exe; the test fails when it cannot start.
    Proc& start(const std::string& exe, const std::string& dir, const std::string& args = "");
    // Starts exe at a chosen time (see startFaketime) and waits for its
    // process; the test fails when it does not appear.
    Proc& startAt(const std::string& when, const std::string& exe, const std::string& dir,
                  const std::string& args = "");
    // Takes over a process the test caused (e.g. found by processesIn).
    Proc& adopt(DWORD pid);

private:
    std::vector<std::unique_ptr<TempFolder>> folders_;
    std::vector<std::unique_ptr<Proc>> procs_;
};

// E2ETest that also saves the hosts file at SetUp and restores it at TearDown.
class E2EHostsTest : public E2ETest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::optional<std::string> hosts() const { return readBytes(hostsFilePath()); }
    bool writeHosts(const std::string& bytes) const { return writeBytes(hostsFilePath(), bytes); }

private:
    std::unique_ptr<HostsFileSnapshot> hosts_;
};

} // namespace e2e
