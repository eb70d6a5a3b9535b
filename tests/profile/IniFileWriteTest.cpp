// Writing profile files: what a write changes and keeps, the replacement of
// the whole file at once, and the writes that are refused.

#include "platform/Errors.h"
#include "profile/FileReplace.h"
#include "profile/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tabscribe {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Writes through TIniFile and then compares the raw bytes on disk, so comments, line ends and
// spelling count as much as the values. The groups cover the edit of a single key, writes
// collected by TIniFileUpdate until a commit, the swap of the whole file with its permissions,
// links and left-over temporary files, and writes that have to throw. A test makes its own
// TempDir, prepares the starting files there, writes, and reads back. ExpectRefused, ModeOf and
// FolderEntries are shared by the later groups to check the error text, the mode bits and the
// folder's contents.
struct TEditCase {
    const char* Name;
    const char* Before; // nullptr: no file yet
    const char* Section;
    const char* Key;
    const char* Value;
    const char* After;
};

class IniEditTest : public testing::TestWithParam<TEditCase> {};

TEST_P(IniEditTest, ChangesOnlyTheKey)
{
    TempDir dir;
    const fs::path path = dir / "edit.ini";
    const TEditCase& c = GetParam();
    // A null Before leaves the path without a file, so the write has to create it. An empty string
    // makes a file of zero bytes, which is a different starting point.
    if (c.Before)
        WriteFile(path, c.Before);
    TIniFile file(path.string());
    file.WriteString(c.Section, c.Key, c.Value);
    EXPECT_EQ(ReadFile(path), c.After);
    // The default differs from every Value in the table, so a key stored with an empty value, as
    // in ValueEmptied, is told apart from a key that was not found.
    EXPECT_EQ(file.ReadString(c.Section, c.Key, "<missing>"), c.Value);
}

// The blank line and the comment between SCRIPT_TERM and [OTHER] are the point of this text: a key
// added to [SQLDEF] goes right after that section's last key, not below the comment that
// introduces the next section.
const char* const kCommented = "; dialect for tests\r\n"
                               "[SQLDEF]\r\n"
                               "DESCRIPTION=Test\r\n"
                               "; the terminator\r\n"
                               "SCRIPT_TERM=;\r\n"
                               "\r\n"
                               "; other settings follow\r\n"
                               "[OTHER]\r\n"
                               "A=1\r\n";

