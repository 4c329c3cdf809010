#include "dialogs/unt_checkcode.h"

#include <exception>

#include "dialogs/unt_Options.h"
#include "dialogs/unt_pause.h"
#include "main/checkcode.h"
#include "main/program.h"
#include "main/untmain.h"
#include "reminders/unt_shutdown.h"

namespace zelvanor {

namespace {

// Well above the longest length the options offer (300).
constexpr int MaxCodeLength = 1000;

} // namespace

Tfrm_checkcode::Tfrm_checkcode(ui::Application& app, Program& program)
    : ui::Form(app, "frm_checkcode"), program_(program) {
    setCaption("Check code - 30 charactors");
    setBorder(ui::Border::Dialog);
    setClientSize(354, 107);
    setPlacement(ui::Placement::ScreenCentre);

    const std::string mind = "Please mind pipe symbol, uppercase i, lowercase L";
    lb_checkcode.bounds(13, 8, 0, 16);
    lb_checkcode.setFontName("Tahoma");
    lb_checkcode.setFontHeight(13);
    lb_checkcode.setAutoSize(true);
    lb_checkcode.setHint(mind);

    edt_checkcode.bounds(11, 32, 329, 24);
    edt_checkcode.setFontName("Tahoma");
    edt_checkcode.setFontHeight(13);
    edt_checkcode.setHint("Please type upon Checkcode here");

    btn_OK.bounds(68, 64, 75, 25);
    btn_OK.setCaption("OK");
    btn_OK.makeDefault();
    btn_cancel.bounds(143, 64, 75, 25);
    btn_cancel.setCaption("Cancel");
    btn_cancel.makeCancel();
    btn_retry.bounds(220, 64, 75, 25);
    btn_retry.setCaption("Refresh");
    btn_retry.setHint("Reset checkcode - " + mind);

    edt_checkcode.setTabOrder(0);
    btn_OK.setTabOrder(1);
    btn_cancel.setTabOrder(2);
    btn_retry.setTabOrder(3);

    onShow = [this] { FormShow(); };
    btn_retry.onClick = [this] { btn_retryClick(); };
    btn_OK.onClick = [this] { btn_OKClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

void Tfrm_checkcode::Ask(const std::string& purpose) {
    // A second request (the tray menu's Exit while the main window is hidden)
    // would otherwise change what the code already shown carries out.
    if (visible()) return;
    program_.frmmain->CheckCodePurpose = purpose;
    showModal();
}

void Tfrm_checkcode::FormShow() {
    codeMade_ = false;
    try {
        btn_retryClick();
    } catch (...) {
        // Made with the options' length for a line they cannot show.
        if (codeMade_) setCaption("Check code - " + std::to_string(OtherCodeLength) + " bits");
        throw;
    }
    setCaption("Check code - " + program_.frmmain->ConfigLines[7] + " bits");
}

void Tfrm_checkcode::btn_retryClick() {
    Tfrmmain& m = *program_.frmmain;
    // A line that gives no usable length is told, and the code takes the
    // length the options show for it, so the guarded command stays within
    // reach. A longer code would take seconds and much memory at every request.
    const std::string line = m.ConfigLines[7];
    std::exception_ptr bad;
    int n = OtherCodeLength;
    try {
        n = ui::StrToInt(line);
        if (n > MaxCodeLength) throw ui::ConvertError("'" + line + "' is not a valid check code length");
    } catch (const ui::ConvertError&) {
        bad = std::current_exception();
        n = OtherCodeLength;
    }
    std::string code;
    m.Checkcode(n, code);
    lb_checkcode.setCaption(code);
    codeMade_ = true;
    const int w = lb_checkcode.width();
    setClientWidth(w + 30);
    edt_checkcode.setWidth(w + 5);
    if (width() < 370) {
        setWidth(370);
        edt_checkcode.setWidth(340);
    }
    btn_cancel.setLeft((width() - btn_cancel.width()) / 2);
    btn_OK.setLeft(btn_cancel.left() - 76);
    btn_retry.setLeft(btn_cancel.left() + 76);
    edt_checkcode.setText("");
    if (bad) std::rethrow_exception(bad);
}

void Tfrm_checkcode::btn_OKClick() {
    if (!codeMade_ || edt_checkcode.text() != lb_checkcode.caption()) {
        ui::showMessage(application(), "Failed - please double check.");
        return;
    }
    // Each flag is set just before its command runs; the command clears it at
    // its start. An error from the command escapes before the close below, so
    // the dialog stays open and a second OK repeats the command.
    Tfrmmain& m = *program_.frmmain;
    const std::string purpose = m.CheckCodePurpose;
    if (purpose == "OptiinSave") {
        m.OptionsCodePassed = true;
        // Repeated even when the button has been locked meanwhile.
        program_.frm_Options->btn_optionsSaveClick();
    } else if (purpose == "ExitCheckCode") {
        m.ExitCodePassed = true;
        m.m_exitClick();
    } else if (purpose == "Stop") {
        m.StopCodePassed = true;
        m.M_stopClick();
    } else if (purpose == "ShutdownCheck") {
        program_.frm_shutdown->ShutdownCancelChecked = true;
        program_.frm_shutdown->btn_cancelClick();
    } else if (purpose == "Pause") {
        m.PauseCodePassed = true;
        program_.frm_pause->btn_okClick();
    }
    // A correct Exit code has ended the program; the loop ends with it.
    if (m.Exiting) return;
    close();
}

void Tfrm_checkcode::btn_cancelClick() { close(); }

} // namespace zelvanor
