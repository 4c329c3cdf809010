#include "dialogs/unt_profiles.h"

#include <exception>
#include <vector>

#include "main/datafiles.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"

namespace zelvanor {

namespace {

const char* const EmptyName = "Failed - Please type profile name.";
const char* const NameExists = "Failed - profile name already exists.";
const char* const NotAFileName = "Failed - profile name is not a valid file name.";

// The three files of a profile, in the order they are made.
const char* const Suffixes[] = {"", ".db", ".rem"};
// A new profile's three files, in the order of Suffixes.
const std::vector<std::string> NewProfileFiles[] = {
    {"0000000", "0", "", ""}, {}, {"0000000", "22:30", "1", "1", "1"}};

// A label shows "&" only doubled; a single one would mark an access key.
std::string LabelText(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&') r += '&';
        r += c;
    }
    return r;
}

// Undoing after a failure: the first error is the one shown.
template <class Fn>
void Quietly(Fn&& f) {
    try {
        f();
    } catch (const ui::Error&) {
    }
}

} // namespace

Tfrm_profiles::Tfrm_profiles(ui::Application& app, Program& program)
    : ui::Form(app, "frm_profiles"), program_(program) {
    setCaption("Profiles");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(292, 256);

    Label1.setAutoSize(true);
    Label1.setFontHeight(13);
    Label1.bounds(8, 11, 0, 0);
    Label1.setCaption("Default:");
    lb_default.setAutoSize(true);
    lb_default.setFontHeight(19);
    lb_default.bounds(57, 7, 0, 0);
    lb_default.setCaption("None");

    gb_profiles.bounds(8, 40, 177, 208);
    gb_profiles.setCaption("Profile list");
    lbox_profilelist.bounds(8, 21, 158, 173);

    btn_add.bounds(200, 48, 75, 25);
    btn_add.setCaption("Add");
    btn_copy.bounds(200, 82, 75, 25);
    btn_copy.setCaption("Copy");
    btn_remove.bounds(200, 116, 75, 25);
    btn_remove.setCaption("Remove");
    btn_rename.bounds(200, 150, 75, 25);
    btn_rename.setCaption("Rename");
    btn_default.bounds(200, 184, 75, 25);
    btn_default.setCaption("Set defualt");
    btn_exit.bounds(200, 218, 75, 25);
    btn_exit.setCaption("Exit");
    btn_exit.makeCancel();

    gb_profiles.setTabOrder(0);
    btn_add.setTabOrder(1);
    btn_copy.setTabOrder(2);
    btn_remove.setTabOrder(3);
    btn_rename.setTabOrder(4);
    btn_default.setTabOrder(5);
    btn_exit.setTabOrder(6);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    btn_add.onClick = [this] { btn_addClick(); };
    btn_copy.onClick = [this] { btn_copyClick(); };
    btn_remove.onClick = [this] { btn_removeClick(); };
    btn_rename.onClick = [this] { btn_renameClick(); };
    btn_default.onClick = [this] { btn_defaultClick(); };
    btn_exit.onClick = [this] { btn_exitClick(); };
}

std::optional<std::string> Tfrm_profiles::FilePath(const std::string& name, const std::string& suffix) const {
    if (!ValidProfileName(name)) return std::nullopt;
    return program_.frmmain->ExeFolder() + "profiles\\" + name + suffix;
}

bool Tfrm_profiles::Taken(const std::string& name, int except) const {
    const auto& names = program_.frmmain->ProfileNames;
    // The file system folds the case of every letter, not only of A-Z.
    auto& p = application().platform();
    for (int i = 0; i < names.count(); ++i)
        if (i != except && p.sameFileName(names[i], name)) return true;
    return false;
}

bool Tfrm_profiles::FoundUnderAnotherName(const std::string& name) const {
    auto& p = application().platform();
    for (const char* suffix : Suffixes) {
        auto path = FilePath(name, suffix);
        if (!path) return false;
        auto stored = p.longFileName(*path);
        if (stored && !p.sameFileName(*stored, name + suffix)) return true;
    }
    return false;
}

