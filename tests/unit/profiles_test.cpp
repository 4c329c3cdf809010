// The profile manager inside the whole program on the headless back end: the
// name rules, the files each command makes, moves and deletes, the rollback
// of a command that fails half-way, the reloads of "Set defualt", and the
// engine timer at opening.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_profiles.h"
#include "tests/unit/program_env.h"

namespace {

using platform::fake::FileOp;
using zelvanor::Tfrm_profiles;
using zvtest::crlf;
using zvtest::Lines;
using zvtest::operator+;

// The messages compared against box texts; each must match exactly.
const char* const EmptyName = "Failed - Please type profile name.";
const char* const NameExists = "Failed - profile name already exists.";
const char* const NotAFileName = "Failed - profile name is not a valid file name.";
const char* const Prompt = "Input new name:";
// The absolute path of the profile folder on the fake machine. profileFiles strips this prefix.
const std::string Profiles = "C:\\Zelvanor\\profiles\\";

// Distinct contents, so a moved or copied file is recognised.
Lines wholeDayOf(const std::string& name) { return {"0100000", "1", name + ".exe;", "www." + name + ".com;"}; }
// Ignores the name, so every profile's session file holds the same lines and cannot tell profiles
// apart.
Lines sessionsOf(const std::string&) { return zvtest::rec("08:00", "09:00", "0111110", "1", "x.exe;", "www.s.com;"); }
Lines remindersOf(const std::string& name, int count) {
    // Starts with the five header lines, then adds four lines per reminder with hours "10:00",
    // "11:00" and so on. A count of 0 gives the bare header, the same one a new profile's .rem
    // receives.
    Lines l{"0000000", "22:30", "1", "1", "1"};
    for (int i = 0; i < count; ++i) l = l + Lines{"1111111", "1" + std::to_string(i) + ":00", name, "1"};
    return l;
}

// Returns the text before the first CRLF, or the whole string when there is none, because find
// then gives npos.
std::string splitFirst(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

struct ProfilesEnv {
    // Not a gtest fixture. Each test or case builds its own, so every case starts on a fresh
    // machine.
    zvtest::ProgramEnv e;
    ui::Driver& d = e.drv;

    // Profiles beyond Default, each with its three files; listed in this order.
    explicit ProfilesEnv(const Lines& others = {}) {
        // Default always heads profiles.db but gets no files here. Tests call
        // putProfile("Default") when they need them.
        Lines names{"Default"};
        for (const auto& n : others) {
            names.push_back(n);
            putProfile(n);
        }
        e.put("profiles.db", names);
    }
    void putProfile(const std::string& n, int reminders = 1) {
        e.put("profiles\\" + n, wholeDayOf(n));
        e.put("profiles\\" + n + ".db", sessionsOf(n));
        e.put("profiles\\" + n + ".rem", remindersOf(n, reminders));
    }

    // Started, the start-up's Run done, and stopped again: the dialog's
    // buttons take clicks.
    void startStopped() {
        // Starting with Run locks the dialog's commands, as the opening test shows. Stopping
        // unlocks them, and clearing the boxes makes later box counts start from zero.
        e.startRunning();
        d.menu(main().M_stop);
        ASSERT_TRUE(main().m_run.enabled());
        e.env.driver->clearBoxes();
    }

    zelvanor::Tfrmmain& main() { return e.main(); }
    Tfrm_profiles& dlg() { return *e.program->frm_profiles; }
    Lines listed() { return dlg().lbox_profilelist.items().lines(); }
    std::string selected() {
        int k = dlg().lbox_profilelist.itemIndex();
        return k < 0 ? "<none>" : listed()[static_cast<size_t>(k)];
    }

    // Opens the dialog from the menu; inside runs in its loop, then Exit.
    void open(const std::function<void(Tfrm_profiles&)>& inside) {
        // Records whether the dialog really opened. If it never did, inside never runs and the
        // EXPECT below reports it.
        bool opened = false;
        d.onModal("frm_profiles", [&](ui::Form&) {
            opened = true;
            inside(dlg());
            d.click(dlg().btn_exit);
        });
        d.menu(main().M_showprofiles);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(dlg().visible());
    }
    void select(const std::string& name) {
        auto l = listed();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i] == name) return d.select(dlg().lbox_profilelist, static_cast<int>(i));
        ADD_FAILURE() << name << " not listed";
    }
    // One command in an opened dialog: the input answered first.
    void run(ui::Button Tfrm_profiles::*button, const std::string& selectName = "",
             std::optional<std::optional<std::string>> typed = std::nullopt) {
        // typed holds two levels of absence. An empty outer value answers no input at all, an
        // empty inner value cancels the input box, and a string is typed and confirmed. With an
        // empty selectName, the selection made at opening (the current profile) is kept.
        open([&](Tfrm_profiles& p) {
            if (!selectName.empty()) select(selectName);
            if (typed) d.answerInput(*typed);
            d.click(p.*button);
        });
    }

    // Every file of the machine with its bytes.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> all;
        // Keys are absolute paths and values are contents, so before-and-after snapshots compare
        // the whole machine at once.
        for (const auto& path : e.m.filePaths()) all[path] = *e.m.file(path);
        return all;
    }
    std::vector<std::string> profileFiles() {
        std::vector<std::string> out;
        for (const auto& path : e.m.filePaths())
            if (path.compare(0, Profiles.size(), Profiles) == 0) out.push_back(path.substr(Profiles.size()));
        return out;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};

