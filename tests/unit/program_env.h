#pragma once
// The main program on the headless back end, over a fake machine holding a
// fresh installation folder "C:\Zelvanor\" with the installed data files.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/program.h"
#include "main/untmain.h"
#include "tests/unit/ui_env.h"

namespace zvtest {

inline std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\r\n";
    return s;
}

using Lines = std::vector<std::string>;

// One session record of a session file.
inline Lines rec(const std::string& start, const std::string& end, const std::string& days = "1111111",
                 const std::string& mode = "0", const std::string& programs = "", const std::string& hosts = "") {
    return {start, end, days, mode, programs, hosts};
}
inline Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The program's block in the hosts file with these host names.
inline std::string block(const std::vector<std::string>& hosts) {
    std::string b = "# Zelvanor block begin\r\n127.0.0.1       localhost\r\n";
    for (auto& h : hosts) b += "127.0.0.1       " + h + "\r\n";
    return b + "# Zelvanor block end\r\n";
}
// The user's own lines of the hosts file a fresh environment starts with.
inline const std::string UserLines = "# user line\r\n127.0.0.1 localhost\r\n";

struct ProgramEnv {
    UiEnv env{BackendKind::Headless};
    platform::fake::FakeMachine& m = *env.machine;
    ui::Driver& drv = *env.driver;
    std::unique_ptr<zelvanor::Program> program;
    const std::string dir = "C:\\Zelvanor\\";
    const std::string hostsPath = "C:\\Windows\\System32\\drivers\\etc\\hosts";

    // The installed configuration, line by line.
    std::vector<std::string> config{"Default", "0", "0", "1", "0", "0", "0", "10", "0", "1", "0", "2", "0", "0"};

    ProgramEnv() {
        m.putFile(dir + "profiles.db", crlf({"Default"}));
        m.putFile(dir + "profiles\\Default", crlf({"0000000", "0", "", ""}));
        m.putFile(dir + "profiles\\Default.db", "");
        m.putFile(dir + "profiles\\Default.rem", crlf({"0000000", "22:30", "1", "1", "1"}));
        m.putFile(dir + "sound.db", crlf({dir + "sound\\rmd.wav", dir + "sound\\shutd.wav"}));
        m.putFile(dir + "sound\\rmd.wav", "RIFF");
        m.putFile(dir + "sound\\shutd.wav", "RIFF");
        // The installed sounds play (1 s each); other paths fail to open.
        m.soundLengths[dir + "sound\\rmd.wav"] = 1000;
        m.soundLengths[dir + "sound\\shutd.wav"] = 1000;
        m.putFile(dir + "icon\\t64.ico", "ico");
        m.putFile(dir + "icon\\t64b.ico", "ico");
        m.putFile(hostsPath, UserLines);
    }

    void put(const std::string& rel, const std::vector<std::string>& lines) { m.putFile(dir + rel, crlf(lines)); }
    std::string file(const std::string& rel) const { return m.file(dir + rel).value_or("<missing>"); }
    std::string hosts() const { return m.file(hostsPath).value_or(""); }

    // Creates the forms (the main window's creation step runs) and starts the loop.
    bool installConfig = true;
    void start() {
        if (installConfig) put("config.db", config);
        program = std::make_unique<zelvanor::Program>(*env.app);
        env.app->run();
    }
    // Also lets the start-up timer run Run.
    void startRunning() {
        start();
        drv.advance(100);
    }
    zelvanor::Tfrmmain& main() { return *program->frmmain; }
    void advance(int ms) { drv.advance(ms); }
    std::vector<ui::BoxRecord> boxes() const { return env.driver->boxes(); }

    // From now on every box counts into mostOpenBoxes (the most open at one
    // time), and inside runs while it is open, before it is answered.
    int mostOpenBoxes = 0;
    void watchBoxes(std::function<void()> inside = {}) {
        dynamic_cast<ui::headless::HeadlessBackend&>(*env.backend).onBox = [this, inside](const ui::BoxRecord&) {
            mostOpenBoxes = std::max(mostOpenBoxes, ++openBoxes_);
            if (inside) inside();
            --openBoxes_;
        };
    }

private:
    int openBoxes_ = 0;
};

} // namespace zvtest
