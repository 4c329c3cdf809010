// The test machine itself: if it lies, every test built on it lies too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_machine.h"
#include "platform/platform.h"
#include "platform/winconst.h"

namespace {

using platform::fake::FakeMachine;
using platform::fake::FileOp;

// Dates become a day count from 1899-12-30, with the time of day as the fraction. For 1900-03-01:
// Dec 31 is day 1, Jan 31 is day 32 and Feb 28 is day 60, so March 1 is day 61 with no Feb 29
// between. Noon adds 0.5, and 23:59:59.999 adds 86399999 of the 86400000 ms in a day.
TEST(FakeMachineClock, DatesCountDaysFrom18991230) {
    struct Case {
        int y, m, d, h, mi, s, ms;
        double expected;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1899, 12, 29, 0, 0, 0, 0, -1.0},
        {1900, 3, 1, 0, 0, 0, 0, 61.0},          // 1900 is no leap year
        {2000, 2, 29, 0, 0, 0, 0, 36585.0},      // 2000 is one
        {2026, 12, 14, 12, 0, 0, 0, 46370.5},
        {2026, 12, 14, 23, 59, 59, 999, 46370.0 + 86399999.0 / 86400000.0},
    };
    FakeMachine m;
    for (const auto& c : cases) {
        m.setNow(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms);
        // EXPECT_DOUBLE_EQ allows a few ulps of difference, so the millisecond fraction need not
        // round exactly; the date in the message tells which row failed.
        EXPECT_DOUBLE_EQ(m.now(), c.expected) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(FakeMachineClock, StartsOnAMondayNoonAndCountersFollowIt) {
    FakeMachine m;
    EXPECT_DOUBLE_EQ(m.now(), 46370.5);
    // 46370 = 6624 * 7 + 2, so the start day is two days after a Saturday, which is a Monday.
    EXPECT_EQ(static_cast<long long>(m.now()) % 7, 2); // day 0 was a Saturday

    const std::uint32_t tick = m.tickCount();
    // tickCount must be the low 32 bits of the millisecond clock, so it cannot run apart from
    // now().
    EXPECT_EQ(tick, static_cast<std::uint32_t>(m.nowMs()));
    m.advanceMs(250);
    // Subtracting in uint32 keeps the 250 ms difference right even if the tick count has wrapped
    // past 2^32.
    EXPECT_EQ(static_cast<std::uint32_t>(m.tickCount() - tick), 250u);

    auto a = m.performanceCounter();
    auto b = m.performanceCounter();
    ASSERT_TRUE(a && b);
    // Two reads with no advanceMs between them must still differ, so the fake counter moves on
    // each read and not only with the clock.
    EXPECT_NE(*a, *b);
    m.hasPerformanceCounter = false;
    // With the flag cleared, performanceCounter returns an empty optional instead of a value.
    EXPECT_FALSE(m.performanceCounter());
}

// Walks windows the way the code under test does: it calls firstWindow on the result of
// firstWindow(0) and follows nextWindow until it returns 0. The later test checks that this order
// matches topLevelWindows.
std::vector<platform::WindowHandle> walk(FakeMachine& m) {
    std::vector<platform::WindowHandle> out;
    for (auto h = m.firstWindow(m.firstWindow(0)); h; h = m.nextWindow(h)) out.push_back(h);
    return out;
}

TEST(FakeMachineWindows, WalkFollowsZOrderAndDeadProcessesLoseTheirWindows) {
    FakeMachine m;
    const auto other = m.addProcess("game.exe");
    const auto a = m.addWindow("Alpha", m.ownPid());
    const auto b = m.addWindow("Beta", other);
    // A 300-character title on a window created with false; the checks below show that false makes
    // it invisible and that the text is cut.
    const auto c = m.addWindow(std::string(300, 'x'), other, false);
    // Each new window goes in front, so the walk lists windows in reverse order of creation until
    // raiseWindow moves one to the front.
    EXPECT_EQ(walk(m), (std::vector<platform::WindowHandle>{c, b, a})); // newest in front
    m.raiseWindow(a);
    EXPECT_EQ(walk(m), (std::vector<platform::WindowHandle>{a, c, b}));

    // windowText returns at most 254 characters of the 300 stored.
    EXPECT_EQ(m.windowText(c).size(), 254u);
    EXPECT_FALSE(m.isWindowVisible(c));
    // The title lookup ignores letter case but needs the whole title: "Bet" finds nothing and
    // yields handle 0.
    EXPECT_EQ(m.findWindow("BETA"), b);
    EXPECT_EQ(m.findWindow("Bet"), 0u);
    EXPECT_EQ(m.windowProcessId(b), other);

    // Ending a process takes all its windows out of the walk, and windowProcessId then answers 0
    // for them.
    EXPECT_TRUE(m.terminateProcess(other));
    EXPECT_EQ(walk(m), (std::vector<platform::WindowHandle>{a}));
    EXPECT_EQ(m.windowProcessId(b), 0u);
    // A second terminate of the same pid fails, and the terminated list records the pid only once,
    // for the call that worked.
    EXPECT_FALSE(m.terminateProcess(other));
    EXPECT_EQ(m.terminated, (std::vector<platform::ProcessId>{other}));
    // A handle whose window is gone has no next window, so a walk that holds a stale handle stops
    // instead of looping.
    EXPECT_EQ(m.nextWindow(b), 0u);
}

TEST(FakeMachineWindows, TopLevelWindowsAreTheWalkInZOrder) {
    FakeMachine m;
    EXPECT_TRUE(m.topLevelWindows().empty());
    const auto other = m.addProcess("game.exe");
    const auto a = m.addWindow("Alpha", m.ownPid());
    // Passing false makes this window hidden, but it is still listed; only removeWindow or
    // removing its process takes it out.
    const auto b = m.addWindow("Beta", other, false); // hidden windows count too
    const auto c = m.addWindow("Gamma", other);
    EXPECT_EQ(m.topLevelWindows(), (std::vector<platform::WindowHandle>{c, b, a}));
    m.raiseWindow(a);
    m.removeWindow(c);
    EXPECT_EQ(m.topLevelWindows(), (std::vector<platform::WindowHandle>{a, b}));
    EXPECT_EQ(m.topLevelWindows(), walk(m));
    // removeProcess takes the windows of that process along, as terminateProcess did above.
    m.removeProcess(other);
    EXPECT_EQ(m.topLevelWindows(), std::vector<platform::WindowHandle>{a});
}

TEST(FakeMachineRegistry, ReadStringIgnoresCaseAndNeverFails) {
    const std::string run = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    FakeMachine m;
    // Reading from a key that was never written gives nullopt, not an empty string.
    EXPECT_EQ(m.registryReadString(run, "Zelvanor"), std::nullopt); // no key
    m.registryWriteString(run, "Zelvanor", "C:\\Zelvanor\\Zelvanor_Start.exe");
    m.registryWriteString(run, "Empty", "");
    EXPECT_EQ(m.registryReadString("\\software\\microsoft\\windows\\currentversion\\RUN", "zelvanor"),
              std::string("C:\\Zelvanor\\Zelvanor_Start.exe"));
    // A value written as "" reads back as an empty string, which stays distinct from an absent
    // value (nullopt).
    EXPECT_EQ(m.registryReadString(run, "Empty"), std::string());
    EXPECT_EQ(m.registryReadString(run, "Other"), std::nullopt);
    EXPECT_EQ(m.registryReadString("\\SOFTWARE\\Other", "Zelvanor"), std::nullopt);
    // Only the written key exists in the map; reads of missing keys or values must not add
    // entries.
    EXPECT_EQ(m.registry.size(), 1u); // reading created no key

    // A key that cannot be opened reads as absent, as on the real system.
    m.registryFails = true;
    // With registryFails set, a read reports "absent" while registryValueExists throws
    // platform::Error, so callers that use each call meet a different failure.
    EXPECT_EQ(m.registryReadString(run, "Zelvanor"), std::nullopt);
    EXPECT_THROW(m.registryValueExists(run, "Zelvanor"), platform::Error);
    m.registryFails = false;
    // Deleting the value also ignores its letter case.
    m.registryDeleteValue(run, "ZELVANOR");
    EXPECT_EQ(m.registryReadString(run, "Zelvanor"), std::nullopt);
}

TEST(FakeMachineWindows, PostedMessagesReachOwnFormsOrCloseForeignWindows) {
    namespace win = platform::win;
    FakeMachine m;
    // closeOnRequest lets SC_CLOSE posted to a window of another process remove that window.
    m.closeOnRequest = true;
    std::vector<unsigned> delivered;
    // Messages for windows of the own process go to this hook rather than acting on the fake, so
    // the test sees what its own forms would get.
    m.deliverOwn = [&](const platform::fake::PostedMessage& p) { delivered.push_back(p.msg); };
    const auto own = m.addWindow("Zelvanor", m.ownPid());
    const auto foreign = m.addWindow("Game", m.addProcess("game.exe"));

    // Minimize leaves the foreign window in place.
    EXPECT_TRUE(m.postMessage(foreign, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0));
    EXPECT_TRUE(m.window(foreign));
    // SC_CLOSE to the own window is delivered through deliverOwn, and the window stays until the
    // form itself reacts.
    EXPECT_TRUE(m.postMessage(own, win::WM_SYSCOMMAND, win::SC_CLOSE, 0));
    EXPECT_TRUE(m.window(own));
    EXPECT_TRUE(m.postMessage(foreign, win::WM_SYSCOMMAND, win::SC_CLOSE, 0));
    EXPECT_FALSE(m.window(foreign));
    // Posting to a window that is gone returns false.
    EXPECT_FALSE(m.postMessage(foreign, win::WM_CLOSE, 0, 0));

    EXPECT_EQ(delivered, (std::vector<unsigned>{win::WM_SYSCOMMAND}));
    // All four posts are logged, even the failed one; deliverOwn was called only for the single
    // post to the own window.
    EXPECT_EQ(m.posted.size(), 4u);
}

class FakeMachineFiles : public ::testing::Test {
protected:
    FakeMachine m;
    const std::string hosts = "C:\\Windows\\System32\\drivers\\etc\\hosts";
    // Every test of the fixture starts with a hidden hosts file, so the checks on kept attributes
    // have a value to compare with.
    void SetUp() override {
        m.putFile(hosts, "old hosts");
        m.setFileAttributes(hosts, platform::win::FILE_ATTRIBUTE_HIDDEN);
    }
};

TEST_F(FakeMachineFiles, PathsIgnoreCaseAndSlashDirection) {
    // Forward slashes and any letter case name the same file as the stored backslash path.
    EXPECT_TRUE(m.fileExists("c:/windows/SYSTEM32/drivers/etc/HOSTS"));
    m.writeNewFile("c:/zelvanor/Profiles/work.txt", "w");
    EXPECT_EQ(m.readFile("C:\\Zelvanor\\profiles\\WORK.txt"), "w");
    // filePaths gives each path in the spelling it was first written with, slashes included, not
    // in a normalised form.
    EXPECT_EQ(m.filePaths(), (std::vector<std::string>{hosts, "c:/zelvanor/Profiles/work.txt"}));
}

// Windows folds letter case in file names by its uppercase table: the
// letters of code page 1252 beyond A-Z as well, but no letter whose other
// case the code page lacks (sharp s, f hook), and not the multiplication
// and division signs between the letters.
TEST_F(FakeMachineFiles, FileNamesFoldTheLetterCaseOfCodePage1252) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Each row is a pair of names and whether the fake must treat them as one file. The rows
    // marked false are those the comment above excludes, plus one showing that folding keeps a
    // letter's mark.
    const Case cases[] = {
        {"caf\xE9", "CAF\xC9", true},
        {"\xE0\xF6\xF8\xFE", "\xC0\xD6\xD8\xDE", true},
        {"\x9A\x9C\x9E", "\x8A\x8C\x8E", true}, // s, oe and z with their marks
        {"\xFF", "\x9F", true},                   // y diaeresis
        {"\xF7", "\xD7", false},
        {"\xFF", "\xDF", false},
        {"\xDF", "SS", false},
        {"\x83", "F", false},
        {"caf\xE9", "CAFE", false},
    };
    const std::string folder = "C:\\Zelvanor\\profiles\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // A fresh machine per row keeps the files of one row from colliding with the next.
        FakeMachine fresh;
        EXPECT_EQ(fresh.sameFileName(c.a, c.b), c.same);
        fresh.putFile(folder + c.a, "A");
        EXPECT_EQ(fresh.fileExists(folder + c.b), c.same);
        // When the names match, this write goes over the file made under the first spelling, so
        // one path remains holding "B". Otherwise a second file appears and the first keeps "A".
        fresh.writeNewFile(folder + c.b, "B");
        EXPECT_EQ(fresh.file(folder + c.a), std::string(c.same ? "B" : "A"));
        EXPECT_EQ(fresh.filePaths().size(), c.same ? 1u : 2u);
    }
}

