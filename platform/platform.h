#pragma once
// The Windows services the system calls, behind one interface. The real calls
// live in platform/win32, an in-memory machine for tests in platform/fake.
// Paths are Windows paths ("C:\...\file"); texts are 8-bit ANSI.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace platform {

using WindowHandle = std::uintptr_t; // HWND
using IconHandle = std::uintptr_t;   // HICON
using ProcessId = std::uint32_t;

struct ProcessEntry {
    ProcessId pid = 0;
    std::string exeFile; // image name as the snapshot gives it
};

struct Point {
    int x = 0;
    int y = 0;
};

// The notification-area record in its first form: a 64-character tip and no
// later fields.
struct TrayIconData {
    std::uint32_t cbSize = 0;
    WindowHandle hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    IconHandle hIcon = 0;
    char szTip[64] = {};
};

// Local date and time as days since 1899-12-30; the fraction is the time of day.
using DateTime = double;

// One file a folder search found.
struct FoundFile {
    std::string name;                // its long name, without the folder
    std::uint64_t lastWriteTime = 0; // FILETIME: 100 ns units since 1601
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- clock and locale
    virtual DateTime now() = 0;
    virtual char dateSeparator() = 0;
    // Low 32 bits of the performance counter; nullopt where there is none.
    virtual std::optional<std::uint32_t> performanceCounter() = 0;
    virtual std::uint32_t tickCount() = 0;

