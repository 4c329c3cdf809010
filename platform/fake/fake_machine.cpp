/*
 * Implements an in-memory machine behind the Platform interface. It holds a millisecond clock, a
 * z-ordered window list with a lazily rebuilt handle index, processes, registry maps, mutex names,
 * tray and shell call logs, and sound devices whose positions are recomputed from the clock. Files
 * live in one map from a case-folded key to the path as given plus its FakeFile. find() resolves a
 * path by that key and then by 8.3 alias, and place() is the one route that stores a file and
 * gives it an alias. File calls first consult failing(), which counts calls per FileOp and fires
 * queued faults, so a test arms failFileOp before the call it wants to break.
 */
#include "platform/fake/fake_machine.h"

#include <algorithm>

#include "platform/winconst.h"

namespace platform::fake {

namespace {

// Milliseconds in a day; both the clock and the FILETIME conversion in findFiles scale days by it.
constexpr std::int64_t MsPerDay = 86400000;

// Folds only ASCII A to Z, and bytes 0x80 and above pass unchanged, so it differs from
// foldFileName. It is used for registry names, window titles, sound paths and message names.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool equalNoCase(const std::string& a, const std::string& b) { return lowerAscii(a) == lowerAscii(b); }

// File names fold letter case as Windows does with the system's uppercase
// table; here every letter of code page 1252 whose other case is in the code
// page too. The micro sign, sharp s and f hook have none there.
std::string foldFileName(std::string s) {
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char f = c;
        // Paired letters in these ranges differ by 0x20, with 0xD7 skipped inside the range. Any
        // byte not matched keeps its value, so folding an already folded string changes nothing.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            f = static_cast<unsigned char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E) // S, OE, Z with their marks
            f = static_cast<unsigned char>(c + 0x10);
        else if (c == 0x9F) // Y diaeresis
            f = 0xFF;
        ch = static_cast<char>(f);
    }
    return s;
}

// The other way, for the upper-case letters of short names.
std::string upperFileName(std::string s) {
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char u = c;
        // Mirrors the fold's ranges, with 0xF7 skipped as 0xD7 is there, so the mapped pairs
        // round-trip.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            u = static_cast<unsigned char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            u = static_cast<unsigned char>(c - 0x10);
        else if (c == 0xFF)
            u = 0x9F;
        ch = static_cast<char>(u);
    }
    return s;
}

std::string lastPart(const std::string& path) {
    // Either separator counts. A path without one is all name, and a path ending in a separator
    // gives an empty name.
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Characters a long name may hold and an 8.3 name may not.
bool notInShortNames(char c) {
    return c == ' ' || c == '+' || c == ',' || c == ';' || c == '=' || c == '[' || c == ']';
}

// Up to eight characters, a dot and up to three: such a name is its own
// short name.
bool isShortName(const std::string& name) {
    const auto dot = name.find('.');
    // For example, README.TXT and NOTES pass, while .profile, a.b.c, ABCDEFGHI and "my file" fail,
    // the last for its blank. Letter case and other characters are not checked.
    if (name.empty() || dot == 0 || std::any_of(name.begin(), name.end(), notInShortNames)) return false;
    if (dot == std::string::npos) return name.size() <= 8;
    const std::size_t ext = name.size() - dot - 1;
    return dot <= 8 && ext >= 1 && ext <= 3 && name.find('.', dot + 1) == std::string::npos;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so that February's leap day falls last. An era is 400 years of
    // 146097 days, and 719468 moves the count's zero to the day named above.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Registry keys and value names, like the sound table, ignore letter case.
template <typename Map>
auto findNoCase(Map& m, const std::string& name) {
    // Linear search, so each lookup walks the whole map, and end() means no key matched. With two
    // keys that differ only by case, the first in map order wins.
    return std::find_if(m.begin(), m.end(), [&](const auto& e) { return equalNoCase(e.first, name); });
}

const char* const CannotPlay =
    "The specified file cannot be played on the specified MCI device. The file may be corrupt, "
    "not in the correct format, or no file handler available for this format.";

} // namespace

FakeMachine::FakeMachine() {
    // The own process is made first, so ownPid_ is the first pid handed out, 1000 with the default
    // counter. Windows added for it later get posted messages through deliverOwn.
    ownPid_ = addProcess("Zelvanor.exe");
    // These folders exist from the start, so writes into them succeed without test setup.
    for (const char* f : {"C:\\Zelvanor\\", "C:\\Zelvanor\\profiles\\", "C:\\Zelvanor\\sound\\",
                          "C:\\Zelvanor\\icon\\", "C:\\Windows\\System32\\drivers\\etc\\"})
        addFolder(f);
    // A fixed start keeps every test's clock reproducible until it calls setNow, setNowMs or
    // advanceMs.
    setNow(2026, 12, 14, 12, 0, 0);
}

// --- clock

void FakeMachine::setNow(int year, int month, int day, int hour, int minute, int second, int ms) {
    // Subtracting the clock's day zero turns the civil count into days on the clock. Month and day
    // are not range-checked; the arithmetic just carries over.
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              daysFromCivil(1899, 12, 30);
    // For example, noon adds (12*60+0)*60*1000 = 43,200,000 ms to the day's start.
    nowMs_ = days * MsPerDay + ((hour * 60LL + minute) * 60 + second) * 1000 + ms;
}

// Returns fractional days since day zero, so a clock at noon gives a fraction of .5.
DateTime FakeMachine::now() { return static_cast<double>(nowMs_) / static_cast<double>(MsPerDay); }

std::optional<std::uint32_t> FakeMachine::performanceCounter() {
    if (!hasPerformanceCounter) return std::nullopt;
    // 10 MHz, the usual counter rate; the call count keeps reads at one instant apart.
    ++counterCalls_;
    // Uses 10000 ticks per ms, and the product is cut to its low 32 bits, so it wraps. For
    // example, at nowMs_ 5 on the first read the result is 50000 + 1 = 50001.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowMs_) * 10000 + counterCalls_);
}

// Takes the low 32 bits of the clock, so it wraps about every 49.7 days, as a 32-bit millisecond
// count does.
std::uint32_t FakeMachine::tickCount() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowMs_)); }

