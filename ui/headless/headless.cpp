/*
 * Runs the UI model without real windows, for tests. HeadlessBackend mirrors each form as a window
 * on a FakeMachine. It queues messages posted to the program's own windows and delivers them only
 * when pump is called. It keeps timers as due times on the fake clock, and answers boxes, dialogs
 * and pop-up menus from queues, throwing TestAbort when a queue is empty. HeadlessDriver turns
 * user actions into calls to the model's user-input methods and moves the fake clock from tick to
 * tick in advance, pumping after each step. Its constructor sets the backend's app pointer and
 * onModalStarted, so a modal form runs only the functions queued for it with onModal.
 */
#include "ui/headless/headless.h"

#include "platform/winconst.h"

namespace ui::headless {

namespace win = platform::win;

// Posts to the program's own windows are queued instead of handled inside the post, so they arrive
// only when pump runs.
HeadlessBackend::HeadlessBackend(platform::fake::FakeMachine& machine) : machine_(machine) {
    // Real posting is asynchronous: queue, deliver from the loop.
    machine_.deliverOwn = [this](const platform::fake::PostedMessage& m) { queue.push_back(m); };
}

// Clears the hook so the machine no longer calls into this destroyed backend.
HeadlessBackend::~HeadlessBackend() { machine_.deliverOwn = nullptr; }

// The window starts with the form's caption and visibility; later changes come through changed.
void HeadlessBackend::formCreated(Form& f) {
    auto h = machine_.addWindow(f.caption(), machine_.ownPid(), f.visible());
    windows_[&f] = h;
}

void HeadlessBackend::formDestroyed(Form& f) {
    auto it = windows_.find(&f);
    if (it == windows_.end()) return;
    machine_.removeWindow(it->second);
    windows_.erase(it);
}

// Only forms reach the fake machine, and only caption and visibility. A form that becomes visible
// is also raised.
void HeadlessBackend::changed(Control& c, Prop p) {
    if (c.kind() != Kind::Form) return;
    auto it = windows_.find(static_cast<Form*>(&c));
    if (it == windows_.end()) return;
    if (p == Prop::Caption) machine_.setWindowTitle(it->second, c.caption());
    if (p == Prop::Visible) {
        machine_.setWindowVisible(it->second, c.visible());
        if (c.visible()) machine_.raiseWindow(it->second);
    }
}

// Runs no loop. The function queued through onModalStarted must end the modal itself, or the test
// aborts, unless the application has been terminated.
void HeadlessBackend::runModal(Form& f) {
    if (onModalStarted) onModalStarted(f);
    if (!f.modalEnded() && !(app && app->terminated()))
        throw TestAbort{"modal form \"" + f.name() + "\" was left open"};
}

// Disabling a timer, or giving it an interval of zero or less, drops its schedule. A change that
// leaves it enabled with the same interval keeps its due time. A new or changed interval makes the
// first tick due one interval from now: 250 ms set at 1000 is due at 1250. seq records the order
// of starting.
void HeadlessBackend::timerChanged(Timer& t) {
    if (!t.enabled() || t.interval() <= 0) {
        timers.erase(&t);
        return;
    }
    auto it = timers.find(&t);
    if (it != timers.end() && it->second.interval == t.interval()) return; // already running
    timers[&t] = Schedule{machine_.nowMs() + t.interval(), t.interval(), nextSeq++};
}

void HeadlessBackend::timerDestroyed(Timer& t) { timers.erase(&t); }

// A copy of the record and of the hook: a box opened inside the hook grows
// the list, and the hook may replace itself.
void HeadlessBackend::tellBox(BoxRecord record) {
    if (!onBox) return;
    auto hook = onBox;
    hook(record);
}

bool HeadlessBackend::messageBox(BoxKind kind, const std::string& caption, const std::string& text) {
    // Recorded before the answer is taken, so boxes() lists the box even when the test aborts for
    // want of an answer.
    boxes.push_back({kind, caption, text});
    tellBox(boxes.back());
    // Plain and error boxes return true with no queued answer.
    if (kind != BoxKind::Confirm) return true;
    if (confirms.empty()) throw TestAbort{"no answer for confirmation \"" + text + "\""};
    bool yes = confirms.front();
    confirms.pop_front();
    return yes;
}

std::optional<std::string> HeadlessBackend::inputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string& dflt) {
    // Recorded as a Message box whose text is the prompt.
    boxes.push_back({BoxKind::Message, caption, prompt});
    tellBox(boxes.back());
    if (inputs.empty()) throw TestAbort{"no answer for input box \"" + prompt + "\""};
    auto r = inputs.front();
    inputs.pop_front();
    return r;
}

std::optional<std::string> HeadlessBackend::openFile(const OpenFileDialog& d) {
    // Logs the dialog's filter, initial folder and file name, and runs onOpenFile, before an
    // answer is taken.
    openFileLog.push_back({d.filter, d.initialDir, d.fileName});
    if (onOpenFile) onOpenFile();
    if (openFiles.empty()) throw TestAbort{"no answer for the file dialog"};
    auto r = openFiles.front();
    openFiles.pop_front();
    return r;
}

MenuItem* HeadlessBackend::popupMenu(Menu& m, int x, int y) {
    popupLog.push_back({m.name(), x, y});
    if (popups.empty()) throw TestAbort{"no answer for pop-up menu \"" + m.name() + "\""};
    auto r = popups.front();
    popups.pop_front();
    // A queued nullopt gives nullptr; otherwise the item is looked up in m by name.
    return r ? m.find(*r) : nullptr;
}

platform::WindowHandle HeadlessBackend::handle(Form& f) {
    auto it = windows_.find(&f);
    // Returns 0 for a form with no mirrored window.
    return it == windows_.end() ? 0 : it->second;
}

