#include "main/program.h"

#include "dialogs/unt_checkcode.h"
#include "main/untmain.h"
#include "reminders/unt_reminderShow.h"
#include "reminders/unt_shutdown.h"

namespace zelvanor {

Program::Program(ui::Application& a) : app(a) {
    app.setTitle("Zelvanor");
    frmmain = app.createForm<Tfrmmain>(app, *this);
    frm_checkcode = app.createForm<Tfrm_checkcode>(app, *this);
    frm_reminderShow = app.createForm<Tfrm_reminderShow>(app, *this);
    frm_shutdown = app.createForm<Tfrm_shutdown>(app, *this);
}

// The forms outlive the message loop; the timers stop with them.
Program::~Program() = default;

int Program::run() {
    app.run();
    return 0;
}

} // namespace zelvanor
