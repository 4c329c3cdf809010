// The launcher as a user meets it: started from any folder, it opens the
// main program beside itself once and ends, never showing anything.
#include "harness.h"

namespace e2e {
namespace {

class LauncherTest : public E2ETest {
protected:
    void SetUp() override {
        E2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = &install();
        ASSERT_TRUE(folder_->ok());
        ASSERT_TRUE(folder_->exists("Zelvanor_Start.exe")) << "no launcher in " << distFolder();
        ASSERT_TRUE(fileExists(recorderExe())) << "no " << recorderExe();
        // A recorder where a name without a folder would lead: the current
        // folder the launcher is started in.
        elsewhere_ = &scratch("cwd");
        ASSERT_TRUE(elsewhere_->copyIn(recorderExe(), "Zelvanor.exe"));
    }

    // Starts the launcher from the other folder and watches it to its end.
    Watch runLauncher(Proc*& proc) {
        proc = &start(folder_->file("Zelvanor_Start.exe"), elsewhere_->path());
        return watchUntilExit(*proc);
    }

    // Once nothing of either folder runs, every recorder has written its line.
    void waitForStartedPrograms() {
        EXPECT_TRUE(waitFor([&] {
            return processesIn(folder_->path()).empty() && processesIn(elsewhere_->path()).empty();
        })) << "programs started by the launcher did not end";
    }

    static void expectQuiet(const Watch& w) {
        EXPECT_TRUE(w.visibleWindows.empty()) << "visible windows: " << ::testing::PrintToString(w.visibleWindows);
        EXPECT_TRUE(w.dialogs.empty()) << "message boxes: " << ::testing::PrintToString(w.dialogs);
    }

    InstallFolder* folder_ = nullptr;
    TempFolder* elsewhere_ = nullptr;
};

TEST_F(LauncherTest, StartsTheMainProgramBesideItselfOnceFromAnotherFolder) {
    ASSERT_TRUE(folder_->copyIn(recorderExe(), "Zelvanor.exe"));

    Proc* launcher = nullptr;
    Watch w = runLauncher(launcher);
    expectQuiet(w);
    ASSERT_TRUE(w.exited) << "the launcher did not end by itself";
    EXPECT_EQ(launcher->exitCode().value_or(~0u), 0u);

    ASSERT_TRUE(waitFor([&] { return folder_->exists("recorder.log"); }))
        << "the Zelvanor.exe beside the launcher was not started";
    waitForStartedPrograms();
    std::string log = folder_->read("recorder.log").value_or("");
    auto lines = splitLines(log);
    ASSERT_EQ(lines.size(), 1u) << "started other than once:\n" << log;
    auto fields = splitFields(lines[0], '|');
    ASSERT_EQ(fields.size(), 3u) << lines[0];
    EXPECT_TRUE(samePath(fields[0], folder_->file("Zelvanor.exe"))) << fields[0];
    EXPECT_FALSE(elsewhere_->exists("recorder.log")) << "the Zelvanor.exe of the current folder was started";
}

TEST_F(LauncherTest, EndsQuietlyWhenTheMainProgramIsMissing) {
    ASSERT_TRUE(folder_->remove("Zelvanor.exe"));
    ASSERT_FALSE(folder_->exists("Zelvanor.exe"));

    Proc* launcher = nullptr;
    Watch w = runLauncher(launcher);
    expectQuiet(w);
    ASSERT_TRUE(w.exited) << "the launcher did not end by itself";
    EXPECT_EQ(launcher->exitCode().value_or(~0u), 0u);

    waitForStartedPrograms();
    EXPECT_FALSE(elsewhere_->exists("recorder.log")) << "the Zelvanor.exe of the current folder was started";
}

} // namespace
} // namespace e2e
