// Truncated, corrupt and hostile variants of real tables: each gives an
// EDatabaseError that names the file (and the record where one is read),
// never a crash, a hang or a wrong value.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <functional>
#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

// Offsets in fields/memo.db: header 2048 bytes, one 2 KB block; records of
// 254 bytes (Id, then a memo of 240 bytes in the record and its 10-byte
// pointer). Record 1's memo lies in memo.mb, record 2's in the record.
constexpr size_t kMemoBlock = 0x800;
// Comes to 0x8FA: the block starts at 0x800, its first record 6 bytes later, and 4 bytes of Id and
// 240 bytes of memo text precede the pointer.
constexpr size_t kMemo1Pointer = 0x806 + 4 + 240;
// Comes to 0x9FC: past the 254 bytes of record 1, then over record 2's Id, its memo text and the
// first 4 bytes of its pointer, after which the length stands. For record 1 the same place is
// kMemo1Pointer + 4.
constexpr size_t kMemo2Length = 0x806 + 254 + 4 + 240 + 4;

// Damage gets the path of a copy, never of the sample, and may change a file beside it. Message
// and File must both occur in the error's text; File is the one held to blame, so it can differ
// from the table, as when memo.mb is damaged.
struct TCorruptCase {
    std::string Name;
    std::string Sample; // relative .DB path
    std::function<void(const fs::path& db)> Damage;
    std::string Message; // part of the expected message
    std::string File;    // file the message names
};

// A Damage function is handed only the .DB path, so it finds the table's other files through the
// folder. The copies keep their file names, so the name must be spelled as in the samples.
fs::path Beside(const fs::path& db, const std::string& name)
{
    return db.parent_path() / name;
}

// Low byte first: U16(0x1234) gives the bytes 34 12, U16(300) gives 2C 01. The braces make a
// string of exactly two chars, so zero bytes survive and U16(0) still overwrites two bytes. Bits
// above the 16th are dropped.
std::string U16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// Patches overwrite bytes in place, so only the truncating rows change a file's length. Bytes that
// include a zero need an explicit length, because a std::string made from a bare literal ends at
// the first zero: the pointer 3F 00 10 00 would shrink to the single byte 3F.
std::vector<TCorruptCase> Cases()
{
    // Some messages repeat the patched number in decimal: 0x1234 becomes block 4660, the byte 0x63
    // version 99. In AREACODES.DB, 0x4800 is 0x800 + 0x4000, and the link written there leads back
    // to block 1. The memo length 0x22C is 556, one more than the 555 bytes in memo.mb, so even
    // the smallest mismatch must be noticed. The timestamp's bytes have every exponent bit set and
    // a nonzero fraction, which makes a NaN.
    return {
        {"header cut short", "fields/memo.db", [](const fs::path& db) { TruncateFile(db, 100); },
         "too short for a Paradox header", "memo.db"},
        {"data cut off inside the header", "fields/memo.db", [](const fs::path& db) { TruncateFile(db, 1000); },
         "invalid header length", "memo.db"},
        {"block chain leads past the end", "areacodes/AREACODES.DB",
         [](const fs::path& db) { TruncateFile(db, 0x800 + 2 * 0x4000); }, "lies past the end", "AREACODES.DB"},
        {"block chain loops", "areacodes/AREACODES.DB", [](const fs::path& db) { PatchFile(db, 0x4800, U16(1)); },
         "loops at block 1", "AREACODES.DB"},
        {"first block out of range", "fields/memo.db", [](const fs::path& db) { PatchFile(db, 0x0E, U16(0x1234)); },
         "block 4660 lies past the end", "memo.db"},
        {"block claims too many records", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, kMemoBlock + 4, U16(0x7FFF)); }, "claims more records", "memo.db"},
        {"unknown version", "fields/memo.db", [](const fs::path& db) { PatchFile(db, 0x39, "\x63"); },
         "unsupported Paradox file version 99", "memo.db"},
        {"no fields", "fields/memo.db", [](const fs::path& db) { PatchFile(db, 0x21, U16(0)); },
         "invalid number of fields 0", "memo.db"},
        {"record length disagrees with the fields", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, 0x00, U16(16)); }, "record length is 16", "memo.db"},
        {"unknown field type", "fields/memo.db", [](const fs::path& db) { PatchFile(db, 0x78, "\x42"); },
         "unknown field type 0x42", "memo.db"},
        {"field names not terminated", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, 0xD7, std::string(0x800 - 0xD7, 'A')); }, "not terminated", "memo.db"},
        {"primary index file in place of a table", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, 0x04, "\x01"); }, "not a Paradox table", "memo.db"},
        {"block size code 0", "fields/memo.db", [](const fs::path& db) { PatchFile(db, 0x05, std::string(1, '\0')); },
         "invalid block size", "memo.db"},
        {"memo pointer past the end of the blob file", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, kMemo1Pointer, std::string("\x3F\x00\x10\x00", 4)); }, "record 1",
         "memo.mb"},
        {"memo pointer between blocks", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, kMemo1Pointer, std::string("\x3F\x08\x00\x00", 4)); },
         "does not address a block", "memo.mb"},
        {"memo block of the wrong type", "fields/memo.db",
         [](const fs::path& db) { PatchFile(Beside(db, "memo.mb"), 0x1000, "\x02"); }, "instead of 3", "memo.mb"},
        {"memo length disagrees with the blob file", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, kMemo1Pointer + 4, U16(0x22C)); }, "holds 555 bytes", "memo.mb"},
        {"blob file missing", "fields/memo.db", [](const fs::path& db) { fs::remove(Beside(db, "memo.mb")); },
         "is missing", "memo.db"},
        {"blob file cut short", "fields/memo.db",
         [](const fs::path& db) { TruncateFile(Beside(db, "memo.mb"), 0x1100); }, "truncated", "memo.mb"},
        {"memo in the record longer than its place", "fields/memo.db",
         [](const fs::path& db) { PatchFile(db, kMemo2Length, U16(300)); }, "record 2", "memo.db"},
        {"logical byte neither true nor false", "fields/logical.db",
         [](const fs::path& db) { PatchFile(db, 0x806, "\x55"); }, "invalid logical value", "logical.db"},
        {"date beyond 9999", "fields/date4.db", [](const fs::path& db) { PatchFile(db, 0x806, "\xFF\xFF\xFF\xFF"); },
         "record 1, field \"DATE\"", "date4.db"},
        {"time beyond midnight", "fields/time.db",
         [](const fs::path& db) { PatchFile(db, 0x806, std::string("\x90\x00\x00\x00", 4)); }, "field \"Time\"",
         "time.db"},
        {"timestamp that is no number", "fields/timestamp.db",
         [](const fs::path& db) { PatchFile(db, 0x80E, std::string("\xFF\xF8\x00\x00\x00\x00\x00\x01", 8)); },
         "invalid timestamp", "timestamp.db"},
        {"index naming a field the table lacks", "joins/C.DB",
         [](const fs::path& db) { PatchFile(Beside(db, "C.X02"), 0xE9, U16(77)); }, "field number 77", "C.X02"},
        {"index file cut short", "joins/C.DB", [](const fs::path& db) { TruncateFile(Beside(db, "C.X03"), 0x50); },
         "too short", "C.X03"},
    };
}