// --- windows

WindowHandle FakeMachine::addWindow(const std::string& title, ProcessId pid, bool visible) {
    FakeWindow w;
    // Handles grow by 0x10 from 0x10010 and are never reused, so a removed window's handle finds
    // nothing later.
    w.handle = nextWindow_;
    nextWindow_ += 0x10;
    w.title = title;
    w.visible = visible;
    w.pid = pid;
    windows_.insert(windows_.begin(), w); // a new window opens in front
    // Inserting at the front shifts every index, so the handle index is dropped and rebuilt on the
    // next lookup.
    windowIndex_.clear();
    return w.handle;
}

void FakeMachine::raiseWindow(WindowHandle h) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const FakeWindow& w) { return w.handle == h; });
    // rotate moves the found window to the front and keeps the others in their order. An unknown
    // handle changes nothing, though the index is still dropped.
    if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
    windowIndex_.clear();
}

void FakeMachine::removeWindow(WindowHandle h) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](const FakeWindow& w) { return w.handle == h; }),
                   windows_.end());
    windowIndex_.clear();
}

FakeWindow* FakeMachine::window(WindowHandle h) {
    // An index keeps lookups by handle cheap, so a walk over many windows
    // costs what the program's own code costs.
    if (windowIndex_.size() != windows_.size()) {
        windowIndex_.clear();
        // Rebuilds only on a size mismatch. Callers that reorder without changing size clear the
        // index themselves, and the handle check below rejects any stale slot.
        for (std::size_t i = 0; i < windows_.size(); ++i) windowIndex_[windows_[i].handle] = i;
    }
    auto it = windowIndex_.find(h);
    if (it == windowIndex_.end() || it->second >= windows_.size() || windows_[it->second].handle != h) return nullptr;
    return &windows_[it->second];
}

void FakeMachine::setWindowTitle(WindowHandle h, const std::string& title) {
    if (auto* w = window(h)) w->title = title;
}

void FakeMachine::setWindowVisible(WindowHandle h, bool visible) {
    if (auto* w = window(h)) w->visible = visible;
}

// The argument is ignored: enumeration always starts at the front window, and 0 means there is
// none.
WindowHandle FakeMachine::firstWindow(WindowHandle) { return windows_.empty() ? 0 : windows_.front().handle; }

// Returns the window behind h, or 0 when h is last or unknown, which ends a firstWindow/nextWindow
// walk.
WindowHandle FakeMachine::nextWindow(WindowHandle h) {
    for (std::size_t i = 0; i + 1 < windows_.size(); ++i)
        if (windows_[i].handle == h) return windows_[i + 1].handle;
    return 0;
}

std::vector<WindowHandle> FakeMachine::topLevelWindows() {
    std::vector<WindowHandle> out;
    for (const auto& w : windows_) out.push_back(w.handle);
    return out;
}

std::string FakeMachine::windowText(WindowHandle h) {
    auto* w = window(h);
    // Titles longer than 254 characters are cut, and a missing window reads as empty text.
    return w ? w->title.substr(0, 254) : std::string(); // 255 with the terminating zero
}

