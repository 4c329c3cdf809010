/*
 * Gives end-to-end tests of a Windows program, usually run under Wine, the means to prepare
 * folders, start and watch processes, find and drive their windows, and put shared state back.
 * Most lookups poll through waitFor, so a test asks for a window or a state and gets it once it
 * appears, or gets an empty result after the timeout. Installation and scratch folders are
 * TempFolder objects made under a scratch root and removed on destruction. Proc owns a process
 * handle and kills the process when it goes. E2ETest keeps every folder and process it hands out,
 * and its TearDown ends the processes before the folders are deleted; HostsFileSnapshot saves the
 * hosts file and writes it back on destruction.
 */
#include "harness.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

namespace e2e {

namespace {

// Sends with a timeout so that a hung or blocked target cannot hang the test.
LRESULT sendTimeout(HWND h, UINT msg, WPARAM w, LPARAM l, LRESULT failed = 0) {
    DWORD_PTR result = 0;
    // The wait is SMTO_NORMAL with 5000 ms. On failure or timeout the caller's failed value is
    // returned, so callers pass one that cannot pass for a real answer, such as LB_ERR.
    if (!SendMessageTimeoutA(h, msg, w, l, SMTO_NORMAL, 5000, &result)) return failed;
    return static_cast<LRESULT>(result);
}

// Lowers byte by byte. The cast to unsigned char keeps bytes above 127 from reaching tolower as
// negative values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// This form is only for comparing paths: lower case, backslashes, and no trailing separator except
// on a root of size 3 such as "c:\". Example: "C:/Dist/" becomes "c:\dist".
std::string normalPath(const std::string& p) {
    std::string s = lower(p);
    std::replace(s.begin(), s.end(), '/', '\\');
    while (s.size() > 3 && s.back() == '\\') s.pop_back();
    return s;
}

// Keeps case and slash kind, unlike normalPath. The size > 3 bound leaves "C:\" whole, so a drive
// root stays a valid folder.
std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

// Returns everything before the last separator. "C:\a\b.exe" gives "C:\a", a bare name gives "",
// and "C:\x" gives "C:" without the slash.
std::string folderPart(const std::string& path) {
    auto pos = path.find_last_of("\\/");
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

// Builds "Suite.Name" from the running gtest test, or "e2e" outside a test. Every character other
// than letters, digits, '.', '_' and '-' then becomes '_', so the label can go into a folder name.
std::string currentTestLabel() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string s = info ? std::string(info->test_suite_name()) + "." + info->name() : "e2e";
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
    // Paths inside the folder must stay under MAX_PATH.
    return s.substr(0, 60);
}

// Full image path of another process, "" when the system does not tell it.
std::string imageOf(DWORD pid) {
    // Asks only for limited query rights, which QueryFullProcessImageNameA needs. If the process
    // cannot be opened, the result is the empty string.
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return {};
    char buf[MAX_PATH * 2] = {};
    DWORD size = sizeof(buf);
    std::string image;
    // size goes in as the buffer size and comes out as the number of characters written, so assign
    // copies just the path.
    if (QueryFullProcessImageNameA(h, 0, buf, &size)) image.assign(buf, size);
    CloseHandle(h);
    return image;
}

} // namespace

// --- waiting

bool waitFor(const std::function<bool()>& cond, int timeoutMs) {
    // Polls cond every PollMs until it is true or the deadline passes. The check after the
    // deadline gives cond one more chance, so a condition that turns true during the final sleep
    // is not reported as a timeout. A timeout of 0 still calls cond twice.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
}

// --- environment and paths

std::string envVar(const char* name) {
    // GetEnvironmentVariableA returns the length without the NUL when the value fits, and the
    // needed size otherwise. So n >= sizeof(buf) is treated like an unset variable, as is 0.
    char buf[32768];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof(buf));
    return n > 0 && n < sizeof(buf) ? std::string(buf, n) : std::string();
}

// This is the installation folder that InstallFolder copies. It is empty when ZV_DIST is unset,
// which makes E2ETest::SetUp skip the test.
std::string distFolder() { return withoutTrailingSlash(envVar("ZV_DIST")); }

// ZV_E2E_TMP overrides the default, a zv_e2e folder in the system temp folder. The root is created
// on every call. A makeFolders failure is not reported here; it shows up when TempFolder cannot
// create its folder.
std::string scratchRoot() {
    std::string root = withoutTrailingSlash(envVar("ZV_E2E_TMP"));
    if (root.empty()) {
        char tmp[MAX_PATH] = {};
        // GetTempPathA returns a path with a trailing backslash, which withoutTrailingSlash
        // removes before the join.
        GetTempPathA(MAX_PATH, tmp);
        root = joinPath(withoutTrailingSlash(tmp), "zv_e2e");
    }
    makeFolders(root);
    return root;
}

std::string testExePath() {
    char buf[MAX_PATH * 2] = {};
    // n is the number of characters copied, or 0 on failure, which gives an empty string.
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    return std::string(buf, n);
}

std::string testExeFolder() { return folderPart(testExePath()); }

// The recorder is expected next to the test executable.
std::string recorderExe() { return joinPath(testExeFolder(), "zv_recorder.exe"); }

std::string hostsFilePath() {
    char sys[MAX_PATH] = {};
    GetSystemDirectoryA(sys, MAX_PATH);
    // This is the hosts file in the system folder, the one HostsFileSnapshot saves and restores.
    return joinPath(sys, "drivers\\etc\\hosts");
}

