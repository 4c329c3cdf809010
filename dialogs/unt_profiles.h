#pragma once
// The profile manager: adds, copies, renames and removes profiles and makes
// one of them the current profile.
#include <optional>
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrm_profiles : public ui::Form {
public:
    Tfrm_profiles(ui::Application& app, Program& program);

    ui::Label Label1{*this, "Label1"};
    ui::Label lb_default{*this, "lb_default"};
    ui::GroupBox gb_profiles{*this, "gb_profiles"};
    ui::ListBox lbox_profilelist{gb_profiles, "lbox_profilelist"};
    ui::Button btn_add{*this, "btn_add"};
    ui::Button btn_copy{*this, "btn_copy"};
    ui::Button btn_remove{*this, "btn_remove"};
    ui::Button btn_rename{*this, "btn_rename"};
    ui::Button btn_default{*this, "btn_default"};
    ui::Button btn_exit{*this, "btn_exit"};

    void FormCreate();
    // Refresh: the list, the current profile shown and selected.
    void FormShow();
    void btn_addClick();
    void btn_copyClick();
    void btn_removeClick();
    void btn_renameClick();
    void btn_defaultClick();
    void btn_exitClick();

private:
    // "profiles\" + name + suffix in the program folder; nullopt for a name
    // that cannot name a file (its files count as missing).
    std::optional<std::string> FilePath(const std::string& name, const std::string& suffix) const;
    // Listed under a name of the same files (letter case ignored as the file
    // system ignores it); the entry at index except is not counted.
    bool Taken(const std::string& name, int except = -1) const;
    // A file of the name's that the file system finds under another name
    // (an 8.3 short name of another profile's file): a write would go there.
    bool FoundUnderAnotherName(const std::string& name) const;
    // The typed name, trimmed; the message shown and "" when it is refused.
    std::string AskNewName(int renaming);

    Program& program_;
};

} // namespace zelvanor
