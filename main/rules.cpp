#include "main/rules.h"

#include <cmath>

namespace zelvanor {

bool IsOn(const std::string& line) { return line == "1"; }

bool DayOn(const std::string& flags, int day) {
    return day >= 1 && day <= static_cast<int>(flags.size()) && flags[static_cast<size_t>(day - 1)] == '1';
}

std::vector<std::string> ReadSemicolonList(const std::string& line) {
    std::vector<std::string> out;
    std::string rest = line;
    for (;;) {
        auto pos = rest.find(';');
        // Position counted from 1 must be above 4: at least four characters before it.
        if (pos == std::string::npos || pos + 1 <= 4) break;
        out.push_back(rest.substr(0, pos));
        rest.erase(0, pos + 1);
    }
    return out;
}

bool StorableListEntry(const std::string& entry) {
    if (entry.size() <= 3) return false;
    for (char c : entry)
        if (c == ';' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

std::string WriteSemicolonList(const std::vector<std::string>& entries) {
    std::string s;
    for (const auto& e : entries) s += e + ";";
    return s;
}

std::string For2(const std::string& s) { return s.size() == 1 ? "0" + s : s; }

std::int64_t ToMs(platform::DateTime dt) { return std::llround(dt * static_cast<double>(MsPerDay)); }

platform::DateTime FromMs(std::int64_t ms) { return static_cast<double>(ms) / static_cast<double>(MsPerDay); }

std::int64_t TimeOfDayMs(const std::string& text) { return ToMs(ui::StrToTime(text)); }

bool ValidProfileName(const std::string& name) {
    if (name.empty()) return false;
    bool dotsOnly = true;
    for (unsigned char c : name) {
        if (c < 32) return false;
        if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
        if (c != '.') dotsOnly = false;
    }
    if (dotsOnly) return false;
    // The configuration's reading drops a leading byte-order mark, so the
    // current profile would lose it at the next start.
    if (name.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
    std::string lower = ui::LowerCase(name);
    auto endsWith = [&](const std::string& suffix) {
        return lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // Another profile's files, or names Windows trims or reserves.
    if (endsWith(".db") || endsWith(".rem") || endsWith(".") || endsWith(" ")) return false;
    std::string stem = ui::UpperCase(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (auto* d : devices)
        if (stem == d) return false;
    // Windows takes the superscript digits one to three (code page 1252) as
    // digits of a port's name too.
    const auto digit = [](unsigned char c) { return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3; };
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
        digit(static_cast<unsigned char>(stem[3])))
        return false;
    return true;
}

int ReminderCountOf(int lineCount) { return (lineCount - 5) / 4; }

bool SameImageName(const std::string& a, const std::string& b) { return ui::UpperCase(a) == ui::UpperCase(b); }

namespace {

std::string orNone(const std::string& s) { return s.empty() ? "None" : s; }

std::string warning(const WarningFacts& f, bool start) {
    const char cr = '\r';
    std::string t = "Please mind Session " + f.startText + "-" + f.endText +
                    (start ? " will start in 10 minutes." : " ended, the seesion content was:");
    t += cr;
    if (start)
        t += f.mode == "0" ? "Below process will be blocked:" : "Only below process will be allowed:";
    else
        t += f.mode == "0" ? "Below process blocked:" : "Only below process allowed:";
    t += cr + orNone(f.programs) + cr;
    t += start ? "Below website will be blocked:" : "Below website be blocked:";
    t += cr + orNone(f.sites);
    if (f.wholeDayOn) {
        t += std::string(1, cr) + cr + "For whole day events:" + cr;
        t += f.wholeDayMode == "0" ? "Below process blocked:" : "Only below process allowed:";
        t += cr + orNone(f.wholeDayPrograms) + cr + "Website blocked:" + cr + orNone(f.wholeDaySites);
    }
    return t;
}

} // namespace

std::string SessionStartWarning(const WarningFacts& f) { return warning(f, true); }
std::string SessionEndWarning(const WarningFacts& f) { return warning(f, false); }

} // namespace zelvanor