// Adds a backslash only when folder lacks a separator: ("C:\a", "b") gives "C:\a\b" and ("C:\",
// "b") gives "C:\b". If one side is empty, the other is returned unchanged.
std::string joinPath(const std::string& folder, const std::string& rel) {
    if (folder.empty()) return rel;
    if (rel.empty()) return folder;
    char last = folder.back();
    return last == '\\' || last == '/' ? folder + rel : folder + "\\" + rel;
}

// Equality ignores case, slash kind and trailing separators, so "C:/A/" equals "c:\a".
bool samePath(const std::string& a, const std::string& b) { return normalPath(a) == normalPath(b); }

// A separator must follow the folder prefix, so "c:\app\x.exe" is inside "C:\App" but
// "c:\apps\x.exe" is not. The folder itself also counts as inside it. An empty folder matches
// nothing.
bool pathInside(const std::string& path, const std::string& folder) {
    std::string p = normalPath(path), f = normalPath(folder);
    if (f.empty()) return false;
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '\\');
}

// --- files

bool fileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    // Only non-directories count. A failed query, such as a missing path or no access, reads as
    // not existing.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> readBytes(const std::string& path) {
    // Read, write and delete are all shared, so the file can be read while the program under test
    // keeps it open.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(f, buf, sizeof(buf), &got, nullptr)) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    if (!ok) return std::nullopt;
    return bytes;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    // A hidden or read-only file refuses CREATE_ALWAYS with plain attributes.
    DWORD a = GetFileAttributesA(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // CREATE_ALWAYS truncates an existing file. Only read sharing is granted while writing.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // WriteFile is skipped for empty data, which leaves an empty file. A short write counts as
    // failure.
    bool ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    // The file is flushed even when the write failed, and the result needs both steps to succeed.
    ok = FlushFileBuffers(f) && ok;
    CloseHandle(f);
    return ok;
}

