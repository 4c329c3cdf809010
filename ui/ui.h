#pragma once
// Our small class library: forms, controls, menus, timers and dialogs as plain
// C++ objects holding their state. A back end (ui/win32 or ui/headless)
// mirrors that state into windows and turns user input into the same events,
// so every behavioural rule lives here once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/sysutils.h"

namespace ui {

class Application;
class Backend;
class Form;

using Handler = std::function<void()>;
using Color = std::uint32_t; // 0x00BBGGRR, as COLORREF

namespace colors {
constexpr Color Black = 0x000000;
constexpr Color Maroon = 0x000080;
constexpr Color Green = 0x008000;
constexpr Color Navy = 0x800000;
constexpr Color Gray = 0x808080;
constexpr Color Red = 0x0000FF;
constexpr Color Lime = 0x00FF00;
constexpr Color Blue = 0xFF0000;
constexpr Color White = 0xFFFFFF;
constexpr Color BtnFace = 0xFF00000F; // the system's face colour
constexpr Color Window = 0xFF000005;  // the system's window colour
} // namespace colors

struct Font {
    std::string name = "MS Sans Serif";
    int height = 11; // character height in design pixels
    Color color = colors::Black;
    bool underline = false;
    bool bold = false;
    bool operator==(const Font& o) const {
        return name == o.name && height == o.height && color == o.color && underline == o.underline && bold == o.bold;
    }
};

struct Size {
    int width = 0;
    int height = 0;
};

enum class Kind { Form, Button, CheckBox, RadioButton, ListBox, DropDownList, Edit, Memo, Label, GroupBox };
enum class Prop { Caption, Bounds, Enabled, Visible, Font, Hint, Checked, Items, ItemIndex, Text, Color, Style, Focus, Menu, Icon };
enum class Alignment { Left, Center, Right };
enum class Border { Sizeable, Dialog, None };
enum class Placement { Designed, ScreenCentre, MainFormCentre };
enum class CloseAction { None, Hide, Free };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A visual control. Its parent is a form or a group box; controls register
// with their parent and stay for the parent's life.
class Control {
public:
    Control(Control& parent, std::string name, Kind kind);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    Form& form() const { return *form_; }
    Application& app() const;
    const std::vector<Control*>& children() const { return children_; }
    Control* find(const std::string& name); // this or a descendant by name

    // Geometry in design pixels; left/top within the parent (forms: the screen).
    Control& bounds(int left, int top, int width, int height);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v) { bounds(v, top_, width_, height_); }
    void setTop(int v) { bounds(left_, v, width_, height_); }
    virtual void setWidth(int v) { bounds(left_, top_, v, height_); }
    virtual void setHeight(int v) { bounds(left_, top_, width_, v); }

    const std::string& caption() const { return caption_; }
    virtual void setCaption(const std::string& s);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    void setFontColor(Color c);
    void setFontHeight(int h);
    void setFontName(const std::string& n);
    void setFontUnderline(bool u);
    Color color() const { return color_; }
    void setColor(Color c);
    const std::string& hint() const { return hint_; }
    void setHint(const std::string& s);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool visible() const { return visible_; }
    virtual void setVisible(bool v);
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int v);
    virtual bool isTabStop() const { return false; }
    void setFocus();
    bool focused() const;

    // Enabled and visible up the parent chain, and the form not blocked by a
    // modal window: only then does user input reach the control.
    bool acceptsInput() const;

    Handler onClick;

    // User input, called by the back ends and the test drivers. Each runs in
    // the error handler of the application.
    virtual void userClick();

    // Back-end data: the back end's own object for this control.
    void* backendData = nullptr;

protected:
    Control(Application& app, std::string name); // forms only
    void changed(Prop p);
    // Runs a handler raised by code or the user; muted while the form is built.
    void fire(const Handler& h);

private:
    friend class Form;
    Kind kind_;
    std::string name_;
    Control* parent_ = nullptr;
    Form* form_ = nullptr;
    std::vector<Control*> children_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    Font font_;
    Color color_ = colors::BtnFace;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    int tabOrder_ = 0;
};

class Button : public Control {
public:
    Button(Control& parent, std::string name) : Control(parent, std::move(name), Kind::Button) {}
    void makeDefault();
    void makeCancel();
    bool isDefault() const;
    bool isCancel() const;
    // A click from code runs the handler whatever the button's state.
    void click();
    bool isTabStop() const override { return true; }
};

