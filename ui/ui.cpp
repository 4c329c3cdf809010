/*
 * Implements the control tree, menus, timers, media player, forms and the application, all
 * reporting to the Backend the Application holds. Most setters return early on an unchanged value
 * and otherwise call changed(Prop), which forwards to the backend; handlers run through fire(),
 * which stays silent while the form is being built. User actions check that the target can take
 * input and that no other form is modal, and most then run through Application::dispatch. A form
 * registers itself when constructed; Application::formCreated must follow once its controls exist.
 * Modal forms sit on the application's modal stack, which blocks every form but its top.
 */
#include "ui/ui.h"

#include <algorithm>

#include "ui/backend.h"

namespace ui {

// --- Control

Control::Control(Application& app, std::string name) : kind_(Kind::Form), name_(std::move(name)) {}

// The child's tab order is its position among its siblings at creation, and it takes the parent's
// font with colour reset to black and underline off. form_ is copied from the parent, so the
// parent must already belong to a form.
Control::Control(Control& parent, std::string name, Kind kind)
    : kind_(kind), name_(std::move(name)), parent_(&parent), form_(parent.form_) {
    parent.children_.push_back(this);
    tabOrder_ = static_cast<int>(parent.children_.size()) - 1;
    font_ = parent.font_;
    font_.color = colors::Black;
    font_.underline = false;
}

// Form::~Form clears form_ before this runs, so for a form itself both form steps are skipped; for
// a child the backend is told and the form's focus is dropped if it pointed here.
Control::~Control() {
    if (form_ && form_ != this) form_->app_.backend().controlDestroyed(*this);
    if (form_ && form_->focused_ == this) form_->focused_ = nullptr;
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
}

Application& Control::app() const { return form_->app_; }

// Depth-first with the control itself first; with duplicate names the first in child order wins.
Control* Control::find(const std::string& name) {
    if (name_ == name) return this;
    for (auto* c : children_)
        if (auto* r = c->find(name)) return r;
    return nullptr;
}

void Control::changed(Prop p) {
    if (form_) form_->app_.backend().changed(*this, p);
}

// Handlers stay silent until Form::finishBuilding, so setters called while a form is built fire
// nothing.
void Control::fire(const Handler& h) {
    if (h && !form_->building_) h();
}

// A negative width or height keeps the current one, so bounds(10, 20, -1, -1) only moves. All four
// unchanged does nothing, and a form's onResize fires only on a size change, never on a move.
Control& Control::bounds(int l, int t, int w, int h) {
    if (w < 0) w = width_;
    if (h < 0) h = height_;
    if (l == left_ && t == top_ && w == width_ && h == height_) return *this;
    bool resized = w != width_ || h != height_;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    changed(Prop::Bounds);
    if (resized && kind_ == Kind::Form) fire(static_cast<Form*>(this)->onResize);
    return *this;
}

void Control::setCaption(const std::string& s) {
    if (s == caption_) return;
    caption_ = s;
    changed(Prop::Caption);
}

void Control::setFont(const Font& f) {
    if (f == font_) return;
    font_ = f;
    changed(Prop::Font);
}
// Each single-field setter copies the font and goes through setFont, so an unchanged value sends
// nothing and a change sends one Prop::Font.
void Control::setFontColor(Color c) {
    Font f = font_;
    f.color = c;
    setFont(f);
}
void Control::setFontHeight(int h) {
    Font f = font_;
    f.height = h;
    setFont(f);
}
void Control::setFontName(const std::string& n) {
    Font f = font_;
    f.name = n;
    setFont(f);
}
void Control::setFontUnderline(bool u) {
    Font f = font_;
    f.underline = u;
    setFont(f);
}

void Control::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    changed(Prop::Color);
}

void Control::setHint(const std::string& s) {
    if (s == hint_) return;
    hint_ = s;
    changed(Prop::Hint);
}

void Control::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    changed(Prop::Enabled);
}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed(Prop::Visible);
}

