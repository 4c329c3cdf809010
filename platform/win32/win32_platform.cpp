// The platform services on the real system: each one is the plain Win32 call.
#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/win32/win32_platform.h"

namespace platform::win32 {
namespace {

// True when the adjustment assigned the privilege: AdjustTokenPrivileges
// also succeeds when it was not granted, and only the last error tells.
bool SetPrivilege(HANDLE token, const char* name, bool enable) {
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!LookupPrivilegeValueA(nullptr, name, &tp.Privileges[0].Luid)) return false;
    // Its return value is not checked: when the call fails or assigns nothing, it sets the last
    // error anyway, so the next line's test covers both cases.
    AdjustTokenPrivileges(token, FALSE, &tp, sizeof tp, nullptr, nullptr);
    return GetLastError() == ERROR_SUCCESS;
}

// Handles cross the interface as integers of pointer width, so these casts lose nothing in either
// direction.
HWND hwnd(WindowHandle h) { return reinterpret_cast<HWND>(h); }
WindowHandle handle(HWND h) { return reinterpret_cast<WindowHandle>(h); }

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts a leap day at the end of its year; January and
    // February belong to the previous year. Trace for 1970-01-01: y becomes 1969, era is 4, yoe is
    // 369, doy is 306, doe is 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// Keys are given from the root, "\SOFTWARE\...".
std::string regPath(const std::string& key) { return !key.empty() && key[0] == '\\' ? key.substr(1) : key; }

// Every registry call opens (creating when missing) and closes its key, so a
// failure in the middle never leaves a handle behind.
class RegKey {
public:
    explicit RegKey(const std::string& key) {
        std::string path = regPath(key);
        // KEY_WOW64_64KEY opens the 64-bit registry view, even from a 32-bit build. Creating means
        // that even a lookup through RegKey leaves the key behind.
        LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key_, nullptr);
        if (rc != ERROR_SUCCESS) throw Error("Failed to open registry key '" + path + "'");
    }
    // Copying is deleted, so each handle is closed exactly once.
    ~RegKey() { RegCloseKey(key_); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

class File {
public:
    // It may be given INVALID_HANDLE_VALUE straight from a failed CreateFileA; the destructor then
    // closes nothing.
    explicit File(HANDLE h) : h_(h) {}
    ~File() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    HANDLE get() const { return h_; }
    // Closes now, so that a failing close can be reported.
    bool close() {
        HANDLE h = h_;
        // The field is marked closed before the call, so the destructor does not close the handle
        // a second time, even when CloseHandle fails.
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

// A file that another program has open for a moment (a virus scanner, a
// backup, an editor reading it) cannot be replaced until it is closed again,
// so a refused replace is tried again for a short while. A read-only file
// refuses for good and is not waited for. The last error is the step's own.
template <class Step> bool whileInUse(const std::string& target, Step step) {
    // There are five tries with waits between them (310 ms in all), then one last try at the end,
    // six in total.
    static const DWORD waitsMs[] = {10, 20, 40, 80, 150};
    for (DWORD wait : waitsMs) {
        if (step()) return true;
        const DWORD error = GetLastError();
        const bool inUse =
            error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
            error == ERROR_UNABLE_TO_REMOVE_REPLACED;
        // A target that does not exist gives INVALID_FILE_ATTRIBUTES and is treated as not
        // read-only, so an in-use error still waits.
        const DWORD attributes = GetFileAttributesA(target.c_str());
        if (!inUse || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))) {
            // GetFileAttributesA may have overwritten the last error, and the caller reads it
            // through throwLastIoError.
            SetLastError(error);
            return false;
        }
        Sleep(wait);
    }
    // When the last try fails, its own last error is what the caller reports.
    return step();
}

BOOL CALLBACK collectWindow(HWND h, LPARAM list) {
    // The vector travels through the LPARAM; returning TRUE keeps the enumeration going to the
    // last window.
    reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(handle(h));
    return TRUE;
}

std::wstring wide(const std::string& s) {
    if (s.empty()) return std::wstring();
    // The first call only measures the wide length. A failed conversion (n of 0) gives an empty
    // string rather than a negative size.
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// This must run right after the failing call, before any other API call can replace the last
// error.
[[noreturn]] void throwLastIoError() { throw InOutError(ioErrorText(GetLastError())); }

std::string mciErrorText(MCIERROR err) {
    char text[256] = {};
    // An unknown code, or one with empty text, falls back to its number.
    if (!mciGetErrorStringA(err, text, sizeof text) || !text[0]) return "MCI error " + std::to_string(err);
    return text;
}

class Win32Platform final : public Platform {
public:
    // --- clock and locale

    DateTime now() override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        // Both days are counted from 1970, so their difference is the count of days since
        // 1899-12-30. For 1900-01-01 at 12:00:00.000 that gives 2 days plus 43,200,000 ms, and 2.5
        // is returned.
        const long days = daysFromCivil(st.wYear, st.wMonth, st.wDay) - daysFromCivil(1899, 12, 30);
        const double ms = ((st.wHour * 60.0 + st.wMinute) * 60.0 + st.wSecond) * 1000.0 + st.wMilliseconds;
        return days + ms / 86400000.0;
    }

    char dateSeparator() override {
        char buf[8] = {};
        // When the call fails or the separator is empty, '/' is used.
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, sizeof buf) <= 0 || !buf[0]) return '/';
        return buf[0];
    }

