#include "reminders/unt_reminderShow.h"

namespace zelvanor {

Tfrm_reminderShow::Tfrm_reminderShow(ui::Application& app, Program& program)
    : ui::Form(app, "frm_reminderShow"), program_(program) {
    setCaption("Reminder");
    setBorder(ui::Border::Dialog);
    setClientSize(387, 151);
    setPlacement(ui::Placement::ScreenCentre);
    setStayOnTop(true);

    Memo_sub.bounds(16, 28, 360, 80);
    Memo_sub.setReadOnly(true);
    Memo_sub.setAlignment(ui::Alignment::Center);
    Memo_sub.setBorder(false);
    Memo_sub.setColor(ui::colors::BtnFace);
    Memo_sub.setFontHeight(19);
    Memo_sub.setText("Memo_sub");

    btn_OK.bounds(160, 115, 75, 25);
    btn_OK.setCaption("OK");
    btn_OK.makeDefault();
    btn_OK.setTabOrder(0);

    // The sound and the self-closing timer join with the engine.
    btn_OK.onClick = [this] { btn_OKClick(); };
}

void Tfrm_reminderShow::btn_OKClick() { close(); }

} // namespace zelvanor