// Renumbers the siblings 0..n-1: with A 0, B 1, C 2, setting C to 0 gives C 0, A 1, B 2; a value
// past the end is clamped, so A set to 9 becomes 2. Without a parent the value is kept as given.
void Control::setTabOrder(int v) {
    tabOrder_ = v;
    if (!parent_) return;
    // Keep the siblings' orders distinct, as the class library does.
    std::vector<Control*> sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    std::stable_sort(sib.begin(), sib.end(), [](Control* a, Control* b) { return a->tabOrder_ < b->tabOrder_; });
    int pos = std::clamp(v, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + pos, this);
    for (int i = 0; i < static_cast<int>(sib.size()); ++i) sib[static_cast<size_t>(i)]->tabOrder_ = i;
}

void Control::setFocus() {
    if (form_->focused_ == this) return;
    form_->focused_ = this;
    changed(Prop::Focus);
}

bool Control::focused() const { return form_->focused_ == this; }

// Every ancestor up to the form counts, so a hidden or disabled container or form refuses input,
// as does a form below a modal one.
bool Control::acceptsInput() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->enabled_ || !c->visible_) return false;
    return !form_->blocked();
}

void Control::userClick() {
    if (!acceptsInput()) return;
    app().dispatch([&] { fire(onClick); });
}

// --- Button

void Button::makeDefault() { form().default_ = this; }
void Button::makeCancel() { form().cancel_ = this; }
bool Button::isDefault() const { return form().default_ == this; }
bool Button::isCancel() const { return form().cancel_ == this; }
void Button::click() { fire(onClick); }

// --- CheckBox, RadioButton

void CheckBox::setChecked(bool v) {
    // A change by code fires onClick too once the form is built; an unchanged value fires nothing.
    if (v == checked_) return;
    checked_ = v;
    changed(Prop::Checked);
    fire(onClick);
}

void CheckBox::userClick() {
    if (!acceptsInput()) return;
    app().dispatch([&] { setChecked(!checked_); });
}

// Only checking clears the other radio buttons of the same parent; they are unchecked directly, so
// only this button's onClick fires, and unchecking by code fires none.
void RadioButton::setChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    changed(Prop::Checked);
    if (!v) return;
    for (auto* c : parent()->children())
        if (c != this && c->kind() == Kind::RadioButton) {
            auto* r = static_cast<RadioButton*>(c);
            if (r->checked_) {
                r->checked_ = false;
                r->changed(Prop::Checked);
            }
        }
    fire(onClick);
}

void RadioButton::userClick() {
    if (!acceptsInput()) return;
    app().dispatch([&] { setChecked(true); });
}

// --- Label

