// The real system's comparison of file names against the fake machine's:
// the tests on the fake see names fold as a user's file system folds them.
// Only in the Windows build.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_machine.h"
#include "platform/win32/win32_platform.h"

namespace {

TEST(Win32FileNames, FoldAsTheFakeMachineFoldsCodePage1252) {
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
    auto real = platform::win32::makePlatform();
    platform::fake::FakeMachine fake;
    int differing = 0;
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            const std::string x(1, static_cast<char>(a)), y(1, static_cast<char>(b));
            const bool same = real->sameFileName(x, y);
            if (same != fake.sameFileName(x, y) && ++differing <= 10)
                ADD_FAILURE() << std::hex << "bytes " << a << " and " << b << ": the real system says "
                              << (same ? "same" : "different");
        }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(real->sameFileName("caf\xE9.db", "CAF\xC9.DB"));
    EXPECT_FALSE(real->sameFileName("caf\xE9", "cafe"));
    EXPECT_TRUE(real->sameFileName("", ""));

    // And the file system itself: a file made under one name opens by the other.
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    const std::string folder = std::string(base) + "zv_names_" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    for (const auto& [made, other] : {std::pair<const char*, const char*>{"caf\xE9", "CAF\xC9"},
                                      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"}}) {
        const std::string path = folder + made;
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << made;
        CloseHandle(f);
        EXPECT_NE(GetFileAttributesA((folder + other).c_str()), INVALID_FILE_ATTRIBUTES) << other;
        EXPECT_TRUE(real->sameFileName(made, other));
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace
