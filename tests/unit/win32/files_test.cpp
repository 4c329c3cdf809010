// The real system's file replace, with another program holding the target
// open for a moment, as a virus scanner, a backup or an editor reading the
// file does. Only in the Windows build.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/win32_platform.h"

namespace {

// A temporary folder per process. Its destructor deletes the fixed set of names the tests use,
// clearing attributes first because DeleteFileA fails on a read-only file. It then removes the one
// directory, ~$zv7-2.tmp, before the folder itself.
struct Folder {
    std::string path;
    Folder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path = std::string(base) + "zv_files_" + std::to_string(GetCurrentProcessId());
        // The result is not checked, so a folder left with the same name is reused.
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~Folder() {
        for (const char* name : {"target.db", "new.tmp", "backup.tmp", "~$zv7-0.tmp", "~$zv7-1.tmp", "other.txt"}) {
            SetFileAttributesA(file(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file(name).c_str());
        }
        RemoveDirectoryA(file("~$zv7-2.tmp").c_str());
        RemoveDirectoryA(path.c_str());
    }
    std::string file(const char* name) const { return path + "\\" + name; }
};

void put(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A fatal gtest assertion returns only from the function it is in, so a failure here ends put,
    // not the calling test.
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(f);
}

std::string get(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "<none>";
    char buf[256];
    DWORD got = 0;
    ReadFile(f, buf, sizeof buf, &got, nullptr);
    CloseHandle(f);
    return std::string(buf, got);
}

// Another reader: opens the file, says so, keeps it open for a while.
struct Reader {
    std::string path;
    DWORD share;
    DWORD holdMs;
    // A manual-reset event made in a member initializer, so it exists before the constructor body
    // starts the thread that sets it.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    // Written by the thread before it sets the event, so the constructor's caller can read it once
    // the wait has returned.
    bool ok = false;