void Label::fit() {
    // With autoSize off the bounds stay as set. Otherwise the caption is measured as shown: "&Save
    // && Exit" is measured as "Save & Exit".
    if (!autoSize_) return;
    auto& be = app().backend();
    std::string shown;
    // "&&" shows one "&"; a single "&" marks an access key and is not shown.
    for (size_t i = 0; i < caption().size(); ++i) {
        if (caption()[i] == '&') {
            if (i + 1 < caption().size() && caption()[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += caption()[i];
    }
    bounds(left(), top(), be.textWidth(font(), shown), be.textHeight(font()));
}

void Label::setCaption(const std::string& s) {
    Control::setCaption(s);
    fit();
}

// Turning auto size on resizes the label at once.
void Label::setAutoSize(bool v) {
    autoSize_ = v;
    fit();
}

void Label::setAlignment(Alignment a) {
    alignment_ = a;
    changed(Prop::Style);
}

void Label::setTransparent(bool v) {
    transparent_ = v;
    changed(Prop::Style);
}

// --- ListBox

ListBox::ListBox(Control& parent, std::string name) : Control(parent, std::move(name), Kind::ListBox) {
    setColor(colors::Window);
    items_.onChange = [this] { itemsChanged(); };
}

// shadow_ is the item list as of the previous change; a change that keeps the length, such as
// set(), leaves the index alone. With shadow a, b, c, d, d selected (3) and b removed, k is 1, one
// item is gone and the selection becomes 2. With a, b and b selected, inserting x at 0 gives 2.
// StringList::assign clears first, so assigning drops the selection.
void ListBox::itemsChanged() {
    // Follow the selected item as a list box does: an item removed before it
    // moves it up, the item itself removed or all cleared leaves none.
    const auto& now = items_.lines();
    if (itemIndex_ >= 0) {
        if (now.empty()) {
            itemIndex_ = -1;
        } else if (now.size() < shadow_.size()) {
            size_t k = 0;
            while (k < now.size() && now[k] == shadow_[k]) ++k; // first removed position
            size_t removed = shadow_.size() - now.size();
            size_t sel = static_cast<size_t>(itemIndex_);
            if (sel >= k && sel < k + removed)
                itemIndex_ = -1;
            else if (sel >= k + removed)
                itemIndex_ = static_cast<int>(sel - removed);
        } else if (now.size() > shadow_.size()) {
            size_t k = 0;
            while (k < shadow_.size() && now[k] == shadow_[k]) ++k;
            // k < shadow_.size() leaves out an append at the end, which cannot move the selection.
            if (static_cast<size_t>(itemIndex_) >= k && k < shadow_.size())
                itemIndex_ += static_cast<int>(now.size() - shadow_.size());
        }
        if (itemIndex_ >= static_cast<int>(now.size())) itemIndex_ = -1;
    }
    shadow_ = now;
    changed(Prop::Items);
}

// Any index outside the items, -1 included, means no selection: on three items setItemIndex(5)
// deselects.
void ListBox::setItemIndex(int i) {
    if (i < 0 || i >= items_.count()) i = -1;
    if (i == itemIndex_) return;
    itemIndex_ = i;
    changed(Prop::ItemIndex);
}

void ListBox::setItemHeight(int h) {
    itemHeight_ = h;
    changed(Prop::Style);
}

// Unlike setItemIndex, an index outside the items is ignored rather than deselecting, and onClick
// fires even when the item was already selected.
void ListBox::userSelect(int i) {
    if (!acceptsInput() || i < 0 || i >= items_.count()) return;
    app().dispatch([&] {
        setItemIndex(i);
        fire(onClick);
    });
}

void ListBox::userDblClick() {
    if (!acceptsInput()) return;
    app().dispatch([&] { fire(onDblClick); });
}

void ListBox::userClick() {
    if (!acceptsInput()) return;
    app().dispatch([&] { fire(onClick); });
}

// --- DropDownList

DropDownList::DropDownList(Control& parent, std::string name) : Control(parent, std::move(name), Kind::DropDownList) {
    setColor(colors::Window);
    items_.onChange = [this] { itemsChanged(); };
}

// Unlike ListBox this does not follow moved items: the index is kept while still inside the list
// and dropped otherwise.
void DropDownList::itemsChanged() {
    if (itemIndex_ >= items_.count()) itemIndex_ = -1;
    if (items_.empty()) itemIndex_ = -1;
    changed(Prop::Items);
}

void DropDownList::setItemIndex(int i) {
    if (i < 0 || i >= items_.count()) i = -1;
    if (i == itemIndex_) return;
    itemIndex_ = i;
    changed(Prop::ItemIndex);
}

std::string DropDownList::text() const { return itemIndex_ < 0 ? std::string() : items_.at(itemIndex_); }

void DropDownList::userSelect(int i) {
    if (!acceptsInput() || i < 0 || i >= items_.count()) return;
    app().dispatch([&] {
        setItemIndex(i);
        fire(onClick);
    });
}

// --- Edit, Memo

void Edit::setText(const std::string& s) {
    // A positive maxLength cuts the text to that many bytes: with 3, "abcdef" is stored as "abc";
    // 0 or less means no limit.
    std::string t = maxLength_ > 0 && static_cast<int>(s.size()) > maxLength_ ? s.substr(0, maxLength_) : s;
    if (t == text_) return;
    text_ = t;
    changed(Prop::Text);
}

void Edit::setMaxLength(int n) {
    maxLength_ = n;
    changed(Prop::Style);
}

void Edit::setReadOnly(bool v) {
    readOnly_ = v;
    changed(Prop::Style);
}

// Replaces the whole text, refused for read-only edits and controls that cannot take input; no
// dispatch or handler is involved.
void Edit::userType(const std::string& s) {
    if (!acceptsInput() || readOnly_) return;
    setText(s);
}

void Memo::setWantReturns(bool v) {
    wantReturns_ = v;
    changed(Prop::Style);
}
void Memo::setAlignment(Alignment a) {
    alignment_ = a;
    changed(Prop::Style);
}
void Memo::setBorder(bool v) {
    border_ = v;
    changed(Prop::Style);
}

// --- menus

MenuItem::MenuItem(std::string name, std::string caption, MenuItem* parent, Application* app)
    : app_(app), name_(std::move(name)), caption_(std::move(caption)), parent_(parent), id_(0) {
    // Ids are unique within one menu tree: the root's counter hands them out.
    MenuItem* root = this;
    while (root->parent_) root = root->parent_;
    // The root keeps id 0; each item below takes the root's next counter value when created,
    // whatever its depth.
    if (root != this) id_ = root->nextId_++;
}

MenuItem& MenuItem::add(std::string name, std::string caption) {
    items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption), this, app_));
    changed();
    return *items_.back();
}