class CheckBox : public Control {
public:
    CheckBox(Control& parent, std::string name) : Control(parent, std::move(name), Kind::CheckBox) {}
    bool checked() const { return checked_; }
    // A change from code runs the click handler.
    void setChecked(bool v);
    void userClick() override; // toggles
    bool isTabStop() const override { return true; }

private:
    bool checked_ = false;
};

class RadioButton : public Control {
public:
    RadioButton(Control& parent, std::string name) : Control(parent, std::move(name), Kind::RadioButton) {}
    bool checked() const { return checked_; }
    // Becoming checked unchecks the siblings of the same parent (their handlers
    // do not run) and runs this button's click handler.
    void setChecked(bool v);
    void userClick() override; // checks it
    bool isTabStop() const override { return true; }

private:
    bool checked_ = false;
};

class Label : public Control {
public:
    Label(Control& parent, std::string name) : Control(parent, std::move(name), Kind::Label) {}
    void setCaption(const std::string& s) override;
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    bool transparent() const { return transparent_; }
    void setTransparent(bool v);

private:
    void fit();
    bool autoSize_ = false;
    Alignment alignment_ = Alignment::Left;
    bool transparent_ = false;
};

class GroupBox : public Control {
public:
    GroupBox(Control& parent, std::string name) : Control(parent, std::move(name), Kind::GroupBox) {}
};

// Single-selection list box; item index -1 means no selection.
class ListBox : public Control {
public:
    ListBox(Control& parent, std::string name);
    StringList& items() { return items_; }
    const StringList& items() const { return items_; }
    int itemIndex() const { return itemIndex_; }
    // From code: runs no handler; an index outside the items clears the selection.
    void setItemIndex(int i);
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int h);
    Handler onDblClick;
    // User input: selection by mouse or keys runs onClick; the second click
    // of a double click runs onDblClick (the first one selected).
    void userSelect(int i);
    void userDblClick();
    void userClick() override;
    bool isTabStop() const override { return true; }

private:
    void itemsChanged();
    StringList items_;
    std::vector<std::string> shadow_; // items at the last change, to follow the selection
    int itemIndex_ = -1;
    int itemHeight_ = 13;
};

// A combo box that accepts only its items.
class DropDownList : public Control {
public:
    DropDownList(Control& parent, std::string name);
    StringList& items() { return items_; }
    const StringList& items() const { return items_; }
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int i); // outside the items: nothing selected
    std::string text() const;  // the selected item's text, "" when none
    void userSelect(int i);
    bool isTabStop() const override { return true; }

private:
    void itemsChanged();
    StringList items_;
    int itemIndex_ = -1;
};

class Edit : public Control {
public:
    Edit(Control& parent, std::string name) : Control(parent, std::move(name), Kind::Edit) { setColor(colors::Window); }
    const std::string& text() const { return text_; }
    void setText(const std::string& s);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v);
    void userType(const std::string& s); // replaces the text, as typed
    bool isTabStop() const override { return true; }

protected:
    Edit(Control& parent, std::string name, Kind k) : Control(parent, std::move(name), k) { setColor(colors::Window); }

private:
    std::string text_;
    int maxLength_ = 0; // 0: no limit
    bool readOnly_ = false;
};

class Memo : public Edit {
public:
    Memo(Control& parent, std::string name) : Edit(parent, std::move(name), Kind::Memo) {}
    bool wantReturns() const { return wantReturns_; }
    void setWantReturns(bool v);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    bool border() const { return border_; }
    void setBorder(bool v);

private:
    bool wantReturns_ = true;
    Alignment alignment_ = Alignment::Left;
    bool border_ = true;
};

// A menu item; a caption of "-" makes a separator.
class MenuItem {
public:
    MenuItem(std::string name, std::string caption, MenuItem* parent, Application* app);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    virtual ~MenuItem() = default;

    MenuItem& add(std::string name, std::string caption);
    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& s);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool checked() const { return checked_; }
    void setChecked(bool v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool isSeparator() const { return caption_ == "-"; }
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }
    MenuItem* parent() const { return parent_; }
    MenuItem* find(const std::string& name);
    int id() const { return id_; }
    MenuItem* findById(int id);

    // From code: runs the handler only while the item is enabled.
    void click();
    // A user's choice: the same, in the error handler of the application.
    void userClick();
    Handler onClick;

protected:
    void changed();
    Application* app_;

private:
    std::string name_;
    std::string caption_;
    MenuItem* parent_;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    int id_;
    int nextId_ = 100; // the root hands out the ids of its tree
    std::vector<std::unique_ptr<MenuItem>> items_;
};

