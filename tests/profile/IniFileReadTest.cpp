// Reading profile files: integer parsing, the file format as read, missing
// against empty values, letter case of names and the length limit.

#include "profile/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace tabscribe {
namespace {

using test::TempDir;
using test::WriteFile;

// Reads profile files through TIniFile and checks what comes back, from bare integer texts up to
// whole files. ParseProfileInteger is tested alone first, with this default as the sign of a
// refused text; no case expects -77 as a parsed number. A shared sample file then covers the line
// format, missing against empty values and letter case. Further tests cover absent files, integers
// and flags read through a file, the length limit and changes made while a reader is open. Integer
// and flag reads use values already trimmed, so they accept blanks that the parser alone refuses.
constexpr int32_t kDefault = -77;

// Expected is kDefault for a text that must be refused as a whole; there is no partial result such
// as 12 from 12a.
struct TIntegerCase {
    const char* Text;
    int32_t Expected;
};

class ProfileIntegerTest : public testing::TestWithParam<TIntegerCase> {};

TEST_P(ProfileIntegerTest, Parses)
{
    EXPECT_EQ(ParseProfileInteger(GetParam().Text, kDefault), GetParam().Expected) << '"' << GetParam().Text << '"';
}

// Leading zeros neither switch to octal nor count towards overflow: 007 is 7, and twelve zeros
// before 2147483647 still give INT32_MAX. Both ends of the 32-bit range are included, the lower
// one having no positive counterpart.
INSTANTIATE_TEST_SUITE_P(Decimal, ProfileIntegerTest,
                         testing::Values(TIntegerCase{"0", 0}, TIntegerCase{"-0", 0}, TIntegerCase{"123", 123},
                                         TIntegerCase{"+5", 5}, TIntegerCase{"-5", -5}, TIntegerCase{"007", 7},
                                         TIntegerCase{"-007", -7}, TIntegerCase{"2147483647", INT32_MAX},
                                         TIntegerCase{"-2147483648", INT32_MIN}, TIntegerCase{"+2147483647", INT32_MAX},
                                         TIntegerCase{"0000000000002147483647", INT32_MAX}));

// The prefixes $, x and 0x in either case introduce hexadecimal digits, read as a 32-bit pattern
// and then taken as signed. So $7FFFFFFF is the largest value, $80000000 the smallest and
// $FFFFFFFF is -1.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ProfileIntegerTest,
                         testing::Values(TIntegerCase{"$FF", 255}, TIntegerCase{"$ff", 255}, TIntegerCase{"$aB", 171},
                                         TIntegerCase{"x1A", 26}, TIntegerCase{"X1a", 26}, TIntegerCase{"0x10", 16},
                                         TIntegerCase{"0X10", 16}, TIntegerCase{"$0", 0},
                                         TIntegerCase{"$7FFFFFFF", INT32_MAX}, TIntegerCase{"$80000000", INT32_MIN},
                                         TIntegerCase{"$FFFFFFFF", -1}, TIntegerCase{"0xfffffffe", -2},
                                         TIntegerCase{"$000000001", 1}));

// Spaces and tabs are skipped at the front only. After the number, or between a sign or prefix and
// its digits, a blank makes the text invalid.
INSTANTIATE_TEST_SUITE_P(Blanks, ProfileIntegerTest,
                         testing::Values(TIntegerCase{"  42", 42}, TIntegerCase{"\t7", 7}, TIntegerCase{" \t -3", -3},
                                         TIntegerCase{"  $10", 16}, TIntegerCase{"42 ", kDefault},
                                         TIntegerCase{"- 1", kDefault}, TIntegerCase{"$ 1", kDefault},
                                         TIntegerCase{"0x 1", kDefault}, TIntegerCase{"   ", kDefault}));

