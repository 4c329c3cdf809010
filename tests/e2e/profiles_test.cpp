// The real profile manager: a profile added through the real input box with
// its three files, made the current profile, and the main window naming it.
#include "program_fixture.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// The class library's input box: a top-level window of the process with an
// edit box and OK / Cancel.
HWND waitInputBox(DWORD pid) {
    HWND box = nullptr;
    waitFor([&] {
        for (HWND h : topWindows(pid, true))
            if (className(h) == "ZvInputBox" && isEnabled(h)) box = h;
        return box != nullptr;
    });
    return box;
}

class ProfilesTest : public ProgramTest {};

TEST_F(ProfilesTest, AddedThroughTheInputBoxAndMadeCurrent) {
    // A fresh install holds only the Default profile, which is both selected and current, as the
    // checks just below confirm.
    const std::string folder = freshInstall();
    Proc* program = nullptr;
    // startStopped waits for the start-up's Run and then stops enforcement; without that stop, the
    // dialog's editing controls would not take clicks.
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    // An unreadable file compares as "<missing>", so a failed read shows up as a readable mismatch
    // instead of an empty optional.
    auto file = [&](const std::string& rel) { return readBytes(joinPath(folder, rel)).value_or("<missing>"); };

    ASSERT_TRUE(postMenuCommand(main, "Profiles"));
    HWND dlg = findForm("frm_profiles", pid);
    // Waiting for the dialog to be enabled as well as visible keeps the clicks below from landing
    // before the form takes input.
    ASSERT_TRUE(dlg && waitFor([&] { return isVisible(dlg) && isEnabled(dlg); })) << "the dialog did not open";
    EXPECT_EQ(captionOf(dlg), "Profiles");
    HWND list = findControl(dlg, "lbox_profilelist");
    ASSERT_TRUE(list);
    EXPECT_EQ(listItems(list), Lines{"Default"});
    EXPECT_EQ(listIndex(list), 0);
    EXPECT_EQ(controlText(dlg, "lb_default"), "Default");

    // waitInputBox scans the process's top-level windows on each poll and keeps an enabled
    // ZvInputBox; it gives nullptr when waitFor runs out.
    click(findControl(dlg, "btn_add"));
    HWND box = waitInputBox(pid);
    ASSERT_TRUE(box) << "no input box";
    EXPECT_EQ(captionOf(box), "New name");
    HWND prompt = findChildByClass(box, "Static");
    EXPECT_TRUE(prompt && textOf(prompt) == "Input new name:");
    HWND edit = findChildByClass(box, "Edit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(textOf(edit), "") << "no default";
    // The padded text checks that the name is trimmed: the list, profiles.db and the three file
    // names all show plain "Work".
    ASSERT_TRUE(setText(edit, "  Work  "));
    click(GetDlgItem(box, IDOK));
    // Waiting until the box is destroyed comes before reading the list, which the dialog updates
    // only after OK is handled.
    ASSERT_TRUE(waitFor([&] { return !IsWindow(box); })) << "the input box stayed";

    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"Default", "Work"}; }));
    EXPECT_EQ(file("profiles.db"), crlfLines({"Default", "Work"}));
    // The new whole-day file has the same four lines that setWholeDay writes: days, mode, programs
    // and hosts, here no days and empty lists.
    EXPECT_EQ(file("profiles\\Work"), crlfLines({"0000000", "0", "", ""}));
    EXPECT_EQ(file("profiles\\Work.db"), "");
    EXPECT_EQ(file("profiles\\Work.rem"), crlfLines({"0000000", "22:30", "1", "1", "1"}));
    EXPECT_EQ(listIndex(list), 0) << "the current profile stays selected";

    // Index 1 is Work; btn_default makes the selected profile the current one.
    selectListItem(list, 1);
    click(findControl(dlg, "btn_default"));
    EXPECT_TRUE(waitFor([&] { return controlText(main, "lb_profile") == "Work"; })) << controlText(main, "lb_profile");
    EXPECT_EQ(controlText(dlg, "lb_default"), "Work");
    EXPECT_EQ(listIndex(list), 1);
    Lines config = splitLines(file("config.db"));
    ASSERT_EQ(config.size(), 14u);
    EXPECT_EQ(config[0], "Work");
    // Making a profile current must raise no message box in the process.
    MessageBoxInfo shown = waitMessageBox(pid, 0);
    EXPECT_FALSE(shown) << shown.caption << ": " << shown.text;

    click(findControl(dlg, "btn_exit"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(dlg); })) << "Exit did not close the dialog";
}

