/*
 * Helpers over Platform for file work: they turn Win32 error codes into messages, take the folder
 * part of a path, and write a file by way of a uniquely named temporary file. writeFileAtomic gets
 * a free name from temporaryFileName, writes the bytes there, then moves that file over the
 * target. temporaryFiles finds leftovers of such writes by pattern and checks each long name again
 * with isTemporaryName, because the search also matches short names.
 */
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/winconst.h"

namespace platform {

std::string ioErrorText(unsigned long code) {
    switch (code) {
    case win::ERROR_FILE_NOT_FOUND: return "File not found";
    case win::ERROR_PATH_NOT_FOUND: return "Invalid filename";
    case win::ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case win::ERROR_ACCESS_DENIED: return "File access denied";
    case win::ERROR_HANDLE_DISK_FULL:
    case win::ERROR_DISK_FULL: return "Disk full";
    default: return "I/O error " + std::to_string(code);
    }
}

std::string folderOf(const std::string& path) {
    // The colon counts as a separator: "C:\x\a.txt" gives "C:\x\", "C:a.txt" gives "C:", and
    // "a.txt" gives "".
    auto pos = path.find_last_of("\\/:");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string exeFolder(Platform& p) { return folderOf(p.exePath()); }

std::string temporaryFileName(Platform& p, const std::string& folder) {
    // A name starting "~$" is never one of the program's own files.
    std::string stem = folder + "~$zv" + std::to_string(p.processId()) + "-";
    std::string temp;
    // The empty start forces at least one pass, so for pid 12 the names tried are "~$zv12-0.tmp",
    // then "~$zv12-1.tmp", and so on until one does not exist.
    for (unsigned n = 0; temp.empty() || p.fileExists(temp); ++n) temp = stem + std::to_string(n) + ".tmp";
    return temp;
}

namespace {

bool digitsOnly(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "~$zv<pid>-<n>.tmp" in any letter case: the search also matches short
// names and takes no account of the digits.
bool isTemporaryName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string head = "~$zv", tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = middle.find('-');
    // The split is at the first dash: "~$zv12-0.tmp" gives "12" and "0" and matches, while
    // "~$zv1-2-3.tmp" leaves "2-3", which is not all digits.
    return dash != std::string::npos && digitsOnly(middle.substr(0, dash)) && digitsOnly(middle.substr(dash + 1));
}

} // namespace

std::vector<FoundFile> temporaryFiles(Platform& p, const std::string& folder) {
    std::vector<FoundFile> own;
    // The wildcard alone would also accept names such as "~$zvx.tmp" or short-name hits, so the
    // long name decides.
    for (auto& f : p.findFiles(folder + "~$zv*.tmp"))
        if (isTemporaryName(f.name)) own.push_back(std::move(f));
    return own;
}

void writeFileAtomic(Platform& p, const std::string& path, const std::string& bytes,
                     const std::string& tempFolder) {
    const std::string temp = temporaryFileName(p, tempFolder.empty() ? folderOf(path) : tempFolder);
    try {
        p.writeNewFile(temp, bytes);
        p.replaceFile(temp, path);
    } catch (...) {
        // The delete's result is ignored, since the temporary file may never have been created;
        // the original error is what is raised again.
        p.deleteFile(temp);
        throw;
    }
}

} // namespace platform
