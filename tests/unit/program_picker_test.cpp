// Both program pickers inside the whole program on the headless back end. The
// twins run through one table where they behave alike; their differences are
// columns of it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_addprocess.h"
#include "dialogs/unt_wholedayAddprocess.h"
#include "tests/unit/program_env.h"

namespace {

using ui::Key;
using zelvanor::PickerNameRefused;
using zelvanor::PickerNotExe;
using zelvanor::PickerWindowGone;
using zelvanor::TProgramPicker;
using Items = std::vector<std::string>;

struct Twin {
    std::string label, formName, caption, runningCaption;
    int height;
    bool session; // opener lbox_processList; engine off and running list refreshed on show; Reset focuses
};

const Twin Twins[] = {
    {"Session", "frm_AddProcess", "Add Process - Session events", "Programs on Running", 380, true},
    {"WholeDay", "frm_WholedayAddProcess", "Add Process - Whole day events", "Program on Running", 378, false},
};

class Picker : public ::testing::TestWithParam<Twin> {
protected:
    zvtest::ProgramEnv e;
    ui::Driver& d = e.drv;
    const Twin& twin = GetParam();

    void SetUp() override {
        window("At start", "start.exe");
        e.start();
        // Lists as the design left them are no concern here.
        opener().items().clear();
    }

