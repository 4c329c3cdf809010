// Boxes, dialogs, the media player and the own windows, on the headless back end.
#include <functional>

#include <gtest/gtest.h>

#include "tests/unit/ui_env.h"
#include "ui/headless/headless.h"

using namespace ui;

namespace {

// The fixture runs on the headless stack. env is declared first, so it is built before m, app and
// d, which alias its machine, application and driver for the whole test.
class Services : public ::testing::Test {
protected:
    zvtest::UiEnv env{zvtest::BackendKind::Headless};
    platform::fake::FakeMachine& m = *env.machine;
    Application& app = *env.app;
    Driver& d = *env.driver;
};

TEST_F(Services, BoxesCarryTheirCaptionsAndAnswers) {
    showMessage(app, "line one\rline two");
    // Answers queue in the driver and are used in order: the first confirm gets false, the second
    // true. showMessage uses none of them.
    d.answerConfirm(false);
    d.answerConfirm(true);
    EXPECT_FALSE(confirmYesNo(app, "Confirm to delete session 08:00-09:00 ?"));
    EXPECT_TRUE(confirmYesNo(app, "again"));
    // There are three boxes: the message and two confirms. The message takes the application title
    // as its caption, while a confirm box is captioned "Confirm".
    ASSERT_EQ(d.boxes().size(), 3u);
    EXPECT_EQ(d.boxes()[0].caption, "Zelvanor");
    EXPECT_EQ(d.boxes()[0].text, "line one\rline two");
    EXPECT_EQ(d.boxes()[1].kind, BoxKind::Confirm);
    EXPECT_EQ(d.boxes()[1].caption, "Confirm");
    // Both queued answers are used up, so a confirm with nothing queued throws TestAbort instead
    // of blocking.
    EXPECT_THROW(confirmYesNo(app, "unanswered"), TestAbort);
}

TEST_F(Services, InputBoxGivesOneLineOfAtMost255OrTheDefaultOnCancel) {
    // The three answers are consumed by the three inputBox calls in order. Only the text before
    // the first line break is returned, 300 characters are cut to 255, and a cancel returns the
    // default passed as the fourth argument.
    d.answerInput(std::string("Work\r\nsecond line"));
    d.answerInput(std::string(300, 'x'));
    d.answerInput(std::nullopt);
    EXPECT_EQ(inputBox(app, "New name", "Input new name:", ""), "Work");
    EXPECT_EQ(inputBox(app, "New name", "Input new name:", "").size(), 255u);
    EXPECT_EQ(inputBox(app, "New name", "Input new name:", "dflt"), "dflt");
}

TEST_F(Services, OpenFileDialogKeepsItsNameAfterCancel) {
    OpenFileDialog dlg(app);
    dlg.filter = "Application file(*.exe)|*.exe;*.EXE|All files|*.*";
    d.answerOpenFile(std::string("C:\\Windows\\notepad.exe"));
    d.answerOpenFile(std::nullopt);
    EXPECT_TRUE(dlg.execute());
    // The cancelled run returns false but keeps the name chosen by the first run.
    EXPECT_FALSE(dlg.execute());
    EXPECT_EQ(dlg.fileName, "C:\\Windows\\notepad.exe");
}

TEST_F(Services, MediaPlayerPlaysRewindsAndFailsToOpenWithTheDeviceText) {
    // Only paths listed in soundLengths can be opened on the fake machine. The missing path throws
    // DeviceError and leaves the player closed.
    m.soundLengths["C:\\Zelvanor\\sound\\rmd.wav"] = 400;
    MediaPlayer mp(app);
    mp.fileName = "C:\\Zelvanor\\sound\\missing.wav";
    EXPECT_THROW(mp.open(), DeviceError);
    EXPECT_FALSE(mp.isOpen());
    mp.fileName = "C:\\Zelvanor\\sound\\rmd.wav";
    mp.open();
    EXPECT_EQ(mp.length(), 400);
    mp.play();
    // 500 ms of play on a 400 ms sound stops the position at the length rather than past it.
    m.advanceMs(500);
    EXPECT_EQ(mp.position(), mp.length()) << "played to its end";
    mp.play(); // at the end: rewinds first
    m.advanceMs(100);
    // Play from the end rewinds to 0 first, so 100 ms of play puts the position at 100.
    EXPECT_EQ(mp.position(), 100);
    mp.open(); // closes the device still open
    mp.close();
    mp.close(); // nothing when closed
    // Two closes are logged: one from the reopen and one from the first close(). The second
    // close() on a closed player adds nothing.
    EXPECT_EQ(std::count(m.soundLog.begin(), m.soundLog.end(), "close C:\\Zelvanor\\sound\\rmd.wav"), 2);
}

TEST_F(Services, VisibleFormsAreWindowsOfTheOwnProcess) {
    auto form = app.createForm<Form>(app, "frm_x");
    Form& f = *form;
    f.setCaption("Add Session");
    EXPECT_FALSE(m.isWindowVisible(f.handle()));
    f.show();
    EXPECT_TRUE(m.isWindowVisible(f.handle()));
    EXPECT_EQ(m.windowText(f.handle()), "Add Session");
    EXPECT_EQ(m.windowProcessId(f.handle()), m.ownPid());
    // firstWindow returning the form's own handle shows that show() brings the window to the front
    // of the fake machine's list.
    EXPECT_EQ(m.firstWindow(f.handle()), f.handle()) << "a shown window comes to the front";
}

// The engine forgets at a Run what was told while it was off, when no round
// ended: every error met after it is told as if for the first time.
TEST_F(Services, UnattendedErrorsAreToldAnewAfterForgetting) {
    // The two errors are distinct, so a case can tell "the same error" from "another error" by the
    // text recorded.
    const ConvertError x("'x' is not a valid time"), y("'y' is not a valid time");
    struct Case {
        const char* what;
        std::function<void()> after; // after the forgetting, before the count
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"the same error again", [&] { app.reportUnattended(x); }, {x.what()}},
        {"another error in the same round", [&] { app.reportUnattended(y); }, {y.what()}},
        {"the same error after a round without it",
         [&] {
             app.endUnattendedRound({});
             app.reportUnattended(x);
         },
         {x.what()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts by telling x once, so there is a record for forgetUnattended to clear.
        app.reportUnattended(x); // told, and no round ends
        ASSERT_EQ(d.boxes().size(), 1u);
        d.clearBoxes();
        app.forgetUnattended();
        c.after();
        std::vector<std::string> texts;
        for (auto& b : d.boxes()) texts.push_back(b.text);
        // After the forgetting, each case expects exactly one box, carrying the error it raised in
        // after.
        EXPECT_EQ(texts, c.told);
        d.clearBoxes();
        // Resetting both the driver's boxes and the engine's record lets the next case start from
        // the same state.
        app.forgetUnattended();
    }
}

// The hook sees each box while it is open; a box opened inside it (an error
// box of a tick nested in its loop) leaves the record it was given whole,
// and the hook may replace itself.
TEST_F(Services, BoxHookKeepsItsRecordThroughABoxOpenedInsideIt) {
    // The reference dynamic_cast throws std::bad_cast if the environment were not headless; onBox
    // is a member only the headless back end has.
    auto& hb = dynamic_cast<headless::HeadlessBackend&>(*env.backend);
    std::vector<std::string> seen;
    hb.onBox = [&](const BoxRecord& outer) {
        // The hook replaces itself on its first call, so all 20 nested boxes reach the inner
        // lambda while the outer one is still running with its record.
        hb.onBox = [&](const BoxRecord& inner) { seen.push_back(inner.text); };
        for (int i = 0; i < 20; ++i) showMessage(app, "inner " + std::to_string(i));
        seen.push_back(outer.text);
    };
    // The long text gives the record heap storage, which makes it likelier that a record damaged
    // by the nested boxes would show up in the comparison.
    showMessage(app, std::string("outer box, with a text too long for a short string"));
    // The 20 inner texts plus the outer text make 21, and the driver recorded each of the 21 boxes
    // too.
    ASSERT_EQ(seen.size(), 21u);
    EXPECT_EQ(seen.back(), "outer box, with a text too long for a short string");
    EXPECT_EQ(d.boxes().size(), 21u);
}

TEST_F(Services, RecurringErrorShowsOneBoxWhileItIsOpen) {
    // The box for an error stays open while timers tick in its loop; the same
    // error raised again meanwhile adds no box.
    struct Reentrant : Backend {
        Backend& inner;
        Application* app = nullptr;
        int shown = 0;
        explicit Reentrant(Backend& b) : inner(b) {}
        void formCreated(Form& f) override { inner.formCreated(f); }
        void formDestroyed(Form& f) override { inner.formDestroyed(f); }
        void controlDestroyed(Control& c) override { inner.controlDestroyed(c); }
        void changed(Control& c, Prop p) override { inner.changed(c, p); }
        void menuChanged(Menu& mm) override { inner.menuChanged(mm); }
        void menuDestroyed(Menu& mm) override { inner.menuDestroyed(mm); }
        void runModal(Form& f) override { inner.runModal(f); }
        void runLoop() override {}
        void terminate() override {}
        void timerChanged(Timer& t) override { inner.timerChanged(t); }
        void timerDestroyed(Timer& t) override { inner.timerDestroyed(t); }
        bool messageBox(BoxKind k, const std::string& c, const std::string& t) override {
            ++shown;
            // This fires only on the first box, so the nested showError cannot recurse without
            // end.
            if (shown == 1) app->showError(std::runtime_error(t)); // raised again while open
            return true;
        }
        std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override { return {}; }
        std::optional<std::string> openFile(const OpenFileDialog&) override { return {}; }
        MenuItem* popupMenu(Menu&, int, int) override { return nullptr; }
        platform::WindowHandle handle(Form& f) override { return inner.handle(f); }
        int textWidth(const Font& f, const std::string& t) override { return inner.textWidth(f, t); }
        int textHeight(const Font& f) override { return inner.textHeight(f); }
        Size frameSize(const Form& f) override { return inner.frameSize(f); }
        Size screenSize() override { return inner.screenSize(); }
        void setAppIcon(platform::IconHandle) override {}
        platform::IconHandle shownIcon(const Form& f) override { return inner.shownIcon(f); }
        void setAppTitle(const std::string&) override {}
    } be(*env.backend);
    // A separate Application runs over the wrapper and the fake machine. be.app is set afterwards,
    // because the wrapper needs it only once a box is shown.
    Application a(be, m);
    be.app = &a;
    a.showError(std::runtime_error("Disk full"));
    // The nested "Disk full" added no box, since that error's box was still open.
    EXPECT_EQ(be.shown, 1);
    a.showError(std::runtime_error("Disk full"));
    EXPECT_EQ(be.shown, 2) << "once closed, the error is shown again";
}

} // namespace
