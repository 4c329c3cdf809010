#include "dialogs/siteentry.h"

#include "main/rules.h"
#include "main/settings.h"

namespace zelvanor {

SiteEntryForm::SiteEntryForm(ui::Application& app, const std::string& name, Program& program)
    : ui::Form(app, name), program_(program) {
    setCaption("Website to be locked");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(330, 86);

    edt_domain.bounds(12, 14, 306, 21);
    btn_add.bounds(40, 48, 75, 25);
    btn_add.setCaption("Add");
    btn_add.makeDefault();
    btn_reset.bounds(127, 48, 75, 25);
    btn_reset.setCaption("Reset");
    btn_cancel.bounds(214, 48, 75, 25);
    btn_cancel.setCaption("Close");
    btn_cancel.makeCancel();
    int order = 0;
    for (ui::Control* c : {static_cast<ui::Control*>(&edt_domain), static_cast<ui::Control*>(&btn_add),
                           static_cast<ui::Control*>(&btn_reset), static_cast<ui::Control*>(&btn_cancel)}) {
        c->setFontHeight(13);
        c->setTabOrder(order++);
    }

    onShow = [this] { FormShow(); };
    btn_add.onClick = [this] { btn_addClick(); };
    btn_reset.onClick = [this] { btn_resetClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

void SiteEntryForm::FormShow() {
    edt_domain.setText(settings::SampleHost);
    edt_domain.setFocus();
}

void SiteEntryForm::btn_addClick() {
    const std::string text = edt_domain.text();
    if (text.empty()) return;
    // Refused here, where the user can still correct it: stored, it would
    // drop itself and every later site of the list at the next save.
    if (!StorableListEntry(text)) {
        ui::showMessage(application(), SiteEntryRefused);
        return;
    }
    TargetList().items().add(text);
    close();
}

void SiteEntryForm::btn_resetClick() { edt_domain.setText(""); }

void SiteEntryForm::btn_cancelClick() { close(); }

} // namespace zelvanor