// The root of a main menu (set on a form) or of a pop-up menu.
class Menu : public MenuItem {
public:
    Menu(Application& app, std::string name);
    Form* owner = nullptr; // the form whose main menu this is
    // Pop-up at a screen point; returns when the menu closes, after the
    // chosen item's handler.
    void popup(int x, int y);
    void* backendData = nullptr;
};

class Timer {
public:
    Timer(Application& app, std::string name, int interval = 1000, bool enabled = true);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();
    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    // A new interval restarts a running timer.
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    // Enabling a running timer does not restart it.
    void setEnabled(bool v);
    Handler onTimer;
    // Called by the back end at each tick, in the error handler.
    void tick();
    void* backendData = nullptr;

private:
    Application& app_;
    std::string name_;
    int interval_;
    bool enabled_;
};

class OpenFileDialog {
public:
    explicit OpenFileDialog(Application& app) : app_(app) {}
    std::string filter;
    std::string initialDir;
    std::string fileName; // kept after a cancel
    bool execute();

private:
    Application& app_;
};

// Sound over the multimedia interface; never visible.
class MediaPlayer {
public:
    explicit MediaPlayer(Application& app) : app_(app) {}
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;
    std::string fileName;
    void open();  // closes a device still open, then opens fileName; raises DeviceError
    void play();  // rewinds first when at the end; a refusal is only recorded
    long position();
    long length();
    void close(); // nothing when closed
    bool isOpen() const { return device_ >= 0; }
    std::string lastError;

private:
    Application& app_;
    int device_ = -1;
};

struct Message {
    unsigned msg = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::intptr_t result = 0;
    std::function<void()> defaultHandler;
    void callDefault() {
        if (defaultHandler) defaultHandler();
    }
};

class Form : public Control {
public:
    Form(Application& app, std::string name);
    ~Form() override;

    // Outer and client sizes, linked by the back end's frame metrics.
    void setClientSize(int w, int h);
    void setClientWidth(int w);
    void setClientHeight(int h);
    int clientWidth() const;
    int clientHeight() const;
    Size frameSize() const;
    void setWidth(int v) override;
    void setHeight(int v) override;

    Border border() const { return border_; }
    void setBorder(Border b);
    bool closeOnlyIcons() const { return closeOnlyIcons_; }
    void setCloseOnlyIcons(bool v); // title bar: close only (no minimise/maximise)
    bool noMinimize() const { return noMinimize_; }
    void setNoMinimize(bool v);
    Placement placement() const { return placement_; }
    void setPlacement(Placement p);
    bool stayOnTop() const { return stayOnTop_; }
    void setStayOnTop(bool v);
    platform::IconHandle icon() const { return icon_; }
    void setIcon(platform::IconHandle h);
    platform::IconHandle shownIcon() const;
    void setMenu(Menu* m);
    Menu* menu() const { return menu_; }

    void setVisible(bool v) override;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // Shows the form in a nested message loop until it closes; raises
    // InvalidOperation when the form is already visible.
    int showModal();
    // The same for a showing that no user's action asked for (a timer's):
    // an error of the show handler goes to report instead of a box of its own.
    using ErrorReport = std::function<void(const std::exception&)>;
    int showModal(const ErrorReport& report);
    bool isModal() const { return modal_; }
    int modalResult() const { return modalResult_; }
    void setModalResult(int r);
    bool modalEnded() const { return modal_ && modalResult_ != mrNone; }
    // Modal: marks the form to close when its loop regains control. Otherwise
    // runs onClose and hides (or ends the application for the main form).
    void close();
    // Blocked by a modal form above it: takes no input.
    bool blocked() const;

    Button* defaultButton() const { return default_; }
    Button* cancelButton() const { return cancel_; }
    Control* focusedControl() const { return focused_; }
    void setFocusedControl(Control* c); // the back end reports the real focus
    std::vector<Control*> tabStops();   // in tab order, enabled and visible

    // Keys the class library handles itself.
    void keyEnter();
    void keyEscape();
    void keyTab(bool backwards = false);
    // The title bar's close box or Alt+F4.
    void userCloseBox();

    platform::WindowHandle handle();
    bool building() const { return building_; }
    void finishBuilding(); // by Application::createForm

    // A message sent or posted to the form's window. The hook replaces the
    // default handling unless it calls Message::callDefault.
    void onMessage(unsigned msg, std::function<void(Message&)> hook);
    // Returns true when a hook handled it.
    bool dispatchMessage(Message& m);