// Names Windows takes as one file name name one profile: with "caf\xE9" the
// current profile, holding a session, "CAF\xC9" is refused as taken and no
// file of the profiles folder changes; a port name with a superscript digit
// is refused as COM1 is.
TEST_F(ProfilesTest, ACaseVariantOfTheCurrentProfileAndAPortNameAreRefused) {
    // The names below are single bytes of the ANSI code page, so they only name the intended file
    // names under code page 1252.
    if (GetACP() != 1252) GTEST_SKIP() << "the names are code page 1252's; this one is " << GetACP();
    const std::string cafe = "caf\xE9";
    const std::string folder = freshInstall();
    auto path = [&](const std::string& rel) { return joinPath(folder, rel); };
    ASSERT_TRUE(writeBytes(path("profiles\\" + cafe), crlfLines({"0100000", "0", "a.exe;", "www.cafe.com;"})));
    ASSERT_TRUE(writeBytes(path("profiles\\" + cafe + ".db"),
                           crlfLines({"09:00", "11:00", "1111111", "0", "b.exe;", "www.s.com;"})));
    ASSERT_TRUE(writeBytes(path("profiles\\" + cafe + ".rem"), crlfLines({"0000000", "22:30", "1", "1", "1"})));
    ASSERT_TRUE(writeBytes(path("profiles.db"), crlfLines({"Default", cafe})));
    setConfig(folder, 0, cafe);
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    EXPECT_TRUE(waitFor([&] { return controlText(main, "lb_profile") == cafe; })) << controlText(main, "lb_profile");

    // snapshot covers the profiles folder and profiles.db but not config.db.
    auto snapshot = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& rel : listFiles(path("profiles")))
            files.emplace_back(rel, readBytes(path("profiles\\" + rel)).value_or("<unreadable>"));
        files.emplace_back("profiles.db", readBytes(path("profiles.db")).value_or("<missing>"));
        return files;
    };
    const auto before = snapshot();
    // Seven entries are the two profiles' three files each, plus profiles.db.
    ASSERT_EQ(before.size(), 7u) << "Default's three files, caf\xE9's three and the list";

    ASSERT_TRUE(postMenuCommand(main, "Profiles"));
    HWND dlg = findForm("frm_profiles", pid);
    ASSERT_TRUE(dlg && waitFor([&] { return isVisible(dlg) && isEnabled(dlg); })) << "the dialog did not open";
    HWND list = findControl(dlg, "lbox_profilelist");
    ASSERT_TRUE(list);
    EXPECT_EQ(listItems(list), (Lines{"Default", cafe}));

    // Each typed name must be refused with its message while leaving every file and the list
    // untouched.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"CAF\xC9", "Failed - profile name already exists."},
        {"COM\xB9", "Failed - profile name is not a valid file name."},
        {"lpt\xB2.txt", "Failed - profile name is not a valid file name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        click(findControl(dlg, "btn_add"));
        HWND box = waitInputBox(pid);
        ASSERT_TRUE(box) << "no input box";
        HWND edit = findChildByClass(box, "Edit");
        ASSERT_TRUE(edit && setText(edit, c.typed));
        click(GetDlgItem(box, IDOK));
        // The files are compared before the ASSERT on the box, so a missing refusal still reports
        // whether anything was written.
        MessageBoxInfo shown = waitMessageBox(pid);
        EXPECT_EQ(snapshot(), before) << "no profile's file touched";
        EXPECT_EQ(listItems(list), (Lines{"Default", cafe}));
        ASSERT_TRUE(shown) << "no refusal";
        EXPECT_EQ(shown.text, c.message);
        // Answering OK closes the refusal before the next case clicks Add again.
        EXPECT_TRUE(answerMessageBox(shown, IDOK));
    }
    EXPECT_EQ(controlText(dlg, "lb_default"), cafe);

    click(findControl(dlg, "btn_exit"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(dlg); })) << "Exit did not close the dialog";
}

// The open dialog of a started program; nullptr (and a failure) when it
// does not open.
HWND openProfiles(HWND main, DWORD pid) {
    // EXPECT is used instead of ASSERT because gtest's fatal assertions can only return from void
    // functions, and this helper returns the dialog.
    EXPECT_TRUE(postMenuCommand(main, "Profiles"));
    HWND dlg = findForm("frm_profiles", pid);
    EXPECT_TRUE(dlg && waitFor([&] { return isVisible(dlg) && isEnabled(dlg); })) << "the dialog did not open";
    return dlg;
}

// Clicks a button of the dialog and types a name into the input box it
// opens; false (and a failure) when no input box shows.
bool typeName(HWND dlg, DWORD pid, const std::string& button, const std::string& name) {
    click(findControl(dlg, button));
    HWND box = waitInputBox(pid);
    EXPECT_TRUE(box) << "no input box";
    // A missing box skips the edit lookup, so findChildByClass never gets a null parent.
    HWND edit = box ? findChildByClass(box, "Edit") : nullptr;
    EXPECT_TRUE(edit && setText(edit, name));
    if (!edit) return false;
    // This returns right after clicking OK, without waiting for the box to close; callers wait for
    // the message box or for the list instead.
    click(GetDlgItem(box, IDOK));
    return true;
}

