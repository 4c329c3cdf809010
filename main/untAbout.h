#pragma once
// The about box: the product's name, version and how to reach its maker.
#include "ui/ui.h"

namespace zelvanor {

class Program;

class TfrmAbout : public ui::Form {
public:
    TfrmAbout(ui::Application& app, Program& program);

    ui::Label Label1{*this, "Label1"};
    ui::Label Label2{*this, "Label2"};
    ui::Label Label5{*this, "Label5"};
    ui::Label Label3{*this, "Label3"};
    ui::Button Button1{*this, "Button1"};

    void FormCreate() {}
    void Label3Click();
    void Label5Click();
    void Button1Click();

private:
    Program& program_;
};

} // namespace zelvanor