bool FakeMachine::isWindowVisible(WindowHandle h) {
    auto* w = window(h);
    return w && w->visible;
}

WindowHandle FakeMachine::findWindow(const std::string& title) {
    // The front-most match wins when titles repeat, comparing with ASCII case folded only. Returns
    // 0 when nothing matches.
    for (const auto& w : windows_)
        if (equalNoCase(w.title, title)) return w.handle;
    return 0;
}

ProcessId FakeMachine::windowProcessId(WindowHandle h) {
    auto* w = window(h);
    return w ? w->pid : 0;
}

// --- processes

ProcessId FakeMachine::addProcess(const std::string& exeFile, bool terminable) {
    FakeProcess p;
    p.pid = nextPid_;
    // For example, the first pid is 1000 and the next 1004.
    nextPid_ += 4; // Windows hands out multiples of four
    p.exeFile = exeFile;
    p.terminable = terminable;
    processes_.push_back(p);
    return p.pid;
}

void FakeMachine::removeProcess(ProcessId pid) {
    processes_.erase(std::remove_if(processes_.begin(), processes_.end(),
                                    [&](const FakeProcess& p) { return p.pid == pid; }),
                     processes_.end());
    // The process's windows go with it, so handles of a killed process stop resolving.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](const FakeWindow& w) { return w.pid == pid; }),
                   windows_.end());
    windowIndex_.clear();
}

bool FakeMachine::processAlive(ProcessId pid) const {
    return std::any_of(processes_.begin(), processes_.end(), [&](const FakeProcess& p) { return p.pid == pid; });
}

