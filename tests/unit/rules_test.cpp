#include <gtest/gtest.h>

#include "main/datafiles.h"
#include "main/rules.h"
#include "platform/fake/fake_machine.h"

using namespace zelvanor;

namespace {

TEST(Rules, SemicolonListReadingRule) {
    struct Case {
        std::string line;
        std::vector<std::string> entries;
    } cases[] = {
        {"abcd;ab;efgh;", {"abcd"}},
        {"a.exe;b.exe", {"a.exe"}},
        {"a.exe;", {"a.exe"}},
        {"x.yz;", {"x.yz"}},
        {"x.y;", {}},
        {"abcd", {}},
        {";abcd;", {}},
        {"", {}},
        {"a.exe;b.exe;c.exe;", {"a.exe", "b.exe", "c.exe"}},
        {"www.a.com;;www.b.com;", {"www.a.com"}},
        {"with blank.exe;", {"with blank.exe"}},
    };
    for (auto& c : cases) EXPECT_EQ(ReadSemicolonList(c.line), c.entries) << c.line;
    EXPECT_EQ(WriteSemicolonList({"a.exe", "b.exe"}), "a.exe;b.exe;");
    EXPECT_EQ(WriteSemicolonList({}), "");
}

TEST(Rules, SwitchesWeekDaysAndPadding) {
    EXPECT_TRUE(IsOn("1"));
    for (auto s : {"0", "", " 1", "1 ", "11", "true"}) EXPECT_FALSE(IsOn(s)) << s;
    struct Case {
        std::string flags;
        int day;
        bool on;
    } days[] = {{"1000000", 1, true}, {"1000000", 2, false}, {"0000001", 7, true}, {"111", 4, false},
                {"111", 3, true},     {"", 1, false},        {"2111111", 1, false}};
    for (auto& c : days) EXPECT_EQ(DayOn(c.flags, c.day), c.on) << c.flags << " day " << c.day;
    EXPECT_EQ(For2("7"), "07");
    EXPECT_EQ(For2("12"), "12");
    EXPECT_EQ(For2(""), "");
}

TEST(Rules, TimeOfDayTexts) {
    EXPECT_EQ(TimeOfDayMs("00:00"), 0);
    EXPECT_EQ(TimeOfDayMs("08:05"), (8 * 60 + 5) * MsPerMinute);
    EXPECT_EQ(TimeOfDayMs("23:59"), (23 * 60 + 59) * MsPerMinute);
    for (auto bad : {"", "24:00", "ab:cd", "12:60"}) EXPECT_THROW(TimeOfDayMs(bad), ui::ConvertError) << bad;
}

TEST(Rules, ProfileNamesThatCanNameFiles) {
    for (auto good : {"Default", "Work", "work 2", "a.b", "Console", "COM00", "LPT10", "nul2", "Ünï", "CONIN",
                      "conout", "CONIN$x", "x.CONIN$", "a\xEF\xBB\xBF", "\xEF\xBB" "x", "\xBB\xBF" "x",
                      "COM\xB4", "LPT\xBC", "COM\xB9\xB9", "LPT\xB2x"})
        EXPECT_TRUE(ValidProfileName(good)) << good;
    // A leading byte-order mark is dropped when the configuration is read
    // back, so the current profile's name would lose it after a restart.
    for (auto bad : {"", "..", ".", "a\\b", "a/b", "C:x", "a*", "a?", "a\"", "a<", "a>", "a|", "x.db", "X.DB",
                     "x.rem", "x.Rem", "x.", "x ", "CON", "con", "Nul.txt", "AUX", "prn", "COM1", "lpt9.x",
                     "COM0", "com0.x", "LPT0", "Lpt0 .a", "CONIN$", "conin$.txt", "CONOUT$", "Conout$ .x",
                     "\xEF\xBB\xBF", "\xEF\xBB\xBF" "Work", "\xEF\xBB\xBF" "a.b", "tab\there", "line\nbreak",
                     // Superscript digits one, two and three (code page 1252) count as digits there.
                     "COM\xB9", "com\xB2", "Lpt\xB3", "LPT\xB9.txt", "com\xB3 .x"})
        EXPECT_FALSE(ValidProfileName(bad)) << bad;
}

TEST(Rules, ReminderCountFollowsTheLines) {
    struct Case {
        int lines, count;
    } cases[] = {{0, -1}, {1, -1}, {4, 0}, {5, 0}, {8, 0}, {9, 1}, {12, 1}, {13, 2}};
    // Fewer than five lines: (lines - 5) / 4 truncates toward zero.
    for (auto& c : cases) EXPECT_EQ(ReminderCountOf(c.lines), c.lines < 5 ? (c.lines - 5) / 4 : c.count) << c.lines;
}

TEST(Rules, ImageNamesIgnoreAsciiCase) {
    EXPECT_TRUE(SameImageName("notepad.exe", "NOTEPAD.EXE"));
    EXPECT_TRUE(SameImageName("Zelvanor.exe", "zelvanor.exe"));
    EXPECT_FALSE(SameImageName("notepad.exe", "notepad.ex"));
    EXPECT_FALSE(SameImageName("", "a"));
}

TEST(Rules, SessionWarningTexts) {
    WarningFacts f;
    f.startText = "08:00";
    f.endText = "12:00";
    f.mode = "0";
    f.programs = "a.exe;";
    f.sites = "";
    EXPECT_EQ(SessionStartWarning(f), "Please mind Session 08:00-12:00 will start in 10 minutes.\r"
                                      "Below process will be blocked:\ra.exe;\rBelow website will be blocked:\rNone");
    EXPECT_EQ(SessionEndWarning(f), "Please mind Session 08:00-12:00 ended, the seesion content was:\r"
                                    "Below process blocked:\ra.exe;\rBelow website be blocked:\rNone");
    f.mode = "1";
    f.programs = "";
    f.sites = "www.a.com;";
    f.wholeDayOn = true;
    f.wholeDayMode = "0";
    f.wholeDayPrograms = "";
    f.wholeDaySites = "www.b.com;";
    EXPECT_EQ(SessionStartWarning(f), "Please mind Session 08:00-12:00 will start in 10 minutes.\r"
                                      "Only below process will be allowed:\rNone\rBelow website will be blocked:\r"
                                      "www.a.com;\r\rFor whole day events:\rBelow process blocked:\rNone\r"
                                      "Website blocked:\rwww.b.com;");
    f.wholeDayMode = "2";
    EXPECT_NE(SessionEndWarning(f).find("\rFor whole day events:\rOnly below process allowed:\rNone\r"), std::string::npos);
    EXPECT_EQ(SessionEndWarning(f).find('\n'), std::string::npos) << "lines are joined by CR alone";
}

// --- writing data files

struct DataFiles : ::testing::Test {
    platform::fake::FakeMachine m;
    const std::string path = "C:\\Zelvanor\\profiles\\Default.db";
    std::vector<std::string> leftovers() {
        std::vector<std::string> out;
        for (auto& f : m.filePaths())
            if (f.find("~$") != std::string::npos) out.push_back(f);
        return out;
    }
};

TEST_F(DataFiles, RewriteIsAllOrNothing) {
    m.putFile(path, "old\r\n");
    RewriteDataFile(m, path, std::vector<std::string>{"a", "", "b"});
    EXPECT_EQ(*m.file(path), "a\r\n\r\nb\r\n");
    for (auto op : {platform::fake::FileOp::WriteNew, platform::fake::FileOp::Replace}) {
        m.failFileOp(op, 112);
        EXPECT_THROW(
            {
                try {
                    RewriteDataFile(m, path, std::vector<std::string>{"new"});
                } catch (const platform::InOutError& e) {
                    EXPECT_STREQ(e.what(), "Disk full");
                    throw;
                }
            },
            platform::InOutError);
        EXPECT_EQ(*m.file(path), "a\r\n\r\nb\r\n") << "the old file stays whole";
        EXPECT_TRUE(leftovers().empty()) << "no temporary file is left";
    }
}

TEST_F(DataFiles, TemporaryFileLiesInTheProgramFolder) {
    m.putFile(path, "");
    // A swap that fails and a clean-up that fails too show where the temporary file was.
    m.failFileOp(platform::fake::FileOp::Replace);
    m.failFileOp(platform::fake::FileOp::Delete);
    EXPECT_THROW(RewriteDataFile(m, path, std::vector<std::string>{"y"}), platform::InOutError);
    auto left = leftovers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(platform::folderOf(left[0]), "C:\\Zelvanor\\") << "not in the profiles folder";
}

TEST_F(DataFiles, AppendAddsALineEndFirstAndNeedsTheFile) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {"Default", "Default\r\nWork\r\n"},
        {"Default\r\n", "Default\r\nWork\r\n"},
        {"Default\n", "Default\nWork\r\n"},
        {"", "Work\r\n"},
    };
    for (auto& c : cases) {
        m.putFile(path, c.before);
        AppendDataFile(m, path, {"Work"});
        EXPECT_EQ(*m.file(path), c.after) << c.before;
    }
    m.deleteFile(path);
    try {
        AppendDataFile(m, path, {"Work"});
        FAIL() << "no error";
    } catch (const platform::InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(m.hasFile(path));
    m.putFile(path, "Default\r\n");
    m.failFileOp(platform::fake::FileOp::WriteNew);
    EXPECT_THROW(AppendDataFile(m, path, {"Work"}), platform::InOutError);
    EXPECT_EQ(*m.file(path), "Default\r\n");
    EXPECT_TRUE(leftovers().empty());
}

} // namespace