std::string Tfrm_profiles::AskNewName(int renaming) {
    std::string name = ui::Trim(ui::inputBox(application(), "New name", "Input new name:", ""));
    if (program_.frmmain->Exiting) return "";
    std::string refusal;
    if (name.empty())
        refusal = EmptyName;
    else if (Taken(name, renaming) || (renaming >= 0 && name == program_.frmmain->ProfileNames[renaming]) ||
             FoundUnderAnotherName(name))
        refusal = NameExists;
    else if (!ValidProfileName(name))
        refusal = NotAFileName;
    if (refusal.empty()) return name;
    ui::showMessage(application(), refusal);
    return "";
}

void Tfrm_profiles::FormCreate() { lbox_profilelist.items().assign(program_.frmmain->ProfileNames.lines()); }

void Tfrm_profiles::FormShow() {
    Tfrmmain& m = *program_.frmmain;
    // Only a stopped engine is held off here: opening the dialog while
    // enforcement runs must not end it behind a window that says "Running".
    if (m.m_run.enabled()) m.timer_tofocuson.setEnabled(false);
    const std::string& current = m.ConfigLines[0];
    int noted = 0;
    lbox_profilelist.items().clear();
    for (int i = 0; i < m.ProfileNames.count(); ++i) {
        lbox_profilelist.items().add(m.ProfileNames[i]);
        if (m.ProfileNames[i] == current) noted = i;
    }
    lb_default.setCaption(LabelText(current));
    lbox_profilelist.setItemIndex(noted);
}

void Tfrm_profiles::btn_addClick() {
    Tfrmmain& m = *program_.frmmain;
    const std::string name = AskNewName(-1);
    if (name.empty()) return;
    auto& p = application().platform();
    const auto& contents = NewProfileFiles;
    // All three files first: the name is listed only once they all exist, and
    // a profile that cannot be completed leaves nothing behind.
    std::vector<std::string> made;
    try {
        for (int i = 0; i < 3; ++i) {
            const std::string path = *FilePath(name, Suffixes[i]);
            RewriteDataFile(p, path, contents[i]);
            made.push_back(path);
        }
        AppendDataFile(p, m.ExeFolder() + "profiles.db", {name});
    } catch (...) {
        for (const auto& path : made) p.deleteFile(path);
        throw;
    }
    m.LoadprofileList(m.ExeFolder() + "profiles.db");
    FormShow();
}

void Tfrm_profiles::btn_copyClick() {
    Tfrmmain& m = *program_.frmmain;
    const int k = lbox_profilelist.itemIndex();
    if (k < 0) {
        ui::showMessage(application(), "Please select profile to be copied.");
        return;
    }
    const std::string source = m.ProfileNames[k];
    const std::string name = source + "_copy";
    if (Taken(name) || FoundUnderAnotherName(name)) {
        ui::showMessage(application(), NameExists);
        return;
    }
    if (!ValidProfileName(name)) {
        ui::showMessage(application(), NotAFileName);
        return;
    }
    auto& p = application().platform();
    std::vector<std::string> made;
    try {
        for (const char* suffix : Suffixes) {
            auto from = FilePath(source, suffix);
            if (!from || !p.fileExists(*from)) continue;
            const std::string to = *FilePath(name, suffix);
            if (!p.copyFile(*from, to)) throw ui::Error("Failed - can not copy " + *from + " to " + to + ".");
            made.push_back(to);
        }
        AppendDataFile(p, m.ExeFolder() + "profiles.db", {name});
    } catch (...) {
        for (const auto& path : made) p.deleteFile(path);
        throw;
    }
    m.LoadprofileList(m.ExeFolder() + "profiles.db");
    FormShow();
}

void Tfrm_profiles::btn_removeClick() {
    Tfrmmain& m = *program_.frmmain;
    const int k = lbox_profilelist.itemIndex();
    if (k < 0) return;
    const std::string name = m.ProfileNames[k];
    // Names that differ in letter case only share their files.
    if (application().platform().sameFileName(name, m.ConfigLines[0])) {
        ui::showMessage(application(), "Failed - Can not remove default profile.");
        return;
    }
    if (!ui::confirmYesNo(application(), "Confirm to remove profile: " + name + " ?")) return;
    if (m.Exiting) return;
    auto& p = application().platform();
    std::vector<std::string> kept;
    for (int i = 0; i < m.ProfileNames.count(); ++i)
        if (i != k) kept.push_back(m.ProfileNames[i]);
    RewriteDataFile(p, m.ExeFolder() + "profiles.db", kept);
    // Another entry of the same name (in any letter case) still uses them.
    if (!Taken(name, k))
        for (const char* suffix : Suffixes)
            if (auto path = FilePath(name, suffix)) p.deleteFile(*path);
    m.LoadprofileList(m.ExeFolder() + "profiles.db");
    FormShow();
}

