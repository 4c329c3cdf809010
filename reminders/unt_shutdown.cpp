#include "reminders/unt_shutdown.h"

namespace zelvanor {

Tfrm_shutdown::Tfrm_shutdown(ui::Application& app, Program& program)
    : ui::Form(app, "frm_shutdown"), program_(program) {
    setCaption("Reminder for shutdown");
    setBorder(ui::Border::Dialog);
    setClientSize(427, 149);
    setPlacement(ui::Placement::ScreenCentre);

    Label1.bounds(40, 24, 344, 24);
    Label1.setFontColor(ui::colors::Black);
    Label1.setFontHeight(21);
    Label1.setCaption("Computer will be shutdown in 10 minutes");
    Label2.bounds(41, 58, 341, 24);
    Label2.setFontColor(ui::colors::Black);
    Label2.setFontHeight(21);
    Label2.setCaption("Make sure to save your works before that");

    btn_ok.bounds(121, 104, 75, 25);
    btn_ok.setFontHeight(13);
    btn_ok.setCaption("I'm aware");
    btn_ok.makeDefault();
    btn_ok.setTabOrder(0);
    btn_cancel.bounds(198, 104, 137, 25);
    btn_cancel.setFontHeight(13);
    btn_cancel.setCaption("Cancel the shutdown");

    onCreate = [this] { FormCreate(); };
    btn_ok.onClick = [this] { btn_okClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

void Tfrm_shutdown::FormCreate() { ShutdownCancelChecked = false; }

void Tfrm_shutdown::btn_okClick() { close(); }

// For now only the window closes; taking the week days out of the reminder
// file, behind the check code, joins with the auto shutdown.
void Tfrm_shutdown::btn_cancelClick() { close(); }

} // namespace zelvanor