// Values too large give the default; they are neither wrapped nor limited. The bound depends on
// the notation: 4294967295 is refused in decimal although $FFFFFFFF, the same amount, is accepted,
// and hexadecimal fails from $100000000 on.
INSTANTIATE_TEST_SUITE_P(Overflow, ProfileIntegerTest,
                         testing::Values(TIntegerCase{"2147483648", kDefault}, TIntegerCase{"-2147483649", kDefault},
                                         TIntegerCase{"4294967295", kDefault},
                                         TIntegerCase{"99999999999999999999999", kDefault},
                                         TIntegerCase{"$100000000", kDefault}, TIntegerCase{"0x1FFFFFFFF", kDefault},
                                         TIntegerCase{"$FFFFFFFFFFFFFFFFF", kDefault}));

// A sign cannot be combined with a hexadecimal prefix, so -$1 is refused, and a prefix or sign
// needs at least one digit after it. 00x10 fails because the prefix allows a single zero.
INSTANTIATE_TEST_SUITE_P(
    NoInteger, ProfileIntegerTest,
    testing::Values(TIntegerCase{"", kDefault}, TIntegerCase{"12a", kDefault}, TIntegerCase{"1.5", kDefault},
                    TIntegerCase{"1e3", kDefault}, TIntegerCase{"+-1", kDefault}, TIntegerCase{"--1", kDefault},
                    TIntegerCase{"+", kDefault}, TIntegerCase{"-", kDefault}, TIntegerCase{"-$1", kDefault},
                    TIntegerCase{"+0x1", kDefault}, TIntegerCase{"$", kDefault}, TIntegerCase{"0x", kDefault},
                    TIntegerCase{"x", kDefault}, TIntegerCase{"$G", kDefault}, TIntegerCase{"0x1g", kDefault},
                    TIntegerCase{"00x10", kDefault}, TIntegerCase{"#10", kDefault}, TIntegerCase{"0b1", kDefault},
                    TIntegerCase{"h10", kDefault}, TIntegerCase{"10h", kDefault}, TIntegerCase{"true", kDefault}));

// One file exercising the format as read; every case below looks into it.
const char* const kSampleFile = "\xEF\xBB\xBF[First]\r\n"
                                "; comment=not a key\r\n"
                                "   ;indented=comment\n"
                                "Plain=value\r\n"
                                "  Spaced Key  =  spaced value \t\r\n"
                                "Empty=\n"
                                "Blank=   \n"
                                "Twice=first\n"
                                "TWICE=second\n"
                                "Equals=a=b=c\n"
                                "Quoted=\"kept\"\n"
                                "Single='x'\n"
                                "NoEqualsSign\n"
                                "=no key\n"
                                "Utf8=Größe ✓ 日本\n"
                                "Änderung=umlaut key\n"
                                "Inner Tab=a\tb\n"
                                "\n"
                                "[ Second ] trailing text\r\n"
                                "Plain=second section\r\n"
                                "[First]\n"
                                "Plain=duplicate section\n"
                                "Later=only in the duplicate section\n"
                                "[Empty Section]\n"
                                "[Last]\n"
                                "NoLineEnd=end";

// An empty string and no value are different expectations here: the first means that the key is
// there with nothing behind the sign.
struct TReadCase {
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected; // nothing: the key is missing
};

class IniReadTest : public testing::TestWithParam<TReadCase> {
protected:
    // Runs anew for each case, after the folder member has been constructed, so each case reads
    // its own copy of the sample.
    void SetUp() override { WriteFile(Dir / "sample.ini", kSampleFile); }
    TempDir Dir;
};

TEST_P(IniReadTest, ReadsValueOrDefault)
{
    const TIniFile file((Dir / "sample.ini").string());
    const TReadCase& c = GetParam();
    // Two views of one lookup: the text read and whether the key exists must agree. The default is
    // a text the sample does not contain, so it cannot be mistaken for a value.
    EXPECT_EQ(file.ReadString(c.Section, c.Key, "<default>"), c.Expected.value_or("<default>"));
    EXPECT_EQ(file.ValueExists(c.Section, c.Key), c.Expected.has_value());
}