TEST_F(FakeMachineFiles, WritesNeedAnExistingFolderAndKeepAttributes) {
    try {
        // A file is only created in a folder that exists; the error text must match the real
        // ERROR_PATH_NOT_FOUND text.
        m.writeNewFile("C:\\Missing\\a.txt", "x");
        FAIL() << "no error";
    } catch (const platform::InOutError& e) {
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(platform::win::ERROR_PATH_NOT_FOUND));
    }
    // Rewriting an existing file replaces its bytes but keeps its attributes, here hidden.
    m.writeNewFile(hosts, "new");
    EXPECT_EQ(m.attributes(hosts), platform::win::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_THROW(m.readFile("C:\\Zelvanor\\none.ini"), platform::InOutError);
}

TEST_F(FakeMachineFiles, AFailingWriteLeavesHalfTheBytes) {
    // The last argument skips that many matching operations first, so the first WriteNew succeeds
    // and the second fails.
    m.failFileOp(FileOp::WriteNew, platform::win::ERROR_DISK_FULL, 1); // the second write fails
    m.writeNewFile("C:\\Zelvanor\\a.txt", "first");
    EXPECT_THROW(m.writeNewFile("C:\\Zelvanor\\b.txt", "abcdef"), platform::InOutError);
    // A write that fails on a full disk keeps the first half of the bytes: 3 of "abcdef".
    EXPECT_EQ(m.file("C:\\Zelvanor\\b.txt"), std::string("abc"));
    // The fault is used up by the one failure, so the next write works.
    m.writeNewFile("C:\\Zelvanor\\c.txt", "third");
    EXPECT_EQ(m.file("C:\\Zelvanor\\c.txt"), std::string("third"));
}

