#include "main/untAbout.h"

#include "main/program.h"
#include "main/settings.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace {

void link(ui::Label& l, int left, int top, int width, const std::string& caption, const std::string& hint) {
    l.setAlignment(ui::Alignment::Center);
    ui::Font f;
    f.name = "Arial";
    f.height = 13;
    f.color = ui::colors::Blue;
    f.underline = true;
    l.setFont(f);
    l.setHint(hint);
    if (width == 0) {
        l.setAutoSize(true);
        l.bounds(left, top, 0, 16);
    } else {
        l.bounds(left, top, width, 17);
    }
    l.setCaption(caption);
}

} // namespace

TfrmAbout::TfrmAbout(ui::Application& app, Program& program) : ui::Form(app, "frmAbout"), program_(program) {
    setCaption("About");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::MainFormCentre);
    setClientSize(242, 149);

    Label1.setAlignment(ui::Alignment::Center);
    Label1.setFontHeight(19);
    Label1.bounds(25, 11, 187, 24);
    Label1.setCaption("Zelvanor");
    Label2.setFontHeight(13);
    // Sized to its text, so that no font cuts the version off.
    Label2.setAutoSize(true);
    Label2.bounds(70, 41, 93, 16);
    Label2.setCaption("Version: 5.09.03");
    link(Label5, 24, 60, 0, "Emial: " + settings::ContactMailAddress, "Click to send a email to us");
    link(Label3, 16, 84, 211, "Website: " + settings::ProductWebHost, "Click to open sebsite");
    Button1.bounds(84, 112, 75, 25);
    Button1.setCaption("OK");
    Button1.makeCancel();

    onCreate = [this] { FormCreate(); };
    Label3.onClick = [this] { Label3Click(); };
    Label5.onClick = [this] { Label5Click(); };
    Button1.onClick = [this] { Button1Click(); };
}

void TfrmAbout::Label3Click() {
    application().platform().shellExecute(handle(), "open", "http://" + settings::ProductWebHost, "", "",
                                          platform::win::SW_SHOWNORMAL);
}

void TfrmAbout::Label5Click() {
    application().platform().shellExecute(handle(), "open", "mailto:" + settings::ContactMailAddress, "", "",
                                          platform::win::SW_SHOWNORMAL);
}

void TfrmAbout::Button1Click() { close(); }

} // namespace zelvanor
