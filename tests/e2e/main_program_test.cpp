// The main program as far as it stands: it starts from an installation folder
// with its manifest and icon, and shows its main window; the launcher of the
// same folder starts it.
#include "harness.h"

namespace e2e {
namespace {

class MainProgramTest : public E2EHostsTest {
protected:
    void SetUp() override {
        E2EHostsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = &install();
        ASSERT_TRUE(folder_->ok());
    }
    InstallFolder* folder_ = nullptr;
};

TEST_F(MainProgramTest, ShowsItsMainWindowFoundByName) {
    Proc& p = start(folder_->file("Zelvanor.exe"), folder_->path());
    HWND main = findForm("frmmain", p.pid());
    ASSERT_NE(main, nullptr) << "no main window";
    EXPECT_EQ(captionOf(main), "Zelvanor");
    // The window exists before the message loop shows it.
    EXPECT_TRUE(waitFor([&] { return isVisible(main); })) << "the main window never showed";
    EXPECT_TRUE(p.running());
}

TEST_F(MainProgramTest, LauncherStartsTheRealMainProgramOfItsFolder) {
    Proc& launcher = start(folder_->file("Zelvanor_Start.exe"), scratch("cwd").path());
    HWND main = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& pi : processesIn(folder_->path())) {
            if (pi.pid == launcher.pid()) continue;
            if ((main = findForm("frmmain", pi.pid, 0))) return true;
        }
        return false;
    })) << "the main program beside the launcher did not show its window";
    EXPECT_EQ(captionOf(main), "Zelvanor");
    EXPECT_TRUE(launcher.waitExit()) << "the launcher did not end";
}

} // namespace
} // namespace e2e