    Handler onCreate, onShow, onResize, onPaint;
    std::function<void(CloseAction&)> onClose;

    Application& application() const { return app_; }

private:
    friend class Button;
    friend class Control;
    void doClose();
    void place();
    Application& app_;
    Border border_ = Border::Sizeable;
    bool closeOnlyIcons_ = false;
    bool noMinimize_ = false;
    Placement placement_ = Placement::Designed;
    bool placedOnce_ = false;
    bool stayOnTop_ = false;
    platform::IconHandle icon_ = 0;
    Menu* menu_ = nullptr;
    bool modal_ = false;
    int modalResult_ = mrNone;
    const ErrorReport* showReport_ = nullptr; // while showModal(report) shows
    bool building_ = true;
    Button* default_ = nullptr;
    Button* cancel_ = nullptr;
    Control* focused_ = nullptr;
    std::map<unsigned, std::function<void(Message&)>> hooks_;
};

class Application {
public:
    Application(Backend& backend, platform::Platform& platform);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    Backend& backend() const { return backend_; }
    platform::Platform& platform() const { return platform_; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t);
    int hintHidePause = 2500;
    bool showMainForm = true;
    std::string exeName() const;   // full path of the executable
    std::string exeFolder() const; // with trailing "\"
    void setIcon(platform::IconHandle h);
    platform::IconHandle icon() const { return icon_; }

    // Constructs a form, ends its muted build phase and runs its onCreate (an
    // error is shown and the form is created all the same). The first form
    // created is the main form.
    template <class F, class... A>
    std::unique_ptr<F> createForm(A&&... args) {
        auto f = std::make_unique<F>(std::forward<A>(args)...);
        formCreated(*f);
        return f;
    }
    Form* mainForm() const { return mainForm_; }
    const std::vector<Form*>& forms() const { return forms_; }
    Form* findForm(const std::string& name) const;

    // The message loop: shows the main form when so set, then runs until
    // terminated. A terminate before run makes it end at once.
    void run();
    void terminate();
    bool terminated() const { return terminated_; }
    bool running() const { return running_; }

    // Runs f and shows any escaped error in the error box; the program goes on.
    template <class Fn>
    void dispatch(Fn&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    void showError(const std::exception& e);

    // The same for errors that no user's action caused (a form's creation, a
    // timer), which come back by themselves: never a second error box while
    // one is open, one box a round, and a text once told stays told while it
    // recurs. A round ends with each engine tick; the errors met in it besides
    // the one shown, or while a box is open, count as told, and the texts not
    // met in it are forgotten. A platform::KeptFileError is always told, once
    // no error box is open any more.
    template <class Fn>
    void dispatchUnattended(Fn&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportUnattended(e);
        }
    }
    // What one engine tick met itself: ticks nested in its boxes end rounds
    // of their own meanwhile.
    struct TickErrors {
        std::set<std::string> met;
        bool told = false;
    };
    void reportUnattended(const std::exception& e, TickErrors* tick = nullptr);
    void endUnattendedRound(const TickErrors& tick);
    bool errorBoxOpen() const { return !openErrors_.empty(); }
    // Forgets what was told: the engine starts anew after it was off, when
    // no round ended.
    void forgetUnattended();

    // The modal forms open now, innermost last.
    std::vector<Form*> modalStack() const { return modalStack_; }

    void registerForm(Form& f);
    void unregisterForm(Form& f);
    void pushModal(Form& f) { modalStack_.push_back(&f); }
    void popModal(Form& f);

private:
    void formCreated(Form& f);
    void showErrorText(const std::string& text);
    Backend& backend_;
    platform::Platform& platform_;
    std::string title_;
    platform::IconHandle icon_ = 0;
    Form* mainForm_ = nullptr;
    std::vector<Form*> forms_;
    std::vector<Form*> modalStack_;
    std::vector<std::string> openErrors_;
    std::vector<std::string> waitingErrors_; // to be shown once no error box is open
    std::set<std::string> toldUnattended_;
    std::set<std::string> metInRound_;
    bool toldInRound_ = false;
    bool terminated_ = false;
    bool running_ = false;
};

// Boxes titled with the application title; a lone CR is a line break.
void showMessage(Application& app, const std::string& text);
// Yes/No box with the caption "Confirm" and the question icon; true for Yes.
bool confirmYesNo(Application& app, const std::string& text);
// One line of at most 255 characters; Cancel gives the default.
std::string inputBox(Application& app, const std::string& caption, const std::string& prompt, const std::string& dflt);

} // namespace ui
