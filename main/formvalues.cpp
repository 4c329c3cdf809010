/*
 * Converts between form widgets and data-file text: seven day boxes to and from flag strings, one
 * box to an on/off line, and the two-digit hour and minute lists.
 */
#include "main/formvalues.h"

#include "main/rules.h"

namespace zelvanor {

std::string DayFlagsOf(const DayBoxes7& boxes) {
    std::string flags;
    for (const ui::CheckBox* b : boxes) flags += b->checked() ? '1' : '0';
    return flags;
}

void ShowDayFlags(const DayBoxes7& boxes, const std::string& flags) {
    // Box d shows day d+1, matching DayOn's day numbers, which start at 1.
    for (int d = 0; d < 7; ++d) boxes[static_cast<size_t>(d)]->setChecked(DayOn(flags, d + 1));
}

std::string OnOffOf(const ui::CheckBox& box) { return box.checked() ? "1" : "0"; }

void FillHours(ui::DropDownList& list) {
    list.items().clear();
    // Item index equals the hour, which callers use to select an hour by index.
    for (int n = 0; n <= 23; ++n) list.items().add(For2(std::to_string(n)));
}

void FillMinutes(ui::DropDownList& list) {
    list.items().clear();
    // Twelve entries, so item index i is minute 5*i.
    for (int n = 0; n <= 55; n += 5) list.items().add(For2(std::to_string(n)));
}

} // namespace zelvanor