// A failed create leaves no trace, a full disk half the bytes, a failed flush
// all of them; the next write works again.
TEST_F(FakeMachineFiles, EachStepOfAWriteCanFail) {
    namespace win = platform::win;
    struct Case {
        const char* what;
        FileOp op;
        unsigned long code;
        std::optional<std::string> onNewFile, onOldFile; // what is left
    };
    const Case cases[] = {
        {"create", FileOp::Create, win::ERROR_ACCESS_DENIED, std::nullopt, std::string("old hosts")},
        {"write", FileOp::WriteNew, win::ERROR_DISK_FULL, std::string("abc"), std::string("abc")},
        {"flush", FileOp::Flush, win::ERROR_DISK_FULL, std::string("abcdef"), std::string("abcdef")},
    };
    for (const auto& c : cases) {
        // Each fault runs twice, once on a new file and once over the existing hosts file, because
        // what remains differs between the two.
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? " over a file" : " of a new file"));
            const std::string path = existing ? hosts : "C:\\Zelvanor\\b.txt";
            m.deleteFile("C:\\Zelvanor\\b.txt");
            m.putFile(hosts, "old hosts");
            // Without a count the very next operation of that kind fails.
            m.failFileOp(c.op, c.code);
            try {
                m.writeNewFile(path, "abcdef");
                ADD_FAILURE() << "no error";
            } catch (const platform::InOutError& e) {
                EXPECT_EQ(std::string(e.what()), platform::ioErrorText(c.code));
            }
            // A failed create leaves no new file and the old hosts untouched. A failed write has
            // cut either file to "abc", and a failed flush leaves all six bytes.
            EXPECT_EQ(m.file(path), existing ? c.onOldFile : c.onNewFile);
            // After any of these failures a plain write must work again, which shows the fault was
            // used up.
            m.writeNewFile(path, "whole");
            EXPECT_EQ(m.file(path), std::string("whole"));
        }
    }
}