    std::optional<std::uint32_t> performanceCounter() override {
        LARGE_INTEGER li;
        if (!QueryPerformanceCounter(&li)) return std::nullopt;
        // Only the low part is kept, so the value wraps around and only short differences between
        // readings mean anything.
        return static_cast<std::uint32_t>(li.LowPart);
    }

    std::uint32_t tickCount() override { return GetTickCount(); }

    // --- processes and windows

    bool createMutexAlreadyExists(const std::string& name) override {
        // The handle stays open for the life of the process: that is the marker.
        SetLastError(0);
        // The caller asks for ownership at creation. When the name already exists, the call opens
        // the existing mutex and sets ERROR_ALREADY_EXISTS; any other failure leaves a different
        // error and reads as first instance.
        CreateMutexA(nullptr, TRUE, name.c_str());
        return GetLastError() == ERROR_ALREADY_EXISTS;
    }

    bool enableDebugPrivilege() override {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return false;
        bool ok = SetPrivilege(token, "SeDebugPrivilege", true);
        CloseHandle(token);
        return ok;
    }

    WindowHandle firstWindow(WindowHandle from) override {
        // Zero asks for the top of the desktop's z-order; any other window gives the first window
        // at its own level.
        if (!from) return handle(GetTopWindow(nullptr));
        return handle(GetWindow(hwnd(from), GW_HWNDFIRST));
    }

    WindowHandle nextWindow(WindowHandle h) override { return handle(GetWindow(hwnd(h), GW_HWNDNEXT)); }

