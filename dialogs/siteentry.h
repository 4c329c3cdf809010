#pragma once
// The web site entry dialog: one host name typed for a site list of the main
// window. The session and the whole-day twins differ only in that list.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

// Shown when a text would not come back whole.
inline const std::string SiteEntryRefused =
    "Failed - a web site needs more than three characters, and no \";\" or control characters.";

class SiteEntryForm : public ui::Form {
public:
    ui::Edit edt_domain{*this, "edt_domain"};
    ui::Button btn_add{*this, "btn_add"};
    ui::Button btn_reset{*this, "btn_reset"};
    ui::Button btn_cancel{*this, "btn_cancel"};

    void FormShow();
    void btn_addClick();
    void btn_resetClick();
    void btn_cancelClick();

protected:
    SiteEntryForm(ui::Application& app, const std::string& name, Program& program);
    Program& program_;

private:
    // The main window's list that receives the text.
    virtual ui::ListBox& TargetList() = 0;
};

} // namespace zelvanor
