#pragma once
// Drives forms as a user would, for tests. The headless driver calls the
// model's user-input entry points; the Win32 driver sends real input to the
// real windows. One behaviour suite runs on both, so the two cannot drift.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/ui.h"

namespace ui {

enum class Key { Enter, Escape, Tab };

struct BoxRecord {
    BoxKind kind;
    std::string caption;
    std::string text;
};

// Thrown by a test driver when a modal dialog or box has no answer queued, or
// a modal form was left open by its answer. Deliberately not a std::exception,
// so the program's own error handling can never swallow it.
struct TestAbort {
    std::string what;
};

class Driver {
public:
    virtual ~Driver() = default;

    virtual void click(Control& c) = 0;            // button, check box, radio, label, group box
    virtual void select(ListBox& l, int i) = 0;    // a click on item i
    virtual void doubleClick(ListBox& l, int i) = 0;
    virtual void select(DropDownList& d, int i) = 0;
    virtual void type(Edit& e, const std::string& text) = 0; // replaces the text
    virtual void key(Form& f, Key k) = 0;          // to the focused control of f
    virtual void focus(Control& c) = 0;
    virtual void closeBox(Form& f) = 0;            // title-bar close
    virtual void menu(MenuItem& item) = 0;         // a user's choice
    virtual void postMessage(Form& f, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Lets ms of clock time pass inside the message loop: each due timer tick
    // runs (re-entrantly where a handler opens a nested loop).
    virtual void advance(int ms) = 0;

    // When the named form runs modally, fn runs inside its loop; once.
    virtual void onModal(const std::string& formName, std::function<void(Form&)> fn) = 0;
    // Answers for the next boxes and dialogs, in order. Plain and error boxes
    // are answered OK by themselves.
    virtual void answerConfirm(bool yes) = 0;
    virtual void answerInput(std::optional<std::string> text) = 0;
    virtual void answerOpenFile(std::optional<std::string> path) = 0;
    virtual void answerPopup(std::optional<std::string> itemName) = 0;
    virtual const std::vector<BoxRecord>& boxes() const = 0;
    virtual void clearBoxes() = 0;
};

} // namespace ui
