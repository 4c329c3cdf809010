#include "main/untRegistry.h"

namespace zelvanor {

namespace {
std::string launcherPath(platform::Platform& p) { return platform::exeFolder(p) + "Zelvanor_Start.exe"; }
} // namespace

std::string AutoRunValue(platform::Platform& p) {
    std::string path = launcherPath(p);
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

void AddAutoRun(platform::Platform& p) {
    try {
        std::string value = AutoRunValue(p);
        if (!p.registryValueExists(RunKey, AutoRunName)) {
            p.registryWriteString(RunKey, AutoRunName, value);
            return;
        }
        // An older start wrote this very path without quotes: quote it.
        auto existing = p.registryReadString(RunKey, AutoRunName);
        if (existing && *existing == launcherPath(p) && value != *existing)
            p.registryWriteString(RunKey, AutoRunName, value);
    } catch (...) {
    }
}

void DelAutoRun(platform::Platform& p) {
    try {
        p.registryDeleteValue(RunKey, AutoRunName);
    } catch (...) {
    }
}

} // namespace zelvanor
