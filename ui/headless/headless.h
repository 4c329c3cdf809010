#pragma once
// The class library without windows, for tests. Forms appear as windows of the
// fake machine's own process; a test clock (the fake machine's) drives the
// timers; modal forms, boxes and dialogs are answered by the test.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_machine.h"
#include "ui/backend.h"
#include "ui/driver.h"

namespace ui::headless {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(platform::fake::FakeMachine& machine);
    ~HeadlessBackend() override;

    // Fixed metrics, so layouts are the same on every machine.
    static constexpr int kCharWidth = 6;   // per character at height 11
    static constexpr Size kScreen{1024, 768};

    void formCreated(Form& f) override;
    void formDestroyed(Form& f) override;
    void controlDestroyed(Control&) override {}
    void changed(Control& c, Prop p) override;
    void menuChanged(Menu&) override {}
    void menuDestroyed(Menu&) override {}
    void runModal(Form& f) override;
    void runLoop() override {}
    void terminate() override {}
    void timerChanged(Timer& t) override;
    void timerDestroyed(Timer& t) override;
    bool messageBox(BoxKind kind, const std::string& caption, const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& dflt) override;
    std::optional<std::string> openFile(const OpenFileDialog& d) override;
    MenuItem* popupMenu(Menu& m, int x, int y) override;
    platform::WindowHandle handle(Form& f) override;
    int textWidth(const Font& font, const std::string& text) override;
    int textHeight(const Font& font) override { return font.height + 2; }
    Size frameSize(const Form& f) override;
    Size screenSize() override { return kScreen; }
    void setAppIcon(platform::IconHandle h) override { appIcon = h; }
    platform::IconHandle shownIcon(const Form& f) override {
        return f.icon() ? f.icon() : appIcon ? appIcon : ExeIcon;
    }
    // Stands for the executable's own icon.
    static constexpr platform::IconHandle ExeIcon = 0xE1C0;
    platform::IconHandle appIcon = 0;
    void setAppTitle(const std::string&) override {}

    platform::fake::FakeMachine& machine() { return machine_; }
    Application* app = nullptr; // set by the driver; needed to deliver messages

    // Answers and records, used by the driver.
    std::deque<bool> confirms;
    std::deque<std::optional<std::string>> inputs;
    std::deque<std::optional<std::string>> openFiles;
    std::deque<std::optional<std::string>> popups;
    struct PopupRecord {
        std::string menu;
        int x = 0, y = 0;
    };
    std::vector<PopupRecord> popupLog;
    std::vector<BoxRecord> boxes;
    // Runs while a box is open, before it is answered: a test can let time pass there.
    std::function<void(const BoxRecord&)> onBox;
    void tellBox(BoxRecord record);
    // Runs while the file dialog is open, before it is answered.
    std::function<void()> onOpenFile;
    struct OpenFileRecord {
        std::string filter, initialDir, fileName;
    };
    std::vector<OpenFileRecord> openFileLog;

    // Timers: the next due time on the test clock, per timer.
    struct Schedule {
        std::int64_t due = 0;
        int interval = 0;
        std::uint64_t seq = 0;
    };
    std::map<Timer*, Schedule> timers;
    std::uint64_t nextSeq = 0;

    // Messages posted to the program's own windows, delivered by pump().
    std::deque<platform::fake::PostedMessage> queue;
    void pump();
    // The delivered messages that reached the default window procedure.
    std::vector<platform::fake::PostedMessage> defaultHandled;

private:
    platform::fake::FakeMachine& machine_;
    std::map<Form*, platform::WindowHandle> windows_;
};

class HeadlessDriver : public Driver {
public:
    HeadlessDriver(Application& app, HeadlessBackend& backend);

    void click(Control& c) override;
    void select(ListBox& l, int i) override;
    void doubleClick(ListBox& l, int i) override;
    void select(DropDownList& d, int i) override;
    void type(Edit& e, const std::string& text) override;
    void key(Form& f, Key k) override;
    void focus(Control& c) override;
    void closeBox(Form& f) override;
    void menu(MenuItem& item) override;
    void postMessage(Form& f, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void advance(int ms) override;
    void onModal(const std::string& formName, std::function<void(Form&)> fn) override;
    void answerConfirm(bool yes) override { backend_.confirms.push_back(yes); }
    void answerInput(std::optional<std::string> text) override { backend_.inputs.push_back(std::move(text)); }
    void answerOpenFile(std::optional<std::string> path) override { backend_.openFiles.push_back(std::move(path)); }
    void answerPopup(std::optional<std::string> item) override { backend_.popups.push_back(std::move(item)); }
    const std::vector<BoxRecord>& boxes() const override { return backend_.boxes; }
    void clearBoxes() override { backend_.boxes.clear(); }

    // Modal answers not yet used (a test can assert that all were used).
    size_t pendingModals() const;

private:
    Application& app_;
    HeadlessBackend& backend_;
    std::map<std::string, std::deque<std::function<void(Form&)>>> modals_;
};

} // namespace ui::headless
