/*
 * Keeps the visible, titled top-level windows other than "Program Manager" and ownCaption, then
 * names each one's program from a single process snapshot. Two lookups also find the process of a
 * window by exact title and the image name of a process id.
 */
#include "main/windowwalk.h"

#include <unordered_map>

namespace zelvanor {

std::vector<CountedWindow> WalkWindows(platform::Platform& p, const std::string& ownCaption) {
    std::vector<CountedWindow> out;
    for (auto h : p.topLevelWindows()) {
        std::string title = p.windowText(h);
        if (title.empty() || !p.isWindowVisible(h)) continue;
        if (title == "Program Manager" || title == ownCaption) continue;
        out.push_back({h, std::move(title), {}});
    }
    // With no windows kept, no snapshot is taken.
    if (out.empty()) return out;
    std::unordered_map<platform::ProcessId, std::string> names;
    // A failed snapshot leaves every program "".
    if (auto snapshot = p.processSnapshot())
        for (auto& e : *snapshot) names.emplace(e.pid, e.exeFile); // the first entry of an id wins
    for (auto& w : out) {
        auto pid = p.windowProcessId(w.handle);
        // A process id that tests false is not looked up, so that window keeps "".
        auto it = pid ? names.find(pid) : names.end();
        if (it != names.end()) w.program = it->second;
    }
    return out;
}

std::optional<platform::ProcessId> GetProcessIDbyWindowName(platform::Platform& p, const std::string& title) {
    auto h = p.findWindow(title);
    if (!h) return std::nullopt;
    auto pid = p.windowProcessId(h);
    if (!pid) return std::nullopt;
    return pid;
}

std::string GetProcessNameById(platform::Platform& p, std::optional<platform::ProcessId> pid) {
    if (!pid) return "";
    auto snapshot = p.processSnapshot();
    if (!snapshot) return "";
    // Each call takes a fresh snapshot; the first entry with the id wins.
    for (auto& e : *snapshot)
        if (e.pid == *pid) return e.exeFile;
    return "";
}

} // namespace zelvanor
