// Literals a target can load whatever the value: text written from its
// bytes, long values in bounded pieces, the insert of a record without
// values, prefixed strings, and numbers that ignore the region. Each case
// runs the data writer over a real SQLite source with a dialect built in code.

#include "support/ExportFixture.h"

#include "export/ByteSet.h"
#include "export/DataWriter.h"
#include "export/Dialect.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace tabscribe::test {
namespace {

// The data block the writer gives for table t of the source, read each of
// the ways (kReadWays), which must give the same bytes or fail with the
// same message; a failure leaves as an EDatabaseError with that message.
std::string DataBlock(const std::string& sql, const TDialect& dialect, const char* decimalSeparator = ".")
{
    // The fixture gets only the source. The dialect under test goes straight to the name mapper
    // and the data writer below, so no dialect file is involved.
    ExportFixture fixture(sql);
    fixture.Choices.Blob = true;
    // Set for the region, not for the dialect: the number cases use it to show that the separator
    // does not get into a literal.
    fixture.Regional.DecimalSeparator = decimalSeparator;
    const std::string path = (fixture.dir / "block.sql").string();
    std::optional<std::string> first;
    bool failed = false;
    for (const TReadAheadMode way : kReadWays) {
        fixture.Choices.ReadAhead = way;
        // Opened again in each round, after the mode is set, so that each way reads the table from
        // its first record.
        TTable& table = fixture.OpenTable("t");
        std::string block;
        bool failure = false;
        try {
            TScriptWriter script(path);
            const TNameMapper names(fixture.Choices, dialect);
            TSilentProgress progress;
            TDataWriter(script, dialect, fixture.Choices, names, progress).ExportTableData(table);
            // Closes the script before the file is read back, so that the block is complete.
            script.Close();
            block = ReadFile(path);
        } catch (const EDatabaseError& e) {
            // The message takes the place of the block, so one comparison after the loop's first
            // round serves for both outcomes; the flag keeps a failure from passing for a script.
            block = e.what();
            failure = true;
        }
        // The first way sets the standard. The later ones are compared with it and not with an
        // expected text, which this function does not know.
        if (!first) {
            first = block;
            failed = failure;
            continue;
        }
        EXPECT_EQ(failure, failed) << "read " << ReadWayName(way);
        EXPECT_EQ(block, *first) << "read " << ReadWayName(way);
    }
    // Thrown only after the loop, so that a failing source too is read in all the ways before the
    // caller sees the error.
    if (failed)
        throw EDatabaseError(*first);
    return *first;
}

// A source table of one row and of 1200 copies of it (big enough to be read
// ahead by default), so each case runs through the reading thread too.
constexpr int kCopies = 1199;

struct LiteralCase {
    const char* Name;
    // Spliced between "CREATE TABLE t (v " and ");", so it closes the table's parenthesis itself
    // and leaves that of VALUES open. "TEXT); INSERT INTO t VALUES ('it''s'" becomes a whole
    // CREATE TABLE and a whole INSERT.
    const char* Sql; // the column's type and the inserted value
    TDialect Dialect;
    const char* Expected;
    const char* DecimalSeparator = ".";
};

class LiteralForms : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralForms, OneExpressionTheTargetReads)
{
    const auto& c = GetParam();
    const std::string sql = std::string("CREATE TABLE t (v ") + c.Sql + ");";
    // The complete statement is compared and not just the literal, so a stray character before or
    // after the value fails the case too.
    const std::string insert
        = "INSERT INTO t\r\n  (v)\r\n  VALUES (" + std::string(c.Expected) + ")" + c.Dialect.FScriptTerm + "\r\n";
    // The extra line break is written once after the last insert, and so it is added to the block
    // and not to each statement.
    EXPECT_EQ(DataBlock(sql, c.Dialect, c.DecimalSeparator), insert + "\r\n");
    std::string inserts;
    // Runs to kCopies inclusive: the original row and its 1199 copies make 1200 inserts, all with
    // the same literal.
    for (int i = 0; i <= kCopies; ++i)
        inserts += insert;
    EXPECT_EQ(DataBlock(sql + CopiesOfRows("t", kCopies), c.Dialect, c.DecimalSeparator), inserts + "\r\n");
}

