// The reminders setup of the real main program: a reminder added through the
// real time lists and subject box, the list sorted and a reminder removed,
// and the profile's reminder file after each step.
#include "program_fixture.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// Takes the left list by value and appends the right one to that copy, so the named record groups
// below stay unchanged and can be joined in any order to spell out the expected file.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The five lines that head the reminder file; each reminder after it takes four lines: its time, a
// flag, seven day digits and its subject.
const Lines Header{"0000000", "22:30", "1", "1", "1"};
const Lines Late{"23:30", "1", "1111111", "sleep"};
const Lines Early{"08:00", "0", "0111110", "work"};

class RemindersSetupTest : public ProgramTest {
protected:
    // A missing file becomes the single line "<missing>", so a comparison against the expected
    // lines fails and shows why.
    static Lines reminderFile(const std::string& folder) {
        return splitLines(readBytes(joinPath(folder, "profiles\\Default.rem")).value_or("<missing>"));
    }
};

TEST_F(RemindersSetupTest, AddedSortedAndRemovedThroughTheRealDialog) {
    const std::string folder = freshInstall();
    // Late is written before Early, so the list below shows the file's order rather than one
    // sorted by time.
    ASSERT_TRUE(writeBytes(joinPath(folder, "profiles\\Default.rem"), crlfLines(Header + Late + Early)));
    Proc* proc = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &proc);
    ASSERT_TRUE(main);

    // The top menu and its item share the caption; only the item is a command.
    ASSERT_TRUE(postMenuCommand(main, "Reminders"));
    HWND d = findForm("frm_reminders", proc->pid());
    ASSERT_TRUE(d && waitFor([&] { return isVisible(d) && isEnabled(d); })) << "the dialog did not open";
    EXPECT_EQ(captionOf(d), "Reminders Setup");
    RECT c;
    GetClientRect(d, &c);
    EXPECT_EQ(c.right, 323);
    EXPECT_EQ(c.bottom, 438);

    HWND list = findControl(d, "lbox_reminders");
    ASSERT_TRUE(list);
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"23:30", "08:00"}; }));
    EXPECT_EQ(listIndex(list), 1) << "the last reminder is selected";
    EXPECT_EQ(controlText(d, "memo_sub"), "work");
    // Early's days are "0111110": the first digit is Sunday (unchecked) and the second Monday
    // (checked).
    EXPECT_FALSE(isChecked(findControl(d, "cb_sun")));
    EXPECT_TRUE(isChecked(findControl(d, "cb_Mon")));
    HWND hour = findControl(d, "cbb_starthour"), minute = findControl(d, "cbb_startMinute");
    EXPECT_EQ(comboIndex(hour), 10) << "the hour the program started at";
    EXPECT_EQ(comboIndex(minute), 0);

    // A subject typed on two lines is stored on one.
    selectComboItem(hour, 12);
    selectComboItem(minute, 3);
    HWND subject = findControl(d, "memo_subadd");
    ASSERT_TRUE(subject);
    // The typed carriage return becomes a line break in the box; on adding, the break is stored as
    // a space in "lunch break".
    typeChars(subject, "lunch\rbreak");
    ASSERT_TRUE(waitFor([&] { return textOf(subject) == "lunch\r\nbreak"; })) << textOf(subject);
    ASSERT_TRUE(waitFor([&] { return comboIndex(hour) == 12 && comboIndex(minute) == 3; }));
    click(findControl(d, "btn_add"));
    const Lines lunch{"12:15", "1", "1111111", "lunch break"};
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"23:30", "08:00", "12:15"}; }));
    EXPECT_EQ(reminderFile(folder), Header + Late + Early + lunch);
    EXPECT_TRUE(waitFor([&] { return listIndex(list) == 2 && controlText(d, "memo_sub") == "lunch break"; }));

    // Sorting puts 08:00, 12:15 and 23:30 in order and rewrites the file to match; the selection
    // keeps index 2, which now holds "sleep".
    click(findControl(d, "btn_sort"));
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"08:00", "12:15", "23:30"}; }));
    EXPECT_EQ(reminderFile(folder), Header + Early + lunch + Late);
    EXPECT_TRUE(waitFor([&] { return listIndex(list) == 2 && controlText(d, "memo_sub") == "sleep"; }));

    selectListItem(list, 0);
    ASSERT_TRUE(waitFor([&] { return controlText(d, "memo_sub") == "work"; }));
    // With index 0 removed, the next reminder moves into index 0 and is selected.
    click(findControl(d, "btn_remove"));
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"12:15", "23:30"}; }));
    EXPECT_EQ(reminderFile(folder), Header + lunch + Late);
    EXPECT_TRUE(waitFor([&] { return listIndex(list) == 0 && controlText(d, "memo_sub") == "lunch break"; }))
        << "the one that followed is selected";

    postSysCommand(d, SC_CLOSE);
    // The main window only becomes enabled again once the dialog has closed.
    EXPECT_TRUE(waitFor([&] { return !isVisible(d); })) << "the close box closes it";
    EXPECT_TRUE(waitFor([&] { return isEnabled(main); }));
}

} // namespace
} // namespace e2e