// The bytes of the profiles folder's files, profiles.db and config.db.
std::vector<std::pair<std::string, std::string>> dataFiles(const std::string& folder) {
    // Unlike the earlier snapshot, config.db is included, so a change of the current profile would
    // also count as a change.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& rel : listFiles(joinPath(folder, "profiles")))
        files.emplace_back(rel, readBytes(joinPath(folder, "profiles\\" + rel)).value_or("<unreadable>"));
    for (const char* rel : {"profiles.db", "config.db"})
        files.emplace_back(rel, readBytes(joinPath(folder, rel)).value_or("<missing>"));
    return files;
}

// Wine makes 8.3 names for long names: the short name of another profile's
// file is taken, and Add writes nothing by it.
TEST_F(ProfilesTest, AddRefusesTheShortNameOfAnotherProfilesFile) {
    const std::string folder = freshInstall();
    // Workprofile is longer than eight characters, so a volume that makes 8.3 names gives it a
    // distinct short name.
    const std::string work = joinPath(folder, "profiles\\Workprofile");
    ASSERT_TRUE(writeBytes(work, crlfLines({"0100000", "0", "w.exe;", "www.work.com;"})));
    ASSERT_TRUE(writeBytes(work + ".db", crlfLines({"09:00", "11:00", "1111111", "0", "b.exe;", "www.s.com;"})));
    ASSERT_TRUE(writeBytes(work + ".rem", crlfLines({"0000000", "22:30", "1", "1", "1"})));
    ASSERT_TRUE(writeBytes(joinPath(folder, "profiles.db"), crlfLines({"Default", "Workprofile"})));
    char shortPath[MAX_PATH] = {};
    // GetShortPathNameA returns 0 on failure and the needed size when the buffer is too small,
    // hence the check for both bounds.
    const DWORD n = GetShortPathNameA(work.c_str(), shortPath, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    // Only the last path component is kept; it names the same file as profiles\Workprofile.
    const std::string shortName = std::string(shortPath).substr(std::string(shortPath).find_last_of('\\') + 1);
    if (shortName == "Workprofile") GTEST_SKIP() << "the volume makes no short names";

    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    HWND dlg = openProfiles(main, pid);
    ASSERT_TRUE(dlg);
    HWND list = findControl(dlg, "lbox_profilelist");
    // The file state is taken after the dialog opens, so any writes made at start-up are not
    // counted against Add.
    const auto before = dataFiles(folder);

    ASSERT_TRUE(typeName(dlg, pid, "btn_add", shortName));
    MessageBoxInfo shown = waitMessageBox(pid);
    EXPECT_EQ(dataFiles(folder), before) << "Workprofile's files as they were, and nothing made";
    EXPECT_EQ(listItems(list), (Lines{"Default", "Workprofile"}));
    ASSERT_TRUE(shown) << "no refusal of " << shortName;
    EXPECT_EQ(shown.text, "Failed - profile name already exists.");
    EXPECT_TRUE(answerMessageBox(shown, IDOK));
}

// A rename of the current profile that cannot write profiles.db, held open
// by another program, shows the error and leaves the files and both lists as
// they were: the next start loads the profile's rules.
TEST_F(ProfilesTest, ARenameThatCannotWriteTheProfileListLeavesTheCurrentProfileWhole) {
    Session s;
    const std::string folder = freshInstall({s});
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("08:00:00"), &program);
    ASSERT_TRUE(main);
    HWND dlg = openProfiles(main, program->pid());
    ASSERT_TRUE(dlg);
    const auto before = dataFiles(folder);

    // Sharing only reading lets the program still read profiles.db but makes any open for writing
    // fail while this handle is held.
    HANDLE held = CreateFileA(joinPath(folder, "profiles.db").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const bool typed = typeName(dlg, program->pid(), "btn_rename", "Work");
    // The error box is only awaited when a name was actually typed.
    MessageBoxInfo shown = typed ? waitMessageBox(program->pid()) : MessageBoxInfo{};
    // The handle is closed before the ASSERT below, so an early return cannot leave profiles.db
    // locked for later steps.
    CloseHandle(held);
    ASSERT_TRUE(shown) << "no error box";
    EXPECT_EQ(shown.caption, "Zelvanor");
    EXPECT_EQ(dataFiles(folder), before);
    EXPECT_TRUE(answerMessageBox(shown, IDOK));
    // The rename left the dialog's list and current-profile label on Default.
    EXPECT_EQ(listItems(findControl(dlg, "lbox_profilelist")), Lines{"Default"});
    EXPECT_EQ(controlText(dlg, "lb_default"), "Default");
    // Killing the program means the restart sees only what is on disk, with nothing saved at exit.
    program->kill();

    // A second start from the same folder shows whether the failed rename broke the current
    // profile's files.
    main = startStopped(folder, at("08:00:00"), &program);
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitFor([&] { return controlText(main, "lb_profile") == "Default"; })) << controlText(main, "lb_profile");
    EXPECT_EQ(listItems(findControl(main, "lb_sessionList")), Lines{"09:00-11:00"}) << "the profile's session";
}

} // namespace
} // namespace e2e
