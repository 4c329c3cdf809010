// The test driver on real windows: real input messages go to the real
// controls, so the notification paths a person's input takes are the ones
// tested. Each action's effects are done when it returns.
#include <deque>
#include <functional>
#include <map>

#include "ui/win32/win32_private.h"
#include "ui/win32/win32_ui.h"

namespace ui::win32 {

namespace {

// Turns test actions into messages to the real windows. It also acts as the backend's TestSeam,
// handing out queued answers for message boxes, input boxes, file dialogs, pop-up menus and modal
// forms.
class Win32Driver : public Driver, public TestSeam {
public:
    // The driver registers itself with the backend and unregisters in its destructor, so be must
    // outlive it.
    Win32Driver(Application& app, Win32Backend& be) : app_(app), be_(be) {
        be_.seam = this;
        be_.driverApp = &app;
        be_.onModalStarted = [this](Form& f) { modalStarted(f); };
    }
    ~Win32Driver() override {
        be_.seam = nullptr;
        be_.driverApp = nullptr;
        be_.onModalStarted = nullptr;
    }

    // BM_CLICK makes a button send BN_CLICKED just as a mouse click does. A label gets its
    // STN_CLICKED from the button press and release at (2,2), and a group box handles the release.
    // A control with no window is clicked in the model directly.
    void click(Control& c) override {
        begin();
        HWND h = be_.hwndOf(c);
        switch (h ? c.kind() : Kind::Form) {
        case Kind::Button:
        case Kind::CheckBox:
        case Kind::RadioButton: SendMessageA(h, BM_CLICK, 0, 0); break;
        case Kind::Label:
        case Kind::GroupBox:
            SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            break;
        default: c.userClick(); break;
        }
        finish();
    }

    void select(ListBox& l, int i) override {
        begin();
        selectItem(l, i, LB_SETCURSEL, LBN_SELCHANGE);
        finish();
    }

    void doubleClick(ListBox& l, int i) override {
        begin();
        selectItem(l, i, LB_SETCURSEL, LBN_SELCHANGE);
        // A real double click selects the item first, then sends LBN_DBLCLK.
        if (Window* w = be_.windowOf(l))
            notifyParent(*w, LBN_DBLCLK);
        else
            l.userDblClick();
        finish();
    }

    void select(DropDownList& d, int i) override {
        begin();
        selectItem(d, i, CB_SETCURSEL, CBN_SELCHANGE);
        finish();
    }

