#include "dialogs/unt_torun.h"

#include "main/program.h"
#include "main/untmain.h"

namespace zelvanor {

Tfrm_toRun::Tfrm_toRun(ui::Application& app, Program& program) : ui::Form(app, "frm_toRun"), program_(program) {
    setCaption("Zelvanor");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::Designed);
    bounds(777, 258, 0, 0);
    setClientSize(298, 100);

    Label1.bounds(24, 24, 250, 16);
    Label1.setFontHeight(13);
    Label1.setCaption("Zelvanor is not running, start to run?");

    // "&&" shows one ampersand and marks no access key.
    btn_yesSave.bounds(51, 60, 80, 25);
    btn_yesSave.setCaption("Yes && Save");
    btn_yesSave.makeDefault();
    btn_Yes.bounds(133, 60, 60, 25);
    btn_Yes.setCaption("Yes");
    btn_no.bounds(195, 60, 60, 25);
    btn_no.setCaption("No");
    btn_no.makeCancel();

    btn_yesSave.setTabOrder(0);
    btn_no.setTabOrder(1);
    btn_Yes.setTabOrder(2);

    btn_Yes.onClick = [this] { btn_YesClick(); };
    btn_yesSave.onClick = [this] { btn_yesSaveClick(); };
    btn_no.onClick = [this] { btn_noClick(); };
}

void Tfrm_toRun::btn_YesClick() {
    program_.frmmain->m_runClick();
    close();
}

void Tfrm_toRun::btn_yesSaveClick() {
    Tfrmmain& m = *program_.frmmain;
    const std::string path = m.ExeFolder() + "config.db";
    // In memory first: a file that cannot be written still leaves line 11
    // to the next rewrite of the configuration.
    m.ConfigLines.set(11, "1");
    m.SaveConfig();
    m.LoadConfiglist(path);
    m.m_runClick();
    close();
}

void Tfrm_toRun::btn_noClick() { close(); }

} // namespace zelvanor