TEST(ParadoxCorruptFiles, EachDamageGivesAClearError)
{
    for (const TCorruptCase& c : Cases()) {
        // A fresh folder per case keeps one row's damage from the next, and many rows copy the
        // same memo.db, which copy_file would refuse to write twice.
        TempDir dir;
        const fs::path db = CopySampleTable(c.Sample, dir);
        // Stays outside the try block: a patch past the end of the file throws a
        // std::runtime_error, which then ends the test instead of passing for the reader's answer.
        c.Damage(db);
        try {
            // Reads each value, not just the structure, since several rows damage only the
            // contents of a field. The records themselves are dropped.
            ReadAllRecords(db);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EDatabaseError& error) {
            // EXPECT, unlike ASSERT, lets the remaining cases run, so c.Name has to tell which one
            // failed.
            EXPECT_TRUE(Contains(error.what(), c.Message)) << c.Name;
            EXPECT_TRUE(Contains(error.what(), c.File)) << c.Name;
        } catch (const std::exception& error) {
            // An out_of_range or bad_alloc from the standard library ends here: it is no crash,
            // but it still fails the case.
            ADD_FAILURE() << c.Name << ": not an EDatabaseError: " << error.what();
        }
    }
}

TEST(ParadoxCorruptFiles, HugeRecordCountAllocatesNothing)
{
    TempDir dir;
    const fs::path db = CopySampleTable("fields/memo.db", dir);
    // Low byte first, this is 0x7FFFFFFF, the largest signed 32-bit number.
    PatchFile(db, 0x06, "\xFF\xFF\xFF\x7F");
    const auto cursor = OpenParadoxTable(db, {});
    EXPECT_EQ(cursor->RecordCount(), 0x7FFFFFFF);
    // ReadAllRecords runs until Eof and never asks RecordCount, so the patched number cannot
    // lengthen its loop.
    EXPECT_EQ(ReadAllRecords(*cursor).size(), 2u) << "the block chain decides which records exist";
}

TEST(ParadoxCorruptFiles, MissingBlobFileMattersOnlyForBlobs)
{
    TempDir dir;
    const fs::path db = CopySampleTable("fields/long.db", dir);
    fs::remove(Beside(db, "long.px"));
    EXPECT_EQ(ReadAllRecords(db).size(), 3u);
    // Both tables can share the folder because their stems differ, so no file is copied twice.
    const fs::path memo = CopySampleTable("fields/memo.db", dir);
    fs::remove(Beside(memo, "memo.mb"));
    // Opening alone has to succeed; the "blob file missing" case above expects the error from the
    // same files once the records are read.
    const auto cursor = OpenParadoxTable(memo, {});
    EXPECT_EQ(cursor->FieldDefs().size(), 2u) << "the structure is readable without the blob file";
}

} // namespace
} // namespace tabscribe::test