    TProgramPicker& p() {
        if (twin.session) return *e.program->frm_AddProcess;
        return *e.program->frm_WholedayAddProcess;
    }
    ui::ListBox& opener() { return twin.session ? e.main().lbox_processList : e.main().lb_wholedayprocess; }
    Items selected() { return p().lb_processlist.items().lines(); }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
    platform::WindowHandle window(const std::string& title, const std::string& exe) {
        return e.m.addWindow(title, e.m.addProcess(exe));
    }
    // Opens the picker modally; inside runs in its loop. Whatever inside
    // leaves open is closed by the title-bar box (which copies nothing).
    void open(const std::function<void()>& inside) {
        d.onModal(twin.formName, [&](ui::Form&) {
            inside();
            if (!p().modalEnded()) p().close();
        });
        p().showModal();
    }
};

std::string twinName(const ::testing::TestParamInfo<Twin>& i) { return i.param.label; }

TEST_P(Picker, LooksAsDesigned) {
    TProgramPicker& f = p();
    EXPECT_EQ(f.caption(), twin.caption);
    EXPECT_EQ(f.gb_programlist.caption(), twin.runningCaption);
    EXPECT_EQ(f.width(), 540);
    EXPECT_EQ(f.height(), twin.height);
    EXPECT_EQ(f.border(), ui::Border::Sizeable);
    EXPECT_TRUE(f.noMinimize());
    EXPECT_FALSE(f.closeOnlyIcons());
    EXPECT_EQ(f.placement(), ui::Placement::ScreenCentre);
    EXPECT_EQ(f.gb_SelectedProgress.caption(), "Process Selected");
    EXPECT_EQ(f.fb_type.caption(), "Process Adding");
    EXPECT_EQ(f.edt_progress.text(), "example.exe");
    EXPECT_EQ(f.OpenDialog1.filter, "Application file(*.exe)|*.exe;*.EXE|All files|*.*");
    EXPECT_EQ(f.OpenDialog1.initialDir, "");
    struct Face {
        ui::Control& c;
        std::string caption, hint;
    };
    for (const Face& x : {Face{f.btn_select, "<<", "Add to selected list"}, Face{f.btn_delete, ">>", "Remove process"},
                          Face{f.edt_progress, "", "Type process here manually"}, Face{f.btn_add, "Add", ""},
                          Face{f.btn_cancel, "Reset", ""},
                          Face{f.btn_browse, "Browse", "Browse to find out application name"},
                          Face{f.btn_refresh, "Refresh", "Refresh Program on running"},
                          Face{f.btn_save, "OK", "Save selected process"}, Face{f.bnt_close, "Cancel", ""}}) {
        EXPECT_EQ(x.c.caption(), x.caption) << x.c.name();
        EXPECT_EQ(x.c.hint(), x.hint) << x.c.name();
    }
    EXPECT_EQ(f.defaultButton(), &f.btn_add);
    EXPECT_EQ(f.cancelButton(), &f.bnt_close);
    // Bottom row from left to right: OK, Refresh, Cancel (session) or OK, Cancel, Refresh.
    std::vector<ui::Control*> row{&f.btn_save, &f.btn_refresh, &f.bnt_close};
    if (!twin.session) std::swap(row[1], row[2]);
    EXPECT_LT(row[0]->left() + row[0]->width(), row[1]->left());
    EXPECT_LT(row[1]->left() + row[1]->width(), row[2]->left());
    EXPECT_EQ(row[0]->top(), row[2]->top());

    // Every control lies inside its parent, and no two siblings overlap.
    std::function<void(ui::Control&)> check = [&](ui::Control& parent) {
        const int pw = &parent == &f ? f.clientWidth() : parent.width();
        const int ph = &parent == &f ? f.clientHeight() : parent.height();
        const auto& kids = parent.children();
        for (size_t i = 0; i < kids.size(); ++i) {
            ui::Control& c = *kids[i];
            EXPECT_TRUE(c.left() >= 0 && c.top() >= 0 && c.left() + c.width() <= pw && c.top() + c.height() <= ph)
                << c.name() << " outside " << parent.name();
            for (size_t j = i + 1; j < kids.size(); ++j) {
                ui::Control& o = *kids[j];
                const bool apart = c.left() + c.width() <= o.left() || o.left() + o.width() <= c.left() ||
                                   c.top() + c.height() <= o.top() || o.top() + o.height() <= c.top();
                EXPECT_TRUE(apart) << c.name() << " overlaps " << o.name();
            }
            check(c);
        }
    };
    check(f);
}

// The controls that follow the window, as the resize rule places them.
void expectLayout(TProgramPicker& f, const std::string& where) {
    const int w = f.clientWidth(), h = f.clientHeight();
    EXPECT_EQ(f.gb_programlist.width(), w - 225) << where;
    EXPECT_EQ(f.gb_programlist.height(), h - 55) << where;
    EXPECT_EQ(f.lb_programlist.width(), w - 245) << where;
    EXPECT_EQ(f.lb_programlist.height(), h - 85) << where;
    EXPECT_EQ(f.btn_save.top(), h - 37) << where;
    EXPECT_EQ(f.btn_refresh.top(), h - 37) << where;
    EXPECT_EQ(f.bnt_close.top(), h - 37) << where;
    EXPECT_EQ(f.fb_type.top(), h - 138) << where;
    EXPECT_EQ(f.gb_SelectedProgress.height(), h - 152) << where;
    EXPECT_EQ(f.lb_processlist.height(), h - 182) << where;
    EXPECT_EQ(f.btn_select.top(), h / 2 - 100) << where;
    EXPECT_EQ(f.btn_delete.top(), h / 2 - 100 + 53) << where;
}

TEST_P(Picker, ResizeRule) {
    TProgramPicker& f = p();
    expectLayout(f, "at creation");
    const int left = f.btn_save.left(), gbLeft = f.gb_programlist.left(), fbHeight = f.fb_type.height();
    struct Row {
        int w, h, wantW, wantH;
    };
    for (const Row& r : {Row{600, 300, 540, 380}, Row{700, 500, 700, 500}, Row{641, 381, 641, 381},
                         Row{640, 600, 540, 600}, Row{500, 380, 540, 380}, Row{900, 200, 900, 380},
                         Row{541, 379, 540, 380}}) {
        const std::string where = std::to_string(r.w) + " x " + std::to_string(r.h);
        f.bounds(f.left(), f.top(), r.w, r.h);
        EXPECT_EQ(f.width(), r.wantW) << where;
        EXPECT_EQ(f.height(), r.wantH) << where;
        expectLayout(f, where);
        EXPECT_EQ(f.btn_save.left(), left) << where << ": left edges stay";
        EXPECT_EQ(f.gb_programlist.left(), gbLeft) << where;
        EXPECT_EQ(f.fb_type.height(), fbHeight) << where << ": other sizes stay";
    }
}

TEST_P(Picker, AddByNameTrimsAndRefuses) {
    struct Row {
        std::string typed;
        std::string added;   // "" when refused
        std::string message; // the box when refused
    };
    const Row rows[] = {
        {"NOTEPAD.EXE", "NOTEPAD.EXE", ""},
        {"  notepad.exe \t", "notepad.exe", ""},
        {"\x01x.Exe\r\n", "x.Exe", ""},
        {".exe", ".exe", ""},
        {"my tool.exe", "my tool.exe", ""},
        {"notepad.ex", "", PickerNotExe},
        {"", "", PickerNotExe},
        {"   ", "", PickerNotExe},
        {"exe", "", PickerNotExe},
        // A ";" or a control character inside would split or end the stored list.
        {"a;b.exe", "", PickerNameRefused},
        {" ;.exe", "", PickerNameRefused},
        {"a\tb.exe", "", PickerNameRefused},
        {"a\x1f" "b.exe", "", PickerNameRefused},
    };
    opener().items().assign({"first.exe"});
    open([&] {
        for (const Row& r : rows) {
            d.clearBoxes();
            const Items before = selected();
            d.type(p().edt_progress, r.typed);
            d.click(p().btn_add);
            if (r.added.empty()) {
                EXPECT_EQ(boxTexts(), std::vector<std::string>{r.message}) << "'" << r.typed << "'";
                EXPECT_EQ(selected(), before) << "'" << r.typed << "'";
                EXPECT_EQ(p().edt_progress.text(), r.typed) << "the name box keeps its text";
            } else {
                EXPECT_TRUE(boxTexts().empty()) << "'" << r.typed << "'";
                Items want = before;
                want.push_back(r.added);
                EXPECT_EQ(selected(), want) << "'" << r.typed << "'";
                EXPECT_EQ(p().edt_progress.text(), "");
            }
        }
        d.click(p().btn_save);
    });
    EXPECT_EQ(opener().items().lines(),
              (Items{"first.exe", "NOTEPAD.EXE", "notepad.exe", "x.Exe", ".exe", "my tool.exe"}));
}

TEST_P(Picker, EnterPressesAddFromTheNameBoxAndTheLists) {
    window("Editor", "editor.exe");
    p().btn_refreshClick();
    open([&] {
        d.type(p().edt_progress, "one.exe");
        d.key(p(), Key::Enter);
        EXPECT_EQ(selected(), Items{"one.exe"});
        for (ui::ListBox* l : {&p().lb_processlist, &p().lb_programlist}) {
            d.clearBoxes();
            d.focus(*l);
            d.select(*l, 0);
            d.key(p(), Key::Enter);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{PickerNotExe}) << "the empty name box, from " << l->name();
        }
        EXPECT_FALSE(p().modalEnded()) << "Enter is not OK";
        EXPECT_EQ(selected(), Items{"one.exe"});
    });
    EXPECT_TRUE(opener().items().empty());
}

