#pragma once
// An in-memory Windows machine for tests: windows, processes, registry, mutexes,
// shell calls, tray icon, sounds, files (with fault injection), a settable
// clock. Every call is recorded so tests can assert on it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace platform::fake {

struct FakeWindow {
    WindowHandle handle = 0;
    std::string title;
    bool visible = true;
    ProcessId pid = 0;
    bool alive = true;
};

struct FakeProcess {
    ProcessId pid = 0;
    std::string exeFile;
    bool terminable = true;
};

struct PostedMessage {
    WindowHandle hwnd;
    unsigned msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

struct ShellCall {
    WindowHandle owner;
    std::string verb, file, params, dir;
    int show;
};

struct TrayCall {
    bool add; // false: delete
    TrayIconData nid;
};

struct FakeFile {
    std::string bytes;
    std::uint32_t attributes = 0;
    std::int64_t writtenMs = 0; // last write on the machine's clock; a move or copy keeps it
    std::string shortName;      // the 8.3 alias; "" when the name is one itself or the volume makes none
};

struct FakeSound {
    std::string path;
    long length = 1000; // ms
    long position = 0;
    bool playing = false;
    std::int64_t startedAtMs = 0; // clock time at the last play
    long startPosition = 0;
};

// Which file operation fails next, for fault-injection tests. A new file's
// write has three steps, each counted once it is reached: Create, WriteNew
// (the bytes) and Flush. Replace is the MoveFileExA swap, ReplaceKeep
// ReplaceFileA, Move a plain MoveFileA, Find a folder search. A failing
// ReplaceKeep leaves the files as the real call documents for its code (1176,
// 1177 move files), every other failure leaves them as they were.
enum class FileOp { Create, WriteNew, Flush, Replace, ReplaceKeep, Copy, Move, Delete, Read, Find };

class FakeMachine : public Platform {
public:
    FakeMachine();

    // --- clock: milliseconds since 1899-12-30 00:00 local time
    void setNow(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0);
    void setNowMs(std::int64_t ms) { nowMs_ = ms; }
    std::int64_t nowMs() const { return nowMs_; }
    void advanceMs(std::int64_t ms) { nowMs_ += ms; }
    char dateSeparatorValue = '/';
    bool hasPerformanceCounter = true;

    // --- windows, in z-order (front first)
    WindowHandle addWindow(const std::string& title, ProcessId pid, bool visible = true);
    // Puts the window in front of all others.
    void raiseWindow(WindowHandle h);
    void removeWindow(WindowHandle h);
    FakeWindow* window(WindowHandle h);
    void setWindowTitle(WindowHandle h, const std::string& title);
    void setWindowVisible(WindowHandle h, bool visible);
    const std::vector<FakeWindow>& windows() const { return windows_; }

    // --- processes; the machine's own process is created by the constructor
    ProcessId addProcess(const std::string& exeFile, bool terminable = true);
    void removeProcess(ProcessId pid); // also its windows
    bool processAlive(ProcessId pid) const;
    ProcessId ownPid() const { return ownPid_; }
    std::string ownExePath = "C:\\Zelvanor\\Zelvanor.exe";
    bool snapshotFails = false;
    int snapshotCalls = 0;
    std::vector<ProcessId> terminated; // in call order

    // Messages posted to windows of the own process are handed to this
    // callback (the headless back end delivers them to its forms); others are
    // only recorded. Posted to a window of another process, WM_SYSCOMMAND with
    // SC_CLOSE closes its window when closeOnRequest is set.
    std::function<void(const PostedMessage&)> deliverOwn;
    bool closeOnRequest = false;
    std::vector<PostedMessage> posted;

    // --- mutexes
    std::set<std::string> mutexes;
    bool mutexFails = false;
    int debugPrivilegeCalls = 0;

    Point cursor{100, 100};
    std::vector<WindowHandle> foregroundCalls;
    std::vector<std::pair<WindowHandle, unsigned>> allowedMessages;

    // --- shell
    std::vector<ShellCall> shellCalls;
    std::vector<TrayCall> trayCalls;
    bool trayIconPresent = false; // add succeeds only when absent
    TrayIconData trayIcon;

    // --- registry: key -> name -> value
    std::map<std::string, std::map<std::string, std::string>> registry;
    bool registryFails = false; // no key can be opened

    // --- files: paths compared without letter case (code page 1252, as
    // Windows folds it), "/" and "\" alike
    void putFile(const std::string& path, const std::string& bytes);
    std::optional<std::string> file(const std::string& path) const;
    bool hasFile(const std::string& path) const;
    std::vector<std::string> filePaths() const; // as stored, sorted
    std::uint32_t attributes(const std::string& path) const;
    std::int64_t writtenMs(const std::string& path) const; // 0 when there is no such file
    // The n-th next call (0: the next one) of op fails with this error code.
    // A failing Create leaves the path as it was, a failing WriteNew half the
    // bytes (a full disk), a failing Flush all of them.
    void failFileOp(FileOp op, unsigned long code = 5, int n = 0);
    void clearFileFaults() { faults_.clear(); }
    // Folders that exist; a file can be created only in one of them.
    std::set<std::string> folders;
    void addFolder(const std::string& path);
    std::map<std::string, std::uint32_t> setAttributeCalls;
    std::string systemDirectoryValue = "C:\\Windows\\System32";
    // 8.3 short names, off unless a test switches them on for a volume ("C:").
    // A file named on such a volume gets one when its name is not 8.3 itself:
    // the first six letters upper-cased, "~N" and three of the extension; a
    // path whose name is another file's short name finds that file.
    void setShortNames(const std::string& volume, bool on);
    // GetShortPathNameA's last part: the alias, else the name; nullopt: no file.
    std::optional<std::string> shortFileName(const std::string& path) const;
    // SetFileShortNameW: false when there is no file or another one has the name.
    bool setShortFileName(const std::string& path, const std::string& shortName);