// Has two ways to write a carriage return. The hex form wins and takes the whole text, so FStrCr
// does not appear in the results.
const TDialect kSqliteLike{.FStrDelim = "'", .FStrCr = "'||char(13)||'", .FStrHexLiteral = "CAST(X'%HEX%' AS TEXT)"};
// The hex form needs no FStrPiece around its pieces. The text aéé is 61 C3A9 C3A9, five bytes; the
// first piece ends after three, because another whole é would pass both limits, and the two bytes
// left make the second.
const TDialect kOracleLike{.FStrDelim = "'",
                           .FStrHexLiteral = "H'%HEX%'",
                           .FStrMaxBytes = 4,
                           .FBlobMaxBytes = 3,
                           .FLiteralJoin = "||",
                           .FStrPiece = "TO_CLOB(%STR%)"};
// Without a hex form the pieces are quoted text, and the limit counts what is written between the
// quotes. In ab'cdefghi the quote is doubled, so ab'' already fills four bytes; cdef and ghi
// follow.
const TDialect kQuotedPieces{.FStrDelim = "'", .FStrMaxBytes = 4, .FLiteralJoin = "||", .FStrPiece = "TO_CLOB(%STR%)"};
// FBlobPiece wraps the literals only when a value is cut: two bytes stay a plain X'0102'.
const TDialect kBlobPieces{
    .FBlobLiteral = "X'%HEX%'", .FBlobMaxBytes = 2, .FLiteralJoin = "||", .FBlobPiece = "CAST(%BLOB% AS BLOB)"};