    void type(Edit& e, const std::string& text) override {
        begin();
        if (HWND h = be_.hwndOf(e)) {
            // Setting focus first lets EN_SETFOCUS record the edit as the form's focused control.
            SetFocus(h);
            if (e.kind() == Kind::Memo) {
                // A multi-line edit reports no change for WM_SETTEXT; typing over all it holds does.
                SendMessageA(h, EM_SETSEL, 0, -1);
                SendMessageA(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
            } else {
                // A single-line edit raises EN_CHANGE for WM_SETTEXT.
                SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
        } else {
            e.userType(text);
        }
        finish();
    }

    void key(Form& f, Key k) override {
        begin();
        HWND fh = be_.hwndOf(f);
        if (fh) {
            HWND target = GetFocus();
            // The key goes to the focused window when it lies inside this form, otherwise to the
            // form itself.
            if (!target || GetAncestor(target, GA_ROOT) != fh) target = fh;
            // Any key other than Enter and Escape is sent as Tab.
            UINT vk = k == Key::Enter ? VK_RETURN : k == Key::Escape ? VK_ESCAPE : VK_TAB;
            LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
            PostMessageA(target, WM_KEYDOWN, vk, 1 | scan);
            // lParam holds a repeat count of 1 and the scan code in bits 16 and up. The key-up
            // also sets bit 30 (key was down) and bit 31 (being released).
            PostMessageA(target, WM_KEYUP, vk, 1 | scan | (LPARAM(1) << 30) | (LPARAM(1) << 31));
        }
        finish();
    }

    void focus(Control& c) override {
        begin();
        if (HWND h = be_.hwndOf(c)) SetFocus(h);
        finish();
    }

    void closeBox(Form& f) override {
        begin();
        // A person cannot reach the close box of a hidden or disabled window.
        HWND h = be_.hwndOf(f);
        if (h && IsWindowVisible(h) && IsWindowEnabled(h)) PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        finish();
    }

    // A leaf item of a form's own menu is found through the window property named "Menu:" plus its
    // caption without access-key marks. "&Open" becomes "Menu:Open", and "a&&b" becomes
    // "Menu:a&b". A submenu item is posted by its id. An item whose menu belongs to no live form
    // is clicked in the model.
    void menu(MenuItem& item) override {
        begin();
        MenuItem* root = &item;
        while (root->parent()) root = root->parent();
        Form* owner = static_cast<Menu*>(root)->owner;
        HWND h = owner && owner->menu() == root ? be_.hwndOf(*owner) : nullptr;
        if (h && item.items().empty()) {
            // Through the published property, as an e2e test finds a command.
            std::string prop = "Menu:";
            for (size_t i = 0; i < item.caption().size(); ++i) {
                if (item.caption()[i] == '&' && i + 1 < item.caption().size()) ++i;
                prop += item.caption()[i];
            }
            auto v = reinterpret_cast<UINT_PTR>(GetPropA(h, prop.c_str()));
            // A visible item must be published. A hidden, unpublished one is silently not run.
            if (item.visible() && !v) throw TestAbort{"menu item \"" + item.caption() + "\" not published"};
            // The low 16 bits of the property value are the command id.
            if (v) PostMessageA(h, WM_COMMAND, MAKEWPARAM(v & 0xFFFF, 0), 0);
        } else if (h) {
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(item.id(), 0), 0);
        } else
            item.userClick();
        finish();
    }

    void postMessage(Form& f, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        begin();
        PostMessageA(reinterpret_cast<HWND>(f.handle()), msg, wParam, lParam);
        finish();
    }

    // After running the message loop for the given time, any error raised in a handler is thrown
    // here.
    void advance(int ms) override {
        begin();
        be_.runFor(ms);
        be_.rethrowPending();
    }

    void onModal(const std::string& formName, std::function<void(Form&)> fn) override {
        // Answers are queued per form name and used in the order given.
        modals_[formName].push_back(std::move(fn));
    }
    void answerConfirm(bool yes) override { confirms_.push_back(yes); }
    void answerInput(std::optional<std::string> text) override { inputs_.push_back(std::move(text)); }
    void answerOpenFile(std::optional<std::string> path) override { openFiles_.push_back(std::move(path)); }
    void answerPopup(std::optional<std::string> item) override { popups_.push_back(std::move(item)); }
    const std::vector<BoxRecord>& boxes() const override { return boxes_; }
    void clearBoxes() override { boxes_.clear(); }

    // --- TestSeam
    int boxAnswer(BoxKind kind, const std::string& text) override {
        // Only confirmations need a queued answer; every other box is answered OK.
        if (kind != BoxKind::Confirm) return IDOK;
        if (confirms_.empty()) throw TestAbort{"no answer for confirmation \"" + text + "\""};
        bool yes = confirms_.front();
        confirms_.pop_front();
        return yes ? IDYES : IDNO;
    }
    void recordBox(const BoxRecord& r) override { boxes_.push_back(r); }
    std::optional<std::string> inputAnswer(const std::string& caption, const std::string& prompt) override {
        // The prompt is recorded like a message box before it is answered.
        boxes_.push_back({BoxKind::Message, caption, prompt});
        if (inputs_.empty()) throw TestAbort{"no answer for input box \"" + prompt + "\""};
        auto r = inputs_.front();
        inputs_.pop_front();
        return r;
    }
    std::optional<std::string> openFileAnswer(const OpenFileDialog&) override {
        if (openFiles_.empty()) throw TestAbort{"no answer for the file dialog"};
        auto r = openFiles_.front();
        openFiles_.pop_front();
        return r;
    }
    MenuItem* popupAnswer(Menu& m) override {
        if (popups_.empty()) throw TestAbort{"no answer for pop-up menu \"" + m.name() + "\""};
        auto r = popups_.front();
        popups_.pop_front();
        // A queued empty answer, meaning no item chosen, gives nullptr.
        return r ? m.find(*r) : nullptr;
    }

private:
    // Errors left over from earlier actions surface first, and queued windows are created so the
    // action finds the control's window.
    void begin() {
        be_.rethrowPending();
        be_.createPending();
    }
    void finish() {
        // Pumping delivers posted messages and their effects before the action returns.
        be_.pump();
        be_.rethrowPending();
    }

    void notifyParent(Window& w, UINT code) {
        // This is built as a control's own WM_COMMAND would be: id in the low word, code in the
        // high word, window in lParam, which childMessage uses to find the control.
        SendMessageA(GetParent(w.hwnd), WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.hwnd));
    }

    // As a click on an item: the list selects it and tells its parent.
    template <class L>
    void selectItem(L& l, int i, UINT setMsg, UINT code) {
        Window* w = be_.windowOf(l);
        if (!w || !w->hwnd) {
            l.userSelect(i);
            return;
        }
        // Setting the selection by message sends no notification, so notifyParent adds the one a
        // click would send.
        SendMessageA(w->hwnd, setMsg, static_cast<WPARAM>(i), 0);
        notifyParent(*w, code);
    }

    // Runs inside the modal loop: the test's answer, or a clear failure that
    // closes the form rather than leaving the loop waiting for ever.
    void modalStarted(Form& f) {
        auto it = modals_.find(f.name());
        if (it == modals_.end() || it->second.empty()) {
            abandon(f);
            throw TestAbort{"no answer for modal form \"" + f.name() + "\""};
        }
        auto fn = std::move(it->second.front());
        it->second.pop_front();
        fn(f);
        // The handler must end the modal loop itself, unless the application is terminating.
        if (!f.modalEnded() && !app_.terminated() && f.isModal()) {
            abandon(f);
            throw TestAbort{"modal form \"" + f.name() + "\" was left open"};
        }
    }

    void abandon(Form& f) {
        // Cancelling and hiding the form ends its modal loop.
        f.setModalResult(mrCancel);
        f.hide();
    }

    Application& app_;
    Win32Backend& be_;
    std::map<std::string, std::deque<std::function<void(Form&)>>> modals_;
    std::deque<bool> confirms_;
    std::deque<std::optional<std::string>> inputs_, openFiles_, popups_;
    std::vector<BoxRecord> boxes_;
};

} // namespace

std::unique_ptr<ui::Driver> makeDriver(ui::Application& app, ui::Backend& backend) {
    // dynamic_cast to a reference throws std::bad_cast when backend is not a Win32Backend.
    return std::make_unique<Win32Driver>(app, dynamic_cast<Win32Backend&>(backend));
}

} // namespace ui::win32
