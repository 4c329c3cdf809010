#pragma once
// How the forms show and write the values of the data files: week-day boxes,
// switches, and the hour and minute lists.
#include <array>
#include <string>

#include "ui/ui.h"

namespace zelvanor {

using DayBoxes7 = std::array<ui::CheckBox*, 7>;

// "1" for a checked box, "0" otherwise, Sunday first: always seven characters.
std::string DayFlagsOf(const DayBoxes7& boxes);
// Ticks each box whose day the flags hold (a missing character counts as "0").
void ShowDayFlags(const DayBoxes7& boxes, const std::string& flags);
// A switch as its line: "1" checked, "0" not.
std::string OnOffOf(const ui::CheckBox& box);
// "00" to "23", and "00", "05" to "55"; the lists are emptied first.
void FillHours(ui::DropDownList& list);
void FillMinutes(ui::DropDownList& list);

} // namespace zelvanor