    // --- processes and windows
    // Creates (and owns, never releasing) the named mutex; true when another
    // instance already holds it. A failure counts as first instance.
    virtual bool createMutexAlreadyExists(const std::string& name) = 0;
    virtual bool enableDebugPrivilege() = 0;
    // GetWindow(from, GW_HWNDFIRST) and GetWindow(h, GW_HWNDNEXT); 0 at the end.
    virtual WindowHandle firstWindow(WindowHandle from) = 0;
    virtual WindowHandle nextWindow(WindowHandle h) = 0;
    // EnumWindows: the top-level windows in z-order, front first.
    virtual std::vector<WindowHandle> topLevelWindows() = 0;
    // GetWindowTextA with a 255-character buffer.
    virtual std::string windowText(WindowHandle h) = 0;
    virtual bool isWindowVisible(WindowHandle h) = 0;
    virtual WindowHandle findWindow(const std::string& title) = 0;
    virtual ProcessId windowProcessId(WindowHandle h) = 0; // 0 when none
    // A process snapshot; nullopt when it cannot be taken.
    virtual std::optional<std::vector<ProcessEntry>> processSnapshot() = 0;
    virtual bool terminateProcess(ProcessId pid) = 0;
    virtual bool postMessage(WindowHandle h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual Point cursorPos() = 0;
    virtual void setForegroundWindow(WindowHandle h) = 0;
    virtual unsigned registerWindowMessage(const std::string& name) = 0;
    // Lets a message through the filter of an elevated window.
    virtual void allowMessage(WindowHandle h, unsigned msg) = 0;

    // --- shell
    virtual bool trayAdd(const TrayIconData& nid) = 0;
    virtual bool trayDelete(const TrayIconData& nid) = 0;
    virtual void shellExecute(WindowHandle owner, const std::string& verb, const std::string& file,
                              const std::string& params, const std::string& dir, int show) = 0;

    // --- registry, HKEY_LOCAL_MACHINE only; each call opens (creating when
    // missing) and closes the key. Failures raise Error.
    virtual bool registryValueExists(const std::string& key, const std::string& name) = 0;
    virtual void registryWriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
    virtual void registryDeleteValue(const std::string& key, const std::string& name) = 0;
    // A REG_SZ value; nullopt when absent or of another type. Opens the key
    // for reading only: a key that cannot be opened gives nullopt, no error.
    virtual std::optional<std::string> registryReadString(const std::string& key, const std::string& name) = 0;

    // --- files
    virtual std::string exePath() = 0; // full path of the running executable
    virtual bool fileExists(const std::string& path) = 0;
    // Whole file as bytes; raises InOutError.
    virtual std::string readFile(const std::string& path) = 0;
    // Creates or truncates path, writes the bytes and flushes them; raises
    // InOutError. May leave a partial file behind on failure, so callers
    // write only fresh temporary files with it and then replace the target
    // (writeFileAtomic, the hosts file).
    virtual void writeNewFile(const std::string& path, const std::string& bytes) = 0;
    // MoveFileExA with REPLACE_EXISTING | WRITE_THROUGH; a read-only target
    // refuses. Raises InOutError.
    virtual void replaceFile(const std::string& from, const std::string& to) = 0;
    // ReplaceFileA: replacement takes the place of replaced, which must exist;
    // replaced keeps its security and attributes and, unless backup is empty,
    // goes on under the backup name. Raises InOutError. Some failures move
    // files even so: 1176 (ERROR_UNABLE_TO_MOVE_REPLACEMENT) leaves both where
    // they were with a backup name, and without one replaced is gone; 1177
    // (..._2) leaves replaced under the backup name (or some other one) and
    // the replacement under its own.
    virtual void replaceFileKeepingAcl(const std::string& replaced, const std::string& replacement,
                                       const std::string& backup) = 0;
    // GetSystemDirectoryA, without a trailing "\".
    virtual std::string systemDirectory() = 0;
    virtual bool copyFile(const std::string& from, const std::string& to) = 0; // replaces the target
    virtual bool moveFile(const std::string& from, const std::string& to) = 0; // never replaces
    virtual bool deleteFile(const std::string& path) = 0;
    // FindFirstFileA and FindNextFileA: the files (no folders) whose names
    // match pattern, a folder and a name with "*" and "?" ("C:\x\~$zv*.tmp"),
    // in no particular order. The search also matches short 8.3 names, so a
    // caller checks the long name itself. No match gives none; a folder that
    // cannot be searched raises InOutError.
    virtual std::vector<FoundFile> findFiles(const std::string& pattern) = 0;
    // Whether two names (ANSI) name the same file in one folder: letter
    // case folded as the file system folds it.
    virtual bool sameFileName(const std::string& a, const std::string& b) = 0;
    // The name an existing file at path is stored under, found by that name
    // in any letter case or by its 8.3 short name; nullopt when none is found.
    virtual std::optional<std::string> longFileName(const std::string& path) = 0;
    virtual bool setFileAttributes(const std::string& path, std::uint32_t attributes) = 0;
    virtual std::uint32_t processId() = 0; // own process, for unique temporary names
    // Loads a .ico file; raises ImageError.
    virtual IconHandle loadIconFile(const std::string& path) = 0;
    virtual void destroyIcon(IconHandle h) = 0;

    // --- sound (MCI): a device per open file; the device is chosen by the system
    virtual int soundOpen(const std::string& path) = 0; // raises DeviceError
    virtual void soundPlay(int device) = 0;             // from the current position, async
    virtual void soundSeekStart(int device) = 0;
    virtual long soundPosition(int device) = 0;
    virtual long soundLength(int device) = 0;
    virtual void soundClose(int device) = 0;
};

// Folder of the running executable with its trailing "\".
std::string exeFolder(Platform& p);

// Rewrites a whole file in one step: the bytes go to a temporary file in
// tempFolder (the target's own folder when empty), which then replaces the
// target. On any failure the temporary file is removed, the old file stays
// whole and the error is raised again.
void writeFileAtomic(Platform& p, const std::string& path, const std::string& bytes,
                     const std::string& tempFolder = std::string());

// A free name for a temporary file in folder (with its trailing "\"):
// "~$zv<pid>-<n>.tmp", no file that exists yet.
std::string temporaryFileName(Platform& p, const std::string& folder);
// The files of folder named as temporaryFileName names them, of any process:
// what earlier writes could not delete or kept in another file's place.
std::vector<FoundFile> temporaryFiles(Platform& p, const std::string& folder);

// Folder part of a Windows path, with its trailing "\" (or "/"); "" when none.
std::string folderOf(const std::string& path);

} // namespace platform