// The backend is told about the whole tree through its root; a tree without an application tells
// nobody.
void MenuItem::changed() {
    MenuItem* root = this;
    while (root->parent_) root = root->parent_;
    if (app_) app_->backend().menuChanged(static_cast<Menu&>(*root));
}

void MenuItem::setCaption(const std::string& s) {
    if (s == caption_) return;
    caption_ = s;
    changed();
}
void MenuItem::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    changed();
}
void MenuItem::setChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    changed();
}
void MenuItem::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed();
}

MenuItem* MenuItem::find(const std::string& name) {
    if (name_ == name) return this;
    for (auto& c : items_)
        if (auto* r = c->find(name)) return r;
    return nullptr;
}

MenuItem* MenuItem::findById(int id) {
    if (id_ == id) return this;
    for (auto& c : items_)
        if (auto* r = c->findById(id)) return r;
    return nullptr;
}

// Checks only this item's own enabled flag, not its parents or modal forms, unlike userClick.
void MenuItem::click() {
    if (enabled_ && onClick) onClick();
}

void MenuItem::userClick() {
    // A user reaches an item only through enabled, visible parents.
    for (MenuItem* m = this; m; m = m->parent_)
        if (!m->enabled_ || !m->visible_) return;
    MenuItem* root = this;
    while (root->parent_) root = root->parent_;
    Form* owner = static_cast<Menu*>(root)->owner;
    // A menu whose owner form sits below a modal form ignores clicks; a menu without an owner
    // skips this check.
    if (owner && owner->blocked()) return;
    if (app_) app_->dispatch([&] { click(); });
}

Menu::Menu(Application& app, std::string name) : MenuItem(std::move(name), "", nullptr, &app) {}

void Menu::popup(int x, int y) {
    // The backend returns the chosen item, or null when the popup was dismissed; a choice then
    // passes the same checks as a user click.
    MenuItem* chosen = app_->backend().popupMenu(*this, x, y);
    if (chosen) chosen->userClick();
}

// --- Timer

Timer::Timer(Application& app, std::string name, int interval, bool enabled)
    : app_(app), name_(std::move(name)), interval_(interval), enabled_(enabled) {
    // The backend learns of each timer at construction and on every interval or enable change.
    app_.backend().timerChanged(*this);
}

Timer::~Timer() { app_.backend().timerDestroyed(*this); }

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    app_.backend().timerChanged(*this);
}

void Timer::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    app_.backend().timerChanged(*this);
}

void Timer::tick() {
    // A disabled timer, a non-positive interval or a missing handler makes the tick a no-op;
    // otherwise the handler runs through dispatchUnattended, the path onCreate also takes.
    if (!enabled_ || interval_ <= 0 || !onTimer) return;
    app_.dispatchUnattended([&] { onTimer(); });
}

// --- OpenFileDialog, MediaPlayer

bool OpenFileDialog::execute() {
    auto r = app_.backend().openFile(*this);
    if (!r) return false;
    fileName = *r;
    return true;
}

MediaPlayer::~MediaPlayer() {
    if (device_ >= 0) app_.platform().soundClose(device_);
}

void MediaPlayer::open() {
    // Any open device is closed first; a negative device from soundOpen counts as not open, so
    // play() then records "Not open".
    close();
    device_ = app_.platform().soundOpen(fileName);
}

