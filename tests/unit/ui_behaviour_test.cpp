// The class library's behavioural rules, run against every back end built here.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/winconst.h"
#include "tests/unit/ui_env.h"

using namespace ui;
using zvtest::BackendKind;
using zvtest::UiEnv;

namespace {

// One form with a control of every kind and counters for their handlers.
class TestForm : public Form {
public:
    // cb, rbA and rbB sit inside the group box, while rbOther has the form as its parent. This
    // lets radio exclusion and group disabling be tested across parents.
    GroupBox gb{*this, "gb"};
    CheckBox cb{gb, "cb"};
    RadioButton rbA{gb, "rbA"};
    RadioButton rbB{gb, "rbB"};
    RadioButton rbOther{*this, "rbOther"};
    ListBox lb{*this, "lb"};
    DropDownList dd{*this, "dd"};
    Edit edt{*this, "edt"};
    Memo memo{*this, "memo"};
    Label lbl{*this, "lbl"};
    Button btnOk{*this, "btnOk"};
    Button btnCancel{*this, "btnCancel"};
    Button btnOther{*this, "btnOther"};
    Timer timer;
    // Handler call counts by key; operator[] reads a missing key as 0.
    std::map<std::string, int> runs;

    explicit TestForm(Application& app, std::string name = "frm_test")
        : Form(app, std::move(name)), timer(app, "timer", 50, false) {
        setCaption("Behaviour " + this->name());
        setBorder(Border::Dialog);
        setClientSize(400, 300);
        setPlacement(Placement::ScreenCentre);
        gb.bounds(8, 8, 180, 100);
        gb.setCaption("Group");
        cb.bounds(8, 16, 120, 17);
        cb.setCaption("Check");
        rbA.bounds(8, 40, 60, 17);
        rbA.setCaption("A");
        rbB.bounds(8, 60, 60, 17);
        rbB.setCaption("B");
        rbOther.bounds(200, 8, 60, 17);
        rbOther.setCaption("Other");
        lb.bounds(200, 30, 120, 80);
        dd.bounds(200, 120, 120, 21);
        edt.bounds(8, 120, 120, 21);
        memo.bounds(8, 150, 180, 60);
        lbl.bounds(200, 150, 50, 13);
        lbl.setCaption("Label");
        btnOk.bounds(8, 260, 75, 25);
        btnOk.setCaption("OK");
        btnCancel.bounds(90, 260, 75, 25);
        btnCancel.setCaption("Cancel");
        btnOther.bounds(172, 260, 75, 25);
        btnOther.setCaption("Other");
        btnOk.makeDefault();
        btnCancel.makeCancel();
        // Design values set while building fire nothing.
        cb.setChecked(true);
        rbA.setChecked(true);
        // Each handler made here bumps runs under its own key.
        auto count = [this](const char* n) { return [this, n] { ++runs[n]; }; };
        cb.onClick = count("cb");
        rbA.onClick = count("rbA");
        rbB.onClick = count("rbB");
        rbOther.onClick = count("rbOther");
        lb.onClick = count("lb");
        lb.onDblClick = count("lbDbl");
        lbl.onClick = count("lbl");
        gb.onClick = count("gb");
        btnOk.onClick = count("ok");
        btnCancel.onClick = count("cancel");
        btnOther.onClick = count("other");
        onShow = count("show");
        timer.onTimer = count("timer");
        cb.setChecked(true); // unchanged value: no click either
    }
};

class Behaviour : public ::testing::TestWithParam<BackendKind> {
protected:
    // Members initialise in declaration order, so env exists before app, d and f are bound to it.
    UiEnv env{GetParam()};
    Application& app = *env.app;
    Driver& d = *env.driver;
    std::unique_ptr<TestForm> f = app.createForm<TestForm>(app);

