#pragma once
// The value conventions of the data files and the small rules built on them,
// as plain functions.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/sysutils.h"

namespace zelvanor {

constexpr std::int64_t MsPerDay = 86400000;
constexpr std::int64_t MsPerMinute = 60000;

// A switch line is on only when it is exactly "1".
bool IsOn(const std::string& line);
// Week-day flags, Sunday first; day 1 = Sunday .. 7 = Saturday. Missing days are off.
bool DayOn(const std::string& flags, int day);
// Entries are taken from the front while the next ";" stands after the
// fourth character; the first shorter entry ends the reading.
std::vector<std::string> ReadSemicolonList(const std::string& line);
// Every entry followed by ";".
std::string WriteSemicolonList(const std::vector<std::string>& entries);
// An entry that such a line gives back whole: more than three characters, no
// ";" and no character below 32 (a line break would split the file's line).
bool StorableListEntry(const std::string& entry);
// A one-character text gets a leading "0".
std::string For2(const std::string& s);
// "HH:MM" as milliseconds after midnight; raises the conversion error.
std::int64_t TimeOfDayMs(const std::string& text);
// Local date and time as milliseconds since 1899-12-30.
std::int64_t ToMs(platform::DateTime dt);
platform::DateTime FromMs(std::int64_t ms);
// The profile name can name the profile's three files in the profiles folder.
bool ValidProfileName(const std::string& name);
// Complete reminder records after the five header lines.
int ReminderCountOf(int lineCount);
// Image names compare as Windows file names do: ASCII letter case ignored.
bool SameImageName(const std::string& a, const std::string& b);

// The ten-minute and end warnings of a session; lines joined by CR.
struct WarningFacts {
    std::string startText, endText, mode, programs, sites;
    bool wholeDayOn = false;
    std::string wholeDayMode, wholeDayPrograms, wholeDaySites;
};
std::string SessionStartWarning(const WarningFacts& f);
std::string SessionEndWarning(const WarningFacts& f);

} // namespace zelvanor