TEST_F(FakeMachineFiles, AtomicRewriteKeepsTheOldFileWholeOnAnyFailure) {
    struct Case {
        FileOp op;
        unsigned long code;
    };
    const Case cases[] = {{FileOp::WriteNew, platform::win::ERROR_DISK_FULL},
                          {FileOp::Replace, platform::win::ERROR_ACCESS_DENIED}};
    for (const auto& c : cases) {
        // An injected fault at either step, writing the temporary file or moving it over hosts,
        // must leave hosts holding the old text.
        m.failFileOp(c.op, c.code);
        try {
            platform::writeFileAtomic(m, hosts, "new hosts, much longer than the old");
            ADD_FAILURE() << "no error";
        } catch (const platform::InOutError& e) {
            EXPECT_EQ(std::string(e.what()), platform::ioErrorText(c.code));
        }
        EXPECT_EQ(m.file(hosts), std::string("old hosts"));
        // writeFileAtomic must also remove its temporary file when it fails, so only hosts
        // remains.
        EXPECT_EQ(m.filePaths(), std::vector<std::string>{hosts}); // no temporary left
    }
    platform::writeFileAtomic(m, hosts, "new hosts");
    EXPECT_EQ(m.file(hosts), std::string("new hosts"));
    EXPECT_EQ(m.filePaths(), std::vector<std::string>{hosts});
}

TEST_F(FakeMachineFiles, ReplaceKeepingAclKeepsTheReplacedFileItself) {
    namespace win = platform::win;
    constexpr std::uint32_t ReadOnly = 0x1, Archive = 0x20;
    const std::string temp = "C:\\Windows\\System32\\drivers\\etc\\~$zv1.tmp";
    // systemDirectory has no trailing backslash; the hosts path is built from it.
    EXPECT_EQ(m.systemDirectory() + "\\drivers\\etc\\hosts", hosts);

    m.putFile(temp, "new hosts");
    m.setFileAttributes(temp, Archive);
    // The replaced file is named with other slashes and case, yet the stored name stays hosts.
    m.replaceFileKeepingAcl("c:/windows/system32/drivers/etc/HOSTS", temp, std::string());
    EXPECT_EQ(m.file(hosts), std::string("new hosts"));
    // The replaced file keeps its own attributes and not the Archive bit of the replacement.
    EXPECT_EQ(m.attributes(hosts), win::FILE_ATTRIBUTE_HIDDEN); // not the replacement's
    EXPECT_EQ(m.filePaths(), std::vector<std::string>{hosts});  // same name, replacement gone

    // Every refusal leaves both files as they were.
    struct Case {
        const char* what;
        std::string replaced;
        std::uint32_t attributes;
        bool injected;
        unsigned long code;
    };
    // Each row is a refused replace. A missing target gives FILE_NOT_FOUND; a read-only target
    // gives ACCESS_DENIED; the injected fault gives its own code; replacing the temporary file by
    // itself gives code 1176.
    const Case cases[] = {
        {"no file to replace", "C:\\Windows\\System32\\drivers\\etc\\hosts.sam", 0, false, win::ERROR_FILE_NOT_FOUND},
        {"read-only file", hosts, ReadOnly | win::FILE_ATTRIBUTE_HIDDEN, false, win::ERROR_ACCESS_DENIED},
        {"injected fault", hosts, win::FILE_ATTRIBUTE_HIDDEN, true, win::ERROR_SHARING_VIOLATION},
        {"replaced by itself", temp, 0, false, 1176},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.putFile(temp, "newer hosts");
        m.setFileAttributes(hosts, c.attributes);
        if (c.injected) m.failFileOp(FileOp::ReplaceKeep, c.code);
        try {
            // No backup name is given, since these refusals must not move either file.
            m.replaceFileKeepingAcl(c.replaced, temp, std::string());
            ADD_FAILURE() << "no error";
        } catch (const platform::InOutError& e) {
            EXPECT_EQ(std::string(e.what()), platform::ioErrorText(c.code));
        }
        EXPECT_EQ(m.file(hosts), std::string("new hosts"));
        EXPECT_EQ(m.file(temp), std::string("newer hosts"));
        EXPECT_EQ(m.attributes(hosts), c.attributes);
    }
    // A missing replacement file is refused too, and hosts keeps its bytes.
    EXPECT_THROW(m.replaceFileKeepingAcl(hosts, "C:\\Zelvanor\\none.tmp", std::string()), platform::InOutError);
    EXPECT_EQ(m.file(hosts), std::string("new hosts"));
}

