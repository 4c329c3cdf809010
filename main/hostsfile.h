#pragma once
// The program's block in the Windows hosts file: the host names it blocks,
// each sent to the local machine, between two marker lines at the file's end.
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvanor {

constexpr const char* HostsBlockBegin = "# Zelvanor block begin";
constexpr const char* HostsBlockEnd = "# Zelvanor block end";
constexpr const char* HostsEntryPrefix = "127.0.0.1       "; // 16 characters: address + seven blanks

// Text in, text out: the old hosts file's bytes with every earlier block
// removed and the new block at the end. The block holds the localhost entry,
// then one entry per host name as given (a name with a control character is
// skipped); every other byte of the old text is kept, in its order. Only the
// file's first three bytes can be its byte-order mark; when the first kept
// line starts with those bytes, a mark is put in front of it, so that a second
// write with the same list changes no byte.
std::string RewriteHostsBlock(const std::string& oldText, const std::vector<std::string>& hosts);

// systemDirectory() + "\drivers\etc\hosts"
std::string HostsFile(platform::Platform& p);

// Reads the file and puts the rewritten text in its place whole, never
// writing it in place: a temporary file in the hosts folder, then ReplaceFileA
// with a backup name (the file keeps its security and attributes), else (or
// when there is no file yet) MoveFileExA with replace. When that fails too, the
// temporary file is removed, the old file stays byte for byte (or absent) and
// platform::InOutError is raised, the move's when both were refused. Where
// the failed replace has moved the old file away and it cannot be moved back,
// it stays under the backup name beside the hosts file and
// platform::KeptFileError is raised, ending with " - the hosts file is kept
// as <that file>". A missing file counts as empty, unless the program's own
// temporary files ("~$zv<pid>-<n>.tmp", of any run) lie in the hosts folder:
// then the text comes from the newest of them that ends with the program's
// block, else from the newest. Once the new file is in place, those files go.
void WriteHostsBlock(platform::Platform& p, const std::vector<std::string>& hosts);

} // namespace zelvanor
