// The hosts block: the user's bytes survive every write, the block is always
// the last thing in the file, and a failed write leaves the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "main/hostsfile.h"
#include "platform/fake/fake_machine.h"
#include "platform/winconst.h"

namespace {

using platform::fake::FakeMachine;
using platform::fake::FileOp;
using zelvanor::RewriteHostsBlock;
using Hosts = std::vector<std::string>;

const std::string Bom = "\xEF\xBB\xBF";
const std::string Begin = "# Zelvanor block begin\r\n";
const std::string End = "# Zelvanor block end\r\n";
const std::string Localhost = "127.0.0.1       localhost\r\n";

std::string entry(const std::string& host) { return "127.0.0.1       " + host + "\r\n"; }

std::string block(const Hosts& hosts) {
    std::string b = Begin + Localhost;
    for (const auto& h : hosts) b += entry(h);
    return b + End;
}

struct KeptCase {
    const char* what;
    std::string old;
    std::string kept; // what is left of old in front of the new block
};

// Old files and what of them must survive a write, byte for byte.
std::vector<KeptCase> keptCases() {
    return {
        {"empty file", "", ""},
        {"BOM alone", Bom, Bom},
        {"BOM and LF lines", Bom + "# own\n10.0.0.1 nas\n", Bom + "# own\n10.0.0.1 nas\n"},
        {"CR lines", "a\rb\r", "a\rb\r"},
        {"mixed line ends", "a\r\nb\nc\rd\r\n", "a\r\nb\nc\rd\r\n"},
        {"no end on the last line", "a\nb", "a\nb\r\n"},
        {"empty lines", "\r\n\n\r", "\r\n\n\r"},
        {"8-bit text", "# caf\xE9 \xFC\x80\r\n", "# caf\xE9 \xFC\x80\r\n"},
        {"the user's own localhost lines", Localhost + "127.0.0.1 localhost\n::1             localhost\r\n",
         Localhost + "127.0.0.1 localhost\n::1             localhost\r\n"},
        {"lines that only look like markers",
         "# Zelvanor block begin \r\n#Zelvanor block begin\r\n# zelvanor block begin\r\n x# Zelvanor block end\r\n",
         "# Zelvanor block begin \r\n#Zelvanor block begin\r\n# zelvanor block begin\r\n x# Zelvanor block end\r\n"},
        {"old block between user lines", "a\r\n" + block({"x.com", "y.com"}) + "b\n", "a\r\nb\n"},
        {"old block with LF ends",
         "a\n# Zelvanor block begin\n127.0.0.1       localhost\n127.0.0.1       x.com\n# Zelvanor block end\nb\n",
         "a\nb\n"},
        {"old block with CR ends, no end on its last line",
         "a\r# Zelvanor block begin\r127.0.0.1       x.com\r# Zelvanor block end", "a\r"},
        {"BOM right before an old block", Bom + block({"x.com"}), Bom},
        {"several old blocks", block({}) + "a\r\n" + block({"x.com"}) + "b\r\n" + Begin + End, "a\r\nb\r\n"},
        {"begin without end at the file's end", "a\r\n" + Begin + Localhost + "127.0.0.1       x.com", "a\r\n"},
        {"begin without end stops at the first other line",
         "a\r\n" + Begin + Localhost + entry("x.com") + "127.0.0.1 y.com\r\n" + entry("z.com"),
         "a\r\n127.0.0.1 y.com\r\n" + entry("z.com")},
        {"begin without end before a whole block", Begin + Localhost + entry("x.com") + "user\r\n" + block({"y.com"}),
         "user\r\n"},
        {"begin without any entries", "a\r\n" + Begin + "b\r\n", "a\r\nb\r\n"},
        // Only the file's first bytes can be its mark: a later line that starts
        // with them is the user's, and gets a mark in front when it comes first.
        {"a line of the mark's bytes and a begin marker behind a block cut short", Begin + Bom + Begin,
         Bom + Bom + Begin},
        {"a line of the mark's bytes behind an old block", block({"x.com"}) + Bom + "10.0.0.1 nas\nb\r\n",
         Bom + Bom + "10.0.0.1 nas\nb\r\n"},
        {"lines of the mark's bytes and markers further down", "a\r\n" + Bom + Begin + Bom + End + block({"x.com"}),
         "a\r\n" + Bom + Begin + Bom + End},
        {"a mark, then a line of the mark's bytes and a begin marker", Bom + Bom + Begin + block({}),
         Bom + Bom + Begin},
        {"a mark, an old block, then a line of the mark's bytes", Bom + block({}) + Bom + "x\r\n", Bom + Bom + "x\r\n"},
    };
}

TEST(HostsRewrite, KeepsEveryUserByteAndPutsTheBlockLast) {
    for (const auto& c : keptCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RewriteHostsBlock(c.old, {"a.com"}), c.kept + block({"a.com"}));
    }
}

