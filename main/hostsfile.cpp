#include "main/hostsfile.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zelvanor {

namespace {

const char* const Utf8Bom = "\xEF\xBB\xBF";
const char* const CrLf = "\r\n";

struct Line {
    std::string content;
    std::string end; // "\r\n", "\n", "\r", or "" for a last line without one
};

// Every line with its own terminator, so the kept ones go back byte for byte.
std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) {
            lines.push_back({text.substr(i), std::string()});
            break;
        }
        const std::size_t endLength = text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(i, j - i), text.substr(j, endLength)});
        i = j + endLength;
    }
    return lines;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool hasControlCharacter(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Where the hosts file is missing, a failed write may have kept the user's
// lines in one of the program's files beside it (its error said which), also
// in an earlier run: the text of the newest one that ends with the program's
// block, as every file the program wrote whole does, else of the newest. A
// file cut short by a failed write never ends so. Empty when there is none.
std::string keptHostsText(platform::Platform& p, const std::string& folder) {
    std::string best;
    std::pair<bool, std::uint64_t> bestRank{false, 0};
    bool found = false;
    for (const auto& f : platform::temporaryFiles(p, folder)) {
        std::string text = p.readFile(folder + f.name);
        const std::pair<bool, std::uint64_t> rank{endsWith(text, std::string(HostsBlockEnd) + CrLf), f.lastWriteTime};
        if (!found || rank > bestRank) {
            best = std::move(text);
            bestRank = rank;
            found = true;
        }
    }
    return best;
}

} // namespace

std::string RewriteHostsBlock(const std::string& oldText, const std::vector<std::string>& hosts) {
    // The mark stays in front; kept apart, it cannot hide a marker on the first line.
    const bool bom = startsWith(oldText, Utf8Bom);
    const std::vector<Line> lines = splitLines(bom ? oldText.substr(3) : oldText);

    std::string kept;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].content != HostsBlockBegin) {
            kept += lines[i].content + lines[i].end;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].content != HostsBlockBegin && lines[j].content != HostsBlockEnd) ++j;
        if (j < lines.size() && lines[j].content == HostsBlockEnd) {
            i = j + 1;
            continue;
        }
        // A block cut short (no end line before the next begin or the file's
        // end) reaches as far as its own entries do.
        for (++i; i < lines.size() && startsWith(lines[i].content, HostsEntryPrefix); ++i) {
        }
    }
    if (!kept.empty() && kept.back() != '\n' && kept.back() != '\r') kept += CrLf;

    // Only the file's first bytes can be its mark. A user line that starts
    // with them and now comes first (a block in front of it went) gets a mark
    // in front, so the next read sees the same line and not mark and marker.
    std::string text = bom || startsWith(kept, Utf8Bom) ? Utf8Bom : "";
    text += kept;
    text += std::string(HostsBlockBegin) + CrLf;
    text += std::string(HostsEntryPrefix) + "localhost" + CrLf;
    for (const auto& host : hosts)
        if (!hasControlCharacter(host)) text += HostsEntryPrefix + host + CrLf; // a line break would split the entry
    text += std::string(HostsBlockEnd) + CrLf;
    return text;
}

std::string HostsFile(platform::Platform& p) { return p.systemDirectory() + "\\drivers\\etc\\hosts"; }

void WriteHostsBlock(platform::Platform& p, const std::vector<std::string>& hosts) {
    const std::string path = HostsFile(p);
    const std::string folder = platform::folderOf(path);
    const bool existed = p.fileExists(path);
    // A search or read that fails writes nothing: it might have found the
    // user's lines.
    const std::string text = RewriteHostsBlock(existed ? p.readFile(path) : keptHostsText(p, folder), hosts);

    // Only ever replaced whole, never written in place: a write that stops
    // part-way (a full disk) cuts the temporary file, not the user's.
    const std::string temp = platform::temporaryFileName(p, folder);
    try {
        p.writeNewFile(temp, text);
    } catch (...) {
        p.deleteFile(temp);
        throw;
    }
    // With a backup name a replace that fails half-way leaves the old file
    // there; without one it can delete it (error 1176).
    std::string backup;
    bool placed = false;
    if (existed) {
        backup = platform::temporaryFileName(p, folder);
        try {
            p.replaceFileKeepingAcl(path, temp, backup); // keeps the file's security and attributes
            placed = true;
        } catch (const platform::InOutError&) {
            // Refused, or the file went meanwhile: a plain replace may still work.
        }
    }
    try {
        // Its error is the one raised: it says why the file could not be put
        // in place, where the replace's own codes say little.
        if (!placed) p.replaceFile(temp, path);
    } catch (const platform::InOutError& e) {
        if (!existed || p.fileExists(path)) {
            p.deleteFile(temp);
            throw;
        }
        // The replace moved the old file away: put it back, else keep the
        // file that holds the user's lines and say where it is.
        const bool backedUp = p.fileExists(backup);
        if (backedUp && p.moveFile(backup, path)) {
            p.deleteFile(temp);
            throw;
        }
        const std::string& kept = backedUp ? backup : temp;
        if (!p.fileExists(kept)) throw;
        if (backedUp) p.deleteFile(temp);
        throw platform::KeptFileError(std::string(e.what()) + " - the hosts file is kept as " + kept);
    }
    // The new file holds every line of the user's now: what this write and
    // earlier ones left beside it goes (a backup another program held open,
    // a file kept by a failed write and taken back now).
    std::vector<std::string> leftovers;
    try {
        for (const auto& f : platform::temporaryFiles(p, folder)) leftovers.push_back(folder + f.name);
    } catch (const platform::InOutError&) {
        leftovers = {backup}; // the search failed: at least this write's own
    }
    for (const auto& file : leftovers)
        if (!file.empty() && p.fileExists(file)) p.deleteFile(file);
}

} // namespace zelvanor
