#pragma once
// The walk over the visible top-level windows and the window-to-program lookup.
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvanor {

struct CountedWindow {
    platform::WindowHandle handle = 0;
    std::string title;
    std::string program; // image name of the window's own process; "" when unknown
};

// Windows with a title, visible, neither "Program Manager" nor ownCaption, in
// z-order. Each program comes from the window's own handle, through one
// process snapshot for the whole walk.
std::vector<CountedWindow> WalkWindows(platform::Platform& p, const std::string& ownCaption);

// The process of the first window the system finds with exactly this title.
std::optional<platform::ProcessId> GetProcessIDbyWindowName(platform::Platform& p, const std::string& title);
// The image name of the process; "" for none or when it is not in a snapshot.
std::string GetProcessNameById(platform::Platform& p, std::optional<platform::ProcessId> pid);

} // namespace zelvanor
