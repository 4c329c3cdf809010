/*
 * Ends processes by image name through the platform's process snapshot; the debug privilege
 * request is passed straight to the platform.
 */
#include "main/UntProcessKiller.h"

#include "ui/sysutils.h"

namespace zelvanor {

bool KillProcessByName(platform::Platform& p, const std::string& name) {
    auto snapshot = p.processSnapshot();
    // Without a snapshot no process is tried.
    if (!snapshot) return false;
    const std::string wanted = ui::UpperCase(name);
    bool result = false;
    for (const auto& e : *snapshot) {
        // Matches either the file-name part or the whole exeFile, so "notepad.exe" matches an
        // entry "C:\Windows\notepad.exe".
        if (ui::UpperCase(ui::ExtractFileName(e.exeFile)) == wanted || ui::UpperCase(e.exeFile) == wanted)
            result = p.terminateProcess(e.pid);
    }
    return result;
}

bool EnableDebugPrivilege(platform::Platform& p) { return p.enableDebugPrivilege(); }

} // namespace zelvanor