// Creates missing parents first, by recursion. For "C:\a\b\c" with only "C:\a" present, it creates
// "C:\a\b" and then "C:\a\b\c". An empty path gives false. ERROR_ALREADY_EXISTS counts as success,
// so two callers racing on one folder both succeed.
bool makeFolders(const std::string& path) {
    std::string p = withoutTrailingSlash(path);
    if (p.empty() || folderExists(p)) return !p.empty();
    std::string parent = folderPart(p);
    // The check parent != p stops the recursion once folderPart can no longer shorten the path.
    if (!parent.empty() && parent != p && !folderExists(parent) && !makeFolders(parent)) return false;
    return CreateDirectoryA(p.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Copies the files and sub-folders of from into to, creating to first and overwriting files
// already there. If FindFirstFileA fails with ERROR_FILE_NOT_FOUND, there is nothing to copy and
// the result is true. Any other failure to list from returns false.
bool copyTree(const std::string& from, const std::string& to) {
    if (!makeFolders(to)) return false;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(joinPath(from, "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        std::string src = joinPath(from, name), dst = joinPath(to, name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = copyTree(src, dst) && ok;
        else
            ok = CopyFileA(src.c_str(), dst.c_str(), FALSE) && ok;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}

bool removeTree(const std::string& path) {
    // The main program marks its own folder hidden; such attributes make
    // deleting fail, so clear them first.
    DWORD a = GetFileAttributesA(path.c_str());
    // A missing path counts as removed, so a repeat call after success returns true. That lets
    // TempFolder's destructor retry through waitFor.
    if (a == INVALID_FILE_ATTRIBUTES) return true;
    // Clears the read-only, hidden and system bits, keeping only the directory bit on folders.
    SetFileAttributesA(path.c_str(), a & FILE_ATTRIBUTE_DIRECTORY ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileA(path.c_str()) != 0;
    bool ok = true;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(joinPath(path, "*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            // Children go first, since RemoveDirectoryA removes only an empty folder. A failing
            // child is remembered, but the others are still tried.
            ok = removeTree(joinPath(path, name)) && ok;
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return RemoveDirectoryA(path.c_str()) && ok;
}

namespace {

// Appends, relative to root and joined with backslashes, every file below root\rel. Folders are
// recursed into but not listed themselves. A folder that cannot be listed is silently skipped.
void collectFiles(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(joinPath(joinPath(root, rel), "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        std::string sub = rel.empty() ? name : rel + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collectFiles(root, sub, out);
        else
            out.push_back(sub);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

} // namespace

// Sorted by byte comparison, so a test can compare two trees or expect a fixed list whatever order
// the file system returns. An example result is {"a.txt", "sub\b.txt"}.
std::vector<std::string> listFiles(const std::string& folder) {
    std::vector<std::string> out;
    collectFiles(folder, "", out);
    std::sort(out.begin(), out.end());
    return out;
}

// Accepts \n, \r and \r\n as line ends. "a\r\nb\n" gives {"a","b"}, and "a\n\nb" gives
// {"a","","b"}. A final line end adds no trailing empty entry, and "" gives an empty list.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// Keeps empty fields and returns at least one. "a,,b" gives {"a","","b"}, "a," gives {"a",""}, and
// "" gives {""}.
std::vector<std::string> splitFields(const std::string& line, char sep) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t pos = line.find(sep, start);
        fields.push_back(line.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) return fields;
        start = pos + 1;
    }
}

// --- folders

TempFolder::TempFolder(const std::string& label) {
    std::string root = scratchRoot();
    // The name is <root>\<test label>-<label>-<pid>-<n>. The pid keeps parallel test processes
    // apart, and n skips folders left by an earlier run with the same pid.
    std::string base = joinPath(root, currentTestLabel() + "-" + label + "-" + std::to_string(GetCurrentProcessId()));
    // Numbered until a name is free: folders of earlier runs may be left over.
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        // CreateDirectoryA is used instead of makeFolders so that an existing folder is detected
        // and skipped rather than reused.
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        // Any other error, such as a missing root, ends the search. path_ then stays empty, which
        // the destructor and InstallFolder check.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    ADD_FAILURE() << "cannot make a scratch folder under " << root << " (error " << GetLastError() << ")";
}

// Retries removeTree for up to 3 s through waitFor. A folder that still cannot be deleted is only
// reported on stderr, not as a test failure.
TempFolder::~TempFolder() {
    if (path_.empty()) return;
    // Files may stay locked for a moment after their process ended.
    if (!waitFor([&] { return removeTree(path_); }, 3000))
        std::fprintf(stderr, "e2e: could not remove %s\n", path_.c_str());
}

// Removes the path that file(rel) gives, file or folder. A missing entry counts as removed.
bool TempFolder::remove(const std::string& rel) const { return removeTree(file(rel)); }

// Creates the target's parent folders first, so rel may name a sub-folder. An existing file there
// is overwritten.
bool TempFolder::copyIn(const std::string& from, const std::string& rel) const {
    std::string to = file(rel);
    makeFolders(folderPart(to));
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

// Copies the whole ZV_DIST tree into a fresh folder labelled "install". ok_ is set from the copy
// only when both the folder and ZV_DIST exist.
InstallFolder::InstallFolder() : TempFolder("install") {
    std::string dist = distFolder();
    if (path().empty() || dist.empty()) return;
    ok_ = copyTree(dist, path());
    if (!ok_) ADD_FAILURE() << "cannot copy the installation folder " << dist << " to " << path();
}

// --- processes

namespace {

// CreateProcessA with a writable copy of the command line; dir "" is ours.
bool createProcess(const char* exe, const std::string& cmd, const std::string& dir, PROCESS_INFORMATION& pi) {
    // CreateProcessA may write into its command line, so the text is copied into a NUL-terminated
    // buffer.
    std::vector<char> cmdBuf(cmd.begin(), cmd.end());
    cmdBuf.push_back('\0');
    // The child gets NUL for its standard handles, not ours: under Wine a
    // child that shared the test's output (faketime, then the program) could
    // take the rest of the test's output with it when it ended.
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The NUL handle is inheritable, and inheritance is turned on only when it opened. Otherwise
    // the child starts without redirected handles.
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    if (nul != INVALID_HANDLE_VALUE) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = si.hStdOutput = si.hStdError = nul;
    }
    pi = {};
    // exe may be null, as startFaketime passes it; the first token of cmd then names the program.
    const bool ok = CreateProcessA(exe, cmdBuf.data(), nullptr, nullptr, nul != INVALID_HANDLE_VALUE, 0, nullptr,
                                   dir.empty() ? nullptr : dir.c_str(), &si, &pi) != 0;
    // The child holds its own inherited copy, so ours is closed right after the start.
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    return ok;
}

} // namespace

Proc::Proc(const std::string& exe, const std::string& dir, const std::string& args) : exe_(exe) {
    // The exe path is quoted so a folder with spaces stays one token. args are appended as given,
    // so the caller does its own quoting.
    std::string cmd = "\"" + exe + "\"";
    if (!args.empty()) cmd += " " + args;
    PROCESS_INFORMATION pi;
    // Wine now and then refuses a start with an internal error while it is
    // busy; the same start a moment later goes through.
    constexpr DWORD InternalError = 1359; // ERROR_INTERNAL_ERROR
    // Up to five attempts, 200 ms apart, are made, but only for the internal error. Any other
    // error ends the loop at once and stays in startError_.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (createProcess(exe.c_str(), cmd, dir, pi)) {
            // Only the process handle is kept; the thread handle is not needed.
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
            pid_ = pi.dwProcessId;
            return;
        }
        startError_ = GetLastError();
        if (startError_ != InternalError) break;
        Sleep(200);
    }
    constexpr DWORD ElevationRequired = 740; // ERROR_ELEVATION_REQUIRED, missing from some headers
    if (startError_ != ElevationRequired) return;
    // A program that asks for administrator rights starts only through the shell.
    SHELLEXECUTEINFOA sei = {};
    sei.cbSize = sizeof(sei);
    // SEE_MASK_FLAG_NO_UI keeps the shell from showing an error dialog, which would block an
    // unattended test.
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = "open";
    sei.lpFile = exe.c_str();
    sei.lpParameters = args.c_str();
    sei.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    sei.nShow = SW_SHOWNORMAL;
    // SEE_MASK_NOCLOSEPROCESS makes the shell hand back the process handle. If none comes back,
    // startError_ keeps the elevation error and the Proc has no process.
    if (ShellExecuteExA(&sei) && sei.hProcess) {
        process_ = sei.hProcess;
        pid_ = GetProcessId(sei.hProcess);
        startError_ = 0;
    }
}

// Adopts a process the harness did not start, with just the rights that kill, running, waitExit
// and exitCode use. On failure startError_ holds the error and the Proc has no handle.
Proc::Proc(DWORD pid) : pid_(pid) {
    process_ = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process_) {
        startError_ = GetLastError();
        return;
    }
    exe_ = imageOf(pid);
}

// A Proc always ends its process when destroyed. A test that wants the program to keep running
// must keep the Proc alive.
Proc::~Proc() {
    if (!process_) return;
    kill();
    CloseHandle(process_);
}

// A zero wait returns WAIT_TIMEOUT only while the process is alive. No handle reads as not
// running.
bool Proc::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Proc::waitExit(int timeoutMs) const {
    // timeoutMs is cast to DWORD, so -1 becomes INFINITE.
    return process_ && WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

std::optional<DWORD> Proc::exitCode() const {
    DWORD code = 0;
    // There is no exit code while the process runs, because GetExitCodeProcess would report
    // STILL_ACTIVE and that could pass for a real code.
    if (running() || !process_ || !GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

void Proc::kill() const {
    if (!running()) return;
    // Exit code 1 marks a forced end. The wait that follows lets the process finish, so its files
    // are released before folders are removed.
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
}

// Scans a snapshot of all processes and keeps those whose image path lies in folder, skipping the
// test process and pid 0. Processes whose image cannot be read are left out.
std::vector<ProcessInfo> processesIn(const std::string& folder) {
    std::vector<ProcessInfo> found;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof(pe);
    DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe)) {
        if (pe.th32ProcessID == self || pe.th32ProcessID == 0) continue;
        std::string image = imageOf(pe.th32ProcessID);
        if (!image.empty() && pathInside(image, folder)) found.push_back({pe.th32ProcessID, image});
    }
    CloseHandle(snap);
    return found;
}

// Terminates and awaits each process in turn, then waits until no process runs from the folder.
// Processes that appear afterwards are not killed, and a timeout is not reported.
void killProcessesIn(const std::string& folder, int timeoutMs) {
    for (const auto& p : processesIn(folder)) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.pid);
        if (!h) continue;
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
    waitFor([&] { return processesIn(folder).empty(); }, timeoutMs);
}

// Runs the Linux faketime binary through Wine, handing it the Wine loader and exe, so the program
// starts with its clock set to when. The Windows pid is unknown here, so both handles are closed;
// startAt finds the program by its image path.
bool startFaketime(const std::string& when, const std::string& exe, const std::string& dir, const std::string& args) {
    std::string faketime = envVar("ZV_FAKETIME"), loader = envVar("ZV_WINE_LOADER");
    if (faketime.empty()) faketime = "/usr/bin/faketime";
    if (loader.empty()) loader = "/usr/lib/wine/wine64";
    // Wine takes "/..." for the Linux root only as Z:\...
    std::string faketimeWin = "Z:" + faketime;
    std::replace(faketimeWin.begin(), faketimeWin.end(), '/', '\\');
    std::string cmd = "\"" + faketimeWin + "\" \"" + when + "\" \"" + loader + "\" \"" + exe + "\"";
    if (!args.empty()) cmd += " " + args;
    PROCESS_INFORMATION pi;
    if (!createProcess(nullptr, cmd, dir, pi)) return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    return true;
}

// --- windows

std::string className(HWND h) {
    char buf[256] = {};
    // GetClassNameA returns 0 on failure, such as for a window that has gone, which gives an empty
    // string.
    int n = GetClassNameA(h, buf, sizeof(buf));
    return std::string(buf, n > 0 ? n : 0);
}

std::string captionOf(HWND h) {
    char buf[1024] = {};
    // For a window of another process, GetWindowTextA reads the caption without sending
    // WM_GETTEXT, so control text needs textOf.
    int n = GetWindowTextA(h, buf, sizeof(buf));
    return std::string(buf, n > 0 ? n : 0);
}

// Asks for the length first so the buffer fits, plus one for the NUL. Both messages go through
// sendTimeout, so a hung owner gives an empty string instead of blocking.
std::string textOf(HWND h) {
    LRESULT len = sendTimeout(h, WM_GETTEXTLENGTH, 0, 0);
    if (len <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(len) + 1, '\0');
    LRESULT n = sendTimeout(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

std::string controlName(HWND h) {
    // Reads the name the program stores on its windows as a global atom in the ControlName
    // property. A window without the property gets an empty name.
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(h, "ControlName")));
    if (!atom) return {};
    char buf[256] = {};
    UINT n = GlobalGetAtomNameA(atom, buf, sizeof(buf));
    // The program writes a capital as "^" and the small letter (atoms ignore case).
    std::string name;
    for (UINT i = 0; i < n; ++i) {
        if (buf[i] == '^' && i + 1 < n) {
            // Example: the atom text "^main^form" becomes "MainForm".
            name += static_cast<char>(buf[++i] - 'a' + 'A');
            continue;
        }
        name += buf[i];
    }
    return name;
}

DWORD processOf(HWND h) {
    DWORD pid = 0;
    // pid stays 0 when the window no longer exists.
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

bool isVisible(HWND h) { return IsWindowVisible(h) != 0; }
bool isEnabled(HWND h) { return IsWindowEnabled(h) != 0; }

namespace {

// Carries the filter and the output of topWindows through EnumWindows' single LPARAM. pid 0 means
// any process.
struct TopQuery {
    DWORD pid;
    bool visibleOnly;
    std::vector<HWND>* out;
};

BOOL CALLBACK collectTop(HWND h, LPARAM lp) {
    auto* q = reinterpret_cast<TopQuery*>(lp);
    if ((q->pid == 0 || processOf(h) == q->pid) && (!q->visibleOnly || IsWindowVisible(h))) q->out->push_back(h);
    // Returning TRUE for every window keeps the enumeration from stopping early.
    return TRUE;
}

BOOL CALLBACK collectChild(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

} // namespace

std::vector<HWND> topWindows(DWORD pid, bool visibleOnly) {
    std::vector<HWND> out;
    TopQuery q{pid, visibleOnly, &out};
    // Filters top-level windows by process and, optionally, by visibility.
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&q));
    return out;
}

namespace {

// The first top-level window of pid that matches, waiting for it up to timeoutMs.
HWND waitTopWindow(const std::function<bool(HWND)>& match, DWORD pid, int timeoutMs) {
    HWND found = nullptr;
    waitFor(
        [&] {
            for (HWND h : topWindows(pid))
                if (match(h)) return (found = h) != nullptr;
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace

HWND findTopWindow(const std::string& caption, DWORD pid, int timeoutMs) {
    // The caption must match exactly, case included. pid 0 searches every process.
    return waitTopWindow([&](HWND h) { return captionOf(h) == caption; }, pid, timeoutMs);
}

HWND findForm(const std::string& name, DWORD pid, int timeoutMs) {
    // Compares against controlName, so the name is matched after its capitals are decoded.
    return waitTopWindow([&](HWND h) { return controlName(h) == name; }, pid, timeoutMs);
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> out;
    // EnumChildWindows also descends into children of children, so every descendant is listed, not
    // only direct children.
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

HWND findChildByClass(HWND parent, const std::string& cls) {
    // Returns the first descendant of the class at once, without waiting.
    for (HWND h : childWindows(parent))
        if (lstrcmpiA(className(h).c_str(), cls.c_str()) == 0) return h; // class names ignore case
    return nullptr;
}

// Like findForm, but over the descendants of parent, polled until the named control appears.
// Returns nullptr on timeout.
HWND findControl(HWND parent, const std::string& name, int timeoutMs) {
    HWND found = nullptr;
    waitFor(
        [&] {
            for (HWND h : childWindows(parent))
                if (controlName(h) == name) return (found = h) != nullptr;
            return false;
        },
        timeoutMs);
    return found;
}

// --- input

void click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void selectListItem(HWND listBox, int index) {
    // The notification that follows is posted, so the parent handles it only after this returns.
    sendTimeout(listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL notifies nobody; a user's click would, so tell the parent.
    postCommand(GetParent(listBox), static_cast<WORD>(GetDlgCtrlID(listBox)), LBN_SELCHANGE, listBox);
}

void selectComboItem(HWND comboBox, int index) {
    // Same as selectListItem, but for a combo box. CBN_SELCHANGE goes to the parent as a user's
    // choice would send it.
    sendTimeout(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    postCommand(GetParent(comboBox), static_cast<WORD>(GetDlgCtrlID(comboBox)), CBN_SELCHANGE, comboBox);
}

bool setText(HWND h, const std::string& text) {
    // WM_SETTEXT returns TRUE on success. A timeout also reads as failure.
    return sendTimeout(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

void typeChars(HWND h, const std::string& text) {
    // Sends one WM_CHAR per byte, with repeat count 1 in lParam. The characters are posted, so
    // they arrive in order but after this returns.
    for (char c : text) PostMessageA(h, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void postCommand(HWND h, WORD id, WORD code, HWND control) {
    // The id goes in the low word of wParam and the notification code in the high word, as a
    // control sends it.
    PostMessageA(h, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void postSysCommand(HWND h, WPARAM command) { PostMessageA(h, WM_SYSCOMMAND, command, 0); }

// The message is posted, so the window may still exist when this returns.
void postClose(HWND h) { PostMessageA(h, WM_CLOSE, 0, 0); }

// --- state

namespace {

// Items of a list box or a combo box. Wine (8.0) hands an ANSI caller in
// another process the item text as UTF-16, so ask in UTF-16 and convert.
std::vector<std::string> itemTexts(HWND h, UINT getCount, UINT getLen, UINT getText) {
    std::vector<std::string> items;
    auto sendW = [&](UINT msg, WPARAM w, LPARAM l) {
        DWORD_PTR result = 0;
        // A failed or timed-out send returns -1. For the count this means no items; for a length
        // or a text it means an empty item.
        if (!SendMessageTimeoutW(h, msg, w, l, SMTO_NORMAL, 5000, &result)) return LRESULT(-1);
        return static_cast<LRESULT>(result);
    };
    LRESULT count = sendW(getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT len = sendW(getLen, static_cast<WPARAM>(i), 0);
        // The buffer is sized from the reported length, plus one for the NUL.
        std::vector<wchar_t> wide(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        LRESULT n = sendW(getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.data()));
        std::string text;
        if (n > 0) {
            // The first call measures the ANSI size and the second converts. n characters are
            // passed explicitly, so no NUL ends up in text.
            int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
            if (bytes > 0)
                WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), &text[0], bytes, nullptr, nullptr);
        }
        items.push_back(text);
    }
    return items;
}

} // namespace

std::vector<std::string> listItems(HWND listBox) { return itemTexts(listBox, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT); }

// Returns LB_ERR both when nothing is selected and when the send fails.
int listIndex(HWND listBox) { return static_cast<int>(sendTimeout(listBox, LB_GETCURSEL, 0, 0, LB_ERR)); }

std::vector<std::string> comboItems(HWND comboBox) {
    return itemTexts(comboBox, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

// Returns CB_ERR both when nothing is selected and when the send fails.
int comboIndex(HWND comboBox) { return static_cast<int>(sendTimeout(comboBox, CB_GETCURSEL, 0, 0, CB_ERR)); }

// BST_INDETERMINATE and a failed send both read as unchecked.
bool isChecked(HWND button) { return sendTimeout(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// --- menus

std::string stripAmpersands(const std::string& s) {
    // Removes mnemonic markers: "&Open" gives "Open" and "Save && Exit" gives "Save & Exit". A
    // trailing lone "&" is dropped.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i]; // "&&" is a literal "&"
            continue;
        }
        out += s[i];
    }
    return out;
}

namespace {

// Visits every item of menu and its sub-menus; stops when visit returns true.
bool walkMenu(HMENU menu, const std::function<bool(const std::string&, UINT id)>& visit) {
    // Items that open a sub-menu are not visited themselves, only their items, so a caption search
    // never matches a sub-menu title. Separators are visited with an empty caption.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char buf[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), buf, sizeof(buf), MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        if (sub) {
            if (walkMenu(sub, visit)) return true;
        } else if (visit(stripAmpersands(buf), GetMenuItemID(menu, i))) {
            return true;
        }
    }
    return false;
}

} // namespace

// Reads a value the program publishes as the window property "Menu:<caption>". The low 16 bits are
// the command id, bit 16 set means disabled, and bit 17 set means checked. Example: 0x20005 is id
// 5, enabled and checked. No property, or a value of 0, gives nullopt.
std::optional<MenuItemState> menuItem(HWND form, const std::string& caption) {
    std::string prop = "Menu:" + stripAmpersands(caption);
    auto v = reinterpret_cast<UINT_PTR>(GetPropA(form, prop.c_str()));
    if (!v) return std::nullopt;
    MenuItemState st;
    st.id = static_cast<WORD>(v & 0xFFFF);
    st.enabled = (v & 0x10000) == 0;
    st.checked = (v & 0x20000) != 0;
    return st;
}

// Uses the published property first. Otherwise it walks the window's menu bar and posts the id of
// the first leaf item with that caption. Returns false when neither has the caption; the command
// is posted, so its effect comes later.
bool postMenuCommand(HWND form, const std::string& caption) {
    if (auto item = menuItem(form, caption)) {
        postCommand(form, item->id);
        return true;
    }
    HMENU menu = GetMenu(form);
    if (!menu) return false;
    std::string wanted = stripAmpersands(caption);
    return walkMenu(menu, [&](const std::string& text, UINT id) {
        if (text != wanted) return false;
        postCommand(form, static_cast<WORD>(id));
        return true;
    });
}

std::vector<std::string> menuCaptions(HWND form) {
    // Collects the captions of all leaf items of the menu bar in walk order, with mnemonics
    // removed. Properties are not consulted, and a form without a menu gives an empty list.
    std::vector<std::string> out;
    if (HMENU menu = GetMenu(form))
        walkMenu(menu, [&](const std::string& text, UINT) {
            out.push_back(text);
            return false;
        });
    return out;
}

// --- notification area and pop-up menus

bool trayIconPresent(HWND owner, UINT id) {
    NOTIFYICONDATAA nid = {};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE; // the oldest layout: every shell reads it
    nid.hWnd = owner;
    nid.uID = id;
    nid.uFlags = 0; // nothing to change: only the shell's answer counts
    // NIM_MODIFY fails when the shell has no icon for this window and id, so success means the
    // icon exists.
    return Shell_NotifyIconA(NIM_MODIFY, &nid) != 0;
}

HWND waitPopupMenu(DWORD pid, int timeoutMs) {
    // Pop-up menus are top-level windows of the system menu class, belonging to the process that
    // shows them. Only visible ones count.
    return waitTopWindow([](HWND h) { return IsWindowVisible(h) && className(h) == "#32768"; }, pid, timeoutMs);
}

// Copies the screen rectangle into a 32-bit top-down DIB and returns its pixels row by row: width
// * height values with red in bits 16-23, green 8-15 and blue 0-7. An empty or inverted rectangle,
// or a failed copy, gives an empty vector, but width and height are still set.
std::vector<DWORD> screenPixels(const RECT& r, int& width, int& height) {
    width = r.right - r.left;
    height = r.bottom - r.top;
    std::vector<DWORD> pixels;
    if (width <= 0 || height <= 0) return pixels;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && bits) {
        HGDIOBJ old = SelectObject(mem, bmp);
        if (BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) {
            // GdiFlush makes GDI finish writing into bits before they are read.
            GdiFlush();
            const DWORD* p = static_cast<const DWORD*>(bits);
            pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
        }
        SelectObject(mem, old);
    }
    if (bmp) DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return pixels;
}

namespace {

// Wine (8.0) lays out a pop-up menu with the items 3 pixels inside the
// window and every separator SM_CYMENUSIZE / 2 high.
constexpr int MenuMargin = 3;

// Rows [top, bottom) of a menu window; top < 0 for none.
struct MenuRows {
    int top = -1;
    int bottom = -1;
    bool none() const { return top < 0; }
};

// COLORREF keeps red in the low byte. This moves it to the DIB layout, so RGB(1,2,3) becomes
// 0x010203.
DWORD screenColour(COLORREF c) { return (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c); }

// The highlighted item of a pop-up menu on the screen: the first run of rows
// lit at the items' left or right edge, where no text is drawn.
MenuRows highlightedRows(HWND menu) {
    MenuRows rows;
    RECT r;
    if (!GetWindowRect(menu, &r)) return rows;
    int w = 0, h = 0;
    std::vector<DWORD> px = screenPixels(r, w, h);
    // The menu is too narrow to have a sample column on each side inside the margins.
    if (px.empty() || w <= 2 * MenuMargin + 2) return rows;
    // Flat menus fill with COLOR_MENUHILIGHT, others with COLOR_HIGHLIGHT.
    const DWORD a = screenColour(GetSysColor(COLOR_HIGHLIGHT)), b = screenColour(GetSysColor(COLOR_MENUHILIGHT));
    auto lit = [&](int x, int y) {
        // The top byte of a 32-bit DIB pixel holds no colour, so it is masked off.
        DWORD p = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF;
        return p == a || p == b;
    };
    for (int y = MenuMargin; y < h - MenuMargin; ++y) {
        // Samples columns 4 and w - 5, just inside the margin on each side.
        bool on = lit(MenuMargin + 1, y) || lit(w - MenuMargin - 2, y);
        if (on && rows.none()) rows.top = y;
        if (!on && !rows.none()) {
            rows.bottom = y;
            return rows;
        }
    }
    // A highlight that reaches the last item row ends at the bottom margin.
    if (!rows.none()) rows.bottom = h - MenuMargin;
    return rows;
}

// Returns once the menu's thread has handled what was posted to it before:
// its menu loop takes a sent message before the next posted one.
void syncMenu(HWND menu) {
    sendTimeout(menu, WM_NULL, 0, 0);
    sendTimeout(menu, WM_NULL, 0, 0);
}

// The menu loop reads keys from its thread's queue, whatever window they
// were posted to.
void pressMenuKey(HWND menu, UINT vk) { PostMessageA(menu, WM_KEYDOWN, vk, 1); }

// Each poll first lets the menu thread catch up on posted keys, then reads the screen. Returns the
// rows once wanted accepts them, or nullopt after the timeout.
std::optional<MenuRows> waitHighlight(HWND menu, const std::function<bool(const MenuRows&)>& wanted, int timeoutMs) {
    MenuRows rows;
    if (!waitFor(
            [&] {
                syncMenu(menu);
                rows = highlightedRows(menu);
                return wanted(rows);
            },
            timeoutMs))
        return std::nullopt;
    return rows;
}

bool menuClosed(HWND menu, int timeoutMs) {
    // A destroyed menu window and a hidden one both count as closed.
    return waitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, timeoutMs);
}

} // namespace

bool choosePopupItem(HWND menuWindow, int index, int timeoutMs) {
    RECT r;
    if (index < 0 || !GetWindowRect(menuWindow, &r) || className(menuWindow) != "#32768") return false;
    // Rows from itemsBottom down are the bottom margin. Once a lit item reaches it, no item
    // follows.
    const int itemsBottom = r.bottom - r.top - MenuMargin;
    const int separator = GetSystemMetrics(SM_CYMENUSIZE) / 2;
    if (separator <= 0) return false;
    // Home lights the first item that is not a separator, each Down the next
    // one; the rows between two lit items are separators.
    int position = -1;
    MenuRows last;
    // The first item begins at the top margin, so last.bottom starts there and the first gap is
    // zero.
    last.bottom = MenuMargin;
    for (bool first = true;; first = false) {
        if (!first && last.bottom >= itemsBottom) return false; // the last item is lit
        pressMenuKey(menuWindow, first ? VK_HOME : VK_DOWN);
        auto rows = waitHighlight(
            menuWindow, [&](const MenuRows& x) { return !x.none() && (first || x.top != last.top); }, timeoutMs);
        if (!rows) return false;
        if (!first && rows->top < last.top) return false; // round to the first item again
        // Example with separators 9 rows high: item A lit at [3,21), then item B at [30,48). The
        // gaps are 0 and 9, so position goes -1 → 0 → 2; index 1 is the separator and index 2 is
        // B.
        int gap = rows->top - last.bottom;
        if (gap < 0 || gap % separator != 0) return false; // not plain text items and separators
        position += gap / separator + 1;
        if (position > index) return false; // index is a separator
        if (position == index) {
            pressMenuKey(menuWindow, VK_RETURN);
            // Return chooses the lit item. Success means the menu closes within the timeout.
            return menuClosed(menuWindow, timeoutMs);
        }
        last = *rows;
    }
}

bool dismissPopupMenu(HWND menuWindow, int timeoutMs) {
    if (!IsWindow(menuWindow)) return false;
    // Escape is posted to the menu thread's queue. The result is false when the window is already
    // gone or does not close in time.
    pressMenuKey(menuWindow, VK_ESCAPE);
    return menuClosed(menuWindow, timeoutMs);
}

// --- message boxes

namespace {

MessageBoxInfo describeBox(HWND h) {
    MessageBoxInfo box;
    box.hwnd = h;
    box.caption = captionOf(h);
    // The child with id 0xFFFF holds the message text of a standard message box. A box without it
    // keeps an empty text.
    if (HWND text = GetDlgItem(h, 0xFFFF)) box.text = textOf(text);
    return box;
}

} // namespace

MessageBoxInfo waitMessageBox(DWORD pid, int timeoutMs) {
    MessageBoxInfo box;
    waitFor(
        [&] {
            // Takes the first visible window of the dialog class. On timeout, box stays
            // default-constructed.
            for (HWND h : topWindows(pid, true))
                if (className(h) == "#32770") {
                    box = describeBox(h);
                    return true;
                }
            return false;
        },
        timeoutMs);
    return box;
}

bool answerMessageBox(const MessageBoxInfo& box, int buttonId, int timeoutMs) {
    // buttonId is a dialog result id such as IDOK or IDYES, which message boxes also use as their
    // buttons' control ids.
    HWND button = box.hwnd ? GetDlgItem(box.hwnd, buttonId) : nullptr;
    if (!button) return false;
    // What the button itself sends when pressed; works whether or not the
    // box has the focus.
    postCommand(box.hwnd, static_cast<WORD>(buttonId), BN_CLICKED, button);
    // Success means the box was destroyed within the timeout.
    return waitFor([&] { return !IsWindow(box.hwnd); }, timeoutMs);
}

// Polls the process's top-level windows until it exits, recording each distinct dialog as
// "caption: text" and each visible window as "class 'caption'", in first-seen order. A test that
// times out can then report what the program showed. exited is false on timeout.
Watch watchUntilExit(const Proc& p, int timeoutMs) {
    Watch w;
    auto note = [](std::vector<std::string>& list, const std::string& s) {
        if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    };
    w.exited = waitFor(
        [&] {
            for (HWND h : topWindows(p.pid())) {
                std::string cls = className(h);
                if (cls == "#32770") {
                    auto box = describeBox(h);
                    note(w.dialogs, box.caption + ": " + box.text);
                }
                if (IsWindowVisible(h)) note(w.visibleWindows, cls + " '" + captionOf(h) + "'");
            }
            return !p.running();
        },
        timeoutMs);
    return w;
}

// --- hosts file

HostsFileSnapshot::HostsFileSnapshot() : saved_(readBytes(hostsFilePath())) {}

HostsFileSnapshot::~HostsFileSnapshot() { restore(); }

// Writes back only if the content differs. When no file could be read at construction and one
// exists now, it is deleted instead.
void HostsFileSnapshot::restore() const {
    std::string path = hostsFilePath();
    if (saved_) {
        if (readBytes(path) != saved_ && !writeBytes(path, *saved_))
            std::fprintf(stderr, "e2e: could not restore %s\n", path.c_str());
    } else if (fileExists(path)) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

// --- Wine

bool underWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports wine_get_version and the system's own does not, so its presence
    // identifies Wine.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void unmanagedWineWindows() {
    if (!underWine()) return;
    // Without a window manager (Xvfb) Wine waits 2 s for one at every hide of
    // a managed window; unmanaged windows skip that. Read by every program
    // started afterwards.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The value is the string "N"; the size 2 includes its terminating NUL.
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
}

// --- fixtures

void E2ETest::SetUp() {
    // GTEST_SKIP and FAIL both return from SetUp, so unmanagedWineWindows runs only with a valid
    // installation folder.
    if (distFolder().empty())
        GTEST_SKIP() << "ZV_DIST is unset: set it to the Windows path of the installation folder "
                        "(e.g. Z:\\work\\main\\build\\dist) to run the end-to-end tests";
    if (!folderExists(distFolder())) FAIL() << "ZV_DIST " << distFolder() << " is not a folder";
    unmanagedWineWindows();
}

void E2ETest::TearDown() {
    // Processes first: their files must be closed before the folders go.
    for (auto& p : procs_) p->kill();
    for (auto& f : folders_)
        if (!f->path().empty()) killProcessesIn(f->path());
    // Clearing destroys the Procs first and then the folders, whose destructors delete the trees.
    procs_.clear();
    folders_.clear();
}

// The unique_ptr keeps the folder at a fixed address as the vector grows, so the returned
// reference stays valid until TearDown.
InstallFolder& E2ETest::install() {
    auto folder = std::make_unique<InstallFolder>();
    InstallFolder& ref = *folder;
    folders_.push_back(std::move(folder)); // a failed copy has been reported
    return ref;
}

TempFolder& E2ETest::scratch(const std::string& label) {
    // The folder is owned by the fixture and removed in TearDown, so the returned reference stays
    // valid until then.
    folders_.push_back(std::make_unique<TempFolder>(label));
    return *folders_.back();
}

Proc& E2ETest::start(const std::string& exe, const std::string& dir, const std::string& args) {
    procs_.push_back(std::make_unique<Proc>(exe, dir, args));
    Proc& p = *procs_.back();
    // A failed start is an EXPECT failure, not a fatal one, so the test goes on with a Proc whose
    // ok() is false.
    EXPECT_TRUE(p.ok()) << "cannot start " << exe << " (error " << p.startError() << ")";
    return p;
}

Proc& E2ETest::startAt(const std::string& when, const std::string& exe, const std::string& dir,
                       const std::string& args) {
    DWORD pid = 0;
    // Looks among the processes in exe's folder for one whose image equals exe, and stores its
    // pid.
    auto appeared = [&](int timeoutMs) {
        return waitFor(
            [&] {
                for (const auto& p : processesIn(folderPart(exe)))
                    if (samePath(p.image, exe)) return (pid = p.pid) != 0;
                return false;
            },
            timeoutMs);
    };
    EXPECT_TRUE(startFaketime(when, exe, dir, args)) << "cannot start faketime (error " << GetLastError() << ")";
    // Now and then a busy Wine loses the start of a program through a Linux
    // one; started once more, it comes.
    if (!appeared(DefaultTimeoutMs / 2)) {
        std::fprintf(stderr, "e2e: %s did not appear, starting it again\n", exe.c_str());
        EXPECT_TRUE(startFaketime(when, exe, dir, args)) << "cannot start faketime (error " << GetLastError() << ")";
        appeared(DefaultTimeoutMs);
    }
    EXPECT_NE(pid, 0u) << exe << " did not start at " << when;
    procs_.push_back(std::make_unique<Proc>(pid)); // not ok() when pid is 0
    return *procs_.back();
}

Proc& E2ETest::adopt(DWORD pid) {
    procs_.push_back(std::make_unique<Proc>(pid));
    // A process that cannot be opened is an EXPECT failure. The returned Proc then has no handle.
    EXPECT_TRUE(procs_.back()->ok()) << "cannot open process " << pid;
    return *procs_.back();
}

void E2EHostsTest::SetUp() {
    E2ETest::SetUp();
    // No snapshot is taken when the base setup skipped or failed.
    if (IsSkipped() || HasFatalFailure()) return;
    hosts_ = std::make_unique<HostsFileSnapshot>();
}

void E2EHostsTest::TearDown() {
    // Ends the programs first, so none of them rewrites the file afterwards.
    E2ETest::TearDown();
    // Destroying the snapshot writes the saved hosts file back.
    hosts_.reset();
}

} // namespace e2e
