#pragma once
// Win32 constants the system's own code needs, without <windows.h>.
namespace platform::win {

constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;

constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr unsigned NIM_ADD = 0;
constexpr unsigned NIM_DELETE = 2;
constexpr unsigned NIF_MESSAGE = 1;
constexpr unsigned NIF_ICON = 2;
constexpr unsigned NIF_TIP = 4;

constexpr unsigned FILE_ATTRIBUTE_READONLY = 0x1;
constexpr unsigned FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr unsigned FILE_ATTRIBUTE_SYSTEM = 0x4;

constexpr unsigned long ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned long ERROR_PATH_NOT_FOUND = 3;
constexpr unsigned long ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr unsigned long ERROR_ACCESS_DENIED = 5;
constexpr unsigned long ERROR_SHARING_VIOLATION = 32;
constexpr unsigned long ERROR_HANDLE_DISK_FULL = 39;
constexpr unsigned long ERROR_DISK_FULL = 112;
// What a failed ReplaceFileA leaves depends on which of these it gives.
constexpr unsigned long ERROR_UNABLE_TO_REMOVE_REPLACED = 1175;
constexpr unsigned long ERROR_UNABLE_TO_MOVE_REPLACEMENT = 1176;
constexpr unsigned long ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 = 1177;

} // namespace platform::win