// Sections and keys match in any case, and only the first match is edited: with [S] present twice,
// K is added to the first even though the second already holds K=2. Everything up to the equals
// sign stays and all after it is replaced, so "  MyKey = old value" becomes "  MyKey =new". Added
// lines take the line end the file uses, CR LF when it has none yet. A new section is set off by
// an empty line unless it opens the file. The lambda's result becomes part of the test's name, so
// Name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Edits, IniEditTest,
    testing::Values(
        TEditCase{"NewFile", nullptr, "S", "K", "v", "[S]\r\nK=v\r\n"},
        TEditCase{"EmptyFile", "", "S", "K", "", "[S]\r\nK=\r\n"},
        TEditCase{"ReplaceKeepsComments", kCommented, "sqldef", "script_term", "GO",
                  "; dialect for tests\r\n[SQLDEF]\r\nDESCRIPTION=Test\r\n; the terminator\r\nSCRIPT_TERM=GO\r\n"
                  "\r\n; other settings follow\r\n[OTHER]\r\nA=1\r\n"},
        TEditCase{
            "NewKeyBeforeTrailingComment", kCommented, "SQLDEF", "NEW", "x",
            "; dialect for tests\r\n[SQLDEF]\r\nDESCRIPTION=Test\r\n; the terminator\r\nSCRIPT_TERM=;\r\nNEW=x\r\n"
            "\r\n; other settings follow\r\n[OTHER]\r\nA=1\r\n"},
        TEditCase{"NewKeyInLastSection", kCommented, "other", "B", "2",
                  "; dialect for tests\r\n[SQLDEF]\r\nDESCRIPTION=Test\r\n; the terminator\r\nSCRIPT_TERM=;\r\n"
                  "\r\n; other settings follow\r\n[OTHER]\r\nA=1\r\nB=2\r\n"},
        TEditCase{"NewSectionAtEnd", kCommented, "NEW", "K", "v",
                  "; dialect for tests\r\n[SQLDEF]\r\nDESCRIPTION=Test\r\n; the terminator\r\nSCRIPT_TERM=;\r\n"
                  "\r\n; other settings follow\r\n[OTHER]\r\nA=1\r\n\r\n[NEW]\r\nK=v\r\n"},
        TEditCase{"KeepsKeySpellingAndIndent", "[S]\n  MyKey = old value\n", "s", "MYKEY", "new",
                  "[S]\n  MyKey =new\n"},
        TEditCase{"FirstOfDuplicateKeys", "[S]\nK=1\nk=2\n", "S", "K", "3", "[S]\nK=3\nk=2\n"},
        TEditCase{"FirstOfDuplicateSections", "[S]\nA=1\n[T]\n[S]\nK=2\n", "S", "K", "3",
                  "[S]\nA=1\nK=3\n[T]\n[S]\nK=2\n"},
        TEditCase{"EmptyValueReplaced", "[S]\nK=\n", "S", "K", "v", "[S]\nK=v\n"},
        TEditCase{"ValueEmptied", "[S]\nK=v\n", "S", "K", "", "[S]\nK=\n"},
        TEditCase{"LineFeedFileKeepsItsStyle", "[S]\nA=1\n", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        TEditCase{"MixedLineEndsKept", "[S]\r\nA=1\nC=3\r\n", "S", "A", "9", "[S]\r\nA=9\nC=3\r\n"},
        TEditCase{"LastLineWithoutLineEnd", "[S]\r\nA=1", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        TEditCase{"SectionWithoutKeys", "[S]\n[T]\nX=1\n", "S", "K", "v", "[S]\nK=v\n[T]\nX=1\n"},
        TEditCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "2", "\xEF\xBB\xBF[S]\r\nA=2\r\n"},
        TEditCase{"Utf8ByteForByte", "[S]\r\nA=1\r\n", "Größe", "Schlüssel", "✓ 日本 \xE9",
                  "[S]\r\nA=1\r\n\r\n[Größe]\r\nSchlüssel=✓ 日本 \xE9\r\n"},
        TEditCase{"ValueWithEqualsAndQuotes", nullptr, "S", "K", "a=\"b\"", "[S]\r\nK=a=\"b\"\r\n"},
        TEditCase{"KeysBeforeFirstSectionUntouched", "K=top\n[S]\nK=in\n", "S", "K", "new", "K=top\n[S]\nK=new\n"}),
    [](const testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.Name); });

// A write followed by a read is no round trip for such values: the file keeps the two blanks on
// either side, and the reader strips them.
TEST(IniWrite, BlanksAroundValueStoredButNotReadBack)
{
    TempDir dir;
    TIniFile file((dir / "b.ini").string());
    file.WriteString("S", "K", "  padded  ");
    EXPECT_EQ(ReadFile(dir / "b.ini"), "[S]\r\nK=  padded  \r\n");
    EXPECT_EQ(file.ReadString("S", "K", ""), "padded");
}

// The limit of 2047 characters belongs to reading alone. All 3000 characters reach the file, and
// the last 953 are just not returned.
TEST(IniWrite, LongValueStoredWholeAndReadCut)
{
    TempDir dir;
    TIniFile file((dir / "l.ini").string());
    const std::string value(3000, 'v');
    file.WriteString("S", "K", value);
    EXPECT_EQ(ReadFile(dir / "l.ini"), "[S]\r\nK=" + value + "\r\n");
    EXPECT_EQ(file.ReadString("S", "K", ""), value.substr(0, 2047));
}