    std::vector<WindowHandle> topLevelWindows() override {
        std::vector<WindowHandle> list;
        EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&list));
        return list;
    }

    std::string windowText(WindowHandle h) override {
        char buf[255] = {};
        // The count excludes the terminator, so at most 254 characters come back; zero or a
        // failure gives "".
        int n = GetWindowTextA(hwnd(h), buf, sizeof buf);
        return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    }

    bool isWindowVisible(WindowHandle h) override { return IsWindowVisible(hwnd(h)) != 0; }

    WindowHandle findWindow(const std::string& title) override {
        return handle(FindWindowA(nullptr, title.c_str()));
    }

    ProcessId windowProcessId(WindowHandle h) override {
        DWORD pid = 0;
        // A zero thread id means the window is invalid, and pid is not trusted then.
        if (!GetWindowThreadProcessId(hwnd(h), &pid)) return 0;
        return pid;
    }

    std::optional<std::vector<ProcessEntry>> processSnapshot() override {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snap == INVALID_HANDLE_VALUE) return std::nullopt;
        std::vector<ProcessEntry> list;
        PROCESSENTRY32 pe = {};
        // dwSize must be set before Process32First, or the call fails and the list comes back
        // empty.
        pe.dwSize = sizeof pe;
        for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe)) {
            ProcessEntry e;
            e.pid = pe.th32ProcessID;
            // szExeFile holds the image name only, without its folder.
            e.exeFile = pe.szExeFile;
            list.push_back(e);
        }
        CloseHandle(snap);
        return list;
    }

    bool terminateProcess(ProcessId pid) override {
        // The process is opened only for termination, and it is ended with exit code 0.
        HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        if (!h) return false;
        bool ok = TerminateProcess(h, 0) != 0;
        CloseHandle(h);
        return ok;
    }

    bool postMessage(WindowHandle h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        return PostMessageA(hwnd(h), msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) != 0;
    }

    Point cursorPos() override {
        POINT pt = {};
        GetCursorPos(&pt);
        return Point{pt.x, pt.y};
    }

    void setForegroundWindow(WindowHandle h) override { SetForegroundWindow(hwnd(h)); }

    unsigned registerWindowMessage(const std::string& name) override {
        return RegisterWindowMessageA(name.c_str());
    }

    void allowMessage(WindowHandle h, unsigned msg) override {
        // Looked up at run time: older systems and some Wine versions lack it.
        using Fn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
        // user32 is always loaded in a GUI process, so no LoadLibrary or FreeLibrary is needed; a
        // missing export makes the call a silent no-op.
        HMODULE user32 = GetModuleHandleA("user32.dll");
        if (!user32) return;
        FARPROC proc = GetProcAddress(user32, "ChangeWindowMessageFilterEx");
        if (!proc) return;
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
        // A null change-filter struct is accepted, and the result is ignored.
        fn(hwnd(h), msg, MSGFLT_ALLOW, nullptr);
    }

    // --- shell

    bool trayAdd(const TrayIconData& nid) override { return notify(NIM_ADD, nid); }
    bool trayDelete(const TrayIconData& nid) override { return notify(NIM_DELETE, nid); }

    void shellExecute(WindowHandle owner, const std::string& verb, const std::string& file,
                      const std::string& params, const std::string& dir, int show) override {
        // Empty strings become null, so the shell uses its defaults, such as the default verb and
        // no working folder. The result code is ignored.
        ShellExecuteA(hwnd(owner), verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                      params.empty() ? nullptr : params.c_str(), dir.empty() ? nullptr : dir.c_str(), show);
    }

    // --- registry

    bool registryValueExists(const std::string& key, const std::string& name) override {
        RegKey k(key);
        // With null buffers the query only tests whether the value exists; the type and data are
        // not read.
        return RegQueryValueExA(k.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    void registryWriteString(const std::string& key, const std::string& name, const std::string& value) override {
        RegKey k(key);
        LONG rc = RegSetValueExA(k.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
        if (rc != ERROR_SUCCESS) throw Error("Failed to set data for '" + name + "'");
    }

    void registryDeleteValue(const std::string& key, const std::string& name) override {
        RegKey k(key);
        LONG rc = RegDeleteValueA(k.get(), name.c_str());
        // A value that is already missing counts as deleted.
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) throw Error("Failed to delete value '" + name + "'");
    }

    std::optional<std::string> registryReadString(const std::string& key, const std::string& name) override {
        // Only opened for reading: looking a value up never creates its key.
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, regPath(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &k) !=
            ERROR_SUCCESS)
            return std::nullopt;
        std::optional<std::string> value;
        std::string buf(256, '\0');
        for (;;) {
            DWORD type = 0;
            DWORD size = static_cast<DWORD>(buf.size());
            // On ERROR_MORE_DATA, size is set to the byte count needed; the extra byte added below
            // leaves room for a terminator.
            LONG rc = RegQueryValueExA(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&buf[0]), &size);
            if (rc == ERROR_MORE_DATA) {
                buf.resize(size + 1); // the value may grow again in between: ask once more
                continue;
            }
            if (rc == ERROR_SUCCESS && type == REG_SZ) {
                // The stored zero is optional; anything after the first one is no part of the text.
                buf.resize(size);
                value = buf.substr(0, buf.find('\0'));
            }
            break;
        }
        RegCloseKey(k);
        return value;
    }

    // --- files

    std::string exePath() override {
        std::string buf(MAX_PATH, '\0');
        for (;;) {
            // When the buffer is too small, the call fills it and returns its full size, so n <
            // size means the path is complete. The buffer doubles from MAX_PATH, to 520 and then
            // 1040, until the path fits.
            DWORD n = GetModuleFileNameA(nullptr, &buf[0], static_cast<DWORD>(buf.size()));
            if (n == 0) return std::string();
            if (n < buf.size()) return buf.substr(0, n);
            buf.resize(buf.size() * 2); // truncated
        }
    }

    bool fileExists(const std::string& path) override {
        DWORD a = GetFileAttributesA(path.c_str());
        // Folders answer false.
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string readFile(const std::string& path) override {
        // Sharing read and write lets other programs keep the file open, and even write to it,
        // while it is read.
        File f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (f.get() == INVALID_HANDLE_VALUE) throwLastIoError();
        std::string bytes;
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(f.get(), chunk, sizeof chunk, &got, nullptr)) throwLastIoError();
            // ReadFile reporting 0 bytes is end of file.
            if (got == 0) break;
            bytes.append(chunk, got);
        }
        return bytes;
    }

    void writeNewFile(const std::string& path, const std::string& bytes) override {
        // Truncating a hidden or system file is refused unless the create
        // asks for those attributes too; it keeps them that way.
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        DWORD existing = GetFileAttributesA(path.c_str());
        // Only an existing plain file counts; a missing path or a folder keeps
        // FILE_ATTRIBUTE_NORMAL.
        if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
            DWORD keep = existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            if (keep) attributes = keep;
        }
        // No sharing, so nobody can open the file while it is half written; CREATE_ALWAYS
        // truncates an existing file.
        File f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
        if (f.get() == INVALID_HANDLE_VALUE) throwLastIoError();
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD put = 0;
            // Writing at most 1 MiB per call keeps each count within a DWORD for any size of
            // input.
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
            if (!WriteFile(f.get(), bytes.data() + done, want, &put, nullptr)) throwLastIoError();
            // A write that succeeds but moves nothing would loop forever, so it is reported as a
            // full disk.
            if (put == 0) throw InOutError(ioErrorText(ERROR_DISK_FULL));
            done += put;
        }
        // Flushing and closing here lets their errors reach the caller. After close the handle is
        // already invalid, so the destructor closes nothing.
        if (!FlushFileBuffers(f.get())) throwLastIoError();
        if (!f.close()) throwLastIoError();
    }

    void replaceFile(const std::string& from, const std::string& to) override {
        // The retry watches the target, since an open target is what refuses the move.
        if (!whileInUse(to, [&] {
                return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            }))
            throwLastIoError();
    }

    void replaceFileKeepingAcl(const std::string& replaced, const std::string& replacement,
                               const std::string& backup) override {
        if (!whileInUse(replaced, [&] {
                // REPLACEFILE_IGNORE_MERGE_ERRORS lets the replace go on when the old file's data
                // cannot be merged into the replacement.
                return ReplaceFileA(replaced.c_str(), replacement.c_str(), backup.empty() ? nullptr : backup.c_str(),
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
            }))
            throwLastIoError();
    }

    std::string systemDirectory() override {
        std::string dir(MAX_PATH, '\0');
        UINT n = GetSystemDirectoryA(&dir[0], static_cast<UINT>(dir.size()));
        // When the buffer is too small, n counts the terminator, and the second call then returns
        // the length without it. A failure (0), or a size still too small, gives "".
        if (n >= dir.size()) { // too small: n is the size needed
            dir.resize(n);
            n = GetSystemDirectoryA(&dir[0], static_cast<UINT>(dir.size()));
        }
        dir.resize(n < dir.size() ? n : 0);
        while (!dir.empty() && dir.back() == '\\') dir.pop_back();
        return dir;
    }

    bool copyFile(const std::string& from, const std::string& to) override {
        // FALSE means an existing target is overwritten.
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
    }

    bool moveFile(const std::string& from, const std::string& to) override {
        return MoveFileA(from.c_str(), to.c_str()) != 0;
    }

    bool deleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }

    std::vector<FoundFile> findFiles(const std::string& pattern) override {
        std::vector<FoundFile> found;
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE) {
            // ERROR_FILE_NOT_FOUND from the first call means an empty result, not a failure.
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return found; // no match
            throwLastIoError();
        }
        do {
            // continue in a do-while jumps to the condition, so FindNextFileA still runs for
            // skipped folders.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::uint64_t time =
                (static_cast<std::uint64_t>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
            found.push_back({fd.cFileName, time});
        } while (FindNextFileA(find, &fd));
        // Read before FindClose, which may set its own error; any stop other than
        // ERROR_NO_MORE_FILES means the listing is incomplete and is raised.
        const DWORD error = GetLastError();
        FindClose(find);
        if (error != ERROR_NO_MORE_FILES) throw InOutError(ioErrorText(error));
        return found;
    }

    bool sameFileName(const std::string& a, const std::string& b) override {
        // The file system compares the names' UTF-16 forms by the system's
        // uppercase table; the ANSI names become those in the ANSI code page.
        const std::wstring wa = wide(a), wb = wide(b);
        // Explicit lengths are passed, so no terminators are needed; TRUE asks for case to be
        // ignored.
        return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                    TRUE) == CSTR_EQUAL;
    }

    std::optional<std::string> longFileName(const std::string& path) override {
        // FindFirstFileA matches the short names too; a wildcard (the system
        // takes < > " as ones as well) would match other files.
        if (path.find_first_of("*?<>\"") != std::string::npos) return std::nullopt;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(path.c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return std::nullopt;
        FindClose(h);
        // cFileName is the stored long name without its folder, even when the path gave the short
        // name or other letter case.
        return std::string(found.cFileName);
    }

    bool setFileAttributes(const std::string& path, std::uint32_t attributes) override {
        return SetFileAttributesA(path.c_str(), attributes) != 0;
    }

    std::uint32_t processId() override { return GetCurrentProcessId(); }

    IconHandle loadIconFile(const std::string& path) override {
        // Zero width and height with LR_DEFAULTSIZE load the icon at the system's default icon
        // size.
        HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
        if (!icon) throw ImageError("Cannot open file \"" + path + "\"");
        return reinterpret_cast<IconHandle>(icon);
    }

    void destroyIcon(IconHandle h) override { DestroyIcon(reinterpret_cast<HICON>(h)); }

    // --- sound (MCI)

    int soundOpen(const std::string& path) override {
        // The structured open, never a command string: a path with spaces or
        // quotes cannot change the command, and the system picks the device.
        MCI_OPEN_PARMSA open = {};
        open.lpstrElementName = path.c_str();
        // MCI_WAIT makes the open finish before the call returns, so wDeviceID is set when it is
        // read.
        MCIERROR err = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
        if (err) throw DeviceError(mciErrorText(err));
        MCI_SET_PARMS set = {};
        set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
        // Milliseconds make soundPosition and soundLength comparable; a failure here is ignored
        // and leaves the device's own format.
        mciSendCommandA(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set));
        return static_cast<int>(open.wDeviceID);
    }

    void soundPlay(int device) override {
        // No MCI_WAIT and no MCI_NOTIFY: returns at once, nobody is told the end.
        MCI_PLAY_PARMS play = {};
        mciSendCommandA(device, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
    }

    void soundSeekStart(int device) override {
        MCI_SEEK_PARMS seek = {};
        // MCI_WAIT makes the seek complete before return, so a soundPlay that follows starts from
        // the beginning.
        mciSendCommandA(device, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
    }

    long soundPosition(int device) override { return status(device, MCI_STATUS_POSITION); }
    long soundLength(int device) override { return status(device, MCI_STATUS_LENGTH); }

    void soundClose(int device) override {
        MCI_GENERIC_PARMS close = {};
        // Frees the device; the number must not be used after this.
        mciSendCommandA(device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    }

private:
    static bool notify(DWORD message, const TrayIconData& d) {
        // The record keeps its first form, so the shell reads only the fields
        // it carries. 88 is that form's size with 32-bit handles; a 64-bit
        // build's first form is larger, and an unknown size may be refused.
        NOTIFYICONDATAA nid = {};
        // Any other size is passed on as given.
        nid.cbSize = d.cbSize == 88 ? NOTIFYICONDATAA_V1_SIZE : d.cbSize;
        nid.hWnd = hwnd(d.hWnd);
        nid.uID = d.uID;
        nid.uFlags = d.uFlags;
        nid.uCallbackMessage = d.uCallbackMessage;
        nid.hIcon = reinterpret_cast<HICON>(d.hIcon);
        static_assert(sizeof nid.szTip >= sizeof d.szTip, "tip fits");
        std::memcpy(nid.szTip, d.szTip, sizeof d.szTip);
        // All 64 bytes are copied, then the last one is forced to zero, so a full-length tip stays
        // terminated.
        nid.szTip[sizeof d.szTip - 1] = '\0';
        return Shell_NotifyIconA(message, &nid) != 0;
    }

    static long status(int device, DWORD item) {
        MCI_STATUS_PARMS st = {};
        st.dwItem = item;
        // Any MCI error gives 0, so callers cannot tell a failure from a true zero position or
        // length.
        if (mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&st)))
            return 0;
        return static_cast<long>(st.dwReturn);
    }
};

} // namespace

// The caller owns the returned object; it holds no state, so several instances can exist side by
// side.
std::unique_ptr<Platform> makePlatform() { return std::make_unique<Win32Platform>(); }

} // namespace platform::win32
