#include "launcher/unt_main.h"

#include "platform/winconst.h"

namespace launcher {

TZelvanor::TZelvanor(ui::Application& app) : ui::Form(app, "Zelvanor"), Timer1(app, "Timer1") {
    setCaption("Zelvanor");
    setBorder(ui::Border::None);
    setClientSize(270, 49);
    Label1.bounds(0, 14, 270, 20);
    Label1.setAlignment(ui::Alignment::Center);
    Label1.setFontHeight(16);
    Label1.setCaption("Zelvanor is starting...");
    onCreate = [this] { FormCreate(); };
    Timer1.onTimer = [this] { Timer1Timer(); };
}

void TZelvanor::FormCreate() { application().showMainForm = false; }

void TZelvanor::Timer1Timer() {
    Timer1.setEnabled(false);
    auto& app = application();
    // Opened through the shell, so the main program's request for
    // administrator rights is honoured; the result is not looked at.
    app.platform().shellExecute(handle(), "open", app.exeFolder() + "Zelvanor.exe", "", "",
                                platform::win::SW_SHOW);
    app.terminate();
}

int run(ui::Application& app) {
    app.setTitle("Zelvanor");
    auto Zelvanor = app.createForm<TZelvanor>(app);
    app.run();
    return 0;
}

} // namespace launcher