TEST(IniWrite, IntegerAndFlagTexts)
{
    TempDir dir;
    TIniFile file((dir / "n.ini").string());
    file.WriteInteger("S", "Zero", 0);
    file.WriteInteger("S", "Negative", -42);
    // The lowest value has no positive counterpart in 32 bits, so a conversion that negates first
    // and then prints digits would overflow here.
    file.WriteInteger("S", "Min", INT32_MIN);
    file.WriteInteger("S", "Max", INT32_MAX);
    file.WriteBool("S", "Yes", true);
    file.WriteBool("S", "No", false);
    EXPECT_EQ(ReadFile(dir / "n.ini"),
              "[S]\r\nZero=0\r\nNegative=-42\r\nMin=-2147483648\r\nMax=2147483647\r\nYes=1\r\nNo=0\r\n");
    // The defaults in these three reads differ from the stored values, so a read that fell back to
    // its default would fail the test.
    EXPECT_EQ(file.ReadInteger("S", "Min", 0), INT32_MIN);
    EXPECT_TRUE(file.ReadBool("S", "Yes", false));
    EXPECT_FALSE(file.ReadBool("S", "No", true));
}

TEST(IniWrite, SeriesOfWritesKeepsEveryKey)
{
    TempDir dir;
    TIniFile file((dir / "many.ini").string());
    // The sections alternate, so from i = 2 on a new key is inserted into [Even] in the middle of
    // the file as well as added to [Odd] at its end. An insertion at the wrong place would put a
    // key under the other section.
    for (int i = 0; i < 50; ++i)
        file.WriteInteger(i % 2 ? "Odd" : "Even", "K" + std::to_string(i), i);
    // The names are asked for in the other case, and -1 is never a stored value, so a lost key
    // can't pass as found.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(file.ReadInteger(i % 2 ? "ODD" : "EVEN", "k" + std::to_string(i), -1), i);
}

// Fails when nothing is thrown and when the message differs by a single character. The caller
// therefore has to pass the path exactly as it was given to TIniFile. An exception of another type
// is not caught here and fails the calling test.
void ExpectRefused(const std::function<void()>& write, const std::string& path)
{
    try {
        write();
        ADD_FAILURE() << "write to " << path << " was not refused";
    } catch (const EIniFileException& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str());
    }
}

TEST(IniUpdate, CollectsWritesAndStoresThemOnCommit)
{
    TempDir dir;
    const fs::path path = dir / "batch.ini";
    WriteFile(path, "; keep\n[S]\nA=1\n");
    TIniFile file(path.string());
    // From here until Commit, writes through file are collected by this object. Reads through file
    // already see them, as the next checks show, while the file on disk keeps its old text.
    TIniFileUpdate update(file);
    file.WriteString("S", "A", "2");
    file.WriteInteger("T", "B", 3);
    EXPECT_EQ(file.ReadString("s", "a", ""), "2");
    EXPECT_EQ(file.ReadInteger("T", "B", 0), 3);
    EXPECT_EQ(ReadFile(path), "; keep\n[S]\nA=1\n");
    update.Commit();
    EXPECT_EQ(ReadFile(path), "; keep\n[S]\nA=2\n\n[T]\nB=3\n");
    // The update object still exists, but after its Commit it collects nothing more: this write
    // reaches the disk at once.
    file.WriteString("S", "A", "direct");
    EXPECT_EQ(ReadFile(path), "; keep\n[S]\nA=direct\n\n[T]\nB=3\n");
}

TEST(IniUpdate, WritesBeforeARefusedOneAreStored)
{
    TempDir dir;
    const fs::path path = dir / "early.ini";
    TIniFile file(path.string());
    {
        // Commit is not called in this block. The collected write is stored when the object is
        // destroyed at the closing brace, which is why the file is checked only after it.
        TIniFileUpdate update(file);
        file.WriteString("S", "Before", "kept");
        // The line feed makes the value unstorable, and this is reported at once rather than at
        // the end of the update. EXPECT_THROW catches the exception, so the block ends normally
        // and the earlier write is still pending.
        EXPECT_THROW(file.WriteString("S", "Broken", "a\nb"), EIniFileException);
    }
    EXPECT_EQ(ReadFile(path), "[S]\r\nBefore=kept\r\n");
}

