// Stand-in for a program that another program starts: appends one line
// "<own path>|<current folder>|<command line>" to recorder.log in its own
// folder and ends. It never shows a window.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);

    std::string line = std::string(self) + "|" + cwd + "|" + GetCommandLineA() + "\r\n";
    std::string log(self);
    log.erase(log.find_last_of('\\') + 1);
    log += "recorder.log";

    // FILE_APPEND_DATA alone makes every write land at the end, so two
    // recorders started at once do not overwrite each other's line.
    HANDLE f = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (int tries = 0; f == INVALID_HANDLE_VALUE && tries < 50; ++tries) {
        Sleep(20); // another recorder may hold the file for a moment
        f = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (f == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    BOOL ok = WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
    return ok && written == line.size() ? 0 : 3;
}
