#include "dialogs/unt_pause.h"

#include <exception>

#include "dialogs/unt_checkcode.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "platform/errors.h"

namespace zelvanor {

Tfrm_pause::Tfrm_pause(ui::Application& app, Program& program) : ui::Form(app, "frm_pause"), program_(program) {
    setCaption("Pause");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(206, 94);

    Label2.setAutoSize(true);
    Label2.bounds(28, 21, 0, 13);
    Label2.setCaption("Pause for");
    cbox_pause.bounds(81, 18, 48, 21);
    for (int i = 1; i <= 10; ++i) cbox_pause.items().add(std::to_string(i));
    cbox_pause.setItemIndex(4);
    Label1.setAutoSize(true);
    Label1.bounds(134, 21, 0, 13);
    Label1.setCaption("Minutes");

    btn_ok.bounds(46, 54, 60, 25);
    btn_ok.setCaption("Ok");
    btn_ok.makeDefault();
    btn_cancel.bounds(108, 54, 60, 25);
    btn_cancel.setCaption("Cancel");
    btn_cancel.makeCancel();

    cbox_pause.setTabOrder(0);
    btn_ok.setTabOrder(1);
    btn_cancel.setTabOrder(2);

    btn_ok.onClick = [this] { btn_okClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

void Tfrm_pause::btn_okClick() {
    Tfrmmain& m = *program_.frmmain;
    if (m.Exiting) return;
    if (IsOn(m.ConfigLines[8]) && !m.PauseCodePassed) {
        // A correct code runs this handler again from the code's OK.
        program_.frm_checkcode->Ask("Pause");
        return;
    }
    m.PauseCodePassed = false;
    m.StopCodePassed = true;
    m.M_pause.setEnabled(false);
    // A Stop that cannot write the hosts file has still stopped enforcement:
    // the pause is armed all the same, or it would never end, and the error
    // is reported once it is.
    std::exception_ptr stopError;
    try {
        m.M_stop.click();
    } catch (...) {
        stopError = std::current_exception();
    }
    // A click that did nothing must not let the next Stop through.
    m.StopCodePassed = false;
    const int n = ui::StrToInt(cbox_pause.text());
    // Armed afresh: an Ok repeated on a dialog left open by a failed write
    // ends the pause when its countdown says.
    m.T_pause.setEnabled(false);
    m.T_pause.setInterval(n * 60000);
    m.T_pause.setEnabled(true);
    m.PauseEndTime = application().platform().now() + n / 24.0 / 60.0;
    if (stopError) {
        try {
            m.WriteHosts({});
        } catch (const platform::KeptFileError&) {
            throw; // it says where the user's lines are now: told in place of Stop's error
        } catch (...) {
        }
        std::rethrow_exception(stopError);
    }
    m.WriteHosts({});
    close();
}

void Tfrm_pause::btn_cancelClick() { close(); }

} // namespace zelvanor