// In HexOfUtf16CodeUnits, é is E900 with the low byte first, the emoji is the surrogate pair D83D
// DE00 written as 3DD800DE, and the carriage return is 0D00. The string literals around the ß are
// split in two because a hex escape takes in all the hex digits that follow, so the e of Grüße
// would otherwise become part of it. TextAtTheLimitIsOneLiteral has exactly four bytes and needs
// no pieces.
INSTANTIATE_TEST_SUITE_P(
    Text, LiteralForms,
    ::testing::Values(
        LiteralCase{"CarriageReturnAsHexOfUtf8", "TEXT); INSERT INTO t VALUES ('\xc3\xa9' || char(13,10) || 'b'",
                    kSqliteLike, "CAST(X'C3A90D0A62' AS TEXT)"},
        LiteralCase{"NoCarriageReturnStaysQuoted", "TEXT); INSERT INTO t VALUES ('it''s'", kSqliteLike, "'it''s'"},
        LiteralCase{"LongTextDoublesEveryDelimiter",
                    "TEXT); INSERT INTO t VALUES ('''Zürich'' and ''Köln'', both quoted, then one more: '''",
                    kSqliteLike, "'''Zürich'' and ''Köln'', both quoted, then one more: '''"},
        LiteralCase{"QuoteThenCarriageReturnEachTakeTheirForm",
                    "TEXT); INSERT INTO t VALUES ('it''s' || char(13) || 'ok'",
                    {.FStrDelim = "'", .FStrCr = "'||chr(13)||'"},
                    "'it''s'||chr(13)||'ok'"},
        LiteralCase{"LongTextWithACarriageReturnLateTakesTheHexForm",
                    "TEXT); INSERT INTO t VALUES ('0123456789abcdefghij' || char(13)", kSqliteLike,
                    "CAST(X'303132333435363738396162636465666768696A0D' AS TEXT)"},
        LiteralCase{"HexOfUtf16CodeUnits",
                    "TEXT); INSERT INTO t VALUES ('\xc3\xa9\xf0\x9f\x98\x80' || char(13)",
                    {.FStrDelim = "'", .FStrHexLiteral = "CAST(0x%HEXUTF16LE% AS NVARCHAR(MAX))"},
                    "CAST(0xE9003DD800DE0D00 AS NVARCHAR(MAX))"},
        LiteralCase{"PrefixBeforeEveryStringLiteral",
                    "VARCHAR(9)); INSERT INTO t VALUES ('Gr\xc3\xbc\xc3\x9f"
                    "e'",
                    {.FStrDelim = "'", .FStrPrefix = "N"},
                    "N'Gr\xc3\xbc\xc3\x9f"
                    "e'"},
        LiteralCase{"LongTextInQuotedPiecesThatCountTheDoubledDelimiter", "TEXT); INSERT INTO t VALUES ('ab''cdefghi'",
                    kQuotedPieces, "TO_CLOB('ab''')||TO_CLOB('cdef')||TO_CLOB('ghi')"},
        LiteralCase{"TextAtTheLimitIsOneLiteral", "TEXT); INSERT INTO t VALUES ('abcd'", kQuotedPieces, "'abcd'"},
        LiteralCase{"LongTextInHexPiecesOfWholeCharacters", "TEXT); INSERT INTO t VALUES ('a\xc3\xa9\xc3\xa9'",
                    kOracleLike, "H'61C3A9'||H'C3A9'"},
        LiteralCase{"CarriageReturnInShortTextTakesTheHexForm", "TEXT); INSERT INTO t VALUES (char(13)", kOracleLike,
                    "H'0D'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Five bytes with a limit of two give pieces of two, two and one; the short last piece gets the
// same CAST as the others.
INSTANTIATE_TEST_SUITE_P(
    Binary, LiteralForms,
    ::testing::Values(LiteralCase{"WithinTheLimit", "BLOB); INSERT INTO t VALUES (x'0102'", kBlobPieces, "X'0102'"},
                      LiteralCase{"InPieces", "BLOB); INSERT INTO t VALUES (x'0102030405'", kBlobPieces,
                                  "CAST(X'0102' AS BLOB)||CAST(X'0304' AS BLOB)||CAST(X'05' AS BLOB)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ByteSet, FindsTheFirstMemberWhereverItStands)
{
    // Around the members: bytes one above and below them, and the same
    // with the high bit set, which a word-wide search could take for them.
    const std::string filler = "\x26\x28\xa7\x80\x01\xff\x0e\x0c\xc3\xa9\x5b\x5d";
    TByteSet set;
    // These six fill the set. That is why adding \r again still succeeds, while x as a seventh
    // byte is refused.
    for (unsigned char member : {'\'', '\r', '\0', '\\', '\t', '\n'})
        ASSERT_TRUE(set.Add(member));
    EXPECT_TRUE(set.Add('\r')); // already there
    EXPECT_FALSE(set.Add('x')); // six bytes at most
    std::string plain;
    // The twelve filler bytes repeat up to 41, one more than a multiple of eight, so a search by
    // words also has an odd byte left at the end.
    for (size_t i = 0; plain.size() < 41; ++i)
        plain += filler[i % filler.size()];
    // Guards the filler itself: if it held a member, the positions expected below would be wrong.
    EXPECT_EQ(set.Find(plain), std::string_view::npos);
    for (const char member : {'\'', '\r', '\0', '\\', '\t', '\n'}) {
        for (size_t at = 0; at < plain.size(); ++at) {
            std::string text = plain;
            text[at] = member;
            // Puts a second member at index 40, so a search that runs from the end or skips a
            // position gives 40 instead of at.
            text.back() = member; // a later one never wins
            EXPECT_EQ(set.Find(text), at) << "member " << int(member) << " at " << at;
            // Searching on from just behind the first hit finds the one at index 40. When the
            // first hit is already at 40, the search starts at 41, the length of the text, and
            // must report nothing.
            EXPECT_EQ(set.Find(text, at + 1), at + 1 == text.size() ? std::string_view::npos : text.size() - 1);
        }
    }
}

// A binary value of some megabytes is written straight to the script, not
// built in the line: between small values, whole, and in the same pieces.
TEST(BigBinaryValues, AreStreamedBetweenTheOtherValuesInTheirPieces)
{
    std::string bytes; // the hex digits of a value 3 MiB and 5 bytes long
    // Two digits for each byte. As 7 and 16 share no factor, the digits run through all sixteen
    // before they repeat (0, 7, E, 5 and so on), so a piece that starts a few digits off no longer
    // matches.
    for (int i = 0; i < 2 * (3 * 1024 * 1024 + 5); ++i)
        bytes += "0123456789ABCDEF"[(i * 7) % 16];
    const std::string sql
        = "CREATE TABLE t (a INTEGER, v BLOB, b TEXT); INSERT INTO t VALUES (1, x'" + bytes + "', 'it''s');";
    const TDialect plain{.FStrDelim = "'", .FBlobLiteral = "X'%HEX%'"};
    // The integer before and the text after show that the parts of the line around the streamed
    // value keep their order.
    EXPECT_EQ(DataBlock(sql, plain),
              "INSERT INTO t\r\n  (a, v, b)\r\n  VALUES (1, X'" + bytes + "', 'it''s');\r\n\r\n");

    const TDialect pieces{.FStrDelim = "'",
                          .FBlobLiteral = "X'%HEX%'",
                          .FBlobMaxBytes = 1024 * 1024,
                          .FLiteralJoin = "||",
                          .FBlobPiece = "CAST(%BLOB% AS BLOB)"};
    std::string joined;
    // Steps in hex digits, so 2 MiB of digits are the 1 MiB of bytes that FBlobMaxBytes allows.
    // The value gives three full pieces and a fourth of five bytes; the join stands before each
    // piece but the first.
    for (size_t at = 0; at < bytes.size(); at += 2 * 1024 * 1024)
        joined += (at ? "||CAST(X'" : "CAST(X'") + bytes.substr(at, 2 * 1024 * 1024) + "' AS BLOB)";
    EXPECT_EQ(DataBlock(sql, pieces), "INSERT INTO t\r\n  (a, v, b)\r\n  VALUES (1, " + joined + ", 'it''s');\r\n\r\n");
}

// U+066B, the Arabic decimal separator of the Pashto and Persian regions.
constexpr const char* kArabicDecimal = "\xd9\xab";

// The source gets its numbers with a point, the region has the Arabic separator, and the script
// must have the point again. The exponent case shows that this holds for the short form of small
// numbers as well.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LiteralForms,
    ::testing::Values(
        LiteralCase{"FloatInAnArabicRegion", "FLOAT); INSERT INTO t VALUES (1.5", {}, "1.5", kArabicDecimal},
        LiteralCase{
            "SmallFloatInAnArabicRegion", "FLOAT); INSERT INTO t VALUES (-2.5e-7", {}, "-2.5E-7", kArabicDecimal},
        LiteralCase{
            "DecimalInAnArabicRegion", "NUMERIC(9,2)); INSERT INTO t VALUES ('12.25'", {}, "12.25", kArabicDecimal},
        LiteralCase{
            "IntegerKeepsItsDigits", "INTEGER); INSERT INTO t VALUES (-1234567", {}, "-1234567", kArabicDecimal}),
    [](const auto& info) { return std::string(info.param.Name); });

// FDateTimeDelim is empty because the pattern brings its own quotes: the parts in double quotes
// are copied as they stand, and the rest is filled in. So "DATE '"yyyy-mm-dd"'" gives DATE
// '1999-12-31', and nn gives the minutes, 05.
INSTANTIATE_TEST_SUITE_P(
    DateTimes, LiteralForms,
    ::testing::Values(LiteralCase{"TypedDateLiteralFromQuotedPatternText",
                                  "DATE); INSERT INTO t VALUES ('1999-12-31'",
                                  {.FDateTimeDelim = "", .FFormatDate = "\"DATE '\"yyyy-mm-dd\"'\""},
                                  "DATE '1999-12-31'"},
                      LiteralCase{
                          "TypedTimestampLiteral",
                          "DATETIME); INSERT INTO t VALUES ('1999-12-31 23:05:09'",
                          {.FDateTimeDelim = "", .FFormatDateTime = "\"TIMESTAMP '\"yyyy-mm-dd hh\":\"nn\":\"ss\"'\""},
                          "TIMESTAMP '1999-12-31 23:05:09'"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(InsertDefaults, ARecordWithoutValuesTakesTheDialectsForm)
{
    // The first record has no value at all, the second has one. A NULL field is left out of both
    // lists, so the second insert names a alone and is the same under each dialect but for the
    // terminator.
    const char* sql
        = "CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (NULL, NULL); INSERT INTO t VALUES (1, NULL);";
    EXPECT_EQ(DataBlock(sql, {.FInsertDefaults = "DEFAULT VALUES"}),
              "INSERT INTO t\r\n  DEFAULT VALUES;\r\nINSERT INTO t\r\n  (a)\r\n  VALUES (1);\r\n\r\n");
    // %FIELD% stands for a field of the table, here a, the first one. The empty terminator also
    // shows that the form brings none of its own.
    EXPECT_EQ(DataBlock(sql, {.FScriptTerm = "", .FInsertDefaults = "(%FIELD%) VALUES (DEFAULT)"}),
              "INSERT INTO t\r\n  (a) VALUES (DEFAULT)\r\nINSERT INTO t\r\n  (a)\r\n  VALUES (1)\r\n\r\n");
    // With no form in the dialect, the usual insert is written with both lists empty.
    EXPECT_EQ(DataBlock(sql, {}),
              "INSERT INTO t\r\n  ()\r\n  VALUES ();\r\nINSERT INTO t\r\n  (a)\r\n  VALUES (1);\r\n\r\n");
}

// A value the target cannot take in one expression ends the run by name.
struct UnwritableCase {
    const char* Name;
    // Open at the end like the literal cases, but with two rows: the first fits the target, the
    // second does not, so the message has to name record 2.
    const char* Sql;
    TDialect Dialect;
    // A part of the message; the table, field and record before it are checked apart.
    const char* Reason;
};

class UnwritableValues : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableValues, EndTheRunNamingTableFieldAndRecord)
{
    const auto& c = GetParam();
    const std::string sql = std::string("CREATE TABLE t (id INTEGER, v ") + c.Sql + ");";
    // The second source adds the copies, so the failure has to come out with the same record
    // number when the table is large enough to be read ahead.
    for (const std::string& source : {sql, sql + CopiesOfRows("t", kCopies)}) {
        try {
            DataBlock(source, c.Dialect);
            // Reached only when nothing was thrown. It ends the test at once and is not caught
            // below.
            FAIL() << "expected a failure";
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Table 't', field 'v', record 2: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
        }
    }
}

// BinaryWithoutPieceForm has a join but an empty FBlobPiece, so three bytes cannot be cut to two.
// TextWithoutJoin has six letters for a limit of four and nothing to join pieces with.
// TooManyPieces needs 4 + 4 + 4 + 1 for its thirteen letters, one literal more than the three
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Values, UnwritableValues,
    ::testing::Values(
        UnwritableCase{"BinaryWithoutPieceForm",
                       "BLOB); INSERT INTO t VALUES (1, x'01'), (2, x'010203'",
                       {.FBlobLiteral = "X'%HEX%'", .FBlobMaxBytes = 2, .FLiteralJoin = "||", .FBlobPiece = ""},
                       "binary value of 3 bytes"},
        UnwritableCase{"TextWithoutJoin",
                       "TEXT); INSERT INTO t VALUES (1, 'ab'), (2, 'abcdef'",
                       {.FStrDelim = "'", .FStrMaxBytes = 4},
                       "joins no pieces"},
        UnwritableCase{"TooManyPieces",
                       "TEXT); INSERT INTO t VALUES (1, 'ab'), (2, 'abcdefghijklm'",
                       {.FStrDelim = "'", .FStrMaxBytes = 4, .FLiteralJoin = "||", .FLiteralMaxPieces = 3},
                       "needs 4 literals"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DataKeys, ReadFromTheDialectFile)
{
    TempDir dir;
    const auto path = dir / "d.SDF";
    // Two lines are irregular on purpose: BLOB_MAX_BYTES has a space before its number, which must
    // still be read, and LITERAL_MAX_PIECES has a letter after it.
    WriteFile(path,
              "[SQLDEF]\nINSERT_DEFAULTS=DEFAULT VALUES\nSTR_PREFIX=N\nSTR_HEX_LITERAL=X'%HEX%'\n"
              "STR_MAX_BYTES=16383\nBLOB_MAX_BYTES= 65535\nLITERAL_JOIN=||\nSTR_PIECE=TO_CLOB(%STR%)\n"
              "BLOB_PIECE=\nLITERAL_MAX_PIECES=6x\n");
    const TDialect d = TDialect::Load(path.string());
    EXPECT_EQ(d.FInsertDefaults, "DEFAULT VALUES");
    EXPECT_EQ(d.FStrPrefix, "N");
    EXPECT_EQ(d.FStrHexLiteral, "X'%HEX%'");
    EXPECT_EQ(d.FStrMaxBytes, 16383u);
    EXPECT_EQ(d.FBlobMaxBytes, 65535u);
    EXPECT_EQ(d.FLiteralJoin, "||");
    EXPECT_EQ(d.FStrPiece, "TO_CLOB(%STR%)");
    // A key that is present but empty replaces the default %BLOB% checked below. That is how a
    // dialect says it has no form for pieces of a binary value.
    EXPECT_EQ(d.FBlobPiece, "");
    EXPECT_EQ(d.FLiteralMaxPieces, 0u); // not a count: no limit
    // A file that does not exist loads without an error and gives the defaults: a piece is the
    // bare literal, and a limit of 0 means no limit.
    const TDialect none = TDialect::Load((dir / "missing.SDF").string());
    EXPECT_EQ(none.FStrPiece, "%STR%");
    EXPECT_EQ(none.FBlobPiece, "%BLOB%");
    EXPECT_EQ(none.FStrMaxBytes, 0u);
}

} // namespace
} // namespace tabscribe::test