TEST(HostsRewrite, RepeatedWritesDependOnlyOnTheLastList) {
    const Hosts lists[] = {{}, {"a.com", "b.com"}, {"c.com"}};
    for (const auto& c : keptCases()) {
        SCOPED_TRACE(c.what);
        for (const auto& first : lists)
            for (const auto& last : lists)
                EXPECT_EQ(RewriteHostsBlock(RewriteHostsBlock(c.old, first), last), RewriteHostsBlock(c.old, last));
    }
}

// Random originals built from user lines and old blocks: a write keeps the
// user's bytes in their order in front of the new block, and a second write
// with the same list changes no byte.
TEST(HostsRewrite, RandomOriginalsAreWrittenOnceForAll) {
    struct Piece {
        std::string bytes;
        bool user;
    };
    const std::vector<Piece> inside = {
        {"# own\r\n", true},
        {"10.0.0.1 nas\n", true},
        {"a\r", true},
        {"\r\n", true},
        {"\n", true},
        {Bom + Begin, true},
        {Bom + "# Zelvanor block end\n", true},
        {Bom + "x\r\n", true},
        {"# Zelvanor block begin \r\n", true},
        {End, true}, // an end without its begin
        {Localhost, true},
        {block({}), false},
        {block({"x.com", "y.com"}), false},
        {"# Zelvanor block begin\n127.0.0.1       localhost\n# Zelvanor block end\n", false},
        {"# Zelvanor block begin\r127.0.0.1       x.com\r# Zelvanor block end\r\n", false},
        {Begin + "# note\r\n" + End, false},
    };
    // Only at the end: no line end, or a block cut short.
    const std::vector<Piece> last = {
        {"", true},
        {"tail", true},
        {Bom + "# Zelvanor block begin", true},
        {Begin + entry("x.com"), false},
        {"# Zelvanor block begin", false},
        {Begin + "# Zelvanor block end", false},
    };
    const Hosts lists[] = {{}, {"a.com", "b.com"}};
    std::mt19937 random(20261214);
    for (int run = 0; run < 3000 && !HasFailure(); ++run) {
        const bool mark = random() % 3 == 0;
        std::string old = mark ? Bom : "", user;
        const unsigned count = random() % 7;
        for (unsigned i = 0; i <= count; ++i) {
            const auto& pieces = i == count ? last : inside;
            const Piece& piece = pieces[random() % pieces.size()];
            if (old.empty() && piece.bytes.rfind(Bom, 0) == 0) continue; // that would be the file's own mark
            old += piece.bytes;
            if (piece.user) user += piece.bytes;
        }
        if (!user.empty() && user.back() != '\n' && user.back() != '\r') user += "\r\n";
        const Hosts& list = lists[run % 2];
        const Hosts& other = lists[1 - run % 2];
        const std::string once = RewriteHostsBlock(old, list);
        const std::string where = ::testing::PrintToString(old);
        EXPECT_EQ(once, (mark || user.rfind(Bom, 0) == 0 ? Bom : "") + user + block(list)) << where;
        EXPECT_EQ(RewriteHostsBlock(once, list), once) << where;
        EXPECT_EQ(RewriteHostsBlock(once, other), RewriteHostsBlock(old, other)) << where;
    }
}