void MediaPlayer::play() {
    if (device_ < 0) {
        lastError = "Not open";
        return;
    }
    auto& p = app_.platform();
    long len = p.soundLength(device_);
    // A player stopped at its end rewinds before playing: with length 5000 and position 5000 it
    // seeks to the start; a length of 0 or less skips the check.
    if (len > 0 && p.soundPosition(device_) >= len) p.soundSeekStart(device_);
    p.soundPlay(device_);
}

long MediaPlayer::position() { return device_ < 0 ? 0 : app_.platform().soundPosition(device_); }
long MediaPlayer::length() { return device_ < 0 ? 0 : app_.platform().soundLength(device_); }

void MediaPlayer::close() {
    if (device_ < 0) return;
    app_.platform().soundClose(device_);
    device_ = -1;
}

// --- Form

Form::Form(Application& app, std::string name) : Control(app, std::move(name)), app_(app) {
    // Set before any child is built, since each child copies its parent's form_.
    form_ = this;
    setVisible(false);
    app_.registerForm(*this);
}

Form::~Form() {
    // The backend lets go first; the application then drops the form from its lists, the modal
    // stack and the main-form slot.
    app_.backend().formDestroyed(*this);
    app_.unregisterForm(*this);
    form_ = nullptr;
}

Size Form::frameSize() const { return app_.backend().frameSize(*this); }
// Client sizes are the outer bounds less the frame size the backend reports.
int Form::clientWidth() const { return width() - frameSize().width; }
int Form::clientHeight() const { return height() - frameSize().height; }

// With a frame of 8 by 30, a client of 200 by 100 sets bounds of 208 by 130.
void Form::setClientSize(int w, int h) {
    Size f = frameSize();
    bounds(left(), top(), w + f.width, h + f.height);
}
void Form::setClientWidth(int w) { setClientSize(w, clientHeight()); }
void Form::setClientHeight(int h) { setClientSize(clientWidth(), h); }
void Form::setWidth(int v) { bounds(left(), top(), v, height()); }
void Form::setHeight(int v) { bounds(left(), top(), width(), v); }

void Form::setBorder(Border b) {
    // The client size stays as designed when the frame changes.
    int cw = clientWidth(), ch = clientHeight();
    border_ = b;
    changed(Prop::Style);
    setClientSize(cw, ch);
}

void Form::setCloseOnlyIcons(bool v) {
    closeOnlyIcons_ = v;
    changed(Prop::Style);
}
void Form::setNoMinimize(bool v) {
    noMinimize_ = v;
    changed(Prop::Style);
}
void Form::setPlacement(Placement p) { placement_ = p; }
void Form::setStayOnTop(bool v) {
    stayOnTop_ = v;
    changed(Prop::Style);
}
void Form::setIcon(platform::IconHandle h) {
    icon_ = h;
    changed(Prop::Icon);
}

void Form::setMenu(Menu* m) {
    // The client size is kept as in setBorder; the owner link lets MenuItem::userClick see whether
    // this form is blocked.
    int cw = clientWidth(), ch = clientHeight();
    menu_ = m;
    if (m) m->owner = this;
    changed(Prop::Menu);
    setClientSize(cw, ch);
}

// Designed placement keeps the bounds. Otherwise a form is centred the first time it is shown and
// a modal one each time: on a 1024 by 768 screen a 300 by 200 form goes to 362, 284.
// MainFormCentre centres on the main form instead when that is another, visible form.
void Form::place() {
    bool always = modal_;
    if (placement_ == Placement::Designed || (placedOnce_ && !always)) {
        placedOnce_ = true;
        return;
    }
    placedOnce_ = true;
    Size scr = app_.backend().screenSize();
    int l = (scr.width - width()) / 2, t = (scr.height - height()) / 2;
    Form* mf = app_.mainForm();
    if (placement_ == Placement::MainFormCentre && mf && mf != this && mf->visible()) {
        l = mf->left() + (mf->width() - width()) / 2;
        t = mf->top() + (mf->height() - height()) / 2;
    }
    bounds(l, t, width(), height());
}

