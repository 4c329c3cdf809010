/*
 * Checks the check-code generator against a fake machine. It covers the code's length, with zero
 * and negative lengths giving an empty code, and the characters it may hold. It checks that each
 * call reseeds from the performance counter, or from the tick count when there is none. It also
 * checks the spread of characters, in which '-' comes twice as often as any other.
 */
#include <gtest/gtest.h>

#include <map>

#include "main/checkcode.h"
#include "platform/fake/fake_machine.h"

namespace {

TEST(Checkcode, LengthAndAlphabet) {
    platform::fake::FakeMachine m;
    struct Case {
        int length;
        size_t expected;
    };
    for (Case c : {Case{5, 5}, Case{300, 300}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        // Starting from a non-empty string checks that the code replaces what was there: the size
        // must match exactly.
        std::string code = "previous";
        zelvanor::Checkcode(m, c.length, code);
        ASSERT_EQ(code.size(), c.expected) << c.length;
        for (char ch : code) {
            EXPECT_GE(ch, '!');
            EXPECT_LE(ch, '}');
            EXPECT_NE(ch, '&');
        }
    }
}

TEST(Checkcode, ReseededFromTheCounterOrTheTickCount) {
    platform::fake::FakeMachine m;
    std::string a, b;
    zelvanor::Checkcode(m, 40, a);
    zelvanor::Checkcode(m, 40, b);
    EXPECT_NE(a, b) << "each call reads the counter afresh";
    m.hasPerformanceCounter = false;
    zelvanor::Checkcode(m, 40, a);
    // With no performance counter, the result must equal the seeded generator fed the machine's
    // tick count, so the code depends only on length and seed.
    EXPECT_EQ(a, zelvanor::checkcodeFromSeed(40, m.tickCount()));
}

TEST(Checkcode, DashComesTwiceAsOftenAsAnyOtherCharacter) {
    std::map<char, int> counts;
    // 2000 seeds with 300 characters each give 600000 draws for the tolerance below.
    const int perSeed = 300, seeds = 2000;
    for (int s = 0; s < seeds; ++s)
        for (char c : zelvanor::checkcodeFromSeed(perSeed, static_cast<std::uint32_t>(s) * 2654435761u)) ++counts[c];
    const double n = double(perSeed) * seeds;
    // 92 distinct characters with 93 equal shares, of which '-' holds two; '&', '~' and the blank
    // never appear.
    EXPECT_EQ(counts.size(), 92u);
    EXPECT_EQ(counts.count('&') + counts.count('~') + counts.count(' '), 0u);
    // Expected 1/93 each, 2/93 for "-"; 600000 draws keep both well within 5 %.
    for (auto [c, k] : counts) {
        double expected = n * (c == '-' ? 2.0 : 1.0) / 93.0;
        EXPECT_NEAR(k, expected, expected * 0.05) << c;
    }
}

} // namespace
