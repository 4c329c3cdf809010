#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "reminders/unt_reminders.h"
#include "tests/unit/program_env.h"

namespace {

using platform::fake::FileOp;
using zvtest::crlf;
using zvtest::Lines;
using zvtest::operator+;
using zvtest::ProgramEnv;

const std::string RemFile = "profiles\\Default.rem";
const Lines Header{"0110000", "21:45", "0", "1", "0"};

Lines rem(const std::string& time, const std::string& sound, const std::string& days, const std::string& subject) {
    return {time, sound, days, subject};
}

// The program at 10:00 on a Monday with the reminder file of the test,
// enforcement stopped (or running), and the reminders setup opened from the menu.
struct Dialog {
    ProgramEnv e;
    zelvanor::Tfrmmain& m() { return e.main(); }
    zelvanor::Tfrm_reminders& r() { return *e.program->frm_reminders; }

    void start(const Lines& reminderFile, bool running = false) {
        e.m.setNow(2026, 12, 14, 10, 0, 0);
        e.put(RemFile, reminderFile);
        e.startRunning();
        if (!running) e.drv.menu(m().M_stop);
        ASSERT_EQ(m().m_run.enabled(), !running);
        e.drv.clearBoxes();
    }
    // Runs fn inside the dialog opened from the menu; the close box ends it.
    void open(const std::function<void()>& fn) {
        bool ran = false;
        e.drv.onModal("frm_reminders", [&](ui::Form& f) {
            ran = true;
            fn();
            e.drv.closeBox(f);
        });
        e.drv.menu(m().M_reminder);
        EXPECT_TRUE(ran) << "the dialog did not open";
        EXPECT_FALSE(r().visible());
    }
    std::string file() const { return e.file(RemFile); }
    // Overwrites the file behind the program's back: a handler that writes
    // nothing leaves this.
    void sentinel() { e.m.putFile(e.dir + RemFile, "untouched"); }