    // --- icons
    std::map<IconHandle, std::string> icons; // handle -> file it was loaded from
    std::string iconPath(IconHandle h) const;

    // --- sounds
    std::map<std::string, long> soundLengths; // path -> length; unknown paths fail to open
    std::set<std::string> soundRefusesPlay;
    std::map<int, FakeSound> sounds;          // open devices
    std::vector<std::string> soundLog;        // "open <path>", "play <path>", "close <path>"

    // --- Platform
    DateTime now() override;
    char dateSeparator() override { return dateSeparatorValue; }
    std::optional<std::uint32_t> performanceCounter() override;
    std::uint32_t tickCount() override;
    bool createMutexAlreadyExists(const std::string& name) override;
    bool enableDebugPrivilege() override;
    WindowHandle firstWindow(WindowHandle from) override;
    WindowHandle nextWindow(WindowHandle h) override;
    std::vector<WindowHandle> topLevelWindows() override;
    std::string windowText(WindowHandle h) override;
    bool isWindowVisible(WindowHandle h) override;
    WindowHandle findWindow(const std::string& title) override;
    ProcessId windowProcessId(WindowHandle h) override;
    std::optional<std::vector<ProcessEntry>> processSnapshot() override;
    bool terminateProcess(ProcessId pid) override;
    bool postMessage(WindowHandle h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    Point cursorPos() override { return cursor; }
    void setForegroundWindow(WindowHandle h) override { foregroundCalls.push_back(h); }
    unsigned registerWindowMessage(const std::string& name) override;
    void allowMessage(WindowHandle h, unsigned msg) override { allowedMessages.emplace_back(h, msg); }
    bool trayAdd(const TrayIconData& nid) override;
    bool trayDelete(const TrayIconData& nid) override;
    void shellExecute(WindowHandle owner, const std::string& verb, const std::string& file,
                      const std::string& params, const std::string& dir, int show) override;
    bool registryValueExists(const std::string& key, const std::string& name) override;
    void registryWriteString(const std::string& key, const std::string& name, const std::string& value) override;
    void registryDeleteValue(const std::string& key, const std::string& name) override;
    std::optional<std::string> registryReadString(const std::string& key, const std::string& name) override;
    std::string exePath() override { return ownExePath; }
    bool fileExists(const std::string& path) override;
    std::string readFile(const std::string& path) override;
    void writeNewFile(const std::string& path, const std::string& bytes) override;
    void replaceFile(const std::string& from, const std::string& to) override;
    void replaceFileKeepingAcl(const std::string& replaced, const std::string& replacement,
                               const std::string& backup) override;
    std::string systemDirectory() override { return systemDirectoryValue; }
    bool copyFile(const std::string& from, const std::string& to) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool deleteFile(const std::string& path) override;
    // Long names only: "*" any run of characters, "?" one, letter case folded.
    std::vector<FoundFile> findFiles(const std::string& pattern) override;
    bool sameFileName(const std::string& a, const std::string& b) override;
    std::optional<std::string> longFileName(const std::string& path) override;
    bool setFileAttributes(const std::string& path, std::uint32_t attributes) override;
    std::uint32_t processId() override { return ownPid_; }
    IconHandle loadIconFile(const std::string& path) override;
    void destroyIcon(IconHandle h) override { icons.erase(h); }
    int soundOpen(const std::string& path) override;
    void soundPlay(int device) override;
    void soundSeekStart(int device) override;
    long soundPosition(int device) override;
    long soundLength(int device) override;
    void soundClose(int device) override;

private:
    using Files = std::map<std::string, std::pair<std::string, FakeFile>>; // key -> (path as given, file)
    static std::string key(const std::string& path);
    // The file the system finds at path: by its name, else by its short name.
    Files::iterator find(const std::string& path);
    Files::const_iterator find(const std::string& path) const;
    // Puts file under path (as given), replacing the file found there, with
    // a short name made for it.
    void place(const std::string& path, FakeFile file);
    std::string makeShortName(const std::string& path) const;
    // A file of the folder (its key's folder) other than except has name
    // as its name or short name.
    bool nameTaken(const std::string& folderKey, const std::string& name, const std::string& except = "") const;
    bool failing(FileOp op, unsigned long& code);
    bool folderExists(const std::string& folder) const; // folder with its trailing "\"
    void updateSound(FakeSound& s);
    std::int64_t nowMs_ = 0;
    std::vector<FakeWindow> windows_; // z-order, front first
    std::unordered_map<WindowHandle, std::size_t> windowIndex_; // rebuilt when stale
    std::vector<FakeProcess> processes_;
    ProcessId ownPid_ = 0;
    ProcessId nextPid_ = 1000;
    WindowHandle nextWindow_ = 0x10010;
    Files files_;
    std::set<std::string> shortNameVolumes_; // folded, "c:"
    std::map<FileOp, std::vector<std::pair<int, unsigned long>>> faults_;
    std::map<std::string, unsigned> registeredMessages_;
    IconHandle nextIcon_ = 0x5000;
    int nextDevice_ = 1;
    std::uint64_t counterCalls_ = 0; // so two counter reads always differ
};

} // namespace platform::fake