// Add and Rename refuse a name with the right message before any file is
// touched, and take the trimmed name otherwise.
TEST(ProfileNames, RulesOfAddAndRename) {
    struct Case {
        bool rename; // of Work; else Add
        std::optional<std::string> typed;
        const char* message; // nullptr: taken
        const char* listed;  // the name listed then
    };
    // Clashes with existing names ignore letter case and surrounding blanks, so "WORK" and "
    // Default " are taken. Renaming Work to "WORK" is accepted as a new spelling of the same
    // profile, and " Job " is taken trimmed.
    const Case cases[] = {
        {false, std::nullopt, EmptyName, nullptr}, // Cancel gives the empty default
        {false, " \t  ", EmptyName, nullptr},
        {false, "  New one\t ", nullptr, "New one"},
        {false, "work", NameExists, nullptr},
        {false, "WORK", NameExists, nullptr},
        {false, " Default ", NameExists, nullptr},
        {false, "a\\b", NotAFileName, nullptr},
        {false, "a/b", NotAFileName, nullptr},
        {false, "c:x", NotAFileName, nullptr},
        {false, "a*b", NotAFileName, nullptr},
        {false, "a?b", NotAFileName, nullptr},
        {false, "a\"b", NotAFileName, nullptr},
        {false, "a<b", NotAFileName, nullptr},
        {false, "a>b", NotAFileName, nullptr},
        {false, "a|b", NotAFileName, nullptr},
        {false, "...", NotAFileName, nullptr},
        // Another profile's files, names the file system trims or reserves.
        {false, "Work.db", NotAFileName, nullptr},
        {false, "x.DB", NotAFileName, nullptr},
        {false, "x.Rem", NotAFileName, nullptr},
        {false, "x.", NotAFileName, nullptr},
        {false, "CON", NotAFileName, nullptr},
        {false, "con.txt", NotAFileName, nullptr},
        {false, "Nul.x.y", NotAFileName, nullptr},
        {false, "prn", NotAFileName, nullptr},
        {false, "aux", NotAFileName, nullptr},
        {false, "COM1", NotAFileName, nullptr},
        {false, "lpt9.a", NotAFileName, nullptr},
        {false, std::string("a\x01") + "b", NotAFileName, nullptr},
        {false, "COM0", NotAFileName, nullptr},
        {false, "lpt0.a", NotAFileName, nullptr},
        {false, "CONIN$", NotAFileName, nullptr},
        {false, "conout$.txt", NotAFileName, nullptr},
        {false, "COM\xB9", NotAFileName, nullptr}, // superscript one
        {false, "lpt\xB3.txt", NotAFileName, nullptr},
        // The configuration's reading drops a leading byte-order mark.
        {false, "\xEF\xBB\xBF" "New", NotAFileName, nullptr},
        {false, " \xEF\xBB\xBF" "New", NotAFileName, nullptr},
        {false, "x.dbx", nullptr, "x.dbx"},
        {false, "COM10", nullptr, "COM10"},
        {false, "console", nullptr, "console"},
        {false, "a.b.c", nullptr, "a.b.c"},
        {false, "CONIN", nullptr, "CONIN"},
        {true, std::nullopt, EmptyName, nullptr},
        {true, "  ", EmptyName, nullptr},
        {true, "Work", NameExists, nullptr},
        {true, "default", NameExists, nullptr},
        {true, "x.rem", NotAFileName, nullptr},
        {true, "COM3", NotAFileName, nullptr},
        {true, "Conin$", NotAFileName, nullptr},
        {true, "Com\xB2", NotAFileName, nullptr},
        {true, "\xEF\xBB\xBF" "Work", NotAFileName, nullptr},
        {true, "Job\xEF\xBB\xBF", nullptr, "Job\xEF\xBB\xBF"},
        {true, "WORK", nullptr, "WORK"},
        {true, " Job ", nullptr, "Job"},
    };
    for (const Case& c : cases) {
        // Quotes make leading and trailing blanks visible in the trace.
        SCOPED_TRACE(std::string(c.rename ? "rename to " : "add ") + (c.typed ? "'" + *c.typed + "'" : "<Cancel>"));
        ProfilesEnv t({"Work"});
        t.startStopped();
        // A fatal failure inside startStopped does not stop this loop by itself, so the return
        // ends the whole test.
        if (::testing::Test::HasFatalFailure()) return;
        const auto before = t.files();
        t.run(c.rename ? &Tfrm_profiles::btn_rename : &Tfrm_profiles::btn_add, c.rename ? "Work" : "", c.typed);
        ASSERT_FALSE(t.e.boxes().empty());
        // The input prompt is always the first box, in refused cases too, with the caption "New
        // name".
        EXPECT_EQ(t.e.boxes()[0].caption, "New name");
        EXPECT_EQ(t.e.boxes()[0].text, Prompt);
        if (c.message) {
            EXPECT_EQ(t.boxTexts(), (Lines{Prompt, c.message}));
            EXPECT_EQ(t.files(), before) << "nothing touched";
            EXPECT_EQ(t.listed(), (Lines{"Default", "Work"}));
            continue;
        }
        EXPECT_EQ(t.boxTexts(), Lines{Prompt});
        const std::string n = c.listed;
        EXPECT_EQ(t.listed(), c.rename ? (Lines{"Default", n}) : (Lines{"Default", "Work", n}));
        EXPECT_EQ(t.e.file("profiles.db"), crlf(t.listed()));
        // A rename replaces Work's three files with the new name's. The list is sorted because
        // profileFiles is compared in sorted order.
        Lines files = c.rename ? Lines{"Default", "Default.db", "Default.rem", n, n + ".db", n + ".rem"}
                               : Lines{"Default", "Default.db", "Default.rem", "Work", "Work.db", "Work.rem", n,
                                       n + ".db", n + ".rem"};
        std::sort(files.begin(), files.end());
        EXPECT_EQ(t.profileFiles(), files) << "the files bear the trimmed name";
    }
}