void Tfrm_profiles::btn_renameClick() {
    Tfrmmain& m = *program_.frmmain;
    const int k = lbox_profilelist.itemIndex();
    if (k < 0) return;
    const std::string name = AskNewName(k);
    if (name.empty()) return;
    const std::string old = m.ProfileNames[k];
    auto& p = application().platform();

    // Each existing file moves, replacing a file of the new name; a failure
    // moves the moved ones back, so files and lists never disagree.
    struct Moved {
        std::string from, to;
    };
    std::vector<Moved> moved;
    ui::StringList config = m.ConfigLines;
    // The current profile in another letter case has these files too.
    const bool current = p.sameFileName(config[0], old);
    if (current) config.set(0, name);
    ui::StringList names = m.ProfileNames;
    names.set(k, name);
    bool listWritten = false;
    try {
        for (const char* suffix : Suffixes) {
            auto from = FilePath(old, suffix);
            if (!from || !p.fileExists(*from)) continue;
            const std::string to = *FilePath(name, suffix);
            p.replaceFile(*from, to);
            moved.push_back({*from, to});
        }
        RewriteDataFile(p, m.ExeFolder() + "profiles.db", names);
        listWritten = true;
        // Last: whatever fails before it, config.db still names the files
        // the next start loads, even when undoing the rest fails too.
        if (current) RewriteDataFile(p, m.ExeFolder() + "config.db", config);
    } catch (...) {
        if (listWritten) Quietly([&] { RewriteDataFile(p, m.ExeFolder() + "profiles.db", m.ProfileNames); });
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) Quietly([&] { p.replaceFile(it->to, it->from); });
        throw;
    }
    m.ConfigLines.assign(config.lines());
    m.ProfileNames.assign(names.lines());
    // The main window names the current profile at once, not only at the
    // engine's next tick, which does not come while enforcement is stopped.
    if (current) m.lb_profile.setCaption(config[0]);
    FormShow();
}

void Tfrm_profiles::btn_defaultClick() {
    Tfrmmain& m = *program_.frmmain;
    const int k = lbox_profilelist.itemIndex();
    if (k < 0) return;
    const std::string name = m.ProfileNames[k];
    // The current profile's files, listed in another letter case too.
    if (application().platform().sameFileName(name, m.ConfigLines[0])) return;
    // A hand-edited list may hold a name whose files cannot be reached.
    if (!ValidProfileName(name)) {
        ui::showMessage(application(), NotAFileName);
        return;
    }
    auto& p = application().platform();
    const std::string folder = m.ExeFolder();
    // A loader keeps the old profile's lines when a file is missing, and the
    // next edit would write them into this profile's file: a missing file
    // gets a new profile's contents first.
    for (int i = 0; i < 3; ++i) {
        const std::string path = *FilePath(name, Suffixes[i]);
        if (!p.fileExists(path)) RewriteDataFile(p, path, NewProfileFiles[i]);
    }
    ui::StringList config = m.ConfigLines;
    config.set(0, name);
    RewriteDataFile(p, folder + "config.db", config);
    m.ConfigLines.assign(config.lines());
    FormShow();
    m.LoadConfiglist(folder + "config.db");
    m.LoadprofileList(folder + "profiles.db");
    if (auto path = m.ProfilePath(".db")) m.LoadSessionList(*path);
    if (auto path = m.ProfilePath("")) m.LoadWholedayList(*path);
    if (auto path = m.ProfilePath(".rem")) m.LoadReminderList(*path);
    // The old profile's session must not stay in the panel with nothing selected.
    m.Nosession();
    m.CurrentSessionIndex = -1;
}

void Tfrm_profiles::btn_exitClick() { close(); }

} // namespace zelvanor