TEST_P(Picker, RemoveSelectsTheItemNowAtItsPlace) {
    struct Row {
        Items items;
        int selected;
        Items left;
        int index;
    };
    const Row rows[] = {
        {{"a.exe", "b.exe", "c.exe"}, 2, {"a.exe", "b.exe"}, 1},
        {{"a.exe", "b.exe", "c.exe"}, 0, {"b.exe", "c.exe"}, 0},
        {{"a.exe", "b.exe", "c.exe"}, 1, {"a.exe", "c.exe"}, 1},
        {{"only.exe"}, 0, {}, -1},
        {{"a.exe", "b.exe"}, -1, {"a.exe", "b.exe"}, -1},
        {{}, -1, {}, -1},
    };
    for (const Row& r : rows) {
        opener().items().assign(r.items);
        open([&] {
            if (r.selected >= 0) d.select(p().lb_processlist, r.selected);
            d.click(p().btn_delete);
            EXPECT_EQ(selected(), r.left) << r.items.size() << " items, " << r.selected << " selected";
            EXPECT_EQ(p().lb_processlist.itemIndex(), r.index) << r.items.size() << " items, " << r.selected;
        });
    }
}

TEST_P(Picker, SelectAddsTheWindowsProgramAndDuplicatesAreKept) {
    window("Untitled - Notepad", "NotePad.exe");
    p().btn_refreshClick();
    const int k = p().lb_programlist.items().indexOf("Untitled - Notepad");
    ASSERT_GE(k, 0);
    open([&] {
        d.click(p().btn_select);
        EXPECT_TRUE(selected().empty()) << "nothing selected, nothing added";
        d.select(p().lb_programlist, k);
        d.click(p().btn_select);
        d.click(p().btn_select);
        d.type(p().edt_progress, "NotePad.exe");
        d.click(p().btn_add);
        EXPECT_EQ(selected(), (Items{"NotePad.exe", "NotePad.exe", "NotePad.exe"}));
        EXPECT_TRUE(e.boxes().empty());
        d.click(p().btn_save);
    });
    EXPECT_EQ(opener().items().lines(), (Items{"NotePad.exe", "NotePad.exe", "NotePad.exe"}));
}

