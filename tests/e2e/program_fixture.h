#pragma once
// Shared by the tests of the real main program: installation folders whose
// data files a test writes, the program started at a faked time, the bytes it
// puts into the hosts file and the autostart value in the registry.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// 2031-03-12 is a Wednesday (day 4, Sunday first).
constexpr const char* Wednesday = "2031-03-12";
inline std::string at(const std::string& time) { return std::string(Wednesday) + " " + time; }

// How long a "nothing happens" check waits after the engine has been seen
// to tick: two more ticks and the time to act on a posted request.
constexpr int SettleMs = 2000;

// --- faked times

// "YYYY-MM-DD hh:mm:ss" as seconds since 1601, and back.
inline long long secondsOf(const std::string& when) {
    SYSTEMTIME st{};
    if (std::sscanf(when.c_str(), "%hu-%hu-%hu %hu:%hu:%hu", &st.wYear, &st.wMonth, &st.wDay, &st.wHour, &st.wMinute,
                    &st.wSecond) != 6)
        return -1;
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return -1;
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    return static_cast<long long>(u.QuadPart / 10000000);
}
inline std::string timeText(long long seconds) {
    ULARGE_INTEGER u;
    u.QuadPart = static_cast<ULONGLONG>(seconds) * 10000000;
    FILETIME ft{u.LowPart, u.HighPart};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                  st.wSecond);
    return buf;
}
// when moved by a number of seconds.
inline std::string shifted(const std::string& when, long long seconds) { return timeText(secondsOf(when) + seconds); }

// How far ahead of an event startAhead starts the program, and how long
// before it the program must have been seen ready.
constexpr int LeadS = 20;
constexpr int ReadyMarginS = 5;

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

    // Starts the folder's program ahead of an event at `event` ("YYYY-MM-DD
    // hh:mm:ss"), leadS faked seconds before it, and waits until it is ready:
    // ready(program, main window) holds, by default a first engine tick.
    // The faked clock starts at the start time no sooner than the launch, so
    // the program's time is at most the start time plus the real time since:
    // ready seen while that is still ReadyMarginS before the event proves the
    // event comes after it, however long the start took. A program ready too
    // late is said so, ended, and started again twice as far ahead. nullptr
    // (and a failure) when it never was ready in time.
    using Ready = std::function<bool(Proc& program, HWND main)>;
    HWND startAhead(const std::string& folder, const std::string& event, Proc** proc = nullptr, const Ready& ready = {},
                    int leadS = LeadS) {
        const long long due = secondsOf(event);
        EXPECT_GE(due, 0) << "not a time: " << event;
        for (int attempt = 1; attempt <= 3; ++attempt, leadS *= 2) {
            const std::string when = shifted(event, -leadS);
            const ULONGLONG launched = GetTickCount64();
            Proc& p = startAt(when, joinPath(folder, "Zelvanor.exe"), folder);
            if (proc) *proc = &p;
            HWND main = p.ok() ? findForm("frmmain", p.pid()) : nullptr;
            if (!main) {
                ADD_FAILURE() << "no main window";
                return nullptr;
            }
            const bool isReady = ready ? ready(p, main) : waitFor([&] { return clockOf(main) >= 0; });
            const long long from = secondsOf(when);
            long long latest = from + static_cast<long long>((GetTickCount64() - launched + 999) / 1000);
            // Never earlier than its own clock shows.
            const int shown = clockOf(main);
            if (shown >= 0) latest = std::max(latest, from + (shown - from % 86400 + 86400) % 86400);
            if (!isReady) {
                ADD_FAILURE() << "the program started at " << when << " did not get ready; clock "
                              << controlText(main, "lb_clock");
                return nullptr;
            }
            if (latest <= due - ReadyMarginS) return main;
            std::fprintf(stderr,
                         "e2e: started at %s, the program was ready only by %s, too close to %s; again %d s ahead\n",
                         when.c_str(), timeText(latest).c_str(), event.c_str(), 2 * leadS);
            p.kill();
            killProcessesIn(folder);
        }
        ADD_FAILURE() << "the program was never ready " << ReadyMarginS << " s before " << event << " in 3 starts";
        return nullptr;
    }

    // Starts the program as startProgram does, waits for the start-up's Run,
    // then stops enforcement, so that the editing controls take clicks.
    HWND startStopped(const std::string& folder, const std::string& when, Proc** proc = nullptr) {
        HWND main = startProgram(folder, when, proc);
        if (!main) return nullptr;
        EXPECT_TRUE(waitRunEnabled(main, false)) << "the start-up did not run Run";
        EXPECT_TRUE(postMenuCommand(main, "Stop"));
        EXPECT_TRUE(waitRunEnabled(main, true)) << "Stop did not stop";
        return main;
    }

    // Waits until the menu's Run is a command (on: enforcement stopped) or
    // not (running).
    static bool waitRunEnabled(HWND main, bool on) {
        return waitFor([&] {
            auto run = menuItem(main, "Run");
            return run && run->enabled == on;
        });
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
            if (!waitFor([&] { return controlText(main, "lb_clock") != last; })) return false;
            last = controlText(main, "lb_clock");
        }
        return true;
    }

    // The engine's clock label, "hh-nn-ss" as set at the start of each tick,
    // as seconds of the day; -1 before the first tick.
    static int clockOf(HWND main) {
        const std::string t = controlText(main, "lb_clock");
        int h = 0, m = 0, s = 0;
        char a = 0, b = 0;
        if (t.size() != 8 || std::sscanf(t.c_str(), "%2d%c%2d%c%2d", &h, &a, &m, &b, &s) != 5 || a != '-' || b != '-')
            return -1;
        return h * 3600 + m * 60 + s;
    }

    // Waits until the engine's clock shows `time` of day ("hh:mm:ss") or
    // later (within twelve hours, so that midnight passes): as long as the
    // faked seconds still to go from the latest tick seen, then the default
    // timeout. A clock that stands still (stopped, before the first tick)
    // gets the default timeout.
    static bool waitClock(HWND main, const std::string& time) {
        int h = 0, m = 0, s = 0;
        std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s);
        const int target = h * 3600 + m * 60 + s;
        ULONGLONG deadline = GetTickCount64() + DefaultTimeoutMs;
        int seen = -2;
        for (;;) {
            const int c = clockOf(main);
            const int toGo = c < 0 ? -1 : (target - c + 86400) % 86400;
            if (toGo == 0 || toGo > 43200) return true;
            if (c != seen && toGo > 0)
                deadline = std::max(deadline, GetTickCount64() + toGo * 1000ULL + DefaultTimeoutMs);
            seen = c;
            if (GetTickCount64() > deadline) return false;
            Sleep(PollMs);
        }
    }

    // The engine has ticked with the session shown as active.
    static bool waitSessionShown(HWND main, const std::string& session = "09:00-11:00") {
        return waitFor([&] { return controlText(main, "lb_current") == session; });
    }
};

} // namespace e2e
