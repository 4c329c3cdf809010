#pragma once
// The launcher's only form: never shown; one tick after start it opens the
// main program beside it and ends.
#include "ui/ui.h"

namespace launcher {

class TZelvanor : public ui::Form {
public:
    explicit TZelvanor(ui::Application& app);

    ui::Label Label1{*this, "Label1"};
    ui::Timer Timer1;

    void FormCreate();
    void Timer1Timer();
};

// Program entry: title, the one form, the message loop.
int run(ui::Application& app);

} // namespace launcher