TEST(HostsRewrite, EntriesAreTheNamesAsGivenWithoutControlCharacters) {
    struct Case {
        const char* what;
        Hosts hosts;
        Hosts written;
    };
    const Case cases[] = {
        {"no names: the localhost entry alone", {}, {}},
        {"order kept, duplicates twice", {"b.com", "a.com", "b.com"}, {"b.com", "a.com", "b.com"}},
        {"no case change, no trimming",
         {"WWW.Example.COM", " a.com ", "a b", ""},
         {"WWW.Example.COM", " a.com ", "a b", ""}},
        {"8-bit and DEL kept", {"caf\xE9.com", "x\x7Fy"}, {"caf\xE9.com", "x\x7Fy"}},
        {"control characters skipped",
         {"a.com", "x\ty", "evil.com\r\n127.0.0.1 z.com", "lf\n", std::string("nul\0.com", 8), "\x1F", "ok.com"},
         {"a.com", "ok.com"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RewriteHostsBlock("", c.hosts), block(c.written));
    }
    EXPECT_EQ(RewriteHostsBlock("", {}),
              "# Zelvanor block begin\r\n127.0.0.1       localhost\r\n# Zelvanor block end\r\n");
}

class HostsWrite : public ::testing::Test {
protected:
    FakeMachine m;
    const std::string hosts = zelvanor::HostsFile(m);
    const std::string user = Bom + "# own\n10.0.0.1 nas\n";
    const std::string old = user + block({"old.com"});
};

TEST_F(HostsWrite, TheHostsFileIsInTheSystemFolder) {
    EXPECT_EQ(hosts, "C:\\Windows\\System32\\drivers\\etc\\hosts");
    m.systemDirectoryValue = "D:\\WINNT\\system32";
    EXPECT_EQ(zelvanor::HostsFile(m), "D:\\WINNT\\system32\\drivers\\etc\\hosts");
}

TEST_F(HostsWrite, CreatesAMissingFileAndReplacesItsBlockLater) {
    zelvanor::WriteHostsBlock(m, {"a.com"});
    EXPECT_EQ(m.file(hosts), block({"a.com"}));
    m.putFile(hosts, user + *m.file(hosts));
    zelvanor::WriteHostsBlock(m, {});
    EXPECT_EQ(m.file(hosts), user + block({}));
    EXPECT_EQ(m.filePaths(), Hosts{hosts}); // no temporary file left
}

TEST_F(HostsWrite, ReplacesThroughAFreshTemporaryFileKeepingAttributes) {
    namespace win = platform::win;
    constexpr std::uint32_t System = 0x4;
    const std::string foreign = "C:\\Windows\\System32\\drivers\\etc\\~$zv" + std::to_string(m.ownPid()) + "-0.tmp";
    m.putFile(hosts, old);
    m.setFileAttributes(hosts, win::FILE_ATTRIBUTE_HIDDEN | System);
    m.putFile(foreign, "not ours");
    // Read-only: neither written over nor removed with the program's leftovers.
    m.setFileAttributes(foreign, win::FILE_ATTRIBUTE_READONLY);
    // Only ReplaceFileA can succeed: a move or a write in place would fail.
    m.failFileOp(FileOp::WriteNew, win::ERROR_ACCESS_DENIED, 1);
    m.failFileOp(FileOp::Replace, win::ERROR_ACCESS_DENIED);

    zelvanor::WriteHostsBlock(m, {"a.com"});
    EXPECT_EQ(m.file(hosts), user + block({"a.com"}));
    EXPECT_EQ(m.attributes(hosts), win::FILE_ATTRIBUTE_HIDDEN | System);
    EXPECT_EQ(m.file(foreign), std::string("not ours"));
    EXPECT_EQ(m.filePaths(), (Hosts{hosts, foreign}));
}

// Windows replaces no read-only file, by either call: the write is refused
// with the move's error and the file stays as it was.
TEST_F(HostsWrite, AReadOnlyFileStaysAsItWas) {
    namespace win = platform::win;
    m.putFile(hosts, old);
    m.setFileAttributes(hosts, win::FILE_ATTRIBUTE_READONLY);
    try {
        zelvanor::WriteHostsBlock(m, {"a.com"});
        ADD_FAILURE() << "no error";
    } catch (const platform::InOutError& e) {
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(win::ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(m.file(hosts), old);
    EXPECT_EQ(m.attributes(hosts), win::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(m.filePaths(), Hosts{hosts});
}

// Every step of the write failing, alone and together, over a hosts file and
// where there is none: afterwards the file is the old bytes (or still absent)
// or the new ones, nothing between, and the error is raised when the file was
// not replaced. Where the replace has moved the old file away and nothing can
// be put back, the old bytes stay beside it and the error names that file.
TEST_F(HostsWrite, EveryFailedStepLeavesTheOldFileOrTheNewOneWhole) {
    namespace win = platform::win;
    constexpr unsigned long IoDevice = 1117;             // ERROR_IO_DEVICE
    constexpr unsigned long CannotRemoveReplaced = win::ERROR_UNABLE_TO_REMOVE_REPLACED;
    constexpr unsigned long CannotMoveReplacement = win::ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    constexpr unsigned long CannotMoveReplacement2 = win::ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    struct Fault {
        FileOp op;
        unsigned long code;
        int n;
    };
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        std::optional<unsigned long> raisedOverAFile, raisedForNoFile; // the error shown when not written
        bool keptAside = false; // over a file: the old bytes are left in the backup, not in the hosts file
    };
    const Case cases[] = {
        {"nothing fails", {}, std::nullopt, std::nullopt},
        {"the temporary file cannot be created", {{FileOp::Create, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED},
        {"the disk fills up during the write", {{FileOp::WriteNew, win::ERROR_DISK_FULL, 0}}, win::ERROR_DISK_FULL,
         win::ERROR_DISK_FULL},
        {"the flush fails", {{FileOp::Flush, IoDevice, 0}}, IoDevice, IoDevice},
        {"the replace is refused: the move puts the file in place",
         {{FileOp::ReplaceKeep, win::ERROR_SHARING_VIOLATION, 0}}, std::nullopt, std::nullopt},
        {"the replace and the move are refused: the move's error is shown",
         {{FileOp::ReplaceKeep, CannotRemoveReplaced, 0}, {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED},
        {"the move is refused, needed only where there is no file", {{FileOp::Replace, win::ERROR_ACCESS_DENIED, 0}},
         std::nullopt, win::ERROR_ACCESS_DENIED},
        {"the replace is refused and the disk is full afterwards",
         {{FileOp::ReplaceKeep, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::WriteNew, win::ERROR_DISK_FULL, 1},
          {FileOp::WriteNew, win::ERROR_DISK_FULL, 2}},
         std::nullopt, std::nullopt},
        {"the disk fills up and the temporary file cannot be deleted",
         {{FileOp::WriteNew, win::ERROR_DISK_FULL, 0}, {FileOp::Delete, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_DISK_FULL, win::ERROR_DISK_FULL},
        {"everything refused, the temporary file's delete too",
         {{FileOp::ReplaceKeep, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::Delete, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED},
        {"a delete fails after a good write: only the old file's backup can stay",
         {{FileOp::Delete, win::ERROR_ACCESS_DENIED, 0}}, std::nullopt, std::nullopt},
        {"the old file cannot be read", {{FileOp::Read, win::ERROR_SHARING_VIOLATION, 0}},
         win::ERROR_SHARING_VIOLATION, std::nullopt},
        {"1176, the new file not renamed, then the move is refused",
         {{FileOp::ReplaceKeep, CannotMoveReplacement, 0}, {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED},
        {"1177, the old file left as the backup: the move puts the new one in place",
         {{FileOp::ReplaceKeep, CannotMoveReplacement2, 0}}, std::nullopt, std::nullopt},
        {"1177, then the move is refused: the old file goes back",
         {{FileOp::ReplaceKeep, CannotMoveReplacement2, 0}, {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED},
        {"1177, the move and the way back refused: the old file stays as the backup",
         {{FileOp::ReplaceKeep, CannotMoveReplacement2, 0},
          {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::Move, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED, true},
        {"1177, the move, the way back and the temporary file's delete refused",
         {{FileOp::ReplaceKeep, CannotMoveReplacement2, 0},
          {FileOp::Replace, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::Move, win::ERROR_ACCESS_DENIED, 0},
          {FileOp::Delete, win::ERROR_ACCESS_DENIED, 0}},
         win::ERROR_ACCESS_DENIED, win::ERROR_ACCESS_DENIED, true},
        // Without a hosts file the folder is searched for a file an earlier
        // write kept; not knowing, the write writes nothing.
        {"the hosts folder cannot be searched", {{FileOp::Find, win::ERROR_ACCESS_DENIED, 0}}, std::nullopt,
         win::ERROR_ACCESS_DENIED},
    };
    const auto has = [](const Case& c, FileOp op) {
        for (const auto& f : c.faults)
            if (f.op == op) return true;
        return false;
    };
    const std::string temp = "C:\\Windows\\System32\\drivers\\etc\\~$zv" + std::to_string(m.ownPid()) + "-0.tmp";
    const std::string backup = "C:\\Windows\\System32\\drivers\\etc\\~$zv" + std::to_string(m.ownPid()) + "-1.tmp";
    for (const auto& c : cases) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (exists ? ", over a hosts file" : ", no hosts file"));
            const auto raised = exists ? c.raisedOverAFile : c.raisedForNoFile;
            const bool aside = exists && c.keptAside;
            m = FakeMachine();
            if (exists) {
                m.putFile(hosts, old);
                m.setFileAttributes(hosts, win::FILE_ATTRIBUTE_HIDDEN);
            }
            for (const auto& f : c.faults) m.failFileOp(f.op, f.code, f.n);
            try {
                zelvanor::WriteHostsBlock(m, {"a.com"});
                EXPECT_FALSE(raised) << "no error";
            } catch (const platform::InOutError& e) {
                ASSERT_TRUE(raised) << e.what();
                const std::string text = e.what(), cause = platform::ioErrorText(*raised);
                if (aside) {
                    EXPECT_EQ(text.rfind(cause, 0), 0u) << text;
                    EXPECT_NE(text.find(backup), std::string::npos) << text;
                } else {
                    EXPECT_EQ(text, cause);
                }
            }
            const std::string written = RewriteHostsBlock(exists ? old : std::string(), {"a.com"});
            const std::optional<std::string> before = exists ? std::optional<std::string>(old) : std::nullopt;
            EXPECT_EQ(m.file(hosts), aside ? std::nullopt : raised ? before : written);
            // A temporary file stays only where its delete failed, and never
            // one that could pass for the hosts file; the old file's backup
            // only where it holds the user's lines or its delete failed.
            Hosts left;
            if (m.hasFile(hosts)) left.push_back(hosts);
            if (raised && has(c, FileOp::Delete)) {
                left.push_back(temp);
                const std::string part = m.file(temp).value_or("missing");
                EXPECT_EQ(written.rfind(part, 0), 0u) << "part of the new text";
            }
            if (aside || (exists && !raised && has(c, FileOp::Delete))) {
                left.push_back(backup);
                EXPECT_EQ(m.file(backup), old);
            }
            std::sort(left.begin(), left.end());
            EXPECT_EQ(m.filePaths(), left);
            // Untouched or replaced through ReplaceFileA: the file is still itself.
            if (m.hasFile(hosts) && exists && (raised || !has(c, FileOp::ReplaceKeep))) {
                EXPECT_EQ(m.attributes(hosts), win::FILE_ATTRIBUTE_HIDDEN);
            }
            // Whatever the failed write left, the next good one puts the
            // user's lines back in the hosts file, whole, and leaves nothing
            // of the program's beside it.
            m.clearFileFaults();
            m.advanceMs(1000);
            EXPECT_NO_THROW(zelvanor::WriteHostsBlock(m, {"b.com"}));
            EXPECT_EQ(m.file(hosts), RewriteHostsBlock(exists ? old : std::string(), {"b.com"})) << "the next write";
            EXPECT_EQ(m.filePaths(), Hosts{hosts}) << "the next write";
        }
    }
    m = FakeMachine();
    m.folders.erase("C:\\Windows\\System32\\drivers\\etc\\");
    try {
        zelvanor::WriteHostsBlock(m, {"a.com"});
        ADD_FAILURE() << "no error without an etc folder";
    } catch (const platform::InOutError& e) {
        EXPECT_EQ(std::string(e.what()), platform::ioErrorText(win::ERROR_PATH_NOT_FOUND));
    }
    EXPECT_EQ(m.filePaths(), Hosts{});
}

// Without a hosts file, the lines come from the file a failed write kept
// in its place (its error named it), found again by the program's own
// temporary names, whatever process made them: the newest file written
// whole, else the newest one. Once the new hosts file is in place, the
// program's leftovers there go; other files stay.
TEST_F(HostsWrite, AMissingHostsFileGetsTheLinesOfTheFileAnEarlierWriteKept) {
    const std::string etc = "C:\\Windows\\System32\\drivers\\etc\\";
    const std::string older = "# older\r\n" + block({"x.com"});
    const std::string firstFile = "# own\n10.0.0.1 nas\n"; // never written by the program: no block
    struct File {
        std::string name, bytes;
        bool ours = true; // one of the program's temporary files
    };
    struct Case {
        const char* what;
        std::vector<File> files; // oldest first, a second apart
        std::string taken;       // the old text the write starts from
    };
    const std::vector<File> foreign = {
        {"~$zvx-1.tmp", old, false}, {"~$zv12-3.tmp.bak", old, false}, {"~RF0.TMP", old, false},
        {"hosts.bak", old, false},   {"~$zv12.tmp", old, false},       {"~$zv-1.tmp", old, false},
    };
    const Case cases[] = {
        {"kept by an earlier run of the program", {{"~$zv4242-1.tmp", old}}, old},
        {"the newest of several", {{"~$zv77-1.tmp", older}, {"~$zv4242-1.tmp", old}}, old},
        {"letter case as the system gives it", {{"~$ZV4242-1.TMP", old}}, old},
        {"a file cut short goes after a whole one, however new",
         {{"~$zv77-1.tmp", older}, {"~$zv4242-1.tmp", old}, {"~$zv4242-0.tmp", old.substr(0, old.size() / 2)}}, old},
        {"the user's first file, kept on the program's first write", {{"~$zv4242-1.tmp", firstFile}}, firstFile},
        {"the program's names only", foreign, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m = FakeMachine();
        Hosts stay{hosts};
        for (const auto& f : c.files) {
            m.putFile(etc + f.name, f.bytes);
            m.advanceMs(1000);
            if (!f.ours) stay.push_back(etc + f.name);
        }
        zelvanor::WriteHostsBlock(m, {"a.com"});
        EXPECT_EQ(m.file(hosts), RewriteHostsBlock(c.taken, {"a.com"}));
        std::sort(stay.begin(), stay.end());
        EXPECT_EQ(m.filePaths(), stay);
    }
    // Beside a hosts file, the program's leftovers go and the hosts file's
    // own lines are kept.
    m = FakeMachine();
    m.putFile(hosts, old);
    m.putFile(etc + "~$zv4242-1.tmp", older);
    m.putFile(etc + "~$zv4242-0.tmp", older.substr(0, 9));
    Hosts stay{hosts};
    for (const auto& f : foreign) {
        m.putFile(etc + f.name, f.bytes);
        stay.push_back(etc + f.name);
    }
    zelvanor::WriteHostsBlock(m, {"a.com"});
    EXPECT_EQ(m.file(hosts), user + block({"a.com"}));
    std::sort(stay.begin(), stay.end());
    EXPECT_EQ(m.filePaths(), stay);
}

} // namespace
