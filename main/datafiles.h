#pragma once
// Writes of the program's data files. Every write builds the whole new file in
// memory first and swaps it in through a temporary file in the program folder,
// so a failure leaves the previous file whole.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/sysutils.h"

namespace zelvanor {

void RewriteDataFile(platform::Platform& p, const std::string& path, const std::vector<std::string>& lines);
void RewriteDataFile(platform::Platform& p, const std::string& path, const ui::StringList& lines);
// The file must exist ("File not found" otherwise); a last line without its
// line end gets one first, so the new lines never join it.
void AppendDataFile(platform::Platform& p, const std::string& path, const std::vector<std::string>& lines);

} // namespace zelvanor
