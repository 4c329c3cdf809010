#pragma once
// The random text a user retypes before a guarded command runs.
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace zelvanor {

// The lengths the options offer, and the one they show for any other line.
inline constexpr int CodeLengths[] = {5, 10, 20, 40, 60, 80, 100, 150, 200, 300};
inline constexpr int OtherCodeLengthItem = 1;
inline constexpr int OtherCodeLength = CodeLengths[OtherCodeLengthItem];

// length characters from "!" to "}", "&" replaced by "-"; empty for length <= 0.
std::string checkcodeFromSeed(int length, std::uint32_t seed);

// Reseeded at every call from the performance counter (the tick count where
// there is none), so two calls at different moments give unrelated codes.
void Checkcode(platform::Platform& p, int length, std::string& code);

} // namespace zelvanor