// The first match wins for keys and sections alike: Twice gives first, and Later is missing
// because the second [First] is not consulted. The byte order mark does not hide the first
// section, blanks inside the brackets and text behind them are ignored, and quotes are kept. Lines
// starting with a semicolon, without an equals sign or without a name give no key.
INSTANTIATE_TEST_SUITE_P(
    Format, IniReadTest,
    testing::Values(TReadCase{"First", "Plain", "value"}, TReadCase{"First", "Spaced Key", "spaced value"},
                    TReadCase{"First", "Twice", "first"}, TReadCase{"First", "Equals", "a=b=c"},
                    TReadCase{"First", "Quoted", "\"kept\""}, TReadCase{"First", "Single", "'x'"},
                    TReadCase{"First", "Inner Tab", "a\tb"}, TReadCase{"First", "Utf8", "Größe ✓ 日本"},
                    TReadCase{"First", "; comment", std::nullopt}, TReadCase{"First", ";indented", std::nullopt},
                    TReadCase{"First", "NoEqualsSign", std::nullopt}, TReadCase{"First", "", std::nullopt},
                    TReadCase{"First", "Later", std::nullopt}, TReadCase{"Second", "Plain", "second section"},
                    TReadCase{"Last", "NoLineEnd", "end"}, TReadCase{"Empty Section", "Plain", std::nullopt},
                    TReadCase{"Missing", "Plain", std::nullopt}));

// Empty and Blank exist and give an empty text instead of the default, as blanks after the sign
// are trimmed away. Absent gives the default.
INSTANTIATE_TEST_SUITE_P(MissingAgainstEmpty, IniReadTest,
                         testing::Values(TReadCase{"First", "Empty", ""}, TReadCase{"First", "Blank", ""},
                                         TReadCase{"First", "Absent", std::nullopt}));

// Section and key names are compared without case, beyond ASCII too, so ÄNDERUNG and änderung find
// the same line. Values keep their case.
INSTANTIATE_TEST_SUITE_P(LetterCase, IniReadTest,
                         testing::Values(TReadCase{"FIRST", "PLAIN", "value"}, TReadCase{"first", "plain", "value"},
                                         TReadCase{"fIrSt", "spaced KEY", "spaced value"},
                                         TReadCase{"second", "PLAIN", "second section"},
                                         TReadCase{"First", "ÄNDERUNG", "umlaut key"},
                                         TReadCase{"First", "änderung", "umlaut key"},
                                         TReadCase{"First", "UTF8", "Größe ✓ 日本"}));

TEST(IniReadMissingFile, GivesDefaultsAndCreatesNothing)
{
    TempDir dir;
    const std::string path = (dir / "none.ini").string();
    const TIniFile file(path);
    EXPECT_EQ(file.FileName(), path);
    EXPECT_EQ(file.ReadString("S", "K", "dflt"), "dflt");
    EXPECT_EQ(file.ReadInteger("S", "K", 12), 12);
    // Asked with both defaults, since a fixed answer would satisfy one of the two.
    EXPECT_TRUE(file.ReadBool("S", "K", true));
    EXPECT_FALSE(file.ReadBool("S", "K", false));
    EXPECT_FALSE(file.ValueExists("S", "K"));
    // Opening and reading must leave no trace on disk; a file appearing here would mean that a
    // read created it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A path that exists but cannot be read as a file is treated like a missing one: the default comes
// back and no exception is thrown.
TEST(IniReadMissingFile, FolderInPlaceOfFileReadsAsMissing)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.ini");
    const TIniFile file((dir / "folder.ini").string());
    EXPECT_EQ(file.ReadString("S", "K", "dflt"), "dflt");
}

// One text seen as an integer and as a flag. Where the two flag results differ, the text was no
// integer and the default was returned.
struct TNumberReadCase {
    const char* Value;
    int32_t Integer; // with default 5
    bool FlagDefaultTrue;
    bool FlagDefaultFalse;
};

class IniNumberReadTest : public testing::TestWithParam<TNumberReadCase> {};

TEST_P(IniNumberReadTest, ReadsIntegerAndFlag)
{
    TempDir dir;
    WriteFile(dir / "n.ini", std::string("[S]\nK=") + GetParam().Value + "\n");
    const TIniFile file((dir / "n.ini").string());
    EXPECT_EQ(file.ReadInteger("S", "K", 5), GetParam().Integer);
    EXPECT_EQ(file.ReadBool("S", "K", true), GetParam().FlagDefaultTrue);
    EXPECT_EQ(file.ReadBool("S", "K", false), GetParam().FlagDefaultFalse);
}