// A replace that fails can still have moved files, as the real call documents
// for its codes: with a backup name the old file is never lost, without one
// 1176 has deleted it. A good replace leaves the old file under the backup name.
TEST_F(FakeMachineFiles, ReplaceKeepingAclLeavesWhatTheRealCallDocuments) {
    namespace win = platform::win;
    constexpr std::uint32_t Archive = 0x20;
    const std::string etc = "C:\\Windows\\System32\\drivers\\etc\\";
    const std::string temp = etc + "~$zv1.tmp", backup = etc + "~$zv2.tmp";
    using Bytes = std::optional<std::string>;
    const Bytes none, old = std::string("old hosts"), fresh = std::string("new hosts");
    struct Case {
        const char* what;
        std::optional<unsigned long> code; // the injected failure
        bool withBackup;
        Bytes hosts, temp, backup, aside; // aside: under a name the system chose
    };
    const Case cases[] = {
        {"replaced, with a backup name", std::nullopt, true, fresh, none, old, none},
        {"replaced, without", std::nullopt, false, fresh, none, none, none},
        {"1175, with a backup name", win::ERROR_UNABLE_TO_REMOVE_REPLACED, true, old, fresh, none, none},
        {"1175, without", win::ERROR_UNABLE_TO_REMOVE_REPLACED, false, old, fresh, none, none},
        {"1176, with a backup name", win::ERROR_UNABLE_TO_MOVE_REPLACEMENT, true, old, fresh, none, none},
        {"1176, without: the old file is gone", win::ERROR_UNABLE_TO_MOVE_REPLACEMENT, false, none, fresh, none, none},
        {"1177, with: the old file under the backup name", win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true, none, fresh,
         old, none},
        {"1177, without: the old file under another name", win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, false, none, fresh,
         none, old},
        {"another error", win::ERROR_SHARING_VIOLATION, true, old, fresh, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The machine is rebuilt for each row, because a row can delete, move or rename the files
        // the next row needs.
        m = FakeMachine();
        m.putFile(hosts, "old hosts");
        m.setFileAttributes(hosts, win::FILE_ATTRIBUTE_HIDDEN);
        m.putFile(temp, "new hosts");
        m.setFileAttributes(temp, Archive);
        // A row without a code runs the replace with no fault, checking what a good replace
        // leaves.
        if (c.code) m.failFileOp(FileOp::ReplaceKeep, *c.code);
        try {
            // replaceFileKeepingAcl takes the replaced file first and the replacement second, the
            // reverse of replaceFile's order.
            m.replaceFileKeepingAcl(hosts, temp, c.withBackup ? backup : std::string());
            EXPECT_FALSE(c.code) << "no error";
        } catch (const platform::InOutError& e) {
            // ASSERT stops the row if a replace that should have worked threw, since the file
            // checks below would then mislead.
            ASSERT_TRUE(c.code) << e.what();
            EXPECT_EQ(std::string(e.what()), platform::ioErrorText(*c.code));
        }
        EXPECT_EQ(m.file(hosts), c.hosts);
        EXPECT_EQ(m.file(temp), c.temp);
        EXPECT_EQ(m.file(backup), c.backup);
        // Any file other than the three known names is one the fake moved aside under a name it
        // chose. Only the 1177 row without a backup name expects one, and it must stay in the same
        // folder.
        std::vector<std::string> others;
        for (const auto& path : m.filePaths())
            if (path != hosts && path != temp && path != backup) others.push_back(path);
        ASSERT_EQ(others.size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(m.file(others[0]), c.aside);
            EXPECT_EQ(platform::folderOf(others[0]), etc);
        }
        // The old file keeps its attributes wherever it is; after 1177 the new
        // one has taken them too.
        for (const auto& path : {hosts, backup}) {
            if (m.file(path) == old) {
                EXPECT_EQ(m.attributes(path), win::FILE_ATTRIBUTE_HIDDEN);
            }
        }
        if (c.hosts == fresh) {
            EXPECT_EQ(m.attributes(hosts), win::FILE_ATTRIBUTE_HIDDEN);
        }
        if (c.temp) {
            // A replacement still left in place keeps Archive, except after 1177, where it has
            // taken the hidden bit of the file it was meant to replace.
            EXPECT_EQ(m.attributes(temp), c.code == win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ? win::FILE_ATTRIBUTE_HIDDEN
                                                                                            : Archive);
        }
    }
}

// As on the real system, nothing takes the place of a read-only file, while
// the read-only file itself can still be moved.
TEST_F(FakeMachineFiles, AReadOnlyFileIsNotReplaced) {
    namespace win = platform::win;
    const std::string temp = "C:\\Windows\\System32\\drivers\\etc\\~$zv1.tmp";
    const std::string backup = "C:\\Windows\\System32\\drivers\\etc\\~$zv2.tmp";
    m.putFile(temp, "new hosts");
    m.setFileAttributes(hosts, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
    // Runs one step that must be refused with ACCESS_DENIED and checks that hosts and the
    // temporary file are both unchanged.
    const auto refused = [&](const char* what, auto step) {
        SCOPED_TRACE(what);
        try {
            step();
            ADD_FAILURE() << "no error";
        } catch (const platform::InOutError& e) {
            EXPECT_EQ(std::string(e.what()), platform::ioErrorText(win::ERROR_ACCESS_DENIED));
        }
        EXPECT_EQ(m.file(hosts), std::string("old hosts"));
        EXPECT_EQ(m.filePaths(), (std::vector<std::string>{hosts, temp}));
    };
    // replaceFile takes the source first and the target second, so this tries to move temp over
    // the read-only hosts.
    refused("MoveFileExA", [&] { m.replaceFile(temp, hosts); });
    refused("ReplaceFileA with a backup name", [&] { m.replaceFileKeepingAcl(hosts, temp, backup); });
    const std::string moved = "C:\\Windows\\System32\\drivers\\etc\\hosts.old";
    // Moving the read-only file away succeeds, and its attributes travel with it.
    m.replaceFile(hosts, moved);
    EXPECT_EQ(m.file(moved), std::string("old hosts"));
    EXPECT_EQ(m.attributes(moved), win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(FakeMachineFiles, CopyMoveDeleteReportFailure) {
    const std::string a = "C:\\Zelvanor\\a.ini", b = "C:\\Zelvanor\\b.ini";
    EXPECT_FALSE(m.copyFile(a, b)); // no source
    m.putFile(a, "A");
    // Copying into a folder that does not exist fails, even though the source exists.
    EXPECT_FALSE(m.copyFile(a, "C:\\Missing\\b.ini"));
    EXPECT_TRUE(m.copyFile(a, b));
    // A move never overwrites, so it fails while b exists.
    EXPECT_FALSE(m.moveFile(a, b)); // never replaces
    // A fault with no code makes just the next delete fail; the one after works.
    m.failFileOp(FileOp::Delete);
    EXPECT_FALSE(m.deleteFile(b));
    EXPECT_TRUE(m.deleteFile(b));
    EXPECT_TRUE(m.moveFile(a, b));
    EXPECT_EQ(m.filePaths(), (std::vector<std::string>{hosts, b}));
    m.setFileAttributes(b, platform::win::FILE_ATTRIBUTE_READONLY);
    // A read-only file is never deleted, and its bytes stay.
    EXPECT_FALSE(m.deleteFile(b)) << "a read-only file is not deleted";
    EXPECT_EQ(m.file(b), std::string("A"));
}


// A folder search sees the files of that one folder by their long names,
// letter case folded, and each file's last write: a write sets it, a move or
// a copy keeps it, and ReplaceFileA gives the replaced file its replacement's.
TEST_F(FakeMachineFiles, FindFilesSeesOneFolderAndTheLastWrites) {
    namespace win = platform::win;
    const std::string etc = "C:\\Windows\\System32\\drivers\\etc\\";
    // Lists name and last-write time per match, sorted by bytes, so upper-case names come before
    // lower-case ones and "hosts" before "~$".
    auto found = [&](const std::string& pattern) {
        std::vector<std::pair<std::string, std::uint64_t>> out;
        for (const auto& f : m.findFiles(pattern)) out.emplace_back(f.name, f.lastWriteTime);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto names = [&](const std::string& pattern) {
        std::vector<std::string> out;
        for (const auto& f : found(pattern)) out.push_back(f.first);
        return out;
    };
    // A file in a subfolder must not show up in a search of etc.
    m.addFolder(etc + "sub");
    m.putFile(etc + "~$zv12-0.tmp", "a");
    m.advanceMs(1000);
    m.putFile(etc + "~$ZV12-1.TMP", "b");
    m.putFile(etc + "sub\\~$zv12-2.tmp", "c");
    m.putFile(etc + "~$zv12-3.tmp.bak", "d");
    // The pattern ignores case, and "*.tmp" must not match a name ending ".tmp.bak".
    EXPECT_EQ(names(etc + "~$zv*.tmp"), (std::vector<std::string>{"~$ZV12-1.TMP", "~$zv12-0.tmp"}));
    EXPECT_EQ(names(etc + "*"), (std::vector<std::string>{"hosts", "~$ZV12-1.TMP", "~$zv12-0.tmp", "~$zv12-3.tmp.bak"}));
    // "?" stands for one character and a trailing "*" allows any rest, the ".bak" one too.
    EXPECT_EQ(names(etc + "~$zv12-?.tmp*"), (std::vector<std::string>{"~$ZV12-1.TMP", "~$zv12-0.tmp", "~$zv12-3.tmp.bak"}));
    EXPECT_EQ(names(etc + "nothing*"), std::vector<std::string>{});
    const auto times = found(etc + "~$zv*.tmp");
    // Times are in 100 ns units: the 1000 ms between the two writes is 1000 * 10000 units, and the
    // later file sorts first.
    EXPECT_EQ(times[0].second - times[1].second, 1000u * 10000u) << "100 ns units";

    m.advanceMs(1000);
    // The clock moved on before the move and copy, so a time that equals "before" shows they kept
    // the old one.
    const std::uint64_t before = found(etc + "~$zv12-0.tmp")[0].second;
    ASSERT_TRUE(m.moveFile(etc + "~$zv12-0.tmp", etc + "moved"));
    ASSERT_TRUE(m.copyFile(etc + "moved", etc + "copied"));
    EXPECT_EQ(found(etc + "moved")[0].second, before);
    EXPECT_EQ(found(etc + "copied")[0].second, before);
    const std::uint64_t hostsBefore = found(etc + "hosts")[0].second;
    // After the replace, hosts carries the replacement's write time and the backup carries hosts'
    // old time.
    m.replaceFileKeepingAcl(hosts, etc + "moved", etc + "backup");
    EXPECT_EQ(found(etc + "hosts")[0].second, before);
    EXPECT_EQ(found(etc + "backup")[0].second, hostsBefore);
    m.writeNewFile(etc + "copied", "new");
    // The clock moved 1000 ms twice after the first file was written, so this write is 2000 ms, or
    // 2000 * 10000 units, after it.
    EXPECT_EQ(found(etc + "copied")[0].second - before, 2000u * 10000u) << "written 2 s after the first file";

    m.failFileOp(FileOp::Find, win::ERROR_ACCESS_DENIED);
    EXPECT_THROW(m.findFiles(etc + "*"), platform::InOutError);
    try {
        // The injected Find fault was used by the call above, so this search fails only because
        // the folder is missing.
        m.findFiles("C:\\Missing\\*");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const platform::InOutError& e) {
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(win::ERROR_PATH_NOT_FOUND));
    }
}

// A volume with 8.3 names gives each file whose name is not 8.3 itself a
// short name, as GetShortPathNameA tells it, and finds the file by it.
TEST_F(FakeMachineFiles, ShortNamesWhereTheVolumeMakesThem) {
    const std::string dir = "C:\\Zelvanor\\profiles\\";
    m.putFile(dir + "Workprofile", "before");
    // Until short names are switched on for its volume, a file's short name is its long name, and
    // nothing answers to a made name.
    EXPECT_EQ(m.shortFileName(dir + "Workprofile"), std::string("Workprofile")) << "off unless switched on";
    EXPECT_FALSE(m.fileExists(dir + "WORKPR~1"));
    m.deleteFile(dir + "Workprofile");

    // The drive is named in lower case here and in upper case when switched off below; both name
    // the same volume.
    m.setShortNames("c:", true);
    const struct {
        // Rows are created in order, which matters. "Work profile" gets ~2 because WORKPR~1 is
        // taken, while Workprofile.db and Workprofile.rem take ~1 again because their extensions
        // differ.
        const char* name;
        const char* shortName;
    } cases[] = {
        {"Workprofile", "WORKPR~1"},
        {"Workprofile.db", "WORKPR~1.DB"},
        {"Work profile", "WORKPR~2"},
        {"Workprofile.rem", "WORKPR~1.REM"},
        {"Default.db", "Default.db"}, // 8.3 already: no other name
        {"WORK~1", "WORK~1"},
        {"Ab.cdef", "AB~1.CDE"},
        {"Ab.cdef.db", "ABCDEF~1.DB"}, // only the last dot stays
        {"a+b=c.txt", "A_B_C~1.TXT"},
        {".profile", "PROFIL~1"},
        {"caf\xE9 cr\xE8me", "CAF\xC9" "CR~1"},
    };
    // All files are created before any check, so each row's number reflects the names made before
    // it.
    for (const auto& c : cases) m.putFile(dir + c.name, c.name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.shortFileName(dir + c.name), std::string(c.shortName));
        // Reading by the short name reaches the file, whose stored text is its long name.
        EXPECT_EQ(m.readFile(dir + c.shortName), c.name);
        EXPECT_EQ(m.longFileName(dir + c.shortName), std::string(c.name));
    }
    // Short names are looked up with the same case folding as long names, and longFileName also
    // accepts the long name itself.
    EXPECT_EQ(m.longFileName(dir + "workpr~1"), std::string("Workprofile")) << "short names ignore case too";
    EXPECT_EQ(m.longFileName(dir + "WORKPROFILE"), std::string("Workprofile"));
    EXPECT_EQ(m.longFileName(dir + "WORKPR~3"), std::nullopt);
    // A short name only counts in its own folder.
    EXPECT_EQ(m.longFileName("C:\\Zelvanor\\WORKPR~1"), std::nullopt) << "another folder";

    // Writing by the short name writes the file itself; replacing it by the
    // short name puts the new file in its place under the name given.
    m.writeNewFile(dir + "WORKPR~1.DB", "written");
    EXPECT_EQ(m.file(dir + "Workprofile.db"), std::string("written"));
    EXPECT_EQ(m.longFileName(dir + "WORKPR~1.DB"), std::string("Workprofile.db"));
    m.putFile("C:\\Zelvanor\\new.tmp", "new");
    // replaceFile onto the short name removes the long-named file and leaves the new file under
    // the name given, WORKPR~1, as its long name.
    m.replaceFile("C:\\Zelvanor\\new.tmp", dir + "WORKPR~1");
    EXPECT_FALSE(m.fileExists(dir + "Workprofile"));
    EXPECT_EQ(m.file(dir + "WORKPR~1"), std::string("new"));
    EXPECT_EQ(m.longFileName(dir + "WORKPR~1"), std::string("WORKPR~1"));
    // The move fails because WORKPR~2 already names "Work profile", while copyFile below
    // overwrites that same file.
    EXPECT_FALSE(m.moveFile(dir + "Default.db", dir + "WORKPR~2")) << "a move never replaces";
    EXPECT_TRUE(m.copyFile(dir + "Default.db", dir + "workpr~2"));
    EXPECT_EQ(m.file(dir + "Work profile"), std::string("Default.db"));
    EXPECT_TRUE(m.deleteFile(dir + "ABCDEF~1.DB"));
    EXPECT_FALSE(m.fileExists(dir + "Ab.cdef.db"));

    // A renamed file gets a short name for its new name.
    EXPECT_TRUE(m.moveFile(dir + "Workprofile.rem", dir + "Homeprofile.rem"));
    EXPECT_EQ(m.shortFileName(dir + "Homeprofile.rem"), std::string("HOMEPR~1.REM"));
    EXPECT_FALSE(m.fileExists(dir + "WORKPR~1.REM"));

    // One set by hand (SetFileShortNameW) must be 8.3 and free.
    EXPECT_TRUE(m.setShortFileName(dir + "Homeprofile.rem", "AB_COPY"));
    EXPECT_EQ(m.longFileName(dir + "ab_copy"), std::string("Homeprofile.rem"));
    EXPECT_EQ(m.longFileName(dir + "HOMEPR~1.REM"), std::nullopt) << "in place of the one made";
    EXPECT_FALSE(m.setShortFileName(dir + "Work profile", "AB_COPY"));
    EXPECT_FALSE(m.setShortFileName(dir + "Work profile", "Default.db"));
    EXPECT_FALSE(m.setShortFileName(dir + "Work profile", "TOOLONGNAME"));

    // Only the volume switched on makes them.
    m.addFolder("D:\\Data");
    // Volume D was never switched on, so its file keeps only its long name.
    m.putFile("D:\\Data\\Workprofile", "d");
    EXPECT_EQ(m.shortFileName("D:\\Data\\Workprofile"), std::string("Workprofile"));
    // Switching the volume off stops new short names but keeps those already made.
    m.setShortNames("C:", false);
    m.putFile(dir + "Officeprofile", "o");
    EXPECT_EQ(m.shortFileName(dir + "Officeprofile"), std::string("Officeprofile"));
    EXPECT_EQ(m.longFileName(dir + "CAF\xC9" "CR~1"), std::string("caf\xE9 cr\xE8me")) << "made names stay";
}

TEST(FakeMachineSound, PositionRunsWithTheClockAndStopsAtTheEnd) {
    FakeMachine m;
    // Sound lengths in ms are keyed by path; an open with any other path throws DeviceError.
    m.soundLengths["C:\\Zelvanor\\sound\\bell.wav"] = 1000;
    EXPECT_THROW(m.soundOpen("C:\\Zelvanor\\sound\\none.wav"), platform::DeviceError);
    // The open finds the length under a path that differs only in letter case.
    const int d = m.soundOpen("c:\\zelvanor\\sound\\BELL.wav");
    EXPECT_EQ(m.soundLength(d), 1000);

    m.soundPlay(d);
    m.advanceMs(400);
    EXPECT_EQ(m.soundPosition(d), 400);
    m.advanceMs(5000);
    // The position stops at the length, and playing is cleared when the end is reached.
    EXPECT_EQ(m.soundPosition(d), 1000);
    EXPECT_FALSE(m.sounds.at(d).playing);

    m.soundSeekStart(d);
    m.soundPlay(d);
    m.advanceMs(300);
    // Seeking back to the start also stops playback, so the clock moving afterwards leaves the
    // position at 0.
    m.soundSeekStart(d); // seeking stops, as MCI does
    m.advanceMs(300);
    EXPECT_EQ(m.soundPosition(d), 0);

    // A path in soundRefusesPlay makes play log a refusal and not start.
    m.soundRefusesPlay.insert("C:\\Zelvanor\\sound\\bell.wav");
    m.soundPlay(d);
    m.advanceMs(300);
    EXPECT_EQ(m.soundPosition(d), 0);
    m.soundClose(d);
    // The second close of the same device adds nothing to the log.
    m.soundClose(d);
    const std::string p = "c:\\zelvanor\\sound\\BELL.wav";
    // The log keeps the path as written in the open call, and seeks are not logged.
    EXPECT_EQ(m.soundLog, (std::vector<std::string>{"open " + p, "play " + p, "play " + p, "refuse " + p,
                                                    "close " + p}));
}

TEST(FakeMachineTray, AddOnlyWhenAbsentDeleteOnlyWhenPresent) {
    FakeMachine m;
    platform::TrayIconData nid;
    nid.uID = 7;
    const bool add = true, del = false;
    // Each pair is an add or delete and its expected result: deleting while absent fails, adding
    // twice fails the second time, and deleting twice fails the second time.
    const std::pair<bool, bool> steps[] = {{del, false}, {add, true}, {add, false}, {del, true}, {del, false}, {add, true}};
    for (const auto& [isAdd, ok] : steps) EXPECT_EQ(isAdd ? m.trayAdd(nid) : m.trayDelete(nid), ok);
    EXPECT_TRUE(m.trayIconPresent);
    EXPECT_EQ(m.trayIcon.uID, 7u);
    // trayCalls records all six calls, failed ones included, and trayIcon holds the data of the
    // last add.
    EXPECT_EQ(m.trayCalls.size(), 6u);
}

} // namespace