TEST_P(Picker, SelectWhenTheProgramCannotBeFoundAsksForRefresh) {
    const std::string longTitle(300, 'T'); // read cut at 254: no window bears the cut title
    struct Row {
        std::string label, title;
        std::function<void(platform::WindowHandle)> change; // after the running list was filled
        std::string message;
    };
    const Row rows[] = {
        {"window closed", "Closing", [&](platform::WindowHandle h) { e.m.removeWindow(h); }, PickerWindowGone},
        {"title cut", longTitle, [](platform::WindowHandle) {}, PickerWindowGone},
        {"process gone", "Orphan",
         [&](platform::WindowHandle h) { e.m.window(h)->pid = 99999; }, PickerWindowGone},
        {"name the list cannot keep", "Odd", [](platform::WindowHandle) {}, PickerNameRefused},
    };
    for (const Row& r : rows) {
        const auto h = window(r.title, r.label == "name the list cannot keep" ? "od;d.exe" : "app.exe");
        p().btn_refreshClick();
        opener().items().assign({"kept.exe"});
        open([&] {
            r.change(h);
            d.clearBoxes();
            const int k = p().lb_programlist.items().indexOf(r.title.substr(0, 254));
            ASSERT_GE(k, 0) << r.label;
            d.select(p().lb_programlist, k);
            d.click(p().btn_select);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{r.message}) << r.label;
            EXPECT_EQ(selected(), Items{"kept.exe"}) << r.label << ": no entry added";
            d.click(p().btn_save);
        });
        EXPECT_EQ(opener().items().lines(), Items{"kept.exe"}) << r.label;
        e.m.removeWindow(h);
    }
}

TEST_P(Picker, BrowsePutsTheFileNameWithoutFolderIntoTheNameBox) {
    auto& log = static_cast<ui::headless::HeadlessBackend&>(*e.env.backend).openFileLog;
    p().OpenDialog1.fileName = "C:\\old\\earlier.exe";
    open([&] {
        d.answerOpenFile("C:\\Program Files\\Tools\\App.EXE");
        d.click(p().btn_browse);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].fileName, "") << "the file name is cleared before the dialog runs";
        EXPECT_EQ(log[0].filter, "Application file(*.exe)|*.exe;*.EXE|All files|*.*");
        EXPECT_EQ(p().edt_progress.text(), "App.EXE");
        EXPECT_TRUE(selected().empty()) << "browse adds nothing by itself";
        d.answerOpenFile(std::nullopt);
        d.click(p().btn_browse);
        EXPECT_EQ(p().edt_progress.text(), "App.EXE") << "a cancelled dialog changes nothing";
        d.click(p().btn_add);
        // A browsed name the list could not keep is refused at Add.
        d.answerOpenFile("C:\\odd\\semi;colon.exe");
        d.click(p().btn_browse);
        EXPECT_EQ(p().edt_progress.text(), "semi;colon.exe");
        d.click(p().btn_add);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{PickerNameRefused});
        EXPECT_EQ(p().edt_progress.text(), "semi;colon.exe");
        d.click(p().btn_save);
    });
    EXPECT_EQ(opener().items().lines(), Items{"App.EXE"});
}

TEST_P(Picker, ResetEmptiesTheNameBoxAndTheSessionPickerFocusesIt) {
    open([&] {
        d.type(p().edt_progress, "half.ex");
        d.focus(p().lb_processlist);
        d.click(p().btn_cancel);
        EXPECT_EQ(p().edt_progress.text(), "");
        EXPECT_EQ(p().edt_progress.focused(), twin.session);
    });
}

TEST_P(Picker, DoubleClickOnTheRunningListShowsTheFullTitle) {
    window("A rather long title - Some Editor", "ed.exe");
    p().btn_refreshClick();
    open([&] {
        d.clearBoxes();
        p().lb_programlistDblClick();
        EXPECT_TRUE(e.boxes().empty()) << "no item selected";
        d.doubleClick(p().lb_programlist, p().lb_programlist.items().indexOf("A rather long title - Some Editor"));
        ASSERT_EQ(e.boxes().size(), 1u);
        EXPECT_EQ(e.boxes()[0].text, "A rather long title - Some Editor");
        EXPECT_EQ(e.boxes()[0].kind, ui::BoxKind::Message);
    });
}