TEST(IniUpdate, CommitToReadOnlyFileIsRefused)
{
    TempDir dir;
    const fs::path path = dir / "ro.ini";
    WriteFile(path, "[S]\nA=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    TIniFile file(path.string());
    TIniFileUpdate update(file);
    // Nothing is refused yet, because the write is only collected. The read-only mode matters
    // first when Commit goes to the disk.
    file.WriteString("S", "A", "2");
    ExpectRefused([&] { update.Commit(); }, path.string());
    EXPECT_EQ(ReadFile(path), "[S]\nA=1\n");
}

TEST(IniUpdate, UnreadableFileIsRefusedAtEveryWrite)
{
    TempDir dir;
    // A folder at the path can't be read as a text. Unlike the read-only file above, it is refused
    // at the write itself, before anything is collected.
    fs::create_directory(dir / "folder.ini");
    TIniFile file((dir / "folder.ini").string());
    TIniFileUpdate update(file);
    ExpectRefused([&] { file.WriteString("S", "A", "1"); }, file.FileName());
    // The refused write left nothing behind to store, so Commit has no work and must not report
    // the same failure again.
    EXPECT_NO_THROW(update.Commit());
}

mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so a
    // regular file compares as 0640 and not as 0100640. If stat fails, the zeroed struct makes the
    // result 0.
    return status.st_mode & 07777;
}

// Names that start with a dot are listed too, so a forgotten temporary file shows up. The sort is
// needed because a directory iterator gives its entries in no fixed order.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IniReplace, KeepsPermissionsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    // With a common umask of 022 a file created with 0664 ends up as 0644, so keeping that mode
    // takes an explicit change of the new file's permissions.
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        const fs::path path = dir / "perm.ini";
        WriteFile(path, "[S]\nK=1\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        TIniFile(path.string()).WriteString("S", "K", "2");
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadFile(path), "[S]\nK=2\n");
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"perm.ini"});
    }
}

TEST(IniReplace, NewFileTakesTheUmask)
{
    TempDir dir;
    // The umask belongs to the whole process, so it is put back right after the write for the
    // tests that follow. The expected mode is 0666 without the bits of 027, which is 0640.
    const mode_t old = ::umask(027);
    TIniFile((dir / "new.ini").string()).WriteString("S", "K", "v");
    ::umask(old);
    EXPECT_EQ(ModeOf(dir / "new.ini"), mode_t{0640});
}

TEST(IniReplace, ReaderOfTheOldFileSeesItWhole)
{
    TempDir dir;
    const fs::path path = dir / "open.ini";
    const std::string before = "[S]\nK=" + std::string(100000, 'o') + "\n";
    WriteFile(path, before);
    // The old file is opened before the write and read only after it. An open file stays readable
    // after another one takes its name, whereas truncating and rewriting it in place would show
    // this reader the new, short text.
    std::ifstream reader(path, std::ios::binary);
    TIniFile(path.string()).WriteString("S", "K", "short");
    std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, before);
    EXPECT_EQ(ReadFile(path), "[S]\nK=short\n");
}

TEST(IniReplace, SymbolicLinkStaysAndItsTargetChanges)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    WriteFile(dir / "real" / "target.ini", "[S]\nK=1\n");
    // The link's text is relative and is resolved from the folder of the link, not from the
    // working directory. Renaming a new file over link.ini would replace the link itself, so the
    // write has to go to the file it points to.
    fs::create_symlink("real/target.ini", dir / "link.ini");
    TIniFile((dir / "link.ini").string()).WriteString("S", "K", "2");
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadFile(dir / "real" / "target.ini"), "[S]\nK=2\n");
}

