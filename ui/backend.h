#pragma once
// What the model asks of a back end. The model keeps all state and rules; a
// back end mirrors state, runs message loops and timers, and shows the
// system's boxes and dialogs.
#include <functional>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace ui {

enum class BoxKind { Message, Confirm, Error };

class Backend {
public:
    virtual ~Backend() = default;

    // A form and all its controls exist (end of its constructor).
    virtual void formCreated(Form& f) = 0;
    virtual void formDestroyed(Form& f) = 0;
    virtual void controlDestroyed(Control& c) = 0;
    // A property of a control (or form) changed.
    virtual void changed(Control& c, Prop p) = 0;
    // A menu's items, captions or states changed.
    virtual void menuChanged(Menu& m) = 0;
    virtual void menuDestroyed(Menu& m) = 0;

    // Runs a nested message loop until f.modalEnded() or the application is
    // terminated. The form is visible when it is called.
    virtual void runModal(Form& f) = 0;
    // The application's message loop, until terminated.
    virtual void runLoop() = 0;
    // Ends every loop; takes effect once a loop runs.
    virtual void terminate() = 0;

    virtual void timerChanged(Timer& t) = 0; // enabled or interval changed
    virtual void timerDestroyed(Timer& t) = 0;

    // Plain, confirmation and error boxes; true for Yes (and OK).
    virtual bool messageBox(BoxKind kind, const std::string& caption, const std::string& text) = 0;
    // nullopt on Cancel.
    virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& dflt) = 0;
    // nullopt on Cancel; the dialog's filter, initialDir and fileName are given.
    virtual std::optional<std::string> openFile(const OpenFileDialog& d) = 0;
    // Shows a pop-up menu; returns the chosen item (not yet run) or nullptr.
    virtual MenuItem* popupMenu(Menu& m, int x, int y) = 0;

    virtual platform::WindowHandle handle(Form& f) = 0;
    virtual int textWidth(const Font& font, const std::string& text) = 0;
    virtual int textHeight(const Font& font) = 0;
    // Outer size minus client size for the form's border style and menu.
    virtual Size frameSize(const Form& f) = 0;
    virtual Size screenSize() = 0;
    virtual void setAppIcon(platform::IconHandle h) = 0;
    // The icon the form's window shows: its own, else the application's,
    // else the one the executable carries.
    virtual platform::IconHandle shownIcon(const Form& f) = 0;
    virtual void setAppTitle(const std::string& t) = 0;

    // Test seam: runs when a modal loop has started (the form visible and
    // taking input), from inside that loop.
    std::function<void(Form&)> onModalStarted;
};

} // namespace ui