// Refresh selects the current profile, the last of equal lines, else the first.
TEST(Profiles, RefreshShowsAndSelectsTheCurrentProfile) {
    struct Case {
        Lines list;
        std::string current;
        int index;
        std::string shown = ""; // lb_default's caption when not the name itself
    };
    // Duplicate "Home" lines select the last one, index 2. "home" matches nothing, so the first
    // line is selected. An empty list gives -1. The "&" is doubled so the label shows it literally
    // instead of using it as an access key.
    const Case cases[] = {
        {{"Default", "Home"}, "Home", 1},
        {{"Home", "Default", "Home"}, "Home", 2},
        {{"Default", "Home"}, "home", 0}, // exact names only
        {{}, "Default", -1},
        {{"Default", "Tom&Jerry"}, "Tom&Jerry", 1, "Tom&&Jerry"}, // no access key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + " of " + std::to_string(c.list.size()));
        ProfilesEnv t;
        t.e.put("profiles.db", c.list);
        // The first configuration line names the current profile.
        t.e.config[0] = c.current;
        t.startStopped();
        EXPECT_EQ(t.listed(), c.list) << "filled at creation";
        // The label reads "None" until the first opening, because it is filled when the dialog
        // opens.
        EXPECT_EQ(t.dlg().lb_default.caption(), "None") << "before the first opening";
        t.open([&](Tfrm_profiles& p) {
            EXPECT_EQ(p.lbox_profilelist.items().lines(), c.list);
            EXPECT_EQ(p.lbox_profilelist.itemIndex(), c.index);
            EXPECT_EQ(p.lb_default.caption(), c.shown.empty() ? c.current : c.shown);
        });
    }
}

TEST(Profiles, AddWritesTheThreeFilesOfANewProfileReplacingStrayOnes) {
    ProfilesEnv t;
    t.e.put("profiles\\Work.db", {"stray", "lines"});
    // profiles.db has no final line end, yet after Add it is rewritten as two CRLF lines.
    t.e.m.putFile(t.e.dir + "profiles.db", "Default"); // no line end after the last line
    t.startStopped();
    t.run(&Tfrm_profiles::btn_add, "", "Work");
    EXPECT_EQ(t.boxTexts(), Lines{Prompt});
    // The contents a new profile receives: an all-zero whole-day file, an empty session file, and
    // the bare reminder header. The stray Work.db is replaced with empty contents.
    EXPECT_EQ(t.e.file("profiles\\Work"), crlf({"0000000", "0", "", ""}));
    EXPECT_EQ(t.e.file("profiles\\Work.db"), "");
    EXPECT_EQ(t.e.file("profiles\\Work.rem"), crlf({"0000000", "22:30", "1", "1", "1"}));
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Default", "Work"}));
    EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", "Work"}));
    EXPECT_EQ(t.listed(), (Lines{"Default", "Work"}));
    EXPECT_EQ(t.selected(), "Default") << "the current profile stays selected";
    // Add never changes the current profile.
    EXPECT_EQ(t.main().ConfigLines[0], "Default");
}

