/*
 * Turns line lists into CRLF-terminated text and hands it to platform::writeFileAtomic with the
 * program folder, either replacing the file's lines or adding to its current bytes.
 */
#include "main/datafiles.h"

#include "platform/winconst.h"

namespace zelvanor {

namespace {

// Every line gets "\r\n", the last one too; an empty list gives an empty file.
std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    return bytes;
}

} // namespace

void RewriteDataFile(platform::Platform& p, const std::string& path, const std::vector<std::string>& lines) {
    platform::writeFileAtomic(p, path, joined(lines), platform::exeFolder(p));
}

void RewriteDataFile(platform::Platform& p, const std::string& path, const ui::StringList& lines) {
    RewriteDataFile(p, path, lines.lines());
}

void AppendDataFile(platform::Platform& p, const std::string& path, const std::vector<std::string>& lines) {
    if (!p.fileExists(path)) throw platform::InOutError(platform::ioErrorText(platform::win::ERROR_FILE_NOT_FOUND));
    std::string bytes = p.readFile(path);
    // For example, "a\r\nb" becomes "a\r\nb\r\n" before the new lines follow.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
    platform::writeFileAtomic(p, path, bytes + joined(lines), platform::exeFolder(p));
}

} // namespace zelvanor