    void pick(int hour, int minute) {
        e.drv.select(r().cbb_starthour, hour);
        e.drv.select(r().cbb_startMinute, minute / 5);
    }
    void add(int hour, int minute, const std::string& subject) {
        pick(hour, minute);
        e.drv.type(r().memo_subadd, subject);
        e.drv.click(r().btn_add);
    }
    Lines items() { return r().lbox_reminders.items().lines(); }
    int selected() { return r().lbox_reminders.itemIndex(); }
    std::string days() {
        std::string d;
        for (auto* b : r().DayBoxes()) d += b->checked() ? '1' : '0';
        return d;
    }
    // What the detail controls show: days, sound switch, subject.
    Lines shown() { return {days(), r().cb_playsound.checked() ? "1" : "0", r().memo_sub.text()}; }
    Lines boxTexts() const {
        Lines t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};
struct RemindersSetup : ::testing::Test, Dialog {};

TEST_F(RemindersSetup, CountsCompleteRecordsOnlyAndListsThem) {
    const Lines full = Header + rem("08:00", "1", "1111111", "a") + rem("09:00", "0", "0000000", "b");
    struct Case {
        int lines, count;
    } cases[] = {{0, -1}, {1, -1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 1}, {12, 1}, {13, 2}};
    for (const auto& c : cases) {
        Dialog s;
        const Lines lines(full.begin(), full.begin() + c.lines);
        s.start(lines);
        s.open([&] {
            EXPECT_EQ(s.r().ReminderCount(), c.count) << c.lines;
            const Lines times{"08:00", "09:00"};
            EXPECT_EQ(s.items(), Lines(times.begin(), times.begin() + std::max(c.count, 0))) << c.lines;
            EXPECT_EQ(s.selected(), c.count > 0 ? c.count - 1 : -1) << c.lines;
        });
        EXPECT_EQ(s.m().ReminderCount(), c.count) << "the engine counts by the same rule";
        EXPECT_TRUE(s.boxTexts().empty()) << c.lines;
    }
}

TEST_F(RemindersSetup, ShowingSelectsTheLastReminderAndClearsStaleDetails) {
    start(Header + rem("07:00", "1", "1010101", "first") + rem("06:30", "0", "011", "second subject"));
    open([&] {
        EXPECT_EQ(items(), (Lines{"07:00", "06:30"}));
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(shown(), (Lines{"0110000", "0", "second subject"})) << "days missing from a short line are off";
        e.drv.select(r().lbox_reminders, 0);
        EXPECT_EQ(shown(), (Lines{"1010101", "1", "first"}));
        EXPECT_EQ(r().lb_sound.caption(), e.dir + "sound\\rmd.wav");
        // The time lists: every hour, minutes in steps of five, the hour of the start.
        EXPECT_EQ(r().cbb_starthour.items().count(), 24);
        EXPECT_EQ(r().cbb_starthour.items()[0], "00");
        EXPECT_EQ(r().cbb_starthour.items()[23], "23");
        EXPECT_EQ(r().cbb_startMinute.items().lines(),
                  (Lines{"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
        EXPECT_EQ(r().cbb_starthour.text() + ":" + r().cbb_startMinute.text(), "10:00");
        pick(14, 25);
    });
    // Another profile file with no reminders: the details shown before are cleared.
    e.put(RemFile, Header);
    e.m.setNow(2026, 12, 14, 18, 0, 0);
    open([&] {
        EXPECT_EQ(items(), Lines{});
        EXPECT_EQ(shown(), (Lines{"0000000", "0", ""}));
        EXPECT_EQ(r().cbb_starthour.text() + ":" + r().cbb_startMinute.text(), "14:25")
            << "later showings keep the last choice";
    });
}

TEST_F(RemindersSetup, AReloadFromOutsideRefillsTheListWithNothingSelected) {
    const Lines a = rem("07:00", "1", "1010101", "a");
    start(Header + a);
    open([&] {
        // As the shutdown warning's cancel does while the dialog is open.
        e.put(RemFile, Lines{"0", "21:45", "0", "1", "0"} + a + rem("08:00", "0", "1", "b"));
        r().LoadReminderList();
        EXPECT_EQ(items(), (Lines{"07:00", "08:00"}));
        EXPECT_EQ(selected(), -1);
        EXPECT_EQ(shown(), (Lines{"1010101", "1", "a"})) << "the details keep what they showed";
        EXPECT_EQ(m().ReminderLines[0], "0");
        EXPECT_EQ(r().ReminderCount(), 2);
    });
}

TEST_F(RemindersSetup, AddAppendsSortOrdersAndBothSelectTheLast) {
    const Lines late = rem("23:30", "1", "1111111", "sleep"), early = rem("08:00", "0", "0111110", "work");
    start(Header + late + early);
    open([&] {
        e.drv.click(r().cb_sound);  // off
        e.drv.click(r().cb_w0);     // Sunday off
        e.drv.click(r().cb_w6);     // Saturday off
        add(12, 15, "lunch break");
        const Lines lunch = rem("12:15", "0", "0111110", "lunch break");
        EXPECT_EQ(file(), crlf(Header + late + early + lunch));
        EXPECT_EQ(items(), (Lines{"23:30", "08:00", "12:15"}));
        EXPECT_EQ(selected(), 2);
        EXPECT_EQ(shown(), (Lines{"0111110", "0", "lunch break"}));
        EXPECT_EQ(m().ReminderLines.lines(), Header + late + early + lunch) << "the engine sees it at once";
        EXPECT_EQ(m().ReminderCount(), 3);
        EXPECT_EQ(r().memo_subadd.text(), "lunch break") << "the add controls keep their values";
        EXPECT_FALSE(r().cb_sound.checked());

        e.drv.click(r().btn_sort);
        EXPECT_EQ(file(), crlf(Header + early + lunch + late));
        EXPECT_EQ(items(), (Lines{"08:00", "12:15", "23:30"}));
        EXPECT_EQ(selected(), 2);
        EXPECT_EQ(shown(), (Lines{"1111111", "1", "sleep"}));
    });
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(RemindersSetup, AddRefusesAListedTimeFirstThenAnEmptySubject) {
    const Lines file0 = Header + rem("08:30", "1", "1111111", "x");
    start(file0);
    open([&] {
        sentinel();
        e.drv.type(r().memo_subadd, "");
        pick(8, 30);
        e.drv.click(r().btn_add);
        EXPECT_EQ(boxTexts(), Lines{"Failed - Reminder for 08:30 exist."}) << "only the duplicate is told";
        e.drv.clearBoxes();
        e.drv.focus(r().lbox_reminders);
        add(9, 0, "");
        EXPECT_EQ(boxTexts(), Lines{"Failed - No subject."});
        EXPECT_TRUE(r().memo_subadd.focused());
        EXPECT_EQ(file(), "untouched");
        EXPECT_EQ(items(), Lines{"08:30"});
        e.drv.clearBoxes();
        add(9, 0, "   ");
        EXPECT_TRUE(boxTexts().empty()) << "blanks are a subject";
    });
    EXPECT_EQ(file(), crlf(file0 + rem("09:00", "1", "1111111", "   ")));
}

TEST_F(RemindersSetup, EnterInTheNewSubjectStartsALineElsewhereItAdds) {
    start(Header);
    open([&] {
        pick(9, 0);
        e.drv.type(r().memo_subadd, "one");
        e.drv.focus(r().memo_subadd);
        e.drv.key(r(), ui::Key::Enter);
        EXPECT_EQ(r().memo_subadd.text(), "one\r\n");
        EXPECT_EQ(items(), Lines{});
        e.drv.focus(r().cbb_startMinute);
        e.drv.key(r(), ui::Key::Enter);
        EXPECT_EQ(items(), Lines{"09:00"}) << "Add is the default button";
    });
    EXPECT_EQ(file(), crlf(Header + rem("09:00", "1", "1111111", "one ")));
}

TEST(RemindersSubject, EachRunOfControlCharactersBecomesOneBlank) {
    struct Case {
        std::string typed, stored;
    } cases[] = {
        {"plain text", "plain text"},
        {"line one\r\nline two", "line one line two"},
        {"a\r\n\r\n\tb\n", "a b "},
        {"\r\n", " "},
        {"x\ry\nz\x7f", "x y z "},
        {"tab\there", "tab here"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(zelvanor::OneLineSubject(c.typed), c.stored) << c.typed;
}

TEST_F(RemindersSetup, ASubjectOfSeveralLinesIsStoredOnOneLine) {
    const Lines one = rem("07:00", "1", "1111111", "one");
    start(Header + one);
    open([&] {
        add(12, 0, "Call\r\nthe bank\r\n\r\n");
        add(13, 0, "\r\n"); // not empty as typed
        EXPECT_TRUE(boxTexts().empty());
        EXPECT_EQ(items(), (Lines{"07:00", "12:00", "13:00"}));
        e.drv.select(r().lbox_reminders, 1);
        EXPECT_EQ(r().memo_sub.text(), "Call the bank ");
    });
    EXPECT_EQ(file(), crlf(Header + one + rem("12:00", "1", "1111111", "Call the bank ") +
                           rem("13:00", "1", "1111111", " ")))
        << "every record keeps four lines";
}

TEST_F(RemindersSetup, AShortHeaderIsCompletedBeforeAddOrSortWrites) {
    const Lines defaults{"0000000", "22:30", "1", "1", "1"};
    const Lines added = rem("10:00", "1", "1111111", "s");
    struct Case {
        Lines before;
        bool sort;
        Lines after;
    } cases[] = {
        {{}, false, defaults + added},
        {{"1111111"}, false, Lines{"1111111", "22:30", "1", "1", "1"} + added},
        {{"1111111", "07:15", "0"}, false, Lines{"1111111", "07:15", "0", "1", "1"} + added},
        {{"1111111", "07:15", "0"}, true, Lines{"1111111", "07:15", "0", "1", "1"}},
        {{}, true, defaults},
        {Header, true, Header},
    };
    for (const auto& c : cases) {
        Dialog s;
        s.start(c.before);
        s.open([&] {
            if (c.sort)
                s.e.drv.click(s.r().btn_sort);
            else
                s.add(10, 0, "s");
            EXPECT_EQ(s.items(), c.sort ? Lines{} : Lines{"10:00"});
        });
        EXPECT_EQ(s.file(), crlf(c.after)) << c.before.size() << (c.sort ? " sort" : " add");
        EXPECT_TRUE(s.boxTexts().empty());
    }
}

TEST_F(RemindersSetup, AddPutsTheRecordAfterTheLastCompleteOneAndSortDropsLeftovers) {
    const Lines a = rem("09:00", "1", "1111111", "a");
    start(Header + a + Lines{"10:00", "1"});
    open([&] {
        add(11, 0, "b");
        EXPECT_EQ(file(), crlf(Header + a + rem("11:00", "1", "1111111", "b") + Lines{"10:00", "1"}))
            << "the leftover lines stay behind it";
        EXPECT_EQ(items(), (Lines{"09:00", "11:00"}));
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(shown(), (Lines{"1111111", "1", "b"}));
        e.drv.click(r().btn_sort);
        EXPECT_EQ(file(), crlf(Header + a + rem("11:00", "1", "1111111", "b")));
    });
}

TEST_F(RemindersSetup, SortKeepsEqualTimesInFileOrderAndABadTimeStopsIt) {
    const Lines x1 = rem("12:00", "1", "1", "first noon"), y = rem("06:00", "0", "0", "dawn"),
                x2 = rem("12:00", "0", "11", "second noon");
    start(Header + x1 + y + x2);
    open([&] {
        e.drv.click(r().btn_sort);
        EXPECT_EQ(file(), crlf(Header + y + x1 + x2));
        EXPECT_EQ(shown(), (Lines{"1100000", "0", "second noon"}));
    });
    const Lines bad = Header + x1 + rem("9.30", "0", "0", "hand edited");
    e.put(RemFile, bad);
    open([&] {
        e.drv.click(r().btn_sort);
        EXPECT_EQ(boxTexts(), Lines{"'9.30' is not a valid time"});
        EXPECT_EQ(items(), (Lines{"12:00", "9.30"}));
    });
    EXPECT_EQ(file(), crlf(bad));
}

TEST_F(RemindersSetup, RemoveSelectsTheFollowingOrTheNewLastReminder) {
    const Lines a = rem("07:00", "1", "1111111", "a"), b = rem("08:00", "0", "0000001", "b"),
                c = rem("09:00", "1", "1000000", "c");
    start(Header + a + b + c + Lines{"left over"});
    open([&] {
        e.drv.select(r().lbox_reminders, 1);
        e.drv.click(r().btn_remove);
        EXPECT_EQ(file(), crlf(Header + a + c + Lines{"left over"})) << "no confirmation; other lines stay";
        EXPECT_EQ(items(), (Lines{"07:00", "09:00"}));
        EXPECT_EQ(selected(), 1) << "the one that followed";
        EXPECT_EQ(shown(), (Lines{"1000000", "1", "c"}));
        e.drv.click(r().btn_remove);
        EXPECT_EQ(items(), Lines{"07:00"});
        EXPECT_EQ(selected(), 0) << "the new last one";
        EXPECT_EQ(shown(), (Lines{"1111111", "1", "a"}));
        e.drv.click(r().btn_remove);
        EXPECT_EQ(file(), crlf(Header + Lines{"left over"}));
        EXPECT_EQ(selected(), -1);
        EXPECT_EQ(shown(), (Lines{"0000000", "0", ""})) << "the details are cleared";
        EXPECT_EQ(m().ReminderCount(), 0);
        sentinel();
        e.drv.click(r().btn_remove);
        e.drv.click(r().btn_save);
        EXPECT_EQ(file(), "untouched") << "nothing selected: nothing written";
    });
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(RemindersSetup, SaveStoresOnlyTheDaysAndTheSoundSwitchOfTheSelected) {
    const Lines a = rem("07:00", "1", "1111111", "a"), b = rem("08:00", "x", "01", "keep  this ");
    start(Header + a + b);
    open([&] {
        e.drv.select(r().lbox_reminders, 1);
        EXPECT_EQ(shown(), (Lines{"0100000", "0", "keep  this "}));
        e.drv.click(r().cb_sun);
        e.drv.click(r().cb_sat);
        e.drv.click(r().cb_Mon);
        e.drv.click(r().btn_save);
        EXPECT_EQ(file(), crlf(Header + a + rem("08:00", "0", "1000001", "keep  this ")))
            << "all seven days and a plain switch are written";
        EXPECT_EQ(boxTexts(), Lines{"Saved."});
        EXPECT_EQ(selected(), 1);
        e.drv.click(r().cb_playsound);
        e.drv.click(r().btn_save);
        EXPECT_EQ(file(), crlf(Header + a + rem("08:00", "1", "1000001", "keep  this ")));
        EXPECT_EQ(shown(), (Lines{"1000001", "1", "keep  this "}));
    });
    // A profile without reminders: whatever the details show, Save does nothing.
    e.put(RemFile, Header);
    e.drv.clearBoxes();
    open([&] {
        sentinel();
        e.drv.click(r().cb_sun);
        e.drv.click(r().btn_save);
    });
    EXPECT_EQ(file(), "untouched");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(RemindersSetup, AFailedWriteLeavesTheFileTheListsAndTheSelection) {
    const Lines a = rem("07:00", "1", "1111111", "a"), b = rem("06:00", "0", "0000000", "b");
    const Lines before = Header + a + b;
    const std::vector<std::pair<std::string, std::function<void(Dialog&)>>> writers{
        {"add", [](Dialog& s) { s.add(9, 0, "new"); }},
        {"remove", [](Dialog& s) { s.e.drv.click(s.r().btn_remove); }},
        {"sort", [](Dialog& s) { s.e.drv.click(s.r().btn_sort); }},
        {"save",
         [](Dialog& s) {
             s.e.drv.click(s.r().cb_sun);
             s.e.drv.click(s.r().btn_save);
         }},
    };
    for (const auto& [name, write] : writers) {
        Dialog s;
        s.start(before);
        s.open([&] {
            s.e.m.failFileOp(FileOp::WriteNew, 112); // disk full, half the bytes written
            write(s);
            EXPECT_EQ(s.boxTexts(), Lines{"Disk full"}) << name;
            EXPECT_EQ(s.e.boxes().at(0).kind, ui::BoxKind::Error) << name;
            EXPECT_EQ(s.file(), crlf(before)) << name << ": the old file stays whole";
            EXPECT_EQ(s.m().ReminderLines.lines(), before) << name;
            EXPECT_EQ(s.items(), (Lines{"07:00", "06:00"})) << name;
            EXPECT_EQ(s.selected(), 1) << name;
        });
        for (const auto& path : s.e.m.filePaths())
            EXPECT_EQ(path.find("~$"), std::string::npos) << name << ": " << path << " left behind";
    }
}

TEST_F(RemindersSetup, BrowseStoresTheChosenSoundAndACancelTheLabelsPath) {
    auto& log = static_cast<ui::headless::HeadlessBackend&>(*e.env.backend).openFileLog;
    // The sound file names a file that is gone: the built-in sound stands in.
    e.put("sound.db", {"C:\\gone\\old.wav", e.dir + "sound\\shutd.wav"});
    e.m.putFile("D:\\Music\\bell.wav", "RIFF");
    start(Header);
    open([&] {
        EXPECT_EQ(r().lb_sound.caption(), e.dir + "sound\\rmd.wav");
        e.drv.answerOpenFile(std::nullopt);
        e.drv.click(r().btn_sound);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].filter,
                  "Sound files(*.wav;*.mid;*.avi;*.mp3)|*.wav;*.mid;*.avi;*.mp3|All files(*.*)|*.*");
        EXPECT_EQ(log[0].initialDir, e.dir + "sound\\");
        EXPECT_EQ(e.file("sound.db"), crlf({e.dir + "sound\\rmd.wav", e.dir + "sound\\shutd.wav"}))
            << "a cancel at the first use writes the path the label shows";

        e.drv.answerOpenFile("D:\\Music\\bell.wav");
        e.drv.click(r().btn_sound);
        EXPECT_EQ(r().lb_sound.caption(), "D:\\Music\\bell.wav");
        EXPECT_EQ(e.file("sound.db"), crlf({"D:\\Music\\bell.wav", e.dir + "sound\\shutd.wav"}));
        EXPECT_EQ(m().SoundPaths[0], "D:\\Music\\bell.wav");

        // A typed name of a missing file is taken; the list falls back in memory.
        e.drv.answerOpenFile("D:\\Music\\typed.mp3");
        e.drv.click(r().btn_sound);
        EXPECT_EQ(log.back().initialDir, "D:\\Music\\");
        EXPECT_EQ(r().lb_sound.caption(), "D:\\Music\\typed.mp3");
        EXPECT_EQ(e.file("sound.db"), crlf({"D:\\Music\\typed.mp3", e.dir + "sound\\shutd.wav"}));
        EXPECT_EQ(m().SoundPaths[0], e.dir + "sound\\rmd.wav");

        // A later cancel brings back the last choice of this dialog.
        e.drv.answerOpenFile(std::nullopt);
        e.drv.click(r().btn_sound);
        EXPECT_EQ(log.back().fileName, "D:\\Music\\typed.mp3");
        EXPECT_EQ(r().lb_sound.caption(), "D:\\Music\\typed.mp3");

        e.drv.click(r().lb_sound);
        EXPECT_EQ(boxTexts(), Lines{"D:\\Music\\typed.mp3"});
    });
}

TEST_F(RemindersSetup, WhileRunningTheWritingButtonsAreLockedAndTheRestWorks) {
    const Lines a = rem("07:00", "1", "1010101", "a"), b = rem("06:00", "0", "0000000", "b");
    start(Header + a + b, true);
    open([&] {
        for (ui::Control* c : std::vector<ui::Control*>{&r().btn_add, &r().btn_remove, &r().btn_sort, &r().btn_save,
                                                        &r().btn_sound})
            EXPECT_FALSE(c->enabled()) << c->name();
        e.drv.select(r().lbox_reminders, 0);
        EXPECT_EQ(shown(), (Lines{"1010101", "1", "a"}));
        sentinel();
        e.drv.type(r().memo_subadd, "new");
        for (ui::Control* c : std::vector<ui::Control*>{&r().btn_add, &r().btn_remove, &r().btn_sort, &r().btn_save,
                                                        &r().btn_sound})
            e.drv.click(*c);
        e.drv.focus(r().cbb_starthour);
        e.drv.key(r(), ui::Key::Enter);
        EXPECT_EQ(file(), "untouched");
        e.drv.click(r().lb_sound);
        EXPECT_EQ(boxTexts(), Lines{e.dir + "sound\\rmd.wav"});
    });
    EXPECT_FALSE(m().m_run.enabled()) << "opening it leaves enforcement on";
}

} // namespace
