#include "main/checkcode.h"

#include <random>

namespace zelvanor {

std::string checkcodeFromSeed(int length, std::uint32_t seed) {
    std::string code;
    if (length <= 0) return code;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> draw(33, 125);
    code.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        char c = static_cast<char>(draw(gen));
        // "&" would mark an access key in the label that shows the code.
        code += c == '&' ? '-' : c;
    }
    return code;
}

void Checkcode(platform::Platform& p, int length, std::string& code) {
    auto counter = p.performanceCounter();
    code = checkcodeFromSeed(length, counter ? *counter : p.tickCount());
}

} // namespace zelvanor
