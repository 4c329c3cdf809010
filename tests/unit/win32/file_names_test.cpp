// The real system's comparison of file names against the fake machine's:
// the tests on the fake see names fold as a user's file system folds them.
// Only in the Windows build.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_machine.h"
#include "platform/win32/win32_platform.h"

namespace {

// Compares the real and the fake sameFileName on every ordered pair of single non-zero bytes, then
// checks that the real file system agrees on two name pairs. It is skipped unless the ANSI code
// page is 1252, because the mapping of bytes to characters depends on it.
TEST(Win32FileNames, FoldAsTheFakeMachineFoldsCodePage1252) {
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
    auto real = platform::win32::makePlatform();
    platform::fake::FakeMachine fake;
    // Counts every mismatching pair but reports only the first ten of the 255 × 255 = 65,025
    // pairs; the EXPECT_EQ after the loop still fails on the total.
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
    // The process id in the folder name keeps test processes running at the same time apart.
    const std::string folder = std::string(base) + "zv_names_" + std::to_string(GetCurrentProcessId()) + "\\";
    // CreateDirectoryA fails on a folder that already exists, so a leftover folder with the same
    // name stops the test here.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    for (const auto& [made, other] : {std::pair<const char*, const char*>{"caf\xE9", "CAF\xC9"},
                                      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"}}) {
        const std::string path = folder + made;
        // CREATE_NEW fails if the name already exists. The handle is closed at once because only
        // the name matters.
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << made;
        CloseHandle(f);
        // Finding the file by the other spelling shows that the file system itself folds the pair,
        // not only sameFileName.
        EXPECT_NE(GetFileAttributesA((folder + other).c_str()), INVALID_FILE_ATTRIBUTES) << other;
        EXPECT_TRUE(real->sameFileName(made, other));
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// Takes the text after the last backslash. With no backslash, find_last_of gives npos, npos + 1
// wraps to 0, and the whole string comes back.
std::string lastPart(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Folds only ASCII A to Z; every other byte, including those above 127, is left as it is.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Creates or truncates the file. It reports success only when every byte was written, because
// written stays 0 if WriteFile fails.
bool put(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    return written == bytes.size();
}

// The real system finds a file by its 8.3 short name and tells its long
// name, as the fake machine does with short names switched on; each makes
// short names of its own (Wine hashes the name), so each is asked for its.
TEST(Win32FileNames, AShortNameFindsTheFileAsOnTheFakeMachine) {
    auto real = platform::win32::makePlatform();
    platform::fake::FakeMachine fake;
    // Switches on short names for the fake's C: drive, where every fake path below lies.
    fake.setShortNames("C:", true);
    const std::string fakeFolder = "C:\\Zelvanor\\profiles\\";
    const char* const names[] = {"Workprofile", "Workprofile.db", "Ab.cdef", "Default.db"};
    // The destructor deletes each file recorded so far and then the folder, so a failed ASSERT or
    // a GTEST_SKIP partway through still cleans up. A file is recorded only after put has
    // succeeded.
    struct Folder {
        std::string path;
        std::vector<std::string> files;
        ~Folder() {
            for (const auto& f : files) DeleteFileA((path + f).c_str());
            RemoveDirectoryA(path.c_str());
        }
    } made;
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    const std::string folder = std::string(base) + "zv_short_" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    made.path = folder;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Each file holds its own name, so a later read shows which file a path reached.
        ASSERT_TRUE(put(folder + name, name));
        made.files.push_back(name);
        fake.putFile(fakeFolder + name, name);
        char shortPath[MAX_PATH] = {};
        const DWORD n = GetShortPathNameA((folder + name).c_str(), shortPath, MAX_PATH);
        ASSERT_TRUE(n > 0 && n < MAX_PATH);
        // Each system is asked for its own short name. The fake's optional is dereferenced
        // unchecked, so the fake must give a short name for each of these names.
        const std::string realShort = lastPart(shortPath), fakeShort = *fake.shortFileName(fakeFolder + name);
        // Default.db already fits 8.3, so on both sides its short name must equal its long name.
        if (std::string(name) == "Default.db") {
            EXPECT_EQ(realShort, name) << "an 8.3 name has no other";
            EXPECT_EQ(fakeShort, name);
        } else if (realShort == name) {
            GTEST_SKIP() << "this volume makes no short names";
        } else {
            EXPECT_NE(fakeShort, name);
        }
        // Checks that a short name finds the file in its given case and in lower case.
        for (const std::string& s : {realShort, lower(realShort)})
            EXPECT_EQ(real->longFileName(folder + s), std::string(name)) << s;
        for (const std::string& s : {fakeShort, lower(fakeShort)})
            EXPECT_EQ(fake.longFileName(fakeFolder + s), std::string(name)) << s;
        EXPECT_EQ(real->longFileName(folder + lower(name)), std::string(name));
        EXPECT_EQ(fake.longFileName(fakeFolder + lower(name)), std::string(name));

        // A write by the short name goes into the file of the long name.
        ASSERT_TRUE(put(folder + realShort, "by its short name"));
        fake.writeNewFile(fakeFolder + fakeShort, "by its short name");
        EXPECT_EQ(real->readFile(folder + name), "by its short name");
        EXPECT_EQ(fake.readFile(fakeFolder + name), "by its short name");
        EXPECT_EQ(real->longFileName(folder + realShort), std::string(name));
        EXPECT_EQ(fake.longFileName(fakeFolder + fakeShort), std::string(name));
    }
    // A short name with a number no file was given returns nullopt.
    EXPECT_EQ(real->longFileName(folder + "WORKPR~9"), std::nullopt);
    EXPECT_EQ(fake.longFileName(fakeFolder + "WORKPR~9"), std::nullopt);
    // longFileName expands no wildcard: it returns nullopt even though Workprofile matches the
    // pattern.
    EXPECT_EQ(real->longFileName(folder + "Work*"), std::nullopt) << "no pattern";
}

} // namespace
