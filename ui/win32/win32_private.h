#pragma once
// Inside the Win32 back end: the objects behind real windows and the pieces
// the back end's files share.
#include <windows.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/backend.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace ui::win32 {

class Win32Backend;

// Private messages of the back end's hidden window and the input box.
constexpr UINT kMsgModalStarted = WM_APP + 0x100; // wParam: the modal loop's serial
constexpr UINT kMsgCreatePending = WM_APP + 0x101;
constexpr UINT kMsgInputAnswer = WM_APP + 0x102;

constexpr const char* kFormClass = "ZvForm";
constexpr const char* kGroupClass = "ZvGroupBox";
constexpr const char* kHiddenClass = "ZvHidden";
constexpr const char* kInputClass = "ZvInputBox";
constexpr const char* kNameProp = "ControlName";

// The real window behind a form or a control.
struct Window {
    Win32Backend* be = nullptr;
    Control* control = nullptr; // null once the model object is gone
    HWND hwnd = nullptr;
    int id = 0;                 // child window id
    HFONT font = nullptr;       // owned by the font cache
    bool syncing = false;       // mirroring the model: ignore the echo
    // forms only
    HMENU menu = nullptr;
    Menu* menuModel = nullptr; // what menu was built from
    bool menuDirty = false;    // changed while the menu was open
    bool inMenuLoop = false;
    std::vector<std::string> menuProps; // "Menu:<caption>" properties set on the form
    bool disabledByModal = false;
    HWND tips = nullptr; // the form's tooltip window, made for the first hint
};

// What a test driver supplies in place of a person at the screen. Each
// answer call raises TestAbort when no answer is queued.
class TestSeam {
public:
    virtual ~TestSeam() = default;
    virtual int boxAnswer(BoxKind kind, const std::string& text) = 0; // IDOK, IDYES or IDNO
    virtual void recordBox(const BoxRecord& r) = 0;
    virtual std::optional<std::string> inputAnswer(const std::string& caption, const std::string& prompt) = 0;
    virtual std::optional<std::string> openFileAnswer(const OpenFileDialog& d) = 0;
    virtual MenuItem* popupAnswer(Menu& m) = 0;
};

// COLORREF of a model colour; system colours carry 0xFF and the COLOR_ index.
COLORREF colorRef(Color c);

class Win32Backend : public Backend {
public:
    explicit Win32Backend(platform::Platform& p);
    ~Win32Backend() override;

    // --- Backend
    void formCreated(Form& f) override;
    void formDestroyed(Form& f) override;
    void controlDestroyed(Control& c) override;
    void changed(Control& c, Prop p) override;
    void menuChanged(Menu& m) override;
    void menuDestroyed(Menu& m) override;
    void runModal(Form& f) override;
    void runLoop() override;
    void terminate() override;
    void timerChanged(Timer& t) override;
    void timerDestroyed(Timer& t) override;
    bool messageBox(BoxKind kind, const std::string& caption, const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& dflt) override;
    std::optional<std::string> openFile(const OpenFileDialog& d) override;
    MenuItem* popupMenu(Menu& m, int x, int y) override;
    platform::WindowHandle handle(Form& f) override;
    int textWidth(const Font& font, const std::string& text) override;
    int textHeight(const Font& font) override;
    Size frameSize(const Form& f) override;
    Size screenSize() override;
    void setAppIcon(platform::IconHandle h) override;
    platform::IconHandle shownIcon(const Form& f) override;
    void setAppTitle(const std::string& t) override { appTitle_ = t; }

    // --- loops
    // Handles every message waiting now, all but timer ticks.
    void pump();
    bool pumpOne(bool timers);
    // Runs the loop for ms milliseconds of real time.
    void runFor(int ms);
    // A message loop until done() or the application ends; a nested one
    // passes the end on to the loops outside it.
    void loopUntil(const std::function<bool()>& done, bool nested = true);
    // Keys the class library handles itself; true when the message is used up.
    bool translateKey(const MSG& m);
    void processMessage(const MSG& m);
    bool stopLoops() const;
    // An exception that must not cross a window procedure waits here until
    // control is back in plain code.
    void stash(std::exception_ptr e);
    void rethrowPending();
    bool pending() const { return static_cast<bool>(pending_); }
    // Runs f as a window procedure must: errors shown, nothing escapes.
    template <class F>
    void guarded(F&& f);

