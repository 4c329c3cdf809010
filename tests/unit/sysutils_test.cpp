/*
 * Pins down the string-list and conversion helpers the ui code relies on. The StringList tests
 * cover splitting raw bytes into lines, writing them back with CR LF, bounds errors that quote the
 * index, and loads that fail without touching the list. The conversion tests fix which texts
 * StrToInt and StrToTime accept and the error texts they raise. The rest covers trimming, case,
 * path splitting, day numbers and date formats.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_machine.h"
#include "ui/sysutils.h"

using namespace ui;

namespace {

TEST(StringList, LoadsEveryLineEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF, a lone CR and a lone LF each end a line, and LF followed by CR counts as two ends. A
    // final end adds no empty line, a leading UTF-8 byte-order mark is dropped, and bytes above
    // 127 are kept.
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF, no extra line at the end", "a\r\nb\r\n", {"a", "b"}},
        {"last line without an end", "a\r\nb", {"a", "b"}},
        {"lone CR and lone LF", "a\rb\nc", {"a", "b", "c"}},
        {"empty lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"byte-order mark skipped", "\xEF\xBB\xBF" "Default\r\n", {"Default"}},
        {"8-bit bytes kept", "caf\xE9\r\n", {"caf\xE9"}},
    };
    for (const auto& c : cases) {
        StringList l;
        l.setText(c.bytes);
        EXPECT_EQ(l.lines(), c.lines) << c.what;
    }
}

TEST(StringList, WritesCrLfAfterEveryLineAndNoByteOrderMark) {
    // Every line gets CR LF, the last one included, so an empty list writes nothing. The saved
    // file holds exactly what text() gives and loads back as an equal list.
    StringList l{"a", "", "b"};
    EXPECT_EQ(l.text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(StringList().text(), "");
    platform::fake::FakeMachine m;
    l.saveToFile(m, "C:\\Zelvanor\\x.db");
    EXPECT_EQ(*m.file("C:\\Zelvanor\\x.db"), "a\r\n\r\nb\r\n");
    StringList back;
    back.loadFromFile(m, "C:\\Zelvanor\\x.db");
    EXPECT_EQ(back, l);
}

TEST(StringList, EveryIndexIsChecked) {
    StringList l{"a", "b"};
    struct Case {
        std::function<void()> op;
        const char* text;
    };
    // An index equal to the count, a negative one and one further out are all refused, and the
    // message quotes the index as it was given.
    const Case cases[] = {
        {[&] { (void)l.at(2); }, "List index out of bounds (2)"},
        {[&] { (void)l.at(-1); }, "List index out of bounds (-1)"},
        {[&] { l.set(9, "x"); }, "List index out of bounds (9)"},
        {[&] { l.remove(2); }, "List index out of bounds (2)"},
        {[&] { l.insert(3, "x"); }, "List index out of bounds (3)"},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ListError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // None of the failed calls changed the list.
    EXPECT_EQ(l.count(), 2);
}

TEST(StringList, MissingFileRaisesTheInputOutputError) {
    platform::fake::FakeMachine m;
    StringList l{"kept"};
    try {
        l.loadFromFile(m, "C:\\Zelvanor\\missing.db");
        FAIL();
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_EQ(l.count(), 1);
}

TEST(Conversions, StrToInt) {
    EXPECT_EQ(StrToInt("10"), 10);
    EXPECT_EQ(StrToInt("-3"), -3);
    EXPECT_EQ(StrToInt("007"), 7);
    EXPECT_EQ(StrToInt(" 12"), 12);
    // Leading spaces pass but trailing ones do not, and a value beyond int range or a bare sign
    // fails like any other bad text.
    for (const char* bad : {"", "8:", "1.5", "abc", " ", "12 ", "99999999999", "-", "+"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

TEST(Conversions, StrToTimeReadsHoursAndMinutesWithoutTheLocale) {
    EXPECT_TRUE(SameTime(StrToTime("8:00"), StrToTime("08:00")));
    EXPECT_TRUE(SameTime(StrToTime("23:59"), EncodeTime(23, 59, 0)));
    EXPECT_TRUE(SameTime(StrToTime("00:00:30"), EncodeTime(0, 0, 30)));
    EXPECT_TRUE(SameTime(StrToTime("7:5"), EncodeTime(7, 5, 0)));
    // Hours must be below 24 and minutes and seconds below 60. There must be two or three fields,
    // with nothing after the last.
    for (const char* bad : {"", "24:00", "12:60", "12", "12:", ":30", "1:2:3:4", "123:00", "12:00 ", "ab:cd", "12:00:60"}) {
        try {
            StrToTime(bad);
            ADD_FAILURE() << bad;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid time");
        }
    }
}

TEST(Conversions, TrimCaseAndFileNames) {
    EXPECT_EQ(Trim(" \t Work \r\n"), "Work");
    EXPECT_EQ(UpperCase("taskmgr.exe"), "TASKMGR.EXE");
    EXPECT_EQ(LowerCase("NOTEPAD.EXE\xC4"), "notepad.exe\xC4") << "ASCII only";
    EXPECT_EQ(ExtractFileName("C:\\Windows\\notepad.exe"), "notepad.exe");
    // The path keeps its trailing backslash, and a bare name comes back whole.
    EXPECT_EQ(ExtractFilePath("C:\\Windows\\notepad.exe"), "C:\\Windows\\");
    EXPECT_EQ(ExtractFileName("notepad.exe"), "notepad.exe");
}

TEST(Dates, DayNumbersWeekDaysAndTimes) {
    // Day numbers start at zero on the first date here. Weekdays run from 1 (Sunday) to 7
    // (Saturday), and the 0.99 day fraction leaves the weekday alone.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(EncodeDate(2026, 12, 14), 46370);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2) << "Monday";
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1) << "Sunday";
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 19) + 0.99), 7) << "Saturday";
    int y, mo, d, h, mi, s, ms;
    DecodeDate(EncodeDate(2024, 2, 29), y, mo, d);
    // Packing the three fields into one number checks them all at once; a leap day must survive
    // the round trip.
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20240229);
    DecodeTime(EncodeTime(23, 59, 59, 999), h, mi, s, ms);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 235959);
    // 0.4 / 86400000.0 of a day is 0.4 ms. SameTime treats that as equal, while a 2 ms gap is not.
    EXPECT_TRUE(SameTime(EncodeTime(10, 0, 0), EncodeTime(10, 0, 0) + 0.4 / 86400000.0));
    EXPECT_FALSE(SameTime(EncodeTime(10, 0, 0), EncodeTime(10, 0, 0, 2)));
}

TEST(Dates, FormatsTheProgramUses) {
    DateTime t = EncodeDate(2026, 12, 14) + EncodeTime(14, 5, 9);
    EXPECT_EQ(FormatDateTime("hh-mm-ss", t), "14-05-09") << "mm after hh is minutes";
    // The third argument replaces each '/', and trailing spaces are copied as they stand.
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy  ", t, '.'), "12.14.2026  ");
    EXPECT_EQ(FormatDateTime("dddd", t), "Monday");
    EXPECT_EQ(FormatDateTime("hh:mm:ss", EncodeTime(0, 9, 59, 800)), "00:09:59") << "fraction dropped";
    EXPECT_EQ(FormatDateTime("hh:nn", EncodeTime(7, 30, 0)), "07:30");
}

} // namespace