    // Thread body: opens the file for reading with the given share mode, reports the result, keeps
    // the handle open for holdMs, then closes it.
    static DWORD WINAPI run(void* self) {
        auto* r = static_cast<Reader*>(self);
        HANDLE f = CreateFileA(r->path.c_str(), GENERIC_READ, r->share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        r->ok = f != INVALID_HANDLE_VALUE;
        // Set even when the open failed, so the constructor's wait always ends.
        SetEvent(r->opened);
        Sleep(r->holdMs);
        if (r->ok) CloseHandle(f);
        return 0;
    }
    // Returns only after the thread has tried its open, so when ok is true the file is held open
    // at the moment the caller goes on.
    Reader(std::string p, DWORD s, DWORD ms) : path(std::move(p)), share(s), holdMs(ms) {
        thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
        WaitForSingleObject(opened, INFINITE);
    }
    // Joins the thread before closing the handles, because the thread still uses this object while
    // it sleeps.
    ~Reader() {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(opened);
    }
};

struct ReplaceCase {
    const char* name;
    bool keepingAcl; // ReplaceFileA, else MoveFileExA
    DWORD share;     // how the other program opened the target
    bool backup = false; // ReplaceFileA with a backup name
};

class Win32Replace : public ::testing::TestWithParam<ReplaceCase> {
protected:
    // The two methods take their paths in opposite order: the target first for
    // replaceFileKeepingAcl, the new file first for replaceFile. An empty string is passed when
    // the case asks for no backup.
    void replace(platform::Platform& p, const Folder& d) {
        if (GetParam().keepingAcl)
            p.replaceFileKeepingAcl(d.file("target.db"), d.file("new.tmp"),
                                    GetParam().backup ? d.file("backup.tmp") : std::string());
        else
            p.replaceFile(d.file("new.tmp"), d.file("target.db"));
    }
};

// The reader keeps target.db open for 100 ms while the replace runs, and the replace must not
// throw. The results are read after the reader's destructor has joined its thread.
TEST_P(Win32Replace, WaitsForAnotherProgramThatHasTheFileOpenForAMoment) {
    auto p = platform::win32::makePlatform();
    Folder d;
    put(d.file("target.db"), "old");
    put(d.file("new.tmp"), "new");
    {
        Reader reader(d.file("target.db"), GetParam().share, 100);
        ASSERT_TRUE(reader.ok);
        EXPECT_NO_THROW(replace(*p, d));
    }
    EXPECT_EQ(get(d.file("target.db")), "new");
    EXPECT_EQ(get(d.file("new.tmp")), "<none>");
    // backup.tmp holds the old content only in the cases given a backup name.
    EXPECT_EQ(get(d.file("backup.tmp")), GetParam().backup ? "old" : "<none>");
}

// Six cases: the two methods, each against a reader that shares read, write and delete access and
// against one that shares only read access. The backup variants use ReplaceFileA. Each case's name
// field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Files, Win32Replace,
    ::testing::Values(ReplaceCase{"MoveSharingDelete", false, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                      ReplaceCase{"MoveSharingRead", false, FILE_SHARE_READ},
                      ReplaceCase{"ReplaceSharingDelete", true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                      ReplaceCase{"ReplaceSharingRead", true, FILE_SHARE_READ},
                      ReplaceCase{"ReplaceWithBackupSharingDelete", true,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
                      ReplaceCase{"ReplaceWithBackupSharingRead", true, FILE_SHARE_READ, true}),
    [](const ::testing::TestParamInfo<ReplaceCase>& i) { return std::string(i.param.name); });

// What the fake machine does too: ReplaceFileA refuses a read-only file and
// then moves nothing, not even to the backup name. (Wine's MoveFileExA, unlike
// Windows', does replace a read-only file, so that half is the fake's alone.)
TEST(Win32Files, ReplaceFileRefusesAReadOnlyFileAndMovesNothing) {
    auto p = platform::win32::makePlatform();
    Folder d;
    put(d.file("target.db"), "old");
    put(d.file("new.tmp"), "new");
    ASSERT_TRUE(SetFileAttributesA(d.file("target.db").c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        p->replaceFileKeepingAcl(d.file("target.db"), d.file("new.tmp"), d.file("backup.tmp"));
        ADD_FAILURE() << "no error";
    } catch (const platform::InOutError& e) {
        // The error text must equal the system text for ERROR_ACCESS_DENIED.
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(ERROR_ACCESS_DENIED));
    }
    // Nothing moved: the target keeps its old content, the new file remains, and no backup was
    // made.
    EXPECT_EQ(get(d.file("target.db")), "old");
    EXPECT_EQ(get(d.file("new.tmp")), "new");
    EXPECT_EQ(get(d.file("backup.tmp")), "<none>");
}

// The folder search as the fake machine models it: the files (not the
// folders) whose names match, with their last write times; none is no error,
// a missing folder is.
TEST(Win32Files, FindFilesGivesTheMatchingFilesWithTheirLastWrites) {
    auto p = platform::win32::makePlatform();
    Folder d;
    // Matches the two ~$zv7-N.tmp files and the ~$zv7-2.tmp directory, but not other.txt.
    const std::string pattern = d.path + "\\~$zv*.tmp";
    // A folder with no match gives an empty list, not an error.
    EXPECT_TRUE(p->findFiles(pattern).empty());
    put(d.file("~$zv7-0.tmp"), "a");
    put(d.file("~$zv7-1.tmp"), "b");
    put(d.file("other.txt"), "c");
    // A directory whose name matches, which the search must leave out.
    ASSERT_TRUE(CreateDirectoryA(d.file("~$zv7-2.tmp").c_str(), nullptr));
    // FILETIME counts 100-nanosecond units, so adding 10,000,000 makes the second time one second
    // later than the first.
    const std::uint64_t times[] = {0x01D0000000000000ull, 0x01D0000000000000ull + 10000000ull};
    for (int i = 0; i < 2; ++i) {
        // FILE_WRITE_ATTRIBUTES is the only access SetFileTime needs, and only the last-write time
        // is set.
        HANDLE f = CreateFileA(d.file(i == 0 ? "~$zv7-0.tmp" : "~$zv7-1.tmp").c_str(), FILE_WRITE_ATTRIBUTES, 0,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        // FILETIME holds the 64-bit value as a low and a high 32-bit half, low first.
        FILETIME t{static_cast<DWORD>(times[i] & 0xFFFFFFFFu), static_cast<DWORD>(times[i] >> 32)};
        EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &t));
        CloseHandle(f);
    }
    std::vector<std::pair<std::string, std::uint64_t>> found;
    for (const auto& f : p->findFiles(pattern)) found.emplace_back(f.name, f.lastWriteTime);
    // Sorted so that the check does not depend on the order the search returns.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::uint64_t>>{{"~$zv7-0.tmp", times[0]},
                                                                         {"~$zv7-1.tmp", times[1]}}));
    try {
        // A missing folder, unlike an empty match, must throw with the path-not-found text.
        p->findFiles(d.file("missing") + "\\*");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const platform::InOutError& e) {
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(ERROR_PATH_NOT_FOUND));
    }
}

} // namespace