    // --- windows
    Window* windowOf(HWND h) const; // ours only
    Window* windowOf(const Control& c) const { return static_cast<Window*>(c.backendData); }
    HWND hwndOf(const Control& c) const {
        Window* w = windowOf(c);
        return w ? w->hwnd : nullptr;
    }
    HWND ensureForm(Form& f);
    void ensureControl(Control& c);
    void createPending();
    HFONT fontFor(const Font& f);
    HBRUSH brushFor(Color c);
    HWND boxOwner() const;
    Application* app() const { return app_; }
    HINSTANCE instance() const { return inst_; }
    HWND hidden() const { return hidden_; }

    // Other top-level forms lose input while a modal window is up.
    std::vector<HWND> disableOthers(HWND except);
    void enableAgain(const std::vector<HWND>& list);

    TestSeam* seam = nullptr;
    Application* driverApp = nullptr;

    // Window procedures (in the files that own them).
    static Window* attached(HWND h, UINT msg, LPARAM lp);
    static LRESULT CALLBACK formProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK groupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK hiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

    // Parents' handling of their children's messages (forms and group boxes).
    bool childMessage(Window& parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // Message boxes: the hook that answers them for a test.
    struct BoxExpect {
        BoxKind kind;
        int answer;
        HWND box = nullptr;
    };
    std::vector<BoxExpect> boxExpects;
    HHOOK boxHook = nullptr;

private:
    friend struct Depth;
    LRESULT formMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT normalFormMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT groupMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp);
    void paintGroup(Window& w);
    void drawLabel(Window& w, const DRAWITEMSTRUCT& di);
    void childCommand(HWND child, UINT code);
    LRESULT ctlColor(UINT msg, HDC dc, HWND child);
    void formChanged(Window& w, Form& f, Prop p);
    void controlChanged(Window& w, Control& c, Prop p);
    void formStyle(const Form& f, DWORD& style, DWORD& ex) const;
    void controlStyle(const Control& c, const char*& cls, DWORD& style, DWORD& ex) const;
    void fillControl(Window& w, Control& c);
    void mirrorItems(Window& w, Control& c);
    void mirrorSelection(Window& w, Control& c);
    void mirrorText(Window& w, Control& c);
    void mirrorChecked(Window& w, Control& c);
    void placeControl(Window& w, Control& c);
    void orderChildren(Control& parent);
    void applyIcon(Window& w, Form& f);
    void applyMenu(Window& w, Form& f);
    void applyFocus(Control& c);
    void applyHint(Window& w, Control& c, bool remove = false);
    void releaseWindow(Window* w, bool destroy); // the window and those of its model children
    void retire(Window* w);
    void setName(HWND h, const std::string& name);
    void clearName(HWND h);
    void modalStartedMessage(WPARAM serial);
    void enter() { ++depth_; }
    void leave();

    platform::Platform& platform_;
    Application* app_ = nullptr;
    HINSTANCE inst_ = nullptr;
    HWND hidden_ = nullptr;
    HICON exeIcon_ = nullptr;
    platform::IconHandle appIcon_ = 0;
    std::string appTitle_;
    std::unordered_map<HWND, Window*> windows_;
    std::vector<Window*> forms_;
    std::vector<Control*> pendingCreate_;
    bool createPosted_ = false;
    std::vector<Window*> graveyard_;
    int depth_ = 0;
    int nextId_ = 1000;
    std::exception_ptr pending_;

    struct TimerSlot {
        UINT_PTR id;
        int interval;
    };
    std::map<Timer*, TimerSlot> timers_;
    std::map<UINT_PTR, Timer*> timerIds_;
    UINT_PTR nextTimerId_ = 1;

    struct ModalFrame {
        Form* form;
        WPARAM serial;
        std::vector<HWND>* disabled; // enabled again when the loop ends
    };
    std::vector<ModalFrame> modals_;
    WPARAM nextModalSerial_ = 1;

    std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts_;
    std::map<Color, HBRUSH> brushes_;
};

// Nesting depth of our own handlers; windows die only when it is back to 0.
struct Depth {
    Win32Backend& be;
    explicit Depth(Win32Backend& b) : be(b) { be.enter(); }
    ~Depth() { be.leave(); }
};

template <class F>
void Win32Backend::guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Application* a = app_ ? app_ : driverApp;
        if (a) {
            try {
                a->showError(e);
            } catch (...) {
                stash(std::current_exception());
            }
        }
    } catch (...) {
        stash(std::current_exception());
    }
}

// Menus (win32_menus.cpp).
HMENU buildMenu(const MenuItem& root, bool popup);

// The input box's window procedure and loop (win32_boxes.cpp).
LRESULT CALLBACK inputProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
bool inputBoxKey(Win32Backend& be, HWND root, const MSG& m);

} // namespace ui::win32