void Form::setVisible(bool v) {
    if (v == visible()) return;
    if (v) {
        // Visible to the show handler, on the screen only after it and the
        // placement: a form that sizes itself when shown never appears at
        // its old size and place first.
        visible_ = true;
        // visible_ is already true here, so acceptsInput can pass; the first tab stop takes the
        // focus when nothing usable has it.
        if (!focused_ || !focused_->acceptsInput()) {
            auto stops = tabStops();
            if (!stops.empty()) stops.front()->setFocus();
        }
        if (!building_) {
            try {
                fire(onShow);
            } catch (const std::exception& e) {
                // An error from the show handler goes to the report given to showModal, else to
                // showError, and showing goes on.
                if (showReport_)
                    (*showReport_)(e);
                else
                    app_.showError(e);
            }
        }
        if (!visible_) return; // the show handler hid it again
        place();
        // Sent directly because visible_ is already set, so Control::setVisible would return
        // early.
        changed(Prop::Visible);
    } else {
        Control::setVisible(false);
    }
}

int Form::showModal() { return showModal(ErrorReport()); }

int Form::showModal(const ErrorReport& report) {
    if (visible()) throw InvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    modalResult_ = mrNone;
    app_.pushModal(*this);
    // The guard pops the modal stack and clears modal_ however the function leaves, an exception
    // included.
    struct Pop {
        Form& f;
        ~Pop() {
            f.app_.popModal(f);
            f.modal_ = false;
        }
    } pop{*this};
    {
        // Only the show handler's errors; the loop's are a user's.
        struct Report {
            Form& f;
            ~Report() { f.showReport_ = nullptr; }
        } r{*this};
        if (report) showReport_ = &report;
        show();
    }
    for (;;) {
        // The backend runs the modal loop unless modalEnded() already holds; a terminated
        // application then leaves without calling onClose.
        if (!modalEnded()) app_.backend().runModal(*this);
        if (app_.terminated()) break;
        CloseAction action = CloseAction::Hide;
        if (onClose) app_.dispatch([&] { onClose(action); });
        // onClose answering None refuses the close: the result resets to mrNone and the loop runs
        // again; any other answer hides the form and returns the result.
        if (action == CloseAction::None) {
            modalResult_ = mrNone;
            continue;
        }
        break;
    }
    hide();
    return modalResult_;
}

void Form::setModalResult(int r) { modalResult_ = r; }

void Form::close() {
    // A modal form is not closed here: it only gets mrCancel when no result is set, and
    // showModal's loop is what runs onClose.
    if (modal_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        return;
    }
    doClose();
}

// onClose runs directly; None keeps the form, the main form ends the application without being
// hidden, any other form is hidden.
void Form::doClose() {
    CloseAction action = CloseAction::Hide;
    if (onClose) onClose(action);
    if (action == CloseAction::None) return;
    if (this == app_.mainForm()) {
        app_.terminate();
        return;
    }
    hide();
}

bool Form::blocked() const {
    // With no modal form none is blocked; otherwise every form but the top of the stack is.
    auto stack = app_.modalStack();
    if (stack.empty()) return false;
    return stack.back() != this;
}

void Form::setFocusedControl(Control* c) { focused_ = c; }

// Depth-first, siblings in tab order. A hidden or disabled control is skipped with everything
// inside it; a control that is no tab stop is still searched for children.
std::vector<Control*> Form::tabStops() {
    std::vector<Control*> out;
    std::function<void(Control*)> walk = [&](Control* c) {
        std::vector<Control*> kids = c->children();
        std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->tabOrder() < b->tabOrder(); });
        for (auto* k : kids) {
            if (!k->visible() || !k->enabled()) continue;
            if (k->isTabStop()) {
                // Of a group of radio buttons only the checked one (or the first) takes the tab.
                if (k->kind() == Kind::RadioButton && !static_cast<RadioButton*>(k)->checked()) {
                    // Of three unchecked buttons only the first in tab order is a stop; once the
                    // second is checked, it alone is.
                    bool anyChecked = false;
                    for (auto* s : k->parent()->children())
                        if (s->kind() == Kind::RadioButton && static_cast<RadioButton*>(s)->checked()) anyChecked = true;
                    if (anyChecked) continue;
                    bool first = true;
                    for (auto* o : out)
                        if (o->kind() == Kind::RadioButton && o->parent() == k->parent()) first = false;
                    if (!first) continue;
                }
                out.push_back(k);
            }
            walk(k);
        }
    };
    walk(this);
    return out;
}