// The id of a process that has ended (and was reaped): no process has it now.
pid_t GoneProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child remains as a zombie that still holds its id and would
    // look alive to a check by signal.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A replacement removes the temporary files that killed runs left beside
// its target, and nothing else: names of another form or another target,
// files of a live process, of a writer that holds the lock (a process on
// another host or in another process namespace), of another user, and
// entries that are no regular file.
TEST(IniReplace, TemporaryFilesOfGoneProcessesAreRemovedAndNothingElse)
{
    TempDir dir;
    const std::string gone = std::to_string(GoneProcess());
    const std::string live = std::to_string(::getpid());
    WriteFile(dir / "out.sql", "old");
    WriteFile(dir / "elsewhere", "a symbolic link's target");
    enum TKind { File, Folder, Link, OtherUser, Locked };
    struct Case {
        std::string Name;
        TKind Kind;
        bool Removed;
    };
    // A name qualifies only as a dot, the target's file name, ".tmp", a decimal process id, a dash
    // and a decimal count that starts at 0, with nothing after it. The rows with a sign matter
    // because common number parsers accept "+" and "-", and the id of twenty digits exceeds 64
    // bits, so it must not wrap to some other id. The rows of other kinds use a gone process and a
    // valid name, so only their kind can be what keeps them.
    const Case cases[] = {
        {".out.sql.tmp" + gone + "-0", File, true},          // a killed run's
        {".out.sql.tmp" + gone + "-17", File, true},         // its 18th replacement of the file
        {".out.sql.tmp" + live + "-0", File, false},         // a run going on
        {".out.sql.tmp1-0", File, false},                    // init lives
        {".out.sql.tmp" + gone + "-1x", File, false},        // other names
        {".out.sql.tmp" + gone + "-", File, false},          //
        {".out.sql.tmp" + gone, File, false},                //
        {".out.sql.tmp-" + gone + "-0", File, false},        //
        {".out.sql.tmp+" + gone + "-0", File, false},        //
        {".out.sql.tmp99999999999999999999-0", File, false}, //
        {"out.sql.tmp" + gone + "-0", File, false},          //
        {".out.sql.tmp" + gone + "-0.bak", File, false},     //
        {".other.sql.tmp" + gone + "-0", File, false},       // another target's
        {".out.sql.tmp" + gone + "-2", Folder, false},       // no regular file
        {".out.sql.tmp" + gone + "-3", Link, false},         //
        {".out.sql.tmp" + gone + "-4", OtherUser, false},    // another user's
        {".out.sql.tmp" + gone + "-5", Locked, false},       // its writer's lock held
    };
    // The descriptors stay open across the replacement, because closing one would drop its lock. A
    // flock belongs to the open file and not to the process, so it also holds against a second
    // open from this same process.
    std::vector<int> held;
    for (const Case& c : cases) {
        const fs::path path = dir / c.Name;
        if (c.Kind == Folder) {
            fs::create_directory(path);
            continue;
        }
        if (c.Kind == Link) {
            fs::create_symlink("elsewhere", path);
            continue;
        }
        WriteFile(path, "left by a run");
        if (c.Kind == OtherUser && ::chown(path.c_str(), 4321, 4321) != 0)
            fs::remove(path); // only root hands a file to another user; the row then has nothing to check
        if (c.Kind == Locked) {
            held.push_back(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
        }
    }
    // One call does both jobs: it swaps in the new content and clears the left-over files beside
    // the target.
    ReplaceFileContent((dir / "out.sql").string(), "new");
    for (const int fd : held)
        ::close(fd);
    EXPECT_EQ(ReadFile(dir / "out.sql"), "new");
    EXPECT_EQ(ReadFile(dir / "elsewhere"), "a symbolic link's target");
    for (const Case& c : cases) {
        std::error_code error;
        // symlink_status looks at the link itself, so the Link row checks that the link is still
        // there and not merely the file it points to.
        const bool there = fs::symlink_status(dir / c.Name, error).type() != fs::file_type::not_found;
        if (c.Kind == OtherUser && ::geteuid() != 0)
            continue;
        EXPECT_EQ(there, !c.Removed) << c.Name;
    }
}

// Paths that refuse a write also for root.
TEST(IniRefusedWrite, PathsThatCannotBeWritten)
{
    TempDir dir;
    fs::create_directory(dir / "folder.ini");
    WriteFile(dir / "plain-file", "not a folder");
    WriteFile(dir / "readonly.ini", "[S]\nK=1\n");
    // Root may open a file of mode 0444 for writing, so the system's own permission check would
    // not refuse this row for every user.
    ASSERT_EQ(::chmod((dir / "readonly.ini").c_str(), 0444), 0);
    const std::string cases[] = {
        (dir / "missing" / "x.ini").string(),    // folder does not exist
        (dir / "folder.ini").string(),           // a folder stands at the path
        (dir / "plain-file" / "x.ini").string(), // a file stands where the folder should be
        (dir / "readonly.ini").string(),         // read-only file
        "/proc/tabscribe-test.ini",              // a file system that takes no new files
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        TIniFile file(path);
        ExpectRefused([&] { file.WriteString("S", "K", "2"); }, path);
        ExpectRefused([&] { file.WriteInteger("S", "K", 2); }, path);
        ExpectRefused([&] { file.WriteBool("S", "K", true); }, path);
    }
    EXPECT_EQ(ReadFile(dir / "readonly.ini"), "[S]\nK=1\n");
    EXPECT_EQ(ModeOf(dir / "readonly.ini"), mode_t{0444});
    // A write does not create folders on the way to its path.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // The list is complete, so it also shows that no refused write left a temporary file behind.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder.ini", "plain-file", "readonly.ini"}));
}

struct TUnstorableCase {
    const char* Name;
    // The texts are std::string and not char pointers because one row holds a NUL, at which a char
    // pointer's text would end.
    std::string Section;
    std::string Key;
    std::string Value;
};

class IniUnstorableTest : public testing::TestWithParam<TUnstorableCase> {};

TEST_P(IniUnstorableTest, RefusedAndFileUnchanged)
{
    TempDir dir;
    const fs::path path = dir / "u.ini";
    const std::string before = "[S]\r\nK=old\r\n";
    WriteFile(path, before);
    TIniFile file(path.string());
    const TUnstorableCase& c = GetParam();
    ExpectRefused([&] { file.WriteString(c.Section, c.Key, c.Value); }, path.string());
    EXPECT_EQ(ReadFile(path), before);
}

// These texts would read back as something else. Key "K=X" with value "v" gives the line K=X=v,
// which is key K with value "X=v"; ";K" would be a comment, "[K" looks like a section line, and a
// line break starts a line of its own. An equals sign within a value is fine, since the first one
// on the line divides it.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniUnstorableTest,
    testing::Values(TUnstorableCase{"ValueLineFeed", "S", "K", "one\ntwo"},
                    TUnstorableCase{"ValueCarriageReturn", "S", "K", "one\rtwo"},
                    TUnstorableCase{"ValueLineBreakAtEnd", "S", "K", "one\r\n"},
                    TUnstorableCase{"ValueNul", "S", "K", std::string("a\0b", 3)},
                    TUnstorableCase{"KeyWithEquals", "S", "K=X", "v"},
                    TUnstorableCase{"KeyLineFeed", "S", "K\n[T]", "v"}, TUnstorableCase{"KeyEmpty", "S", "", "v"},
                    TUnstorableCase{"KeyBlank", "S", "  ", "v"}, TUnstorableCase{"KeyComment", "S", ";K", "v"},
                    TUnstorableCase{"KeySectionLike", "S", "[K", "v"},
                    TUnstorableCase{"SectionBracket", "S]", "K", "v"},
                    TUnstorableCase{"SectionLineFeed", "S\nK=evil", "K", "v"}),
    [](const testing::TestParamInfo<TUnstorableCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace tabscribe