int HeadlessBackend::textWidth(const Font& font, const std::string& text) {
    // (kCharWidth × height + 5) / 11 rounds kCharWidth × height / 11 to the nearest integer; a
    // product of 27 gives 32 / 11 = 2. Every character has the same width, at least 1.
    int per = (kCharWidth * font.height + 5) / 11;
    if (per < 1) per = 1;
    return per * static_cast<int>(text.size());
}

Size HeadlessBackend::frameSize(const Form& f) {
    Size s;
    switch (f.border()) {
    case Border::Sizeable: s = {16, 39}; break;
    case Border::Dialog: s = {6, 29}; break;
    case Border::None: s = {0, 0}; break;
    }
    // A menu adds 20 pixels to the frame height.
    if (f.menu()) s.height += 20;
    return s;
}

void HeadlessBackend::pump() {
    // Stops on an empty queue or a terminated application, leaving the rest queued.
    while (!queue.empty() && !(app && app->terminated())) {
        auto pm = queue.front();
        queue.pop_front();
        Form* target = nullptr;
        // Finds the form by its window handle; a message for a window no longer mirrored is
        // dropped.
        for (auto& [form, h] : windows_)
            if (h == pm.hwnd) target = form;
        if (!target) continue;
        Message m;
        m.msg = pm.msg;
        m.wParam = pm.wParam;
        m.lParam = pm.lParam;
        Form* f = target;
        // What the system's default window procedure would do.
        m.defaultHandler = [this, f, &m, pm] {
            defaultHandled.push_back(pm);
            if (m.msg == win::WM_CLOSE || (m.msg == win::WM_SYSCOMMAND && (m.wParam & 0xFFF0) == win::SC_CLOSE))
                f->close();
        };
        // Default handling runs through the application's dispatch only when the form has not
        // handled the message.
        if (!f->dispatchMessage(m)) f->application().dispatch([&] { m.callDefault(); });
    }
}

// --- driver

HeadlessDriver::HeadlessDriver(Application& app, HeadlessBackend& backend) : app_(app), backend_(backend) {
    backend_.app = &app;
    // Each modal run takes the next function queued for the form's name and aborts the test if
    // none is queued. The function is moved out and popped before it runs, so it may queue more
    // for the same form.
    backend_.onModalStarted = [this](Form& f) {
        auto it = modals_.find(f.name());
        if (it == modals_.end() || it->second.empty())
            throw TestAbort{"no answer for modal form \"" + f.name() + "\""};
        auto fn = std::move(it->second.front());
        it->second.pop_front();
        fn(f);
    };
}

void HeadlessDriver::click(Control& c) { c.userClick(); }
void HeadlessDriver::select(ListBox& l, int i) { l.userSelect(i); }
void HeadlessDriver::doubleClick(ListBox& l, int i) {
    // A double click first selects the item.
    l.userSelect(i);
    l.userDblClick();
}
void HeadlessDriver::select(DropDownList& d, int i) { d.userSelect(i); }

void HeadlessDriver::type(Edit& e, const std::string& text) {
    // An edit that accepts no input ignores the typing; otherwise it gets focus first.
    if (!e.acceptsInput()) return;
    e.setFocus();
    e.userType(text);
}

void HeadlessDriver::key(Form& f, Key k) {
    switch (k) {
    case Key::Enter: f.keyEnter(); break;
    case Key::Escape: f.keyEscape(); break;
    case Key::Tab: f.keyTab(); break;
    }
}

void HeadlessDriver::focus(Control& c) {
    if (c.acceptsInput()) c.setFocus();
}

void HeadlessDriver::closeBox(Form& f) {
    // The close box sends the system command, which a form may hook.
    if (f.visible() && !f.blocked()) postMessage(f, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
}

void HeadlessDriver::menu(MenuItem& item) { item.userClick(); }

void HeadlessDriver::postMessage(Form& f, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    backend_.machine().postMessage(f.handle(), msg, wParam, lParam);
    // Pumps at once, so the message is handled before this returns.
    backend_.pump();
}

void HeadlessDriver::advance(int ms) {
    auto& m = backend_.machine();
    const std::int64_t target = m.nowMs() + ms;
    // Handles messages already queued before any tick.
    backend_.pump();
    while (!app_.terminated()) {
        // The earliest due tick; ties go to the timer started first.
        Timer* next = nullptr;
        HeadlessBackend::Schedule best;
        for (auto& [t, s] : backend_.timers)
            if (s.due <= target && (!next || s.due < best.due || (s.due == best.due && s.seq < best.seq))) {
                next = t;
                best = s;
            }
        if (!next) break;
        // The clock never goes back; an overdue tick runs at the current time.
        if (best.due > m.nowMs()) m.setNowMs(best.due);
        // The next due time comes from the scheduled time, so an overdue timer catches up one tick
        // per interval. It is set before the tick, so a handler that changes the timer overrides
        // it. Example: interval 100, due 1000, advance(350) from 1000 ticks at 1000, 1100, 1200
        // and 1300; 1400 is past 1350 and stops the loop.
        backend_.timers[next].due = best.due + best.interval;
        next->tick();
        backend_.pump();
    }
    // The clock ends at the target even when no tick was due or the application was terminated.
    if (m.nowMs() < target) m.setNowMs(target);
}

void HeadlessDriver::onModal(const std::string& formName, std::function<void(Form&)> fn) {
    modals_[formName].push_back(std::move(fn));
}

// Counts the onModal functions still queued, across all forms.
size_t HeadlessDriver::pendingModals() const {
    size_t n = 0;
    for (auto& [name, q] : modals_) n += q.size();
    return n;
}

} // namespace ui::headless