// A focused button is clicked first; a focused memo that wants returns gets a line break appended
// at the end of its text; otherwise the default button is clicked if it can take input.
void Form::keyEnter() {
    if (blocked()) return;
    Control* f = focused_;
    if (f && f->kind() == Kind::Button) {
        f->userClick();
        return;
    }
    if (f && f->kind() == Kind::Memo && static_cast<Memo*>(f)->wantReturns()) {
        auto* m = static_cast<Memo*>(f);
        if (m->acceptsInput() && !m->readOnly()) m->setText(m->text() + "\r\n");
        return;
    }
    if (default_ && default_->acceptsInput()) default_->userClick();
}

void Form::keyEscape() {
    if (blocked()) return;
    if (cancel_ && cancel_->acceptsInput()) cancel_->userClick();
}

void Form::keyTab(bool backwards) {
    if (blocked()) return;
    auto stops = tabStops();
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), focused_);
    int n = static_cast<int>(stops.size());
    // Unfocused, forward starts at -1 and backward at 0, so Tab picks the first stop and Shift+Tab
    // the last; with three stops and the last focused, forward wraps to 0.
    int i = it == stops.end() ? (backwards ? 0 : -1) : static_cast<int>(it - stops.begin());
    i = ((backwards ? i - 1 : i + 1) % n + n) % n;
    stops[static_cast<size_t>(i)]->setFocus();
}

void Form::userCloseBox() {
    if (blocked()) return;
    // Goes through close(), so a modal form only gets mrCancel and its loop decides.
    app_.dispatch([&] { close(); });
}

platform::WindowHandle Form::handle() { return app_.backend().handle(*this); }

platform::IconHandle Form::shownIcon() const { return app_.backend().shownIcon(*this); }

void Form::finishBuilding() { building_ = false; }

// One hook per message number; a later call for the same number replaces it.
void Form::onMessage(unsigned msg, std::function<void(Message&)> hook) { hooks_[msg] = std::move(hook); }

bool Form::dispatchMessage(Message& m) {
    auto it = hooks_.find(m.msg);
    // false means no hook, leaving the message to the caller.
    if (it == hooks_.end()) return false;
    app_.dispatch([&] { it->second(m); });
    return true;
}

// --- Application

Application::Application(Backend& backend, platform::Platform& platform) : backend_(backend), platform_(platform) {}

Application::~Application() = default;

void Application::setTitle(const std::string& t) {
    title_ = t;
    backend_.setAppTitle(t);
}

std::string Application::exeName() const { return platform_.exePath(); }
std::string Application::exeFolder() const { return platform::exeFolder(platform_); }

void Application::setIcon(platform::IconHandle h) {
    icon_ = h;
    backend_.setAppIcon(h);
}

void Application::registerForm(Form& f) { forms_.push_back(&f); }

void Application::unregisterForm(Form& f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &f), forms_.end());
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), &f), modalStack_.end());
    // With the slot empty, the next form passed to formCreated becomes the main form.
    if (mainForm_ == &f) mainForm_ = nullptr;
}

void Application::popModal(Form& f) {
    auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), &f);
    // Removes the last occurrence; std::next(it).base() is the forward iterator to the element it
    // points at. A form not on the stack changes nothing.
    if (it != modalStack_.rend()) modalStack_.erase(std::next(it).base());
}

Form* Application::findForm(const std::string& name) const {
    for (auto* f : forms_)
        if (f->name() == name) return f;
    return nullptr;
}

void Application::formCreated(Form& f) {
    // The backend is told before building ends; onCreate then runs unattended with handlers
    // enabled.
    if (!mainForm_) mainForm_ = &f;
    backend_.formCreated(f);
    f.finishBuilding();
    if (f.onCreate) dispatchUnattended([&] { f.onCreate(); });
}