TEST_P(Picker, RunningListHoldsTheVisibleTitledWindowsTopmostFirst) {
    window("Back", "back.exe");
    window("Program Manager", "explorer.exe");
    e.m.addWindow("Hidden", e.m.addProcess("hidden.exe"), false);
    window("", "untitled.exe");
    window(twin.caption, "other.exe"); // bears the picker's own caption
    window("program manager", "x.exe"); // the comparisons are exact
    window(std::string(300, 'L'), "long.exe");
    window("Front", "front.exe");
    e.m.raiseWindow(e.main().handle()); // the main window is not left out
    p().btn_refreshClick();
    EXPECT_EQ(p().lb_programlist.items().lines(),
              (Items{e.main().caption(), "Front", std::string(254, 'L'), "program manager", "Back", "At start"}));
}

TEST_P(Picker, RunningListAtShowOnlyTheSessionPickerRefreshes) {
    EXPECT_GE(p().lb_programlist.items().indexOf("At start"), 0) << "filled at program start";
    window("Opened later", "later.exe");
    open([&] {
        const bool seen = p().lb_programlist.items().indexOf("Opened later") >= 0;
        EXPECT_EQ(seen, twin.session);
        d.click(p().btn_refresh);
        EXPECT_GE(p().lb_programlist.items().indexOf("Opened later"), 0) << "Refresh";
    });
}

TEST_P(Picker, ShowCopiesTheOpenersListAfresh) {
    opener().items().assign({"b.exe", "a.exe", "b.exe"});
    open([&] {
        EXPECT_EQ(selected(), (Items{"b.exe", "a.exe", "b.exe"}));
        d.type(p().edt_progress, "typed.ex");
        d.select(p().lb_processlist, 0);
        d.click(p().btn_delete);
    });
    opener().items().assign({"c.exe"});
    open([&] {
        EXPECT_EQ(selected(), Items{"c.exe"}) << "nothing of the earlier use survives";
        EXPECT_EQ(p().edt_progress.text(), "typed.ex") << "but the name box's text";
    });
}

// A selection of one use would otherwise make ">>" remove a program the user
// never picked in the next.
TEST_P(Picker, ShowStartsWithNothingSelected) {
    opener().items().assign({"a.exe", "b.exe"});
    open([&] { d.select(p().lb_processlist, 1); });
    opener().items().assign({"c.exe", "d.exe"});
    open([&] {
        EXPECT_EQ(p().lb_processlist.itemIndex(), -1);
        d.click(p().btn_delete);
        d.click(p().btn_save);
    });
    EXPECT_EQ(opener().items().lines(), (Items{"c.exe", "d.exe"}));
}

// Only OK copies the list back; Cancel, Esc and the title-bar box keep the
// opener's list as it was in both twins.
TEST_P(Picker, OnlyOkCopiesTheList) {
    struct Row {
        std::string label;
        std::function<void()> close;
        bool copies;
    };
    const Row rows[] = {
        {"OK", [&] { d.click(p().btn_save); }, true},
        {"Cancel", [&] { d.click(p().bnt_close); }, false},
        {"Esc", [&] { d.key(p(), Key::Escape); }, false},
        {"close box", [&] { d.closeBox(p()); }, false},
    };
    for (const Row& r : rows) {
        opener().items().assign({"a.exe", "b.exe"});
        open([&] {
            d.select(p().lb_processlist, 0);
            d.click(p().btn_delete);
            d.type(p().edt_progress, "c.exe");
            d.click(p().btn_add);
            r.close();
            EXPECT_TRUE(p().modalEnded()) << r.label;
        });
        EXPECT_FALSE(p().visible()) << r.label;
        EXPECT_EQ(opener().items().lines(), (r.copies ? Items{"b.exe", "c.exe"} : Items{"a.exe", "b.exe"})) << r.label;
    }
}

// Opening while enforcement runs (a double click on a session gets there)
// must not end enforcement behind the "Running" display.
TEST_P(Picker, ShowSwitchesTheEngineOffOnlyInTheSessionPickerWhileStopped) {
    for (bool running : {false, true}) {
        if (running) {
            e.main().m_runClick();
        } else {
            e.main().M_stopClick();
            e.main().timer_tofocuson.setEnabled(true);
        }
        ASSERT_EQ(e.main().m_run.enabled(), !running);
        open([] {});
        const bool off = twin.session && !running;
        EXPECT_EQ(e.main().timer_tofocuson.enabled(), !off) << (running ? "running" : "stopped");
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, Picker, ::testing::ValuesIn(Twins), twinName);

} // namespace