// A profile that cannot be completed is not listed and leaves no file behind.
TEST(Profiles, AddFailingOnAFileListsNothing) {
    struct Case {
        const char* what;
        FileOp op;
        int n;
    };
    // Each case makes a later step of Add fail. Whatever was already written is removed, and the
    // name never reaches either list.
    const Case cases[] = {
        {"the second file", FileOp::WriteNew, 1},
        {"the third file", FileOp::Replace, 2},
        {"profiles.db", FileOp::WriteNew, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesEnv t;
        t.startStopped();
        const auto before = t.files();
        t.open([&](Tfrm_profiles& p) {
            // The fault is armed only once the dialog is open.
            t.e.m.failFileOp(c.op, 5, c.n);
            t.d.answerInput("Work");
            t.d.click(p.btn_add);
            EXPECT_EQ(t.listed(), Lines{"Default"});
        });
        EXPECT_EQ(t.boxTexts(), (Lines{Prompt, "File access denied"}));
        EXPECT_EQ(t.e.boxes().back().kind, ui::BoxKind::Error);
        EXPECT_EQ(t.files(), before);
        EXPECT_EQ(t.main().ProfileNames.lines(), Lines{"Default"});
    }
}

TEST(Profiles, CopyTwiceListsTheCopyOnceWithCopiesOfTheFiles) {
    ProfilesEnv t({"Home"});
    t.startStopped();
    t.run(&Tfrm_profiles::btn_copy, "Home");
    // Copy asks for no name. The copy is named after the source with "_copy" appended.
    EXPECT_TRUE(t.e.boxes().empty());
    EXPECT_EQ(t.listed(), (Lines{"Default", "Home", "Home_copy"}));
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Default", "Home", "Home_copy"}));
    for (const char* suffix : {"", ".db", ".rem"}) {
        EXPECT_EQ(t.e.file("profiles\\Home_copy" + std::string(suffix)), t.e.file("profiles\\Home" + std::string(suffix)))
            << suffix;
        EXPECT_NE(t.e.file("profiles\\Home" + std::string(suffix)), "<missing>");
    }
    const auto before = t.files();
    t.run(&Tfrm_profiles::btn_copy, "Home");
    // The second copy is refused because Home_copy is already listed, and no file is touched.
    EXPECT_EQ(t.boxTexts(), Lines{NameExists});
    EXPECT_EQ(t.files(), before);
    EXPECT_EQ(t.listed(), (Lines{"Default", "Home", "Home_copy"}));

    // Nothing selected.
    t.e.env.driver->clearBoxes();
    t.open([&](Tfrm_profiles& p) {
        // Clears the selection made at opening, so Copy has nothing to copy.
        p.lbox_profilelist.setItemIndex(-1);
        t.d.click(p.btn_copy);
    });
    EXPECT_EQ(t.boxTexts(), Lines{"Please select profile to be copied."});
    EXPECT_EQ(t.files(), before);
}

// A copy that fails for a file that exists takes back the copies made and
// lists nothing; a missing file is skipped.
TEST(Profiles, CopyFailingMidWayLeavesNoCopy) {
    ProfilesEnv t({"Home"});
    t.startStopped();
    const auto before = t.files();
    t.open([&](Tfrm_profiles& p) {
        t.select("Home");
        // Makes a copy fail. The message shows that the whole-day file was copied before Home.db
        // failed, and that first copy is deleted again.
        t.e.m.failFileOp(FileOp::Copy, 5, 1);
        t.d.click(p.btn_copy);
        EXPECT_EQ(t.listed(), (Lines{"Default", "Home"}));
    });
    EXPECT_EQ(t.boxTexts(), Lines{"Failed - can not copy " + Profiles + "Home.db to " + Profiles + "Home_copy.db."});
    EXPECT_EQ(t.e.boxes().back().kind, ui::BoxKind::Error);
    EXPECT_EQ(t.files(), before) << "the first copy is deleted again";
    EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", "Home"}));

    // With Home.db missing, the copy skips it without a box, so the copy has no .db either.
    t.e.m.deleteFile(Profiles + "Home.db");
    t.e.env.driver->clearBoxes();
    t.run(&Tfrm_profiles::btn_copy, "Home");
    EXPECT_TRUE(t.e.boxes().empty());
    EXPECT_EQ(t.listed(), (Lines{"Default", "Home", "Home_copy"}));
    EXPECT_EQ(t.profileFiles(),
              (Lines{"Default", "Default.db", "Default.rem", "Home", "Home.rem", "Home_copy", "Home_copy.rem"}));
}

TEST(Profiles, RenameOfTheCurrentProfileMovesItsFilesAndRewritesTheConfiguration) {
    ProfilesEnv t({"Home"});
    t.putProfile("Default");
    // A stray Main.rem is overwritten by Default's reminders, as the byte comparison below shows.
    t.e.put("profiles\\Main.rem", {"stray"});
    t.startStopped();
    const auto before = t.files();
    t.open([&](Tfrm_profiles& p) {
        t.d.answerInput("Main");
        t.d.click(p.btn_rename); // the current profile is selected at opening
        // The label follows the rename while the dialog is still open.
        EXPECT_EQ(p.lb_default.caption(), "Main") << "at once";
        EXPECT_EQ(t.selected(), "Main");
    });
    EXPECT_EQ(t.boxTexts(), Lines{Prompt});
    for (const char* suffix : {"", ".db", ".rem"})
        EXPECT_EQ(t.e.file("profiles\\Main" + std::string(suffix)), before.at(Profiles + "Default" + suffix))
            << suffix;
    EXPECT_EQ(t.profileFiles(), (Lines{"Home", "Home.db", "Home.rem", "Main", "Main.db", "Main.rem"}));
    // Only the first configuration line changes. The rest of config.db stays as the environment
    // wrote it.
    Lines config = t.e.config;
    config[0] = "Main";
    EXPECT_EQ(t.e.file("config.db"), crlf(config));
    EXPECT_EQ(t.main().ConfigLines.lines(), config);
    // The renamed entry keeps its place at the head of the list.
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Main", "Home"}));
    EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Main", "Home"}));
    EXPECT_EQ(t.main().lb_profile.caption(), "Main");

    // Another profile, one of its files missing: the others move, the
    // configuration stays.
    t.e.m.deleteFile(Profiles + "Home.rem");
    const std::string configBytes = t.e.file("config.db");
    t.run(&Tfrm_profiles::btn_rename, "Home", "Office");
    EXPECT_EQ(t.profileFiles(), (Lines{"Main", "Main.db", "Main.rem", "Office", "Office.db"}));
    EXPECT_EQ(t.e.file("profiles\\Office"), before.at(Profiles + "Home"));
    EXPECT_EQ(t.e.file("config.db"), configBytes);
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Main", "Office"}));
    EXPECT_EQ(t.main().lb_profile.caption(), "Main");
}

// Names differing in letter case only share their files: renaming the
// profile the configuration names in another case renames the current one.
TEST(Profiles, RenameOfTheCurrentProfileListedInAnotherLetterCase) {
    ProfilesEnv t({"Work"});
    // The configuration names the profile in capitals, while the list has "Work".
    t.e.config[0] = "WORK";
    t.startStopped();
    t.run(&Tfrm_profiles::btn_rename, "Work", "Job");
    EXPECT_EQ(t.main().ConfigLines[0], "Job");
    EXPECT_EQ(splitFirst(t.e.file("config.db")), "Job");
    EXPECT_EQ(t.profileFiles(), (Lines{"Default", "Default.db", "Default.rem", "Job", "Job.db", "Job.rem"}));
    EXPECT_EQ(t.dlg().lb_default.caption(), "Job");
}

// A hand-edited list may hold a name that cannot name a file: its files
// count as missing, so no command reaches a file by it.
TEST(Profiles, AListedNameThatCannotNameAFileReachesNoFile) {
    // Set defualt is refused by name. Copy and Rename change only the list. Remove drops the line
    // but deletes no file, so the device-named files are never reached.
    ProfilesEnv t({"CON"}); // the files "profiles\CON..." stand for a device
    t.startStopped();
    const auto before = t.files();
    t.run(&Tfrm_profiles::btn_default, "CON");
    EXPECT_EQ(t.boxTexts(), Lines{NotAFileName});
    EXPECT_EQ(t.files(), before);
    EXPECT_EQ(t.main().ConfigLines[0], "Default");

    t.run(&Tfrm_profiles::btn_copy, "CON");
    EXPECT_EQ(t.listed(), (Lines{"Default", "CON", "CON_copy"}));
    EXPECT_EQ(t.profileFiles(), (Lines{"CON", "CON.db", "CON.rem", "Default", "Default.db", "Default.rem"}));

    t.run(&Tfrm_profiles::btn_rename, "CON", "Device");
    EXPECT_EQ(t.listed(), (Lines{"Default", "Device", "CON_copy"}));
    // Restores a list holding "CON" and reloads it into the main form, since the earlier commands
    // rewrote profiles.db.
    t.e.put("profiles.db", {"Default", "CON"});
    t.main().LoadprofileList(t.e.dir + "profiles.db");
    t.open([&](Tfrm_profiles& p) {
        t.select("CON");
        t.d.answerConfirm(true);
        t.d.click(p.btn_remove);
    });
    EXPECT_EQ(t.listed(), Lines{"Default"});
    EXPECT_EQ(t.profileFiles(), (Lines{"CON", "CON.db", "CON.rem", "Default", "Default.db", "Default.rem"}));
}

// A listed name whose copy's name could not work is not copied: the copy
// keeps the device name before the first dot, or the leading byte-order
// mark the configuration's reading would drop.
TEST(Profiles, CopyRefusesACopyNameThatCannotWork) {
    // Each source leads to a copy name that the name rules refuse, so nothing is copied or listed.
    for (const char* source : {"\xEF\xBB\xBF" "Home", "lpt0.a", "CONOUT$.x", "com0.txt"}) {
        SCOPED_TRACE(source);
        ProfilesEnv t({source});
        t.startStopped();
        if (::testing::Test::HasFatalFailure()) return;
        const auto before = t.files();
        t.run(&Tfrm_profiles::btn_copy, source);
        EXPECT_EQ(t.boxTexts(), Lines{NotAFileName});
        EXPECT_EQ(t.files(), before) << "nothing touched";
        EXPECT_EQ(t.listed(), (Lines{"Default", source}));
        EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", source}));
    }
}

// A rename that fails anywhere leaves the files under their old names and
// both lists as they were. When undoing fails too, config.db still names the
// profile whose files are there, so the next start loads its rules.
TEST(Profiles, RenameFailingMidWayMovesTheFilesBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<FileOp, int>> faults;
        bool listUndone = true; // false: profiles.db could not be written back
    };
    // For the two-fault case, writing profiles.db back fails as well, so that file is left out of
    // the comparison. Everything else must still match.
    const Case cases[] = {
        {"the second move", {{FileOp::Replace, 1}}},
        {"profiles.db", {{FileOp::WriteNew, 0}}},
        {"config.db, written last", {{FileOp::WriteNew, 1}}},
        {"the second write, and undoing the first", {{FileOp::WriteNew, 1}, {FileOp::WriteNew, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesEnv t({"Home"});
        t.putProfile("Default");
        t.startStopped();
        const auto before = t.files();
        t.open([&](Tfrm_profiles& p) {
            // Each pair arms one fault with its own count. The remaining arguments are the same
            // for every pair.
            for (const auto& [op, n] : c.faults) t.e.m.failFileOp(op, 5, n);
            t.d.answerInput("Main");
            t.d.click(p.btn_rename);
            EXPECT_EQ(t.listed(), (Lines{"Default", "Home"}));
            EXPECT_EQ(p.lb_default.caption(), "Default");
        });
        EXPECT_EQ(t.boxTexts(), (Lines{Prompt, "File access denied"}));
        auto after = t.files(), expected = before;
        if (!c.listUndone) {
            after.erase(t.e.dir + "profiles.db");
            expected.erase(t.e.dir + "profiles.db");
        }
        EXPECT_EQ(after, expected) << "the files and config.db as they were";
        // config.db still names Default, whose files are back under that name.
        EXPECT_EQ(t.main().ConfigLines[0], "Default");
        EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", "Home"}));
        EXPECT_EQ(t.main().lb_profile.caption(), "Default");
    }
}

TEST(Profiles, RemoveIsRefusedForTheCurrentProfileInAnyLetterCase) {
    for (const char* current : {"Default", "DEFAULT"}) {
        SCOPED_TRACE(current);
        ProfilesEnv t({"Home"});
        // The configuration names Default in capitals, so the refusal must hold in either
        // spelling.
        t.e.config[0] = current;
        t.startStopped();
        const auto before = t.files();
        t.run(&Tfrm_profiles::btn_remove, "Default"); // no confirmation is asked
        EXPECT_EQ(t.boxTexts(), Lines{"Failed - Can not remove default profile."});
        EXPECT_EQ(t.files(), before);
        EXPECT_EQ(t.listed(), (Lines{"Default", "Home"}));
    }
}

TEST(Profiles, RemoveAfterYesDeletesTheFilesAndTheLineNoChangesNothing) {
    ProfilesEnv t({"Home", "Work"});
    t.startStopped();
    const auto before = t.files();
    t.open([&](Tfrm_profiles& p) {
        t.select("Home");
        // Answering No leaves the single confirmation box as the only trace of the command.
        t.d.answerConfirm(false);
        t.d.click(p.btn_remove);
    });
    ASSERT_EQ(t.e.boxes().size(), 1u);
    EXPECT_EQ(t.e.boxes()[0].kind, ui::BoxKind::Confirm);
    EXPECT_EQ(t.e.boxes()[0].text, "Confirm to remove profile: Home ?");
    EXPECT_EQ(t.files(), before);
    EXPECT_EQ(t.listed(), (Lines{"Default", "Home", "Work"}));

    t.open([&](Tfrm_profiles& p) {
        t.select("Home");
        t.d.answerConfirm(true);
        t.d.click(p.btn_remove);
        // After a removal the selection returns to Default, the current profile here.
        EXPECT_EQ(t.selected(), "Default");
    });
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Default", "Work"}));
    EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", "Work"}));
    EXPECT_EQ(t.listed(), (Lines{"Default", "Work"}));
    EXPECT_EQ(t.profileFiles(), (Lines{"Default", "Default.db", "Default.rem", "Work", "Work.db", "Work.rem"}));
}

// Two entries naming the same files: removing one keeps the files.
TEST(Profiles, RemoveKeepsTheFilesAnotherEntryStillNames) {
    ProfilesEnv t({"Home"});
    // "HOME" is a second entry that shares Home's files.
    t.e.put("profiles.db", {"Default", "Home", "HOME"});
    t.startStopped();
    t.open([&](Tfrm_profiles& p) {
        t.select("HOME");
        t.d.answerConfirm(true);
        t.d.click(p.btn_remove);
    });
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Default", "Home"}));
    EXPECT_EQ(t.profileFiles(), (Lines{"Default", "Default.db", "Default.rem", "Home", "Home.db", "Home.rem"}));
}

// Windows folds the case of every letter of a file name, not only of A-Z:
// names it takes as one name one profile's files, so no command makes,
// overwrites or deletes another profile's files through such a name.
TEST(Profiles, NamesTheFileSystemTakesAsOneNameOneProfile) {
    const std::string cafe = "caf\xE9", CAFE = "CAF\xC9";
    const std::string Refused = "Failed - Can not remove default profile.";
    struct Case {
        const char* what;
        Lines profiles; // with their files, listed after Default
        Lines list;     // profiles.db when not Default and the profiles
        std::string current;
        ui::Button Tfrm_profiles::*button;
        std::string select;
        std::optional<std::string> typed; // the input box's answer
        Lines boxes;
        Lines listedAfter;
        std::string renamedCurrent = ""; // the current profile's name after a rename
    };
    // Every name pair differs only in the case of letters outside A-Z. The current profile's files
    // move only in the final case, where they follow the rename to "Job".
    const Case cases[] = {
        {"add the current profile in capitals", {cafe}, {}, cafe, &Tfrm_profiles::btn_add, "", CAFE,
         {Prompt, NameExists}, {"Default", cafe}},
        {"add with S caron", {"\x9Akoda"}, {}, "Default", &Tfrm_profiles::btn_add, "", "\x8AKODA",
         {Prompt, NameExists}, {"Default", "\x9Akoda"}},
        {"add with Y diaeresis", {"\xFFves"}, {}, "Default", &Tfrm_profiles::btn_add, "", "\x9FVES",
         {Prompt, NameExists}, {"Default", "\xFFves"}},
        {"copy onto a listed name in capitals", {"\xE9t\xE9", "\xC9T\xC9_copy"}, {}, "Default",
         &Tfrm_profiles::btn_copy, "\xE9t\xE9", std::nullopt, {NameExists}, {"Default", "\xE9t\xE9", "\xC9T\xC9_copy"}},
        {"rename another profile to the current one in capitals", {cafe, "Work"}, {}, cafe,
         &Tfrm_profiles::btn_rename, "Work", CAFE, {Prompt, NameExists}, {"Default", cafe, "Work"}},
        {"remove the current profile listed in capitals", {cafe}, {"Default", cafe, CAFE}, cafe,
         &Tfrm_profiles::btn_remove, CAFE, std::nullopt, {Refused}, {"Default", cafe, CAFE}},
        {"remove a second entry of a profile", {cafe}, {"Default", cafe, CAFE}, "Default",
         &Tfrm_profiles::btn_remove, CAFE, std::nullopt, {"Confirm to remove profile: " + CAFE + " ?"},
         {"Default", cafe}},
        {"Set defualt on the current profile listed in capitals", {cafe}, {"Default", cafe, CAFE}, cafe,
         &Tfrm_profiles::btn_default, CAFE, std::nullopt, {}, {"Default", cafe, CAFE}},
        // Its files move, so the configuration must follow them.
        {"rename the current profile listed in capitals", {cafe}, {"Default", cafe, CAFE}, cafe,
         &Tfrm_profiles::btn_rename, CAFE, "Job", {Prompt}, {"Default", cafe, "Job"}, "Job"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesEnv t(c.profiles);
        t.putProfile("Default");
        if (!c.list.empty()) t.e.put("profiles.db", c.list);
        t.e.config[0] = c.current;
        t.startStopped();
        if (::testing::Test::HasFatalFailure()) return;
        // Leaves out profiles.db, which some cases rewrite, so the comparison covers the profile
        // files and config.db.
        auto profileBytes = [&] {
            auto all = t.files();
            all.erase(t.e.dir + "profiles.db");
            return all;
        };
        const auto before = profileBytes();
        t.open([&](Tfrm_profiles& p) {
            if (!c.select.empty()) t.select(c.select);
            if (c.typed) t.d.answerInput(*c.typed);
            // Confirmation is answered Yes only in cases whose first expected box is a
            // confirmation.
            if (!c.boxes.empty() && c.boxes[0].rfind("Confirm", 0) == 0) t.d.answerConfirm(true);
            t.d.click(p.*c.button);
        });
        EXPECT_EQ(t.boxTexts(), c.boxes);
        const std::string current = c.renamedCurrent.empty() ? c.current : c.renamedCurrent;
        if (c.renamedCurrent.empty()) {
            EXPECT_EQ(profileBytes(), before) << "every profile's files and the configuration as they were";
        }
        // Whatever name the current profile ends with, its three files hold the bytes that were
        // under c.current before the command.
        for (const char* suffix : {"", ".db", ".rem"})
            EXPECT_EQ(t.e.file("profiles\\" + current + suffix), before.at(Profiles + c.current + suffix))
                << "the configuration names the current profile's files" << suffix;
        EXPECT_EQ(splitFirst(t.e.file("config.db")), current);
        EXPECT_EQ(t.listed(), c.listedAfter);
        EXPECT_EQ(t.e.file("profiles.db"), crlf(c.listedAfter));
        EXPECT_EQ(t.main().ConfigLines[0], current);
        // sessionsOf gives the same lines for every name, so this checks that the session list
        // still holds the loaded lines.
        EXPECT_EQ(t.main().SessionLines.lines(), sessionsOf(c.current)) << "the current profile's session";
    }
}

// On a volume with 8.3 names a typed name can be the short name of another
// profile's file, which a write by that name would overwrite: Add, Copy and
// Rename refuse it as taken. Workprofile's files are WORKPR~1, WORKPR~1.DB
// and WORKPR~1.REM; Ab.cdef's AB~1.CDE, ABCDEF~1.DB and ABCDEF~1.REM.
TEST(ProfileNames, AShortNameOfAnotherProfilesFileIsTaken) {
    struct Case {
        const char* what;
        ui::Button Tfrm_profiles::*button;
        std::string select;
        std::optional<std::string> typed;
        // The cases that end on the prompt alone are the ones where the name is accepted.
        Lines boxes; // Prompt alone: the name is taken
        bool shortNames = true;
        Lines missing = {}; // of Workprofile's files
        std::string handShortName = ""; // given to Workprofile.db
    };
    const Case cases[] = {
        {"add a short name", &Tfrm_profiles::btn_add, "", "WORKPR~1", {Prompt, NameExists}},
        {"add it in small letters", &Tfrm_profiles::btn_add, "", "workpr~1", {Prompt, NameExists}},
        {"add the short name of the whole-day file only", &Tfrm_profiles::btn_add, "", "AB~1.CDE",
         {Prompt, NameExists}},
        {"add the short name of the other two files", &Tfrm_profiles::btn_add, "", "ABCDEF~1", {Prompt, NameExists}},
        {"add it with the reminders' file left only", &Tfrm_profiles::btn_add, "", "WORKPR~1", {Prompt, NameExists},
         true, {"Workprofile", "Workprofile.db"}},
        {"rename to a short name", &Tfrm_profiles::btn_rename, "Work", "WORKPR~1", {Prompt, NameExists}},
        {"copy onto a short name given by hand", &Tfrm_profiles::btn_copy, "Ab", std::nullopt, {NameExists}, true,
         {}, "AB_COPY.DB"},
        {"add a short name no file has", &Tfrm_profiles::btn_add, "", "WORKPR~2", {Prompt}},
        {"add a short name without short names", &Tfrm_profiles::btn_add, "", "WORKPR~1", {Prompt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesEnv t({"Work", "Ab"});
        // Turns 8.3 names on or off for drive C, which decides whether "WORKPR~1" can name an
        // existing file.
        t.e.m.setShortNames("C:", c.shortNames);
        t.putProfile("Workprofile");
        t.putProfile("Ab.cdef");
        const Lines listed{"Default", "Work", "Ab", "Workprofile", "Ab.cdef"};
        t.e.put("profiles.db", listed);
        for (const auto& f : c.missing) t.e.m.deleteFile(Profiles + f);
        if (!c.handShortName.empty()) {
            // Gives Workprofile.db the short name a copy of Ab would write to, so Copy must
            // refuse.
            ASSERT_TRUE(t.e.m.setShortFileName(Profiles + "Workprofile.db", c.handShortName));
        }
        t.startStopped();
        if (::testing::Test::HasFatalFailure()) return;
        const auto before = t.files();
        t.run(c.button, c.select, c.typed);
        EXPECT_EQ(t.boxTexts(), c.boxes);
        if (c.boxes.back() == NameExists) {
            EXPECT_EQ(t.files(), before) << "nothing touched";
            EXPECT_EQ(t.listed(), listed);
            continue;
        }
        const std::string name = *c.typed;
        EXPECT_EQ(t.listed(), listed + Lines{name});
        auto after = t.files();
        // Every file that existed before, apart from profiles.db, keeps its bytes after the new
        // profile is written.
        for (const auto& [path, bytes] : before) {
            if (path == t.e.dir + "profiles.db") continue;
            EXPECT_EQ(after[path], bytes) << path;
        }
        EXPECT_EQ(t.e.file("profiles\\" + name + ".rem"), crlf({"0000000", "22:30", "1", "1", "1"}));
    }
}

// Every rewrite goes through a temporary file: a failed one leaves the old
// file whole, and nothing else changes.
TEST(Profiles, AFailedRewriteLeavesTheFileWhole) {
    struct Case {
        const char* what;
        ui::Button Tfrm_profiles::*button;
        bool confirm;
    };
    // Both commands write through a temporary file. Remove is confirmed first, so the write is
    // actually reached.
    const Case cases[] = {
        {"Remove", &Tfrm_profiles::btn_remove, true},
        {"Set defualt", &Tfrm_profiles::btn_default, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesEnv t({"Home"});
        t.startStopped();
        const auto before = t.files();
        const Lines config = t.main().ConfigLines.lines();
        t.open([&](Tfrm_profiles& p) {
            t.select("Home");
            if (c.confirm) t.d.answerConfirm(true);
            // The fault is armed after the selection and the confirmation answer, just before the
            // click.
            t.e.m.failFileOp(FileOp::WriteNew);
            t.d.click(p.*c.button);
            EXPECT_EQ(p.lb_default.caption(), "Default");
        });
        EXPECT_EQ(t.e.boxes().back().text, "File access denied");
        EXPECT_EQ(t.files(), before);
        EXPECT_EQ(t.main().ConfigLines.lines(), config);
        EXPECT_EQ(t.main().ProfileNames.lines(), (Lines{"Default", "Home"}));
        // Default has no files here, so its session list was empty. A reload of Home would have
        // filled it.
        EXPECT_EQ(t.main().SessionLines.lines(), Lines{});
    }
}

TEST(Profiles, SetDefualtMakesTheProfileCurrentAndReloadsAllItsData) {
    ProfilesEnv t({"Home"});
    t.e.put("profiles\\Default.rem", remindersOf("Default", 5));
    t.e.put("profiles\\Default.db", zvtest::rec("11:00", "13:00", "1111111", "0", "a.exe;b.exe;", "www.d.com;"));
    t.putProfile("Home", 2);
    t.e.startRunning();
    // Starting at 12:00 puts the tick inside Default's 11:00 to 13:00 session, so session index 0
    // is current.
    t.e.advance(900); // a tick inside the session at 12:00
    ASSERT_EQ(t.main().CurrentSessionIndex, 0);
    ASSERT_EQ(t.main().ReminderCount(), 5);
    t.d.menu(t.main().M_stop);
    t.e.env.driver->clearBoxes();
    const std::string hosts = t.e.hosts();
    auto& m = t.main();
    // Selects the session so its process list is shown. After the switch, that list must be
    // emptied.
    t.d.select(m.lb_sessionList, 0);
    ASSERT_EQ(m.lbox_processList.items().lines(), (Lines{"a.exe", "b.exe"}));

    t.run(&Tfrm_profiles::btn_default, "Home");
    EXPECT_TRUE(t.e.boxes().empty());
    Lines config = t.e.config;
    config[0] = "Home";
    EXPECT_EQ(t.e.file("config.db"), crlf(config));
    EXPECT_EQ(m.ConfigLines.lines(), config);
    EXPECT_EQ(m.lb_profile.caption(), "Home");
    EXPECT_EQ(t.dlg().lb_default.caption(), "Home");
    EXPECT_EQ(t.selected(), "Home");
    EXPECT_EQ(m.SessionLines.lines(), sessionsOf("Home"));
    EXPECT_EQ(m.lb_sessionList.items().lines(), Lines{"08:00-09:00"});
    EXPECT_EQ(m.lb_sessionList.itemIndex(), -1);
    EXPECT_TRUE(m.lbox_processList.items().empty()) << "the old profile's session is not shown";
    EXPECT_FALSE(m.cb_Mon.checked());
    EXPECT_EQ(m.WholeDayLines.lines(), wholeDayOf("Home"));
    EXPECT_EQ(m.lb_wholedayprocess.items().lines(), Lines{"Home.exe"});
    EXPECT_EQ(m.lb_wholedaydomain.items().lines(), Lines{"www.Home.com"});
    EXPECT_TRUE(m.cb_w1.checked());
    EXPECT_TRUE(m.rb_wholedayFocus.checked());
    EXPECT_EQ(m.ReminderLines.lines(), remindersOf("Home", 2));
    EXPECT_EQ(m.ReminderCount(), 2);
    EXPECT_EQ(m.CurrentSessionIndex, -1);
    // The hosts file is unchanged until enforcement runs again.
    EXPECT_EQ(t.e.hosts(), hosts) << "the hosts wait for the next Run";
    EXPECT_EQ(t.e.file("profiles.db"), crlf({"Default", "Home"}));
}

TEST(Profiles, SetDefualtGivesAMissingFileANewProfilesContentsInsteadOfKeepingTheOldLines) {
    // Otherwise the lists keep the old profile's lines, the engine enforces
    // them, and the next edit writes them into this profile's file.
    const struct {
        // Each case deletes one of Home's files. Set defualt must write it with a new profile's
        // contents rather than keep Default's lines.
        const char* file;
        Lines contents;
    } cases[] = {
        {"profiles\\Home", {"0000000", "0", "", ""}},
        {"profiles\\Home.db", {}},
        {"profiles\\Home.rem", {"0000000", "22:30", "1", "1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProfilesEnv t({"Home"});
        t.e.put("profiles\\Default.rem", remindersOf("Default", 3));
        t.e.put("profiles\\Default.db", zvtest::rec("11:00", "13:00", "1111111", "0", "a.exe;", "www.d.com;"));
        t.e.put("profiles\\Default", {"1111111", "1", "d.exe;", "www.wd.com;"});
        t.e.m.deleteFile(t.e.dir + c.file);
        t.startStopped();
        t.run(&Tfrm_profiles::btn_default, "Home");
        EXPECT_TRUE(t.e.boxes().empty());
        EXPECT_EQ(t.e.file(c.file), crlf(c.contents));
        auto& m = t.main();
        // Only when the .rem file was removed is the count 0; otherwise putProfile gave Home one
        // reminder.
        EXPECT_EQ(m.ReminderCount(), std::string(c.file).find(".rem") != std::string::npos ? 0 : 1);
        // None of Default's distinctive lines may remain in any of the three lists.
        for (const auto& l : m.SessionLines.lines()) EXPECT_NE(l, "a.exe;");
        for (const auto& l : m.WholeDayLines.lines()) EXPECT_NE(l, "d.exe;");
        for (const auto& l : m.ReminderLines.lines()) EXPECT_EQ(l.find("Default"), std::string::npos) << l;
    }
}

TEST(Profiles, SetDefualtOnTheCurrentProfileDoesNothing) {
    ProfilesEnv t({"Home"});
    t.startStopped();
    // Written after the start, so only a reload would put these lines in SessionLines.
    t.e.put("profiles\\Default.db", sessionsOf("Default")); // a reload would show it
    t.main().CurrentSessionIndex = 3;
    const auto before = t.files();
    t.run(&Tfrm_profiles::btn_default, "Default");
    EXPECT_TRUE(t.e.boxes().empty());
    EXPECT_EQ(t.files(), before);
    EXPECT_TRUE(t.main().SessionLines.empty());
    // Left unchanged, which shows that no reload reset the session state.
    EXPECT_EQ(t.main().CurrentSessionIndex, 3);
}

// While enforcement runs the dialog only shows the list; opened stopped, it
// holds the engine off.
TEST(Profiles, OpeningLeavesARunningEngineOnAndSwitchesAStoppedOneOff) {
    {
        SCOPED_TRACE("running");
        ProfilesEnv t({"Home"});
        t.e.startRunning();
        auto& m = t.main();
        t.open([&](Tfrm_profiles& p) {
            // The engine timer keeps running while the dialog is open during enforcement.
            EXPECT_TRUE(m.timer_tofocuson.enabled());
            for (ui::Button* b : {&p.btn_add, &p.btn_copy, &p.btn_remove, &p.btn_rename, &p.btn_default})
                EXPECT_FALSE(b->enabled()) << b->name();
            EXPECT_TRUE(p.btn_exit.enabled());
            EXPECT_EQ(t.listed(), (Lines{"Default", "Home"}));
            t.select("Home");
            // The button is disabled, so the click changes nothing, as the configuration check
            // below confirms.
            t.d.click(p.btn_default); // locked: nothing happens
        });
        EXPECT_TRUE(m.timer_tofocuson.enabled());
        EXPECT_FALSE(m.m_run.enabled());
        EXPECT_EQ(m.ConfigLines[0], "Default");
        // A second later the running label still reports an active run.
        t.e.advance(1000);
        EXPECT_NE(m.lb_running.caption(), "No Run");
    }
    {
        SCOPED_TRACE("stopped before the start-up's Run");
        ProfilesEnv t;
        t.e.start();
        auto& m = t.main();
        // After start without Run, the timer is on but Run is still offered.
        ASSERT_TRUE(m.m_run.enabled());
        ASSERT_TRUE(m.timer_tofocuson.enabled());
        t.open([&](Tfrm_profiles& p) {
            EXPECT_FALSE(m.timer_tofocuson.enabled());
            EXPECT_TRUE(p.btn_add.enabled());
        });
        // Closing the dialog does not switch the timer back on.
        EXPECT_FALSE(m.timer_tofocuson.enabled()) << "enforcement resumes only with Run";
    }
}

TEST(Profiles, EscClosesTheDialog) {
    ProfilesEnv t;
    t.startStopped();
    // Escape alone has to end the modal loop, because this handler never clicks Exit.
    t.d.onModal("frm_profiles", [&](ui::Form& f) { t.d.key(f, ui::Key::Escape); });
    t.d.menu(t.main().M_showprofiles);
    EXPECT_FALSE(t.dlg().visible());
}

} // namespace