void Application::run() {
    if (terminated_) return;
    running_ = true;
    // A terminate() before run() means nothing is shown and no loop runs.
    if (showMainForm && mainForm_) dispatch([&] { mainForm_->show(); });
    backend_.runLoop();
    running_ = false;
}

void Application::terminate() {
    if (terminated_) return;
    terminated_ = true;
    backend_.terminate();
}

void Application::showError(const std::exception& e) {
    showErrorText(e.what());
    // What had to be told while boxes were open comes once they are closed.
    while (!errorBoxOpen() && !waitingErrors_.empty()) {
        // After its own box, texts queued by reportUnattended are shown oldest first while no
        // error box is open.
        const std::string next = waitingErrors_.front();
        waitingErrors_.erase(waitingErrors_.begin());
        showErrorText(next);
    }
}

void Application::showErrorText(const std::string& text) {
    // A recurring error (a timer handler failing every tick) shows one box,
    // not a growing stack of them.
    if (std::find(openErrors_.begin(), openErrors_.end(), text) != openErrors_.end()) return;
    // The text blocks repeats only while its box is open: the Done guard removes it when
    // messageBox returns or throws, so a later occurrence shows again.
    openErrors_.push_back(text);
    struct Done {
        std::vector<std::string>& v;
        std::string t;
        ~Done() {
            auto it = std::find(v.begin(), v.end(), t);
            if (it != v.end()) v.erase(it);
        }
    } done{openErrors_, text};
    backend_.messageBox(BoxKind::Error, title_, text);
}

// A text already told stays quiet unless it is a KeptFileError; a new one shows only if no error
// box is open and nothing was told yet this round or tick. toldInRound_ is set even when nothing
// shows, so with new errors A and B in one round, A shows and B is marked told and stays quiet
// while it recurs.
void Application::reportUnattended(const std::exception& e, TickErrors* tick) {
    const std::string text = e.what();
    metInRound_.insert(text);
    if (tick) tick->met.insert(text);
    // A file of the user's left under another name is told whatever the
    // round told, after the open box when there is one.
    const bool always = dynamic_cast<const platform::KeptFileError*>(&e) != nullptr;
    if (!toldUnattended_.insert(text).second && !always) return;
    const bool show = always || (!errorBoxOpen() && !toldInRound_ && !(tick && tick->told));
    toldInRound_ = true;
    if (tick) tick->told = true;
    if (!show) return;
    // Reached with a box open only for a KeptFileError; its text waits once in waitingErrors_ for
    // showError.
    if (!errorBoxOpen()) {
        showError(e);
    } else if (std::find(waitingErrors_.begin(), waitingErrors_.end(), text) == waitingErrors_.end()) {
        waitingErrors_.push_back(text);
    }
}

void Application::forgetUnattended() {
    toldUnattended_.clear();
    metInRound_.clear();
    toldInRound_ = false;
}

void Application::endUnattendedRound(const TickErrors& tick) {
    // A told text is forgotten when neither the round nor the tick met it: told in round 1, absent
    // in round 2, it shows again in round 3.
    for (auto it = toldUnattended_.begin(); it != toldUnattended_.end();)
        it = metInRound_.count(*it) || tick.met.count(*it) ? std::next(it) : toldUnattended_.erase(it);
    metInRound_.clear();
    toldInRound_ = false;
}

void showMessage(Application& app, const std::string& text) { app.backend().messageBox(BoxKind::Message, app.title(), text); }

bool confirmYesNo(Application& app, const std::string& text) {
    // The caption is fixed; the answer is the backend's.
    return app.backend().messageBox(BoxKind::Confirm, "Confirm", text);
}

std::string inputBox(Application& app, const std::string& caption, const std::string& prompt, const std::string& dflt) {
    auto r = app.backend().inputBox(caption, prompt, dflt);
    // Cancel returns the default; an answer is cut at its first line break and to 255 bytes, so
    // "abc\r\ndef" gives "abc".
    if (!r) return dflt;
    std::string s = *r;
    auto nl = s.find_first_of("\r\n");
    if (nl != std::string::npos) s.resize(nl);
    if (s.size() > 255) s.resize(255);
    return s;
}

} // namespace ui
