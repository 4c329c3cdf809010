// The harness itself under Wine: later tests lean on it, so the helpers that
// cross process borders (window texts, message boxes, finding the
// programs of a folder) are checked here against a real program, Wine's
// notepad, run from a scratch folder.
#include "harness.h"

#include <shellapi.h>

namespace e2e {
namespace {

std::string notepadExe() {
    char win[MAX_PATH] = {};
    GetWindowsDirectoryA(win, MAX_PATH);
    return joinPath(win, "notepad.exe");
}

class HarnessTest : public E2ETest {
protected:
    void SetUp() override {
        E2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = &scratch("notepad");
        ASSERT_TRUE(folder_->copyIn(notepadExe(), "notepad.exe")) << notepadExe();
    }
    TempFolder* folder_ = nullptr;
};

TEST_F(HarnessTest, DrivesAnotherProgramThroughItsWindows) {
    Proc& p = start(folder_->file("notepad.exe"), folder_->path());
    ASSERT_TRUE(p.ok());
    HWND main = findTopWindow("Untitled - Notepad", p.pid());
    ASSERT_TRUE(main) << "no notepad window";
    EXPECT_EQ(processOf(main), p.pid());
    auto procs = processesIn(folder_->path());
    ASSERT_EQ(procs.size(), 1u);
    EXPECT_EQ(procs[0].pid, p.pid());
    EXPECT_TRUE(samePath(procs[0].image, folder_->file("notepad.exe"))) << procs[0].image;

    HWND edit = findChildByClass(main, "Edit");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(setText(edit, "set by the test"));
    EXPECT_EQ(textOf(edit), "set by the test");
    ASSERT_TRUE(setText(edit, ""));
    typeChars(edit, "typed");
    EXPECT_TRUE(waitFor([&] { return textOf(edit) == "typed"; })) << textOf(edit);

    // Wine keeps a menu inside its own process, so postMenuCommand cannot
    // reach notepad's here; closing asks the same question.
    postClose(main);
    // The typed text makes notepad ask before it ends.
    MessageBoxInfo box = waitMessageBox(p.pid());
    ASSERT_TRUE(box) << "no question about the changes";
    EXPECT_EQ(box.caption, "Notepad");
    EXPECT_FALSE(box.text.empty());
    ASSERT_TRUE(answerMessageBox(box, IDNO));
    EXPECT_TRUE(p.waitExit());
    EXPECT_EQ(p.exitCode().value_or(~0u), 0u);
}

TEST_F(HarnessTest, EndsTheProgramsOfAFolderHoweverTheyWereStarted) {
    // Started by the shell, as the launcher starts the main program: no Proc
    // of the test knows it, the folder does.
    auto r = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", folder_->file("notepad.exe").c_str(), "", folder_->path().c_str(), SW_SHOW));
    ASSERT_GT(r, 32);
    ASSERT_TRUE(waitFor([&] { return processesIn(folder_->path()).size() == 1; }));
    DWORD pid = processesIn(folder_->path())[0].pid;
    ASSERT_TRUE(findTopWindow("Untitled - Notepad", pid));
    killProcessesIn(folder_->path());
    EXPECT_TRUE(processesIn(folder_->path()).empty());
}

TEST_F(HarnessTest, StartsAProgramAtAChosenTime) {
    Proc& p = startAt("2031-07-09 10:20:30", folder_->file("notepad.exe"), folder_->path());
    ASSERT_TRUE(p.ok());
    HWND main = findTopWindow("Untitled - Notepad", p.pid());
    ASSERT_TRUE(main);
    HWND edit = findChildByClass(main, "Edit");
    ASSERT_TRUE(edit);
    // F5 inserts notepad's idea of now.
    PostMessageA(edit, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(waitFor([&] { return textOf(edit).find("2031") != std::string::npos; })) << textOf(edit);
}

TEST_F(HarnessTest, InstallFolderIsAFreshFullCopyRemovedEvenWhenHidden) {
    std::string where;
    {
        InstallFolder install;
        ASSERT_TRUE(install.ok());
        where = install.path();
        auto files = listFiles(distFolder());
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(listFiles(where), files);
        for (const auto& f : files) EXPECT_EQ(install.read(f), readBytes(joinPath(distFolder(), f))) << f;

        // As the main program leaves its folder, and worse.
        ASSERT_TRUE(install.write("profiles\\new.txt", "x\r\n"));
        SetFileAttributesA(install.file("profiles\\new.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(where.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    }
    EXPECT_FALSE(folderExists(where)) << where;
}

class HostsFileTest : public E2EHostsTest {};

TEST_F(HostsFileTest, SnapshotPutsTheBytesBack) {
    std::optional<std::string> before = hosts();
    {
        HostsFileSnapshot snapshot;
        EXPECT_EQ(snapshot.saved(), before);
        ASSERT_TRUE(writeHosts("127.0.0.1 blocked.example\r\n"));
        EXPECT_EQ(hosts(), std::optional<std::string>("127.0.0.1 blocked.example\r\n"));
    }
    EXPECT_EQ(hosts(), before);
}

} // namespace
} // namespace e2e