// Here blanks after the number do no harm, unlike in the parser alone: the value is trimmed when
// read, so it gets 17. The blank inside 1 0 remains, and the default 5 comes back. Flags are true
// for any integer but zero.
INSTANTIATE_TEST_SUITE_P(Values, IniNumberReadTest,
                         testing::Values(TNumberReadCase{"0", 0, false, false}, TNumberReadCase{"1", 1, true, true},
                                         TNumberReadCase{"2", 2, true, true}, TNumberReadCase{"-1", -1, true, true},
                                         TNumberReadCase{"  17  ", 17, true, true},
                                         TNumberReadCase{"$0", 0, false, false}, TNumberReadCase{"x", 5, true, false},
                                         TNumberReadCase{"", 5, true, false}, TNumberReadCase{"yes", 5, true, false},
                                         TNumberReadCase{"1 0", 5, true, false}));

// The pair holds the stored text and the number of bytes expected back, which is not the number of
// characters once UTF-8 is involved.
class IniLengthTest : public testing::TestWithParam<std::pair<std::string, size_t>> {};

TEST_P(IniLengthTest, CutsLongValues)
{
    TempDir dir;
    const auto& [value, expectedLength] = GetParam();
    WriteFile(dir / "long.ini", "[S]\r\nK=" + value + "\r\nNext=after\r\n");
    const TIniFile file((dir / "long.ini").string());
    EXPECT_EQ(file.ReadString("S", "K", ""), value.substr(0, expectedLength));
    // The rest of an overlong line must be passed over; if it were taken as a new line, or reading
    // stopped there, the next key could be lost.
    EXPECT_EQ(file.ReadString("S", "Next", ""), "after");
}

// The limit is 2047 bytes. With é taking two bytes, 2045 + 2 just fits and the zz is cut, while
// 2046 + 2 would be 2048, so é is dropped whole and 2046 remain. With ✓ taking three, 2044 + 3
// fits, and 2045 + 3 falls back to 2045.
INSTANTIATE_TEST_SUITE_P(Lengths, IniLengthTest,
                         testing::Values(std::pair{std::string(2046, 'a'), size_t{2046}},
                                         std::pair{std::string(2047, 'b'), size_t{2047}},
                                         std::pair{std::string(2048, 'c'), size_t{2047}},
                                         std::pair{std::string(100000, 'd'), size_t{2047}},
                                         // A UTF-8 character is never split: it goes whole or not at all.
                                         std::pair{std::string(2045, 'e') + "é" + "zz", size_t{2047}},
                                         std::pair{std::string(2046, 'f') + "é", size_t{2046}},
                                         std::pair{std::string(2045, 'g') + "✓", size_t{2045}},
                                         std::pair{std::string(2046, 'h') + "✓", size_t{2046}},
                                         std::pair{std::string(2044, 'i') + "✓" + "z", size_t{2047}}));

TEST(IniReadFresh, SeesChangesMadeByOthers)
{
    TempDir dir;
    const std::string path = (dir / "fresh.ini").string();
    // Created before the file exists and used to the end. The object must look at the disk for
    // each read, as content kept from an earlier one would give a stale answer in the steps below.
    const TIniFile reader(path);
    WriteFile(path, "[S]\nK=one\n");
    EXPECT_EQ(reader.ReadString("S", "K", ""), "one");
    TIniFile writer(path);
    // The writer is still alive when the reader looks again, so the change must be on disk once
    // this call returns, not when the object is destroyed.
    writer.WriteString("S", "K", "two");
    EXPECT_EQ(reader.ReadString("S", "K", ""), "two");
    WriteFile(path, "[S]\nK=three\n");
    EXPECT_EQ(reader.ReadString("S", "K", ""), "three");
    std::filesystem::remove(path);
    EXPECT_EQ(reader.ReadString("S", "K", "gone"), "gone");
}

} // namespace
} // namespace tabscribe
