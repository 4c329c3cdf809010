// The real main window's whole-day panel under Wine: a day box, the web site
// entry dialog and the menu command that shows or hides the panel, each seen
// in the files the program writes.
#include "program_fixture.h"

namespace e2e {
namespace {

class WholeDayTest : public ProgramTest {
protected:
    static std::string wholeDayFile(const std::string& folder) {
        return readBytes(joinPath(folder, "profiles\\Default")).value_or("<missing>");
    }
    static std::vector<std::string> configLines(const std::string& folder) {
        return splitLines(readBytes(joinPath(folder, "config.db")).value_or(""));
    }
    static int clientWidth(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        return r.right;
    }
    // The start-up is done once its Run has run (the menu's design state
    // has Stop enabled before it).
    static void waitStarted(HWND main) {
        auto run = [&] { return menuItem(main, "Run"); };
        ASSERT_TRUE(waitFor([&] { return run() && !run()->enabled; })) << "the start-up did not run";
    }
    static HWND openSiteEntry(HWND main, DWORD pid) {
        return openDialog(main, pid, "btn_wholedaydomainAdd", "frm_WholeDayDomainAdd");
    }
};

TEST_F(WholeDayTest, DayBoxAndSiteEntryWriteTheFileAndTheHostsAtOnce) {
    ASSERT_TRUE(writeHosts(UserHosts));
    std::string folder = freshInstall();
    setWholeDay(folder, {"0000000", "0", "", "www.allday.com;"});
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    const std::string none = UserHostsKept + hostsBlock({});
    ASSERT_TRUE(waitFor([&] { return hosts() == none; })) << hosts().value_or("<no hosts file>");

    // Wednesday is today: checking it blocks the whole-day sites at once,
    // enforcement stopped or not.
    HWND wed = findControl(main, "cb_w3");
    ASSERT_TRUE(wed);
    click(wed);
    EXPECT_TRUE(waitFor([&] { return wholeDayFile(folder) == crlfLines({"0001000", "0", "", "www.allday.com;"}); }))
        << wholeDayFile(folder);
    EXPECT_TRUE(waitFor([&] { return hosts() == UserHostsKept + hostsBlock({"www.allday.com"}); }))
        << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(isChecked(wed));

    // A site through the real dialog, preset with the sample host.
    HWND site = openSiteEntry(main, pid);
    ASSERT_TRUE(site);
    EXPECT_EQ(captionOf(site), "Website to be locked");
    HWND edit = findControl(site, "edt_domain");
    ASSERT_TRUE(edit);
    EXPECT_EQ(textOf(edit), "www.example.com");
    ASSERT_TRUE(setText(edit, "www.added.com"));
    click(findControl(site, "btn_add"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(site); })) << "Add did not close the dialog";
    EXPECT_TRUE(waitFor([&] {
        return wholeDayFile(folder) == crlfLines({"0001000", "0", "", "www.allday.com;www.added.com;"});
    })) << wholeDayFile(folder);
    EXPECT_TRUE(waitFor([&] { return hosts() == UserHostsKept + hostsBlock({"www.allday.com", "www.added.com"}); }))
        << hosts().value_or("<no hosts file>");
    HWND list = findControl(main, "lb_wholedaydomain");
    EXPECT_EQ(listItems(list), (std::vector<std::string>{"www.allday.com", "www.added.com"}));

    // A text the stored list could not read back is refused; the dialog stays
    // with the text, and nothing is added.
    site = openSiteEntry(main, pid);
    ASSERT_TRUE(site);
    edit = findControl(site, "edt_domain");
    ASSERT_TRUE(setText(edit, "abc"));
    click(findControl(site, "btn_add"));
    MessageBoxInfo box = waitMessageBox(pid);
    ASSERT_TRUE(box) << "no box for a short text";
    EXPECT_EQ(box.text.rfind("Failed - ", 0), 0u) << box.text;
    ASSERT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(isVisible(site)) << "the dialog stays open";
    EXPECT_EQ(textOf(edit), "abc");
    click(findControl(site, "btn_cancel"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(site); }));
    EXPECT_EQ(listItems(list), (std::vector<std::string>{"www.allday.com", "www.added.com"}));
    EXPECT_EQ(wholeDayFile(folder), crlfLines({"0001000", "0", "", "www.allday.com;www.added.com;"}));
    EXPECT_EQ(hosts(), UserHostsKept + hostsBlock({"www.allday.com", "www.added.com"}));
}

TEST_F(WholeDayTest, MenuCommandNarrowsAndWidensTheWindowAndStoresLine9) {
    std::string folder = freshInstall();
    ASSERT_EQ(configLines(folder).at(9), "1");
    HWND main = startProgram(folder, at("10:00:00"));
    ASSERT_TRUE(main);
    waitStarted(main);
    ASSERT_TRUE(waitFor([&] { return clientWidth(main) == 810; })) << clientWidth(main);
    HWND panel = findControl(main, "gb_wholeday"), note = findControl(main, "gb_note");
    ASSERT_TRUE(panel && note);

    ASSERT_TRUE(postMenuCommand(main, "Show whole day events"));
    EXPECT_TRUE(waitFor([&] { return clientWidth(main) == 472; })) << clientWidth(main);
    EXPECT_TRUE(waitFor([&] { return configLines(folder).size() == 14 && configLines(folder)[9] == "0"; }));
    EXPECT_FALSE(isVisible(panel));
    EXPECT_FALSE(isVisible(note));
    EXPECT_FALSE(menuItem(main, "Show whole day events")->checked);

    ASSERT_TRUE(postMenuCommand(main, "Show whole day events"));
    EXPECT_TRUE(waitFor([&] { return clientWidth(main) == 810; })) << clientWidth(main);
    EXPECT_TRUE(waitFor([&] { return configLines(folder).size() == 14 && configLines(folder)[9] == "1"; }));
    EXPECT_TRUE(isVisible(panel));
    EXPECT_TRUE(isVisible(note));
    EXPECT_TRUE(menuItem(main, "Show whole day events")->checked);
}

// Another program reading the configuration (a virus scanner, a backup) has
// it open just when the menu command saves it: the save waits for it.
TEST_F(WholeDayTest, MenuCommandSavesWhileAnotherProgramHasTheConfigurationOpen) {
    std::string folder = freshInstall();
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    waitStarted(main);
    ASSERT_TRUE(waitFor([&] { return clientWidth(main) == 810; })) << clientWidth(main);

    const std::string config = joinPath(folder, "config.db");
    HANDLE reader = CreateFileA(config.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(postMenuCommand(main, "Show whole day events"));
    // The panel goes just before the save.
    const bool narrowed = waitFor([&] { return clientWidth(main) == 472; });
    Sleep(50);
    CloseHandle(reader);
    ASSERT_TRUE(narrowed) << clientWidth(main);

    EXPECT_TRUE(waitFor([&] { return configLines(folder).size() == 14 && configLines(folder)[9] == "0"; }));
    auto box = waitMessageBox(program->pid(), 1000);
    EXPECT_FALSE(box) << box.text;
}

} // namespace
} // namespace e2e