    // Every test starts with the test form visible.
    void SetUp() override { f->show(); }
};

TEST_P(Behaviour, CheckedFromCodeRunsClickOnlyOnChange) {
    EXPECT_EQ(f->runs["cb"], 0) << "design values fire nothing";
    // Two identical calls: only the change from true to false runs the handler.
    f->cb.setChecked(false);
    f->cb.setChecked(false);
    EXPECT_EQ(f->runs["cb"], 1);
    // A user click toggles the box back and counts as a second run.
    d.click(f->cb);
    EXPECT_TRUE(f->cb.checked());
    EXPECT_EQ(f->runs["cb"], 2);
}

TEST_P(Behaviour, RadioButtonsExcludeEachOtherWithinTheirParent) {
    d.click(f->rbA); // already checked: nothing
    EXPECT_EQ(f->runs["rbA"], 0);
    d.click(f->rbB);
    EXPECT_TRUE(f->rbB.checked());
    EXPECT_FALSE(f->rbA.checked());
    EXPECT_EQ(f->runs["rbB"], 1);
    EXPECT_EQ(f->runs["rbA"], 0) << "unchecking a sibling runs nothing";
    f->rbOther.setChecked(true); // another parent
    EXPECT_TRUE(f->rbB.checked());
    EXPECT_EQ(f->runs["rbOther"], 1);
    f->rbA.setChecked(false); // becoming unchecked runs nothing
    EXPECT_EQ(f->runs["rbA"], 0);
}

TEST_P(Behaviour, ListSelectionFromCodeRunsNothingFromUserRunsClick) {
    for (auto s : {"one", "two", "three", "four"}) f->lb.items().add(s);
    f->lb.setItemIndex(1);
    EXPECT_EQ(f->runs["lb"], 0);
    d.select(f->lb, 2);
    EXPECT_EQ(f->lb.itemIndex(), 2);
    EXPECT_EQ(f->runs["lb"], 1);
    // A double click also moves the selection to the row clicked.
    d.doubleClick(f->lb, 3);
    EXPECT_EQ(f->lb.itemIndex(), 3);
    EXPECT_EQ(f->runs["lbDbl"], 1);
}

TEST_P(Behaviour, ListSelectionFollowsItemChanges) {
    struct Case {
        const char* what;
        int selected;
        std::function<void(StringList&)> change;
        int expected;
    };
    // The selection survives only changes that keep its item. Removing an earlier item shifts it
    // down by one, and adding or removing later items leaves it alone. Any assign clears it, even
    // one with the same number of lines.
    const Case cases[] = {
        {"index out of range clears", 1, [](StringList&) {}, -1},
        {"delete the selected item", 2, [](StringList& s) { s.remove(2); }, -1},
        {"delete an item before it", 2, [](StringList& s) { s.remove(0); }, 1},
        {"delete an item after it", 1, [](StringList& s) { s.remove(3); }, 1},
        {"add an item", 1, [](StringList& s) { s.add("five"); }, 1},
        {"clear", 1, [](StringList& s) { s.clear(); }, -1},
        {"assign as many lines", 1, [](StringList& s) { s.assign({"a", "b", "c", "d"}); }, -1},
        {"assign more lines", 1, [](StringList& s) { s.assign({"a", "b", "c", "d", "e"}); }, -1},
    };
    for (const auto& c : cases) {
        f->lb.items().assign({"one", "two", "three", "four"});
        f->lb.setItemIndex(c.selected);
        // This case has no list change: setting an index past the end is the change itself.
        if (std::string(c.what) == "index out of range clears")
            f->lb.setItemIndex(7);
        else
            c.change(f->lb.items());
        EXPECT_EQ(f->lb.itemIndex(), c.expected) << c.what;
    }
    // With four items, 9 is out of bounds.
    EXPECT_THROW(f->lb.items().at(9), ListError);
}

TEST_P(Behaviour, DropDownListTextIsTheSelectedItem) {
    f->dd.items().assign({"00", "05", "10"});
    // With no item selected the text is empty. An index past the end clears the selection, and so
    // does clearing the items.
    EXPECT_EQ(f->dd.text(), "");
    f->dd.setItemIndex(2);
    EXPECT_EQ(f->dd.text(), "10");
    f->dd.setItemIndex(5);
    EXPECT_EQ(f->dd.itemIndex(), -1);
    d.select(f->dd, 1);
    EXPECT_EQ(f->dd.text(), "05");
    f->dd.items().clear();
    EXPECT_EQ(f->dd.itemIndex(), -1);
}

TEST_P(Behaviour, DisabledControlsTakeNoUserInputButCodeClicksRun) {
    f->btnOk.setEnabled(false);
    d.click(f->btnOk);
    EXPECT_EQ(f->runs["ok"], 0);
    f->btnOk.click();
    EXPECT_EQ(f->runs["ok"], 1) << "a click from code runs whatever the state";
    f->gb.setEnabled(false);
    d.click(f->cb);
    EXPECT_TRUE(f->cb.checked()) << "a control in a disabled group box takes no click";
    f->gb.setEnabled(true);
    // Once re-enabled, the group box and the label both run their handlers on a user click.
    d.click(f->gb);
    d.click(f->lbl);
    EXPECT_EQ(f->runs["gb"], 1);
    EXPECT_EQ(f->runs["lbl"], 1);
}

TEST_P(Behaviour, MenuItemRunsOnlyWhileEnabled) {
    Menu menu(app, "MainMenu1");
    auto& run = menu.add("m_run", "Run");
    auto& sub = menu.add("M_options", "Options");
    auto& inner = sub.add("M_showoptions", "Options...");
    int runs = 0, inners = 0;
    run.onClick = [&] { ++runs; };
    inner.onClick = [&] { ++inners; };
    f->setMenu(&menu);
    // Code clicks and user clicks both count only while the item is enabled: after
    // setEnabled(false) neither adds a run.
    run.click();
    run.setEnabled(false);
    run.click();
    d.menu(run);
    EXPECT_EQ(runs, 1);
    // The item inside the Options submenu is reachable through the driver.
    d.menu(inner);
    EXPECT_EQ(inners, 1);
    // Detached before the local menu goes out of scope, since the form lives on in the fixture.
    f->setMenu(nullptr);
}

TEST_P(Behaviour, EscapedErrorIsShownAndTheProgramGoesOn) {
    f->btnOther.onClick = [] { throw InOutError("File access denied"); };
    d.click(f->btnOther);
    // The escaped exception becomes one error box, captioned with the program name and carrying
    // its text as thrown.
    ASSERT_EQ(d.boxes().size(), 1u);
    EXPECT_EQ(d.boxes()[0].kind, BoxKind::Error);
    EXPECT_EQ(d.boxes()[0].caption, "Zelvanor");
    EXPECT_EQ(d.boxes()[0].text, "File access denied") << "exact text, no full stop added";
    d.click(f->btnOk);
    // The program keeps taking clicks after the box.
    EXPECT_EQ(f->runs["ok"], 1);
}

TEST_P(Behaviour, FailingTimerHandlerKeepsItsTimer) {
    int ticks = 0;
    // Every tick throws the same error, and the handler keeps being called.
    f->timer.onTimer = [&] {
        ++ticks;
        throw ConvertError("'x' is not a valid integer value");
    };
    f->timer.setEnabled(true);
    // Real boxes take real time to answer: wait for the ticks, not a fixed span.
    for (int i = 0; i < 40 && ticks < 3; ++i) d.advance(50);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(d.boxes().size(), 1u) << "an error that recurs by itself is told once";
    // Told again after a round without it (each engine tick ends one).
    app.endUnattendedRound({});
    app.endUnattendedRound({});
    for (int i = 0; i < 40 && d.boxes().size() < 2; ++i) d.advance(50);
    EXPECT_EQ(d.boxes().size(), 2u);
    // The same error from a user's click is always shown.
    f->timer.setEnabled(false);
    f->btnOther.onClick = [] { throw ConvertError("'x' is not a valid integer value"); };
    d.click(f->btnOther);
    EXPECT_EQ(d.boxes().size(), 3u);
}

TEST_P(Behaviour, TimerEnableDoesNotRestartNewIntervalDoes) {
    // Wide margins, so a loaded machine's late messages cannot decide it.
    f->timer.setInterval(300);
    f->timer.setEnabled(true);
    d.advance(200);
    f->timer.setEnabled(true); // already on: keeps its phase (due at 300, not 500)
    d.advance(200);
    // One run in 400 ms; a restart at 200 would have left none.
    EXPECT_EQ(f->runs["timer"], 1);
    f->timer.setInterval(1000); // restarts: nothing due for a second
    d.advance(300);
    EXPECT_EQ(f->runs["timer"], 1);
    f->timer.setInterval(100);
    f->timer.onTimer = [&] { ++f->runs["timer"]; f->timer.setEnabled(false); };
    // Waits until the one-shot fires. Another 300 ms at a 100 ms interval would then add runs if
    // the timer were still on.
    for (int i = 0; i < 20 && f->runs["timer"] < 2; ++i) d.advance(50);
    d.advance(300);
    EXPECT_EQ(f->runs["timer"], 2) << "switched off in its own handler: one-shot";
}

TEST_P(Behaviour, ShowModalRunsNestedLoopWithTimersAndCloseMarks) {
    auto dlg = app.createForm<TestForm>(app, "frm_dialog");
    int closes = 0;
    bool refuse = true;
    // Refuses the first close by setting the action to None, then lets later ones through.
    dlg->onClose = [&](CloseAction& a) {
        ++closes;
        if (refuse) a = CloseAction::None;
        refuse = false;
    };
    dlg->btnOk.onClick = [&] {
        dlg->close();
        EXPECT_EQ(closes, 0) << "close of a modal form only marks it";
    };
    f->timer.setEnabled(true);
    d.onModal("frm_dialog", [&](Form&) {
        EXPECT_TRUE(dlg->visible());
        // Timers of other forms keep firing.
        for (int i = 0; i < 40 && f->runs["timer"] < 2; ++i) d.advance(50);
        d.click(f->btnOther); // the form below takes no input
        d.click(dlg->btnOk);
    });
    // A second answer, used after the refused close leaves the dialog open; its close box then
    // closes the dialog.
    d.onModal("frm_dialog", [&](Form&) { d.closeBox(*dlg); });
    dlg->showModal();
    EXPECT_FALSE(dlg->visible());
    EXPECT_EQ(closes, 2) << "the first close was refused";
    EXPECT_GE(f->runs["timer"], 2);
    EXPECT_EQ(f->runs["other"], 0);
    EXPECT_EQ(dlg->runs["show"], 1);
}

TEST_P(Behaviour, ShowingAVisibleFormModallyFails) {
    try {
        f->showModal();
        FAIL() << "no error";
    } catch (const InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot make a visible window modal");
    }
    // The failed call leaves the form as it was.
    EXPECT_TRUE(f->visible());
}

TEST_P(Behaviour, EnterAndEscapeFollowDefaultAndCancelButtons) {
    // Enter from an edit goes to the default button, and Escape goes to the cancel button.
    d.focus(f->edt);
    d.key(*f, Key::Enter);
    EXPECT_EQ(f->runs["ok"], 1);
    d.key(*f, Key::Escape);
    EXPECT_EQ(f->runs["cancel"], 1);
    d.focus(f->btnOther);
    d.key(*f, Key::Enter);
    EXPECT_EQ(f->runs["other"], 1) << "Enter clicks the focused button";
    f->btnOk.setEnabled(false);
    d.focus(f->edt);
    d.key(*f, Key::Enter);
    EXPECT_EQ(f->runs["ok"], 1) << "a disabled default button does nothing";
}

TEST_P(Behaviour, TypedTextReachesTheModel) {
    d.type(f->edt, "www.example.com");
    EXPECT_EQ(f->edt.text(), "www.example.com");
    f->edt.setEnabled(false);
    // A disabled edit takes no typed text.
    d.type(f->edt, "other");
    EXPECT_EQ(f->edt.text(), "www.example.com");
}

TEST_P(Behaviour, AutoSizedLabelFollowsItsText) {
    f->lbl.setAutoSize(true);
    f->lbl.setCaption("a short one");
    int w1 = f->lbl.width();
    f->lbl.setCaption("a much longer caption than before");
    EXPECT_GT(f->lbl.width(), w1);
    // The width is the back end's measured text width for the label's font.
    EXPECT_EQ(f->lbl.width(), app.backend().textWidth(f->lbl.font(), f->lbl.caption()));
}

TEST_P(Behaviour, ClientAndOuterSizeAreLinkedByTheFrame) {
    // frameSize is the gap between the outer and client sizes: a client width of 472 gives an
    // outer width of 472 plus fr.width.
    Size fr = f->frameSize();
    f->setClientSize(472, 302);
    EXPECT_EQ(f->clientWidth(), 472);
    EXPECT_EQ(f->clientHeight(), 302);
    EXPECT_EQ(f->width(), 472 + fr.width);
    int resized = 0;
    f->onResize = [&] { ++resized; };
    // Setting the same width raises no resize; adding 10 raises one.
    f->setWidth(f->width());
    EXPECT_EQ(resized, 0) << "an unchanged size raises nothing";
    f->setWidth(f->width() + 10);
    EXPECT_EQ(resized, 1);
}

TEST_P(Behaviour, PostedSystemCommandReachesTheFormHook) {
    std::vector<std::uintptr_t> seen;
    f->onMessage(platform::win::WM_SYSCOMMAND, [&](Message& m) {
        seen.push_back(m.wParam);
        // The hook hides the form on SC_CLOSE, so the form's visibility shows whether the posted
        // message was handled.
        if (m.wParam == platform::win::SC_CLOSE) f->hide();
    });
    d.postMessage(*f, platform::win::WM_SYSCOMMAND, platform::win::SC_CLOSE, 0);
    // Posted messages are dispatched only while the loop runs, hence the advance.
    d.advance(50);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(f->visible());
}

TEST_P(Behaviour, TerminateBeforeRunEndsTheLoopAtOnce) {
    f->timer.setEnabled(true);
    // Calling terminate before run makes run return at once, so the enabled timer never fires.
    app.terminate();
    app.run();
    EXPECT_EQ(f->runs["timer"], 0);
}

TEST_P(Behaviour, TabAndEnterKeysGoThroughTheModel) {
    auto stops = f->tabStops();
    auto at = std::find(stops.begin(), stops.end(), &f->edt);
    // The edit must have a tab stop after it for the Tab check.
    ASSERT_TRUE(at != stops.end() && at + 1 != stops.end());
    d.focus(f->edt);
    d.key(*f, Key::Tab);
    EXPECT_EQ(f->focusedControl(), *(at + 1)) << "Tab moves to the next tab stop";
    d.type(f->memo, "ab");
    d.key(*f, Key::Enter);
    EXPECT_EQ(f->memo.text(), "ab\r\n") << "a memo that wants returns makes a new line";
    EXPECT_EQ(f->runs["ok"], 0);
    // With returns off, the memo text stays unchanged.
    f->memo.setWantReturns(false);
    d.focus(f->memo);
    d.key(*f, Key::Enter);
    EXPECT_EQ(f->memo.text(), "ab\r\n");
    EXPECT_EQ(f->runs["ok"], 1) << "without returns Enter goes to the default button";
}

TEST_P(Behaviour, BoxesAndDialogsTakeTheTestsAnswers) {
    // Answers are queued and taken in order: the first confirmation gets yes, the second no.
    d.answerConfirm(true);
    d.answerConfirm(false);
    EXPECT_TRUE(confirmYesNo(app, "Remove it?\rReally?"));
    EXPECT_FALSE(confirmYesNo(app, "Again?"));
    showMessage(app, "Saved");
    ASSERT_EQ(d.boxes().size(), 3u);
    EXPECT_EQ(d.boxes()[0].kind, BoxKind::Confirm);
    EXPECT_EQ(d.boxes()[0].caption, "Confirm");
    EXPECT_EQ(d.boxes()[0].text, "Remove it?\rReally?") << "a lone CR stays in the text";
    EXPECT_EQ(d.boxes()[2].kind, BoxKind::Message);
    EXPECT_EQ(d.boxes()[2].caption, "Zelvanor");
    d.clearBoxes();

    d.answerInput(std::string("www.example.org"));
    // A 300-character answer comes back cut to 255, and nullopt answers as Cancel.
    d.answerInput(std::string(300, 'x'));
    d.answerInput(std::nullopt);
    EXPECT_EQ(inputBox(app, "Add site", "Site:", "old"), "www.example.org");
    EXPECT_EQ(inputBox(app, "Add site", "Site:", "old"), std::string(255, 'x'));
    EXPECT_EQ(inputBox(app, "Add site", "Site:", "old"), "old") << "Cancel gives the default";
    ASSERT_EQ(d.boxes().size(), 3u);
    EXPECT_EQ(d.boxes()[0].caption, "Add site");
    EXPECT_EQ(d.boxes()[0].text, "Site:");

    OpenFileDialog open(app);
    open.filter = "Sounds (*.wav)|*.wav";
    open.fileName = "old.wav";
    // Two answers for two executions: the first is cancelled, the second chooses a file.
    d.answerOpenFile(std::nullopt);
    d.answerOpenFile(std::string("C:\\sounds\\new.wav"));
    // execute returns false on a cancel and true when a file was chosen.
    EXPECT_FALSE(open.execute());
    EXPECT_EQ(open.fileName, "old.wav") << "kept after a cancel";
    EXPECT_TRUE(open.execute());
    EXPECT_EQ(open.fileName, "C:\\sounds\\new.wav");

    Menu popup(app, "PopupMenu1");
    int shows = 0;
    popup.add("p_show", "Show").onClick = [&] { ++shows; };
    // The first popup picks p_show and the second is dismissed, so the handler runs once.
    d.answerPopup(std::string("p_show"));
    d.answerPopup(std::nullopt);
    popup.popup(10, 10);
    popup.popup(10, 10);
    EXPECT_EQ(shows, 1);
}

TEST_P(Behaviour, MissingAnswersFailTheTestInsteadOfHanging) {
    auto dlg = app.createForm<TestForm>(app, "frm_dialog");
    struct Case {
        const char* what;
        std::function<void()> handler;
        std::function<void()> prepare;
    };
    // Each way of waiting for an answer that never comes must throw TestAbort out of the click and
    // unwind the modal stack. The last case queues a handler that leaves the form open.
    const Case cases[] = {
        {"an unanswered confirmation", [&] { confirmYesNo(app, "Sure?"); }, [] {}},
        {"an unanswered input box", [&] { inputBox(app, "Add", "Site:", ""); }, [] {}},
        {"an unanswered modal form", [&] { dlg->showModal(); }, [] {}},
        {"a modal form left open", [&] { dlg->showModal(); }, [&] { d.onModal("frm_dialog", [](Form&) {}); }},
    };
    for (const auto& c : cases) {
        c.prepare();
        f->btnOther.onClick = c.handler;
        EXPECT_THROW(d.click(f->btnOther), TestAbort) << c.what;
        EXPECT_TRUE(app.modalStack().empty()) << c.what;
        // Hidden between cases so that each showModal starts on a hidden form, since showModal
        // refuses a visible one.
        dlg->hide();
    }
    d.click(f->btnOk);
    EXPECT_EQ(f->runs["ok"], 1) << "the program goes on";
}

TEST_P(Behaviour, ClosingTheMainFormEndsTheApplication) {
    int asked = 0;
    f->onClose = [&](CloseAction& a) {
        // Refuses only the first close.
        if (++asked == 1) a = CloseAction::None;
    };
    d.closeBox(*f);
    EXPECT_FALSE(app.terminated()) << "refused by its close handler";
    EXPECT_TRUE(f->visible());
    d.closeBox(*f);
    // The second close is let through and ends the application.
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(asked, 2);
}

// Names each instance after its back end.
std::string paramName(const ::testing::TestParamInfo<BackendKind>& i) { return zvtest::backendName(i.param); }

#ifdef ZV_WIN32_SUITE
// With ZV_WIN32_SUITE defined, every test also runs on the Win32 back end; otherwise it runs only
// on the headless one.
INSTANTIATE_TEST_SUITE_P(Backends, Behaviour, ::testing::Values(BackendKind::Headless, BackendKind::Win32), paramName);
#else
INSTANTIATE_TEST_SUITE_P(Backends, Behaviour, ::testing::Values(BackendKind::Headless), paramName);
#endif

} // namespace
