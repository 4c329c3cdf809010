#pragma once
// Shared by the tests of the real main program: installation folders whose
// data files a test writes, the program started at a faked time, the bytes it
// puts into the hosts file and the autostart value in the registry.
#include "harness.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

// 2031-03-12 is a Wednesday (day 4, Sunday first).
constexpr const char* Wednesday = "2031-03-12";
inline std::string at(const std::string& time) { return std::string(Wednesday) + " " + time; }

// How long a "nothing happens" check waits after the engine has been seen
// to tick: two more ticks and the time to act on a posted request.
constexpr int SettleMs = 2000;

struct Session {
    std::string start = "09:00", end = "11:00", days = "1111111", mode = "0", programs, hosts;
};

struct WholeDay {
    std::string days = "0000000", mode = "0", programs, hosts;
};

inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// The program's block after the user's lines of the hosts file.
inline std::string hostsBlock(const std::vector<std::string>& hosts) {
    std::string s = "# Zelvanor block begin\r\n127.0.0.1       localhost\r\n";
    for (const auto& h : hosts) s += "127.0.0.1       " + h + "\r\n";
    return s + "# Zelvanor block end\r\n";
}

// A user's own hosts lines with their own line ends, and a block an earlier
// run left between them: the program keeps the first and drops the second.
inline const std::string UserHostsHead = "# the user's hosts, LF only\n127.0.0.1 localhost\n";
inline const std::string StaleBlock =
    "# Zelvanor block begin\r\n127.0.0.1       localhost\r\n127.0.0.1       stale.example.com\r\n"
    "# Zelvanor block end\r\n";
inline const std::string UserHostsTail = "::1\tlocalhost\r\n10.0.0.7 intranet.test\n";
inline const std::string UserHosts = UserHostsHead + StaleBlock + UserHostsTail;
inline const std::string UserHostsKept = UserHostsHead + UserHostsTail;

inline std::string systemExe(const std::string& name) {
    char sys[MAX_PATH] = {};
    GetSystemDirectoryA(sys, MAX_PATH);
    return joinPath(sys, name);
}

// Answers every message box the process shows with buttonId, each once as
// soon as it takes input (a box opened on top of another goes first), until
// none has shown for quietMs or timeoutMs has passed. The boxes as first seen.
inline std::vector<MessageBoxInfo> answerMessageBoxesUntilQuiet(DWORD pid, int buttonId, int quietMs,
                                                                int timeoutMs = 3 * DefaultTimeoutMs) {
    std::vector<MessageBoxInfo> seen;
    std::vector<HWND> answered;
    DWORD lastSeen = GetTickCount();
    waitFor(
        [&] {
            bool any = false;
            for (HWND h : topWindows(pid, true)) {
                if (className(h) != "#32770") continue;
                any = true;
                if (std::none_of(seen.begin(), seen.end(), [&](const MessageBoxInfo& b) { return b.hwnd == h; })) {
                    MessageBoxInfo b;
                    b.hwnd = h;
                    b.caption = captionOf(h);
                    if (HWND text = GetDlgItem(h, 0xFFFF)) b.text = textOf(text);
                    seen.push_back(b);
                }
                HWND button = GetDlgItem(h, buttonId);
                if (button && isEnabled(h) && std::find(answered.begin(), answered.end(), h) == answered.end()) {
                    answered.push_back(h);
                    postCommand(h, static_cast<WORD>(buttonId), BN_CLICKED, button);
                }
            }
            if (any) lastSeen = GetTickCount();
            return !any && GetTickCount() - lastSeen >= static_cast<DWORD>(quietMs);
        },
        timeoutMs);
    return seen;
}

// --- the autostart value, HKLM\...\Run "Zelvanor"

constexpr const char* RunKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* RunValueName = "Zelvanor";

inline std::optional<std::string> runValue() {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunKeyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &k) != ERROR_SUCCESS)
        return std::nullopt;
    char buf[2048] = {};
    DWORD size = sizeof(buf) - 1, type = 0;
    LONG rc = RegQueryValueExA(k, RunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    std::string v(buf, size);
    while (!v.empty() && v.back() == '\0') v.pop_back();
    return v;
}

inline bool setRunValue(const std::string& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, RunKeyPath, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(k, RunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
    return rc == ERROR_SUCCESS;
}

inline void deleteRunValue() {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunKeyPath, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &k) != ERROR_SUCCESS) return;
    RegDeleteValueA(k, RunValueName);
    RegCloseKey(k);
}

// The main program as the tests meet it. The prefix's hosts file is saved
// and put back, and the autostart value is removed before and after.
class ProgramTest : public E2EHostsTest {
protected:
    void SetUp() override {
        E2EHostsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        deleteRunValue();
    }
    void TearDown() override {
        E2EHostsTest::TearDown();
        deleteRunValue();
    }

    // A fresh installation folder with the given sessions (and the default
    // files otherwise).
    std::string freshInstall(const std::vector<Session>& sessions = {}) {
        InstallFolder& f = install();
        EXPECT_TRUE(f.ok());
        if (!sessions.empty()) setSessions(f.path(), sessions);
        return f.path();
    }

    static void setConfig(const std::string& folder, int line, const std::string& value) {
        std::string path = joinPath(folder, "config.db");
        auto lines = splitLines(readBytes(path).value_or(""));
        ASSERT_GT(static_cast<int>(lines.size()), line) << path;
        lines[static_cast<size_t>(line)] = value;
        ASSERT_TRUE(writeBytes(path, crlfLines(lines)));
    }

