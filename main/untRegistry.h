#pragma once
// The autostart value that makes Windows start the launcher at logon.
#include <string>

#include "platform/platform.h"

namespace zelvanor {

constexpr const char* RunKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* AutoRunName = "Zelvanor";

// The launcher beside the program, in double quotes when the path holds a
// blank: unquoted, Windows would try "C:\Program.exe" first.
std::string AutoRunValue(platform::Platform& p);
// Writes the value when absent (or when it is this same path unquoted);
// every failure is swallowed.
void AddAutoRun(platform::Platform& p);
void DelAutoRun(platform::Platform& p);

} // namespace zelvanor