std::optional<std::vector<ProcessEntry>> FakeMachine::processSnapshot() {
    ++snapshotCalls;
    if (snapshotFails) return std::nullopt;
    std::vector<ProcessEntry> out;
    for (const auto& p : processes_) out.push_back({p.pid, p.exeFile});
    // Sorted by pid, not by insertion order; snapshotCalls counts failed calls too.
    std::sort(out.begin(), out.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return out;
}

bool FakeMachine::terminateProcess(ProcessId pid) {
    auto it = std::find_if(processes_.begin(), processes_.end(), [&](const FakeProcess& p) { return p.pid == pid; });
    if (it == processes_.end() || !it->terminable) return false;
    // Recorded before removal, so tests see each successful kill in order. An unknown process, or
    // one marked not terminable, leaves no record.
    terminated.push_back(pid);
    removeProcess(pid);
    return true;
}

// Own messages go to deliverOwn at once; the headless back end only queues
// them, so its caller decides when they run, as with a real message loop.
bool FakeMachine::postMessage(WindowHandle h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    const PostedMessage m{h, msg, wParam, lParam};
    // Every post is recorded, even to a handle with no window, which then returns false.
    posted.push_back(m);
    auto* w = window(h);
    if (!w) return false;
    // Own-process windows never close on SC_CLOSE here. Delivery is left wholly to the callback,
    // and nothing happens when it is unset.
    if (w->pid == ownPid_) {
        if (deliverOwn) deliverOwn(m);
    } else if (closeOnRequest && msg == win::WM_SYSCOMMAND && (wParam & 0xFFF0) == win::SC_CLOSE) {
        // The low four bits of a system command are the system's own.
        removeWindow(h);
    }
    return true;
}

unsigned FakeMachine::registerWindowMessage(const std::string& name) {
    const std::string k = lowerAscii(name); // the system ignores case here
    auto it = registeredMessages_.find(k);
    if (it != registeredMessages_.end()) return it->second;
    // Ids count up from 0xC000, one per distinct folded name: the first name gets 0xC000, the next
    // 0xC001, and repeats return the stored id.
    const unsigned id = 0xC000 + static_cast<unsigned>(registeredMessages_.size());
    registeredMessages_.emplace(k, id);
    return id;
}

// --- mutexes

bool FakeMachine::createMutexAlreadyExists(const std::string& name) {
    if (mutexFails) return false;
    // insert returns false for a name already present, which is the 'already exists' answer. Names
    // are case-sensitive here, and a forced failure reports no prior owner.
    return !mutexes.insert(name).second;
}

bool FakeMachine::enableDebugPrivilege() {
    ++debugPrivilegeCalls;
    // Always succeeds; only the call count can be observed.
    return true;
}

// --- shell

bool FakeMachine::trayAdd(const TrayIconData& nid) {
    // Every call is logged first, even one that then fails because an icon is already shown.
    trayCalls.push_back({true, nid});
    if (trayIconPresent) return false;
    trayIconPresent = true;
    trayIcon = nid;
    return true;
}

bool FakeMachine::trayDelete(const TrayIconData& nid) {
    trayCalls.push_back({false, nid});
    if (!trayIconPresent) return false;
    trayIconPresent = false;
    // Deleting resets the stored data, so a later add holds only the data it is given.
    trayIcon = TrayIconData();
    return true;
}

void FakeMachine::shellExecute(WindowHandle owner, const std::string& verb, const std::string& file,
                               const std::string& params, const std::string& dir, int show) {
    shellCalls.push_back({owner, verb, file, params, dir, show});
}

// --- registry

bool FakeMachine::registryValueExists(const std::string& key, const std::string& name) {
    // Writes, deletes and existence checks throw on a forced failure, while registryReadString
    // returns nothing instead.
    if (registryFails) throw Error("registry failure");
    auto k = findNoCase(registry, key);
    return k != registry.end() && findNoCase(k->second, name) != k->second.end();
}

void FakeMachine::registryWriteString(const std::string& key, const std::string& name, const std::string& value) {
    if (registryFails) throw Error("registry failure");
    auto k = findNoCase(registry, key);
    // An existing key keeps its stored spelling; a new key is created with the spelling given.
    auto& values = k != registry.end() ? k->second : registry[key];
    // The same holds for the value name: writing it in another case updates the old entry rather
    // than adding a second.
    auto v = findNoCase(values, name);
    if (v != values.end())
        v->second = value;
    else
        values[name] = value;
}

void FakeMachine::registryDeleteValue(const std::string& key, const std::string& name) {
    if (registryFails) throw Error("registry failure");
    auto k = findNoCase(registry, key);
    // Deleting from a missing key, or deleting a missing value, quietly does nothing.
    if (k == registry.end()) return;
    auto v = findNoCase(k->second, name);
    if (v != k->second.end()) k->second.erase(v);
}

// Read-only, like the real call: a key that cannot be opened gives nothing.
std::optional<std::string> FakeMachine::registryReadString(const std::string& key, const std::string& name) {
    if (registryFails) return std::nullopt;
    auto k = findNoCase(registry, key);
    if (k == registry.end()) return std::nullopt;
    auto v = findNoCase(k->second, name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

// --- files

std::string FakeMachine::key(const std::string& path) {
    // Case is folded first and then slashes are unified, so c:/A/b.txt and C:\a\B.TXT map to the
    // same key.
    std::string k = foldFileName(path);
    std::replace(k.begin(), k.end(), '/', '\\');
    return k;
}

FakeMachine::Files::iterator FakeMachine::find(const std::string& path) {
    const std::string k = key(path);
    auto it = files_.find(k);
    if (it != files_.end()) return it;
    // The fallback compares the folded last part with each file's folded alias in the same folder
    // key, a linear scan. For example, with short names on, C:\x\MYLONG~1.TEX finds the file
    // stored as C:\x\My Long File.text.
    const std::string folder = folderOf(k), name = k.substr(folder.size());
    return std::find_if(files_.begin(), files_.end(), [&](const Files::value_type& e) {
        const std::string& alias = e.second.second.shortName;
        return !alias.empty() && folderOf(e.first) == folder && foldFileName(alias) == name;
    });
}

FakeMachine::Files::const_iterator FakeMachine::find(const std::string& path) const {
    // Shares the non-const lookup; the cast serves only the search, and nothing is modified.
    return const_cast<FakeMachine*>(this)->find(path);
}

bool FakeMachine::nameTaken(const std::string& folderKey, const std::string& name, const std::string& except) const {
    const std::string n = foldFileName(name);
    return std::any_of(files_.begin(), files_.end(), [&](const Files::value_type& e) {
        if (e.first == except || folderOf(e.first) != folderKey) return false;
        const std::string& alias = e.second.second.shortName;
        // A name clashes with a file's long name or its alias. except lets a file keep its own
        // names when its alias is reset.
        return lastPart(e.first) == n || (!alias.empty() && foldFileName(alias) == n);
    });
}

// As the file system makes one when it names a file: invalid characters
// become "_", blanks and all dots but the extension's go, and "~N" is the
// first number no other name of the folder has.
std::string FakeMachine::makeShortName(const std::string& path) const {
    const std::string k = key(path);
    const std::string name = lastPart(path);
    // No alias is made when the path has no drive letter, its volume has short names off, or the
    // name is already 8.3.
    if (k.size() < 2 || k[1] != ':' || !shortNameVolumes_.count(k.substr(0, 2)) || isShortName(name)) return "";
    // If the name is all dots, find_first_not_of gives npos and min clamps it, leaving s empty.
    std::string s = name.substr(std::min(name.find_first_not_of('.'), name.size())); // leading dots skipped
    const auto dot = s.rfind('.');
    auto clean = [](const std::string& part) {
        std::string r;
        for (char c : part)
            if (c != ' ' && c != '.') r += notInShortNames(c) ? '_' : c;
        return upperFileName(r);
    };
    // Blanks and inner dots are dropped and forbidden characters become "_". With no dot at all,
    // substr takes the whole name as base and the extension stays empty.
    const std::string base = clean(s.substr(0, dot));
    const std::string ext = dot == std::string::npos ? "" : clean(s.substr(dot + 1)).substr(0, 3);
    const std::string folder = folderOf(k);
    for (unsigned n = 1;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        // The base keeps at most six characters, and fewer once the tail grows: "~1" leaves room
        // for 6, "~10" for 5. For example, My Long File.text gives MYLONG~1.TEX, or MYLONG~2.TEX
        // if the first is taken.
        std::string alias = base.substr(0, std::min<std::size_t>(6, 8 - tail.size())) + tail;
        if (!ext.empty()) alias += "." + ext;
        // The loop ends at the first free number; nameTaken checks both long names and aliases in
        // the folder.
        if (!nameTaken(folder, alias)) return alias;
    }
}

void FakeMachine::place(const std::string& path, FakeFile file) {
    // A file already found at the path or its alias is removed first, so the path ends up with one
    // entry under the new key.
    auto old = find(path);
    if (old != files_.end()) files_.erase(old);
    // The alias is always recomputed for the new path, and any alias carried in file is discarded.
    file.shortName = makeShortName(path);
    files_[key(path)] = {path, std::move(file)};
}

void FakeMachine::setShortNames(const std::string& volume, bool on) {
    const std::string v = foldFileName(volume.substr(0, 2));
    if (on)
        shortNameVolumes_.insert(v);
    else
        shortNameVolumes_.erase(v);
}

std::optional<std::string> FakeMachine::shortFileName(const std::string& path) const {
    auto it = find(path);
    if (it == files_.end()) return std::nullopt;
    const std::string& alias = it->second.second.shortName;
    // With no alias, the stored long name is the answer.
    return alias.empty() ? lastPart(it->second.first) : alias;
}

bool FakeMachine::setShortFileName(const std::string& path, const std::string& shortName) {
    auto it = find(path);
    // Rejected when the new alias is not 8.3 or another file in the folder already uses it as a
    // long or short name; the file's own names are excepted.
    if (it == files_.end() || !isShortName(shortName) || nameTaken(folderOf(it->first), shortName, it->first))
        return false;
    it->second.second.shortName = shortName;
    return true;
}

std::optional<std::string> FakeMachine::longFileName(const std::string& path) {
    auto it = find(path);
    if (it == files_.end()) return std::nullopt;
    // Returns the name as stored, so a lookup by alias or in another case gives the original
    // spelling.
    return lastPart(it->second.first);
}

void FakeMachine::addFolder(const std::string& path) {
    std::string f = path;
    // A trailing separator is added when absent. The set keeps the spelling given, and
    // folderExists folds it when comparing.
    if (f.empty() || (f.back() != '\\' && f.back() != '/')) f += '\\';
    folders.insert(f);
}

bool FakeMachine::folderExists(const std::string& folder) const {
    if (folder.empty()) return false;
    const std::string k = key(folder);
    // Linear over all folders. Each is folded and given a trailing backslash before the compare,
    // so the argument must itself end with a separator to match.
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
        std::string fk = key(f);
        if (fk.empty() || fk.back() != '\\') fk += '\\';
        return fk == k;
    });
}

void FakeMachine::putFile(const std::string& path, const std::string& bytes) {
    auto it = find(path);
    if (it != files_.end())
        it->second.second.bytes = bytes;
    else
        place(path, FakeFile{bytes, 0, 0, ""});
    // Looked up again because place may have replaced the entry. An existing file keeps its
    // attributes and alias; only its bytes and time change.
    find(path)->second.second.writtenMs = nowMs_;
}

std::optional<std::string> FakeMachine::file(const std::string& path) const {
    auto it = find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second.second.bytes;
}

bool FakeMachine::hasFile(const std::string& path) const { return find(path) != files_.end(); }

std::vector<std::string> FakeMachine::filePaths() const {
    std::vector<std::string> out;
    for (const auto& e : files_) out.push_back(e.second.first);
    std::sort(out.begin(), out.end());
    return out;
}

std::uint32_t FakeMachine::attributes(const std::string& path) const {
    auto it = find(path);
    return it == files_.end() ? 0 : it->second.second.attributes;
}

std::int64_t FakeMachine::writtenMs(const std::string& path) const {
    auto it = find(path);
    return it == files_.end() ? 0 : it->second.second.writtenMs;
}

// Several faults may queue for one op, each with its own countdown.
void FakeMachine::failFileOp(FileOp op, unsigned long code, int n) { faults_[op].emplace_back(n, code); }

// Counts one call of op; true (with its code) when this is the call that fails.
bool FakeMachine::failing(FileOp op, unsigned long& code) {
    // For example, failFileOp(Read, 5, 1) lets the next read pass (count 1 to 0) and fails the one
    // after with code 5. Only one fault fires per call; a second entry already at 0 stays at 0 and
    // fires on the next call.
    auto it = faults_.find(op);
    if (it == faults_.end()) return false;
    bool fails = false;
    for (auto f = it->second.begin(); f != it->second.end();) {
        if (!fails && f->first == 0) {
            code = f->second;
            fails = true;
            f = it->second.erase(f);
        } else {
            if (f->first > 0) --f->first;
            ++f;
        }
    }
    return fails;
}

bool FakeMachine::fileExists(const std::string& path) { return hasFile(path); }

std::string FakeMachine::readFile(const std::string& path) {
    unsigned long code = 0;
    // The forced failure comes before the lookup, so it fires even for a missing file.
    if (failing(FileOp::Read, code)) throw InOutError(ioErrorText(code));
    auto it = find(path);
    if (it == files_.end()) throw InOutError(ioErrorText(win::ERROR_FILE_NOT_FOUND));
    return it->second.second.bytes;
}

void FakeMachine::writeNewFile(const std::string& path, const std::string& bytes) {
    unsigned long code = 0;
    if (failing(FileOp::Create, code)) throw InOutError(ioErrorText(code));
    // The WriteNew fault is counted here, before the folder check, so it is used up even when the
    // folder is missing.
    const bool fails = failing(FileOp::WriteNew, code);
    if (!folderExists(folderOf(path))) throw InOutError(ioErrorText(win::ERROR_PATH_NOT_FOUND));
    // Creating over an existing file keeps its name and attributes; a
    // read-only one refuses, as on the real system.
    auto it = find(path);
    if (it != files_.end() && (it->second.second.attributes & win::FILE_ATTRIBUTE_READONLY))
        throw InOutError(ioErrorText(win::ERROR_ACCESS_DENIED));
    if (it == files_.end()) {
        place(path, FakeFile());
        it = files_.find(key(path));
    }
    // A failing write keeps half the bytes, rounded down: 10 bytes store 5, and 1 byte stores
    // none. The file and its time exist either way.
    it->second.second.bytes = fails ? bytes.substr(0, bytes.size() / 2) : bytes;
    it->second.second.writtenMs = nowMs_;
    if (fails) throw InOutError(ioErrorText(code));
    // Flush counts only when every earlier step succeeded, and its failure leaves all the bytes
    // written.
    if (failing(FileOp::Flush, code)) throw InOutError(ioErrorText(code));
}

void FakeMachine::replaceFile(const std::string& from, const std::string& to) {
    unsigned long code = 0;
    if (failing(FileOp::Replace, code)) throw InOutError(ioErrorText(code));
    auto it = find(from);
    if (it == files_.end()) throw InOutError(ioErrorText(win::ERROR_FILE_NOT_FOUND));
    if (!folderExists(folderOf(to))) throw InOutError(ioErrorText(win::ERROR_PATH_NOT_FOUND));
    // As on the real system, a read-only file is not replaced.
    auto target = find(to);
    if (target != files_.end() && target != it && (target->second.second.attributes & win::FILE_ATTRIBUTE_READONLY))
        throw InOutError(ioErrorText(win::ERROR_ACCESS_DENIED));
    // The moved file brings its own attributes; the target's are gone with it.
    const FakeFile moved = it->second.second;
    // The source entry is erased before place, so renaming a file onto itself in another case
    // keeps it.
    files_.erase(it);
    place(to, moved);
}

// Unlike a move, the replaced file stays itself (name, attributes): only its
// bytes change. As on the real system, a read-only file refuses, and a file
// cannot replace itself. A backup name gets the old file, attributes and all.
void FakeMachine::replaceFileKeepingAcl(const std::string& replaced, const std::string& replacement,
                                        const std::string& backup) {
    unsigned long code = 0;
    // The fault is counted before the files are looked up, so it fires even when either file is
    // missing.
    const bool fails = failing(FileOp::ReplaceKeep, code);
    auto target = find(replaced);
    auto source = find(replacement);
    const bool both = target != files_.end() && source != files_.end() && target != source;
    if (fails) {
        // What the real call documents for its code: 1176 without a backup
        // name has lost the old file, 1177 has moved it aside and given the
        // new file its attributes.
        if (both && code == win::ERROR_UNABLE_TO_MOVE_REPLACEMENT && backup.empty()) files_.erase(target);
        if (both && code == win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            const FakeFile old = target->second.second;
            source->second.second.attributes = old.attributes;
            files_.erase(target);
            std::string aside = backup;
            // With no backup name, the first free ~RFn.TMP in the replaced file's folder is taken,
            // counting from 0.
            for (unsigned n = 0; aside.empty(); ++n) { // else a name of the system's choosing
                const std::string name = folderOf(replaced) + "~RF" + std::to_string(n) + ".TMP";
                if (find(name) == files_.end()) aside = name;
            }
            place(aside, old);
        }
        throw InOutError(ioErrorText(code));
    }
    if (target == files_.end() || source == files_.end()) throw InOutError(ioErrorText(win::ERROR_FILE_NOT_FOUND));
    // Reached only when both paths exist but resolve to the same file.
    if (!both) throw InOutError(ioErrorText(win::ERROR_UNABLE_TO_MOVE_REPLACEMENT));
    if (target->second.second.attributes & win::FILE_ATTRIBUTE_READONLY)
        throw InOutError(ioErrorText(win::ERROR_ACCESS_DENIED));
    // The backup takes a copy of the old file, attributes included. The replaced entry keeps its
    // key, alias and attributes, and only its bytes and time change.
    if (!backup.empty()) place(backup, target->second.second);
    target->second.second.bytes = source->second.second.bytes;
    target->second.second.writtenMs = source->second.second.writtenMs;
    files_.erase(source);
}

bool FakeMachine::copyFile(const std::string& from, const std::string& to) {
    unsigned long code = 0;
    if (failing(FileOp::Copy, code)) return false;
    auto it = find(from);
    if (it == files_.end() || !folderExists(folderOf(to))) return false;
    auto target = find(to);
    // Copying a file onto itself fails, whether by the same name, another case or its alias.
    if (target == it) return false;
    FakeFile copy = it->second.second;
    if (target != files_.end()) {
        copy.shortName = target->second.second.shortName; // the copy takes the target's place, names and all
        // Attributes and write time come from the source along with the bytes.
        target->second.second = copy;
    } else {
        place(to, copy);
    }
    return true;
}

bool FakeMachine::moveFile(const std::string& from, const std::string& to) {
    unsigned long code = 0;
    if (failing(FileOp::Move, code)) return false;
    auto it = find(from);
    if (it == files_.end() || !folderExists(folderOf(to))) return false;
    auto target = find(to);
    // Any other existing file at the target refuses the move; nothing is overwritten.
    if (target != files_.end() && target != it) return false; // a rename to other case is fine
    const FakeFile moved = it->second.second;
    files_.erase(it);
    place(to, moved);
    return true;
}

bool FakeMachine::deleteFile(const std::string& path) {
    unsigned long code = 0;
    if (failing(FileOp::Delete, code)) return false;
    // As on the real system, a read-only file is not deleted.
    auto it = find(path);
    // A missing file and a read-only one both answer false, and no error code is kept.
    if (it == files_.end() || (it->second.second.attributes & win::FILE_ATTRIBUTE_READONLY)) return false;
    files_.erase(it);
    return true;
}

namespace {

// "*" matches any run of characters, "?" exactly one.
bool matchesWildcard(const std::string& name, const std::string& pattern) {
    std::size_t n = 0, p = 0, starAt = std::string::npos, resumeAt = 0;
    while (n < name.size()) {
        // Characters are matched exactly, so callers fold both sides first.
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string::npos) {
            // Backtracks: the last "*" absorbs one more character and matching resumes after it.
            // For example, a*c against abbc retries at each b until c lines up.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match an empty rest, so ab* matches ab.
    return p == pattern.size();
}

} // namespace

std::vector<FoundFile> FakeMachine::findFiles(const std::string& pattern) {
    unsigned long code = 0;
    if (failing(FileOp::Find, code)) throw InOutError(ioErrorText(code));
    const std::string folder = folderOf(pattern);
    if (!folderExists(folder)) throw InOutError(ioErrorText(win::ERROR_PATH_NOT_FOUND));
    // The pattern's last part is folded, and each file name is folded too, so matching ignores
    // letter case; aliases are not matched.
    const std::string namePattern = foldFileName(pattern.substr(folder.size()));
    // FILETIME counts from 1601-01-01, 109205 days before the clock's day 0.
    constexpr std::int64_t FileTimeDayZeroMs = 109205 * MsPerDay;
    std::vector<FoundFile> found;
    for (const auto& e : files_) {
        const auto& entry = e.second;
        const std::string name = entry.first.substr(folderOf(entry.first).size());
        // Only files directly in the folder count, since paths in subfolders have a different
        // folder key.
        if (key(folderOf(entry.first)) != key(folder) || !matchesWildcard(foldFileName(name), namePattern)) continue;
        const auto ms = static_cast<std::uint64_t>(entry.second.writtenMs + FileTimeDayZeroMs);
        // FILETIME counts 100 ns units, so milliseconds are multiplied by 10000.
        found.push_back({name, ms * 10000});
    }
    return found;
}

bool FakeMachine::sameFileName(const std::string& a, const std::string& b) {
    return foldFileName(a) == foldFileName(b);
}

bool FakeMachine::setFileAttributes(const std::string& path, std::uint32_t attributes) {
    // Recorded under the path as given even when no file exists, and the call always reports
    // success.
    setAttributeCalls[path] = attributes;
    auto it = find(path);
    if (it != files_.end()) it->second.second.attributes = attributes;
    return true;
}

// --- icons

IconHandle FakeMachine::loadIconFile(const std::string& path) {
    if (!hasFile(path)) throw ImageError("Cannot open file \"" + path + "\"");
    // Handles count up from 0x5000 and are never reused. The file is checked only for existence,
    // not for content.
    const IconHandle h = nextIcon_++;
    icons[h] = path;
    return h;
}

std::string FakeMachine::iconPath(IconHandle h) const {
    auto it = icons.find(h);
    return it == icons.end() ? std::string() : it->second;
}

// --- sounds

int FakeMachine::soundOpen(const std::string& path) {
    auto len = findNoCase(soundLengths, path);
    // Only paths listed in soundLengths open, with case ignored; any other path raises the MCI
    // error text.
    if (len == soundLengths.end()) throw DeviceError(CannotPlay);
    FakeSound s;
    s.path = path;
    s.length = len->second;
    // Device numbers start at 1 and are never reused, so a closed device stays unknown.
    const int device = nextDevice_++;
    sounds[device] = s;
    soundLog.push_back("open " + path);
    return device;
}

void FakeMachine::updateSound(FakeSound& s) {
    if (!s.playing) return;
    // A clock that went backward counts as no time passed. For example, with length 1000 and
    // playback started at 200, 900 ms later min(1000, 1100) gives 1000 and playback ends.
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs_ - s.startedAtMs);
    s.position = static_cast<long>(std::min<std::int64_t>(s.length, s.startPosition + elapsed));
    if (s.position >= s.length) s.playing = false;
}

void FakeMachine::soundPlay(int device) {
    auto it = sounds.find(device);
    if (it == sounds.end()) return;
    FakeSound& s = it->second;
    // A refusing path logs "refuse" and leaves the sound's state as it was.
    if (std::any_of(soundRefusesPlay.begin(), soundRefusesPlay.end(),
                    [&](const std::string& p) { return equalNoCase(p, s.path); })) {
        soundLog.push_back("refuse " + s.path);
        return;
    }
    // The position is brought up to date first, so resuming continues from where playback had got
    // to.
    updateSound(s);
    s.playing = true;
    s.startPosition = s.position;
    s.startedAtMs = nowMs_;
    updateSound(s); // played from the end, it is over at once
    soundLog.push_back("play " + s.path);
}

// Like MCI's seek, this stops a playing sound.
void FakeMachine::soundSeekStart(int device) {
    auto it = sounds.find(device);
    if (it == sounds.end()) return;
    it->second.playing = false;
    // Unlike play, seeking is not logged.
    it->second.position = 0;
}

long FakeMachine::soundPosition(int device) {
    auto it = sounds.find(device);
    if (it == sounds.end()) return 0;
    updateSound(it->second);
    // Reading the position also ends a sound that has reached its length.
    return it->second.position;
}

long FakeMachine::soundLength(int device) {
    auto it = sounds.find(device);
    return it == sounds.end() ? 0 : it->second.length;
}

void FakeMachine::soundClose(int device) {
    auto it = sounds.find(device);
    if (it == sounds.end()) return;
    soundLog.push_back("close " + it->second.path);
    // Later calls with this device number find nothing and are ignored.
    sounds.erase(it);
}

} // namespace platform::fake