    static void setSessions(const std::string& folder, const std::vector<Session>& sessions) {
        std::vector<std::string> lines;
        for (const auto& s : sessions)
            for (const auto* l : {&s.start, &s.end, &s.days, &s.mode, &s.programs, &s.hosts}) lines.push_back(*l);
        ASSERT_TRUE(writeBytes(joinPath(folder, "profiles\\Default.db"), crlfLines(lines)));
    }

    static void setWholeDay(const std::string& folder, const WholeDay& w) {
        ASSERT_TRUE(
            writeBytes(joinPath(folder, "profiles\\Default"), crlfLines({w.days, w.mode, w.programs, w.hosts})));
    }

    // Starts the folder's Zelvanor.exe at a faked time and waits for its main
    // window; nullptr (and a failure) when it does not show.
    HWND startProgram(const std::string& folder, const std::string& when, Proc** proc = nullptr) {
        Proc& p = startAt(when, joinPath(folder, "Zelvanor.exe"), folder);
        if (proc) *proc = &p;
        HWND main = p.ok() ? findForm("frmmain", p.pid()) : nullptr;
        EXPECT_NE(main, nullptr) << "no main window";
        return main;
    }

    // Starts the program as startProgram does, waits for the start-up's Run,
    // then stops enforcement, so that the editing controls take clicks.
    HWND startStopped(const std::string& folder, const std::string& when, Proc** proc = nullptr) {
        HWND main = startProgram(folder, when, proc);
        if (!main) return nullptr;
        auto runEnabled = [&](bool on) {
            return waitFor([&] {
                auto run = menuItem(main, "Run");
                return run && run->enabled == on;
            });
        };
        EXPECT_TRUE(runEnabled(false)) << "the start-up did not run Run";
        EXPECT_TRUE(postMenuCommand(main, "Stop"));
        EXPECT_TRUE(runEnabled(true)) << "Stop did not stop";
        return main;
    }

    // Clicks a button of the main window once it takes clicks and waits for
    // the dialog it opens; nullptr (and a failure) when none shows.
    static HWND openDialog(HWND main, DWORD pid, const std::string& button, const std::string& form) {
        HWND b = findControl(main, button);
        EXPECT_TRUE(b && waitFor([&] { return isEnabled(b); })) << button << " takes no click";
        click(b);
        HWND d = findForm(form, pid);
        EXPECT_TRUE(d && waitFor([&] { return isVisible(d) && isEnabled(d); }))
            << form << " did not open from " << button;
        return d;
    }

    // Picks "hh:mm" start and end times in the open session editor.
    static void pickSessionTimes(HWND editor, const std::string& start, const std::string& end) {
        auto number = [](const std::string& t, size_t at) { return std::atoi(t.substr(at, 2).c_str()); };
        selectComboItem(findControl(editor, "cbb_starthour"), number(start, 0));
        selectComboItem(findControl(editor, "cbb_startMinute"), number(start, 3) / 5);
        selectComboItem(findControl(editor, "cbb_endHour"), number(end, 0));
        selectComboItem(findControl(editor, "cbb_endMinute"), number(end, 3) / 5);
    }

    // Starts a program of Wine and waits for its top-level window.
    HWND startWineProgram(const std::string& exe, const std::string& caption, Proc** proc = nullptr) {
        Proc& p = start(systemExe(exe), scratch("cwd").path());
        if (proc) *proc = &p;
        HWND w = p.ok() ? findTopWindow(caption, p.pid()) : nullptr;
        EXPECT_NE(w, nullptr) << "no window '" << caption << "' of " << exe;
        return w;
    }

    static std::string controlText(HWND form, const std::string& name) {
        HWND h = findControl(form, name, 0);
        return h ? textOf(h) : std::string("<no " + name + ">");
    }

    // Polls until the form shows, answering with OK every box the process
    // shows meanwhile: an alert sound that Wine cannot play gives one, and
    // the window opens all the same.
    static bool waitShownAnsweringBoxes(HWND form, DWORD pid, std::vector<std::string>& boxes) {
        std::vector<HWND> answered;
        return waitFor([&] {
            if (isVisible(form)) return true;
            for (HWND h : topWindows(pid, true)) {
                if (className(h) != "#32770" || !isEnabled(h)) continue;
                if (std::find(answered.begin(), answered.end(), h) != answered.end()) continue;
                answered.push_back(h);
                HWND text = GetDlgItem(h, 0xFFFF);
                boxes.push_back(text ? textOf(text) : captionOf(h));
                if (HWND ok = GetDlgItem(h, IDOK)) postCommand(h, IDOK, BN_CLICKED, ok);
            }
            return false;
        });
    }

    // Waits until the engine has ticked n more times (its clock label changed
    // n times), so "nothing happened" is checked over whole ticks.
    static bool waitEngineTicks(HWND main, int n = 2) {
        std::string last = controlText(main, "lb_clock");
        for (int i = 0; i < n; ++i) {
            if (!waitFor([&] { return controlText(main, "lb_clock") != last; }, 5000)) return false;
            last = controlText(main, "lb_clock");
        }
        return true;
    }

    // The engine has ticked with the session shown as active.
    static bool waitSessionShown(HWND main, const std::string& session = "09:00-11:00") {
        return waitFor([&] { return controlText(main, "lb_current") == session; });
    }
};

} // namespace e2e
