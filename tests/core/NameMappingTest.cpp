// Substitution lists, upper-casing, quoting of names and the ignore list.

#include "support/ExportFixture.h"

#include "export/NameMapping.h"
#include "platform/Errors.h"
#include "session/Table.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// Checks how a source name becomes the name in the script, and which fields are ignored. For
// tables and fields a substitution line is looked up first and its text taken as typed; a name
// without one is quoted, or refused if it cannot be. The tests change the choices or the dialect
// of a MappingSetup in place and call its mapper again, so the settings have to be read at each
// call.
struct SubstitutionCase {
    TLines Lines;
    const char* Name;
    const char* Expected;
};

class FindSubstitution : public ::testing::TestWithParam<SubstitutionCase> {};

TEST_P(FindSubstitution, TakesTheFirstMatchingLine)
{
    const auto& c = GetParam();
    EXPECT_EQ(TNameMapper::FindSubstitution(c.Lines, c.Name), c.Expected);
}

// A line is split at its first equals sign, so A=B=C turns A into B=C, and a line without one has
// an empty name. Spaces count: "CUSTOMER = CLIENTS" misses because of the blank after the name.
// Case is ignored for ASCII letters alone. The first match ends the search even when its
// substitute is empty, and the result is not looked up again: ORDERS gives SALES, not X.
INSTANTIATE_TEST_SUITE_P(Lines, FindSubstitution,
                         ::testing::Values(SubstitutionCase{{"customer=CLIENTS"}, "CUSTOMER", "CLIENTS"},
                                           SubstitutionCase{{"customer=CLIENTS"}, "Customer", "CLIENTS"},
                                           SubstitutionCase{{"CUSTOMER = CLIENTS"}, "CUSTOMER", ""},
                                           SubstitutionCase{{"A=B=C"}, "A", "B=C"},
                                           SubstitutionCase{{"ORDERS=", "ORDERS=SALES"}, "ORDERS", ""},
                                           SubstitutionCase{{"ORDERS=SALES", "SALES=X"}, "ORDERS", "SALES"},
                                           SubstitutionCase{{"no equals sign"}, "no equals sign", ""},
                                           SubstitutionCase{{"no equals sign"}, "", "no equals sign"},
                                           SubstitutionCase{{"caf\xc3\xa9=X"}, "CAF\xc3\x89", ""},
                                           SubstitutionCase{{"caf\xc3\xa9=X"}, "CAF\xc3\xa9", "X"},
                                           SubstitutionCase{{}, "ANY", ""}));

// Choices and Dialect must stay above Names, since members are initialized in this order and Names
// is built from both.
struct MappingSetup {
    TExportChoices Choices;
    TDialect Dialect;
    TNameMapper Names{Choices, Dialect};
};

TEST(MapNames, UpperCasesTablesAndFieldsButNeverIndexes)
{
    MappingSetup s;
    s.Choices.TableSub = {"cust=Clients"};
    EXPECT_EQ(s.Names.MapTableName("cust"), "Clients");
    // Upper-casing comes after the substitution, so even the typed Clients is written as CLIENTS.
    s.Choices.TableUpperCase = true;
    s.Choices.FieldUppercase = true;
    EXPECT_EQ(s.Names.MapTableName("cust"), "CLIENTS");
    EXPECT_EQ(s.Names.MapTableName("orders"), "ORDERS");
    EXPECT_EQ(s.Names.MapFieldName("name"), "NAME");
    EXPECT_EQ(s.Names.MapIndexName("idx_Name"), "idx_Name");
    s.Choices.IndexSub = {"IDX_NAME=ByName"};
    EXPECT_EQ(s.Names.MapIndexName("idx_Name"), "ByName");
}

struct QuotingCase {
    const char* Source;
    const char* Expected;
};

class QuoteSourceNames : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuoteSourceNames, QuotesAnythingButPlainIdentifiers)
{
    MappingSetup s;
    s.Dialect.FReservedWords = {"ORDER", "USER"};
    EXPECT_EQ(s.Names.MapTableName(GetParam().Source), GetParam().Expected);
}

// A name goes unquoted if it starts with a letter or underscore and goes on with ASCII letters,
// digits, underscores or dollar signs, unless it is a reserved word in whatever case. A quote
// inside is doubled, and an empty name still gives a pair of quotes.
INSTANTIATE_TEST_SUITE_P(Names, QuoteSourceNames,
                         ::testing::Values(QuotingCase{"customer", "customer"}, QuotingCase{"_tmp$1", "_tmp$1"},
                                           QuotingCase{"order", "\"order\""}, QuotingCase{"User", "\"User\""},
                                           QuotingCase{"my table", "\"my table\""}, QuotingCase{"1st", "\"1st\""},
                                           QuotingCase{"a\"b", "\"a\"\"b\""},
                                           QuotingCase{"x; DROP TABLE y; --", "\"x; DROP TABLE y; --\""},
                                           QuotingCase{"K\xc3\xb6ln", "\"K\xc3\xb6ln\""}, QuotingCase{"", "\"\""}));

// Damaged data gives names with control bytes; no quoting carries them into a script.
TEST(QuoteNames, ANameWithControlCharactersIsRefusedWithASubstitutionHint)
{
    MappingSetup s;
    for (const std::string& name : {std::string("Id\x1a\x01"), std::string("line\nbreak"), std::string("a\x7f")}) {
        try {
            s.Names.MapFieldName(name);
            ADD_FAILURE() << "expected a refusal";
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("control characters"), std::string::npos) << message;
            EXPECT_NE(message.find("substitution line"), std::string::npos) << message;
            // The message must not pass on the raw bytes it complains of. Without the cast, bytes
            // above 0x7f would count as below 0x20 where char is signed.
            EXPECT_EQ(std::count_if(message.begin(), message.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                      0)
                << message;
        }
    }
    s.Choices.FieldSub = {"Id\x1a\x01=Id"};
    EXPECT_EQ(s.Names.MapFieldName("Id\x1a\x01"), "Id");
}

TEST(QuoteNames, UsesTheDialectQuotesAndKeepsSubstitutesAsTyped)
{
    MappingSetup s;
    s.Dialect.FIdentQuoteBegin = "[";
    s.Dialect.FIdentQuoteEnd = "]";
    EXPECT_EQ(s.Names.MapFieldName("a]b c"), "[a]]b c]");
    s.Choices.FieldSub = {"a]b c=my field"};
    // The substitute has a space and still gets no quotes: whoever types it also types the quotes
    // it needs.
    EXPECT_EQ(s.Names.MapFieldName("a]b c"), "my field");
    s.Dialect.FReservedWords = {"ORDER"};
    s.Choices.TableUpperCase = true;
    EXPECT_EQ(s.Names.MapTableName("order"), "[ORDER]");
}

TEST(QuoteNames, WithoutQuotesANameThatNeedsThemEndsTheRunWithAHint)
{
    MappingSetup s;
    s.Dialect.FIdentQuoteBegin.clear();
    s.Dialect.FIdentQuoteEnd.clear();
    EXPECT_EQ(s.Names.MapTableName("plain"), "plain");
    try {
        s.Names.MapTableName("my table");
        FAIL() << "expected an error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("'my table'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("my table=my_table"), std::string::npos) << e.what();
    }
}

TEST(CommentSafe, ANameCannotCloseOrOpenACommentOrBreakTheLine)
{
    MappingSetup s;
    s.Dialect.FCommentBegin = "/*";
    s.Dialect.FCommentEnd = "*/";
    // Each character of a comment mark becomes a question mark, and CR and LF become a space each,
    // so the length stays the same.
    EXPECT_EQ(s.Names.CommentSafe("a*/b/*c\r\nd"), "a??b??c  d");
    s.Dialect.FCommentBegin = "--";
    s.Dialect.FCommentEnd.clear();
    // A comment without an end mark runs to the end of its line, so a second -- does no harm and
    // stays, while the line break has to go.
    EXPECT_EQ(s.Names.CommentSafe("a--b\nc"), "a--b c");
}

struct IgnoreCase {
    TLines Lines;
    const char* Table;
    const char* Field;
    bool Ignored;
};

class IsIgnoredField : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(IsIgnoredField, MatchesWholeLinesIgnoringCase)
{
    MappingSetup s;
    s.Choices.Ignore = GetParam().Lines;
    // This substitute shows that the list is matched against source names: the line FULLNAME below
    // does not ignore NAME.
    s.Choices.FieldSub = {"NAME=FULLNAME"};
    EXPECT_EQ(s.Names.IsIgnoredField(GetParam().Table, GetParam().Field), GetParam().Ignored);
}

// A line is a field name, good for any table, or table.field. Unlike in FindSubstitution, case is
// ignored beyond ASCII too. The literals with \x9f are split because the hex escape would swallow
// the e after it.
INSTANTIATE_TEST_SUITE_P(Lines, IsIgnoredField,
                         ::testing::Values(IgnoreCase{{"customer.name"}, "CUSTOMER", "NAME", true},
                                           IgnoreCase{{"customer.name"}, "ORDERS", "NAME", false},
                                           IgnoreCase{{"NAME"}, "ORDERS", "name", true},
                                           IgnoreCase{{" NAME"}, "ORDERS", "NAME", false},
                                           IgnoreCase{{"CUSTOMER. NAME"}, "CUSTOMER", "NAME", false},
                                           IgnoreCase{{"FULLNAME"}, "CUSTOMER", "NAME", false},
                                           IgnoreCase{{"stra\xc3\x9f"
                                                       "e"},
                                                      "T",
                                                      "STRA\xc3\x9f"
                                                      "E",
                                                      true},
                                           IgnoreCase{{"\xc3\xa9t\xc3\xa9"}, "T", "\xc3\x89T\xc3\x89", true},
                                           IgnoreCase{{}, "T", "F", false}));

TEST(GetIndexFieldNames, MapsEachFieldByItsOwnSpelling)
{
    ExportFixture fixture("CREATE TABLE t (NAME TEXT, City TEXT, \"Zip Code\" TEXT);");
    const TTable& table = fixture.OpenTable("t");
    MappingSetup s;
    // Entries are trimmed and looked up without regard to case, and then the table's own spelling
    // is mapped: CITY gives City.
    EXPECT_EQ(s.Names.GetIndexFieldNames(table, "name ; CITY"), "NAME, City");
    // A trailing semicolon is accepted, whereas an empty entry between two others throws, as the
    // end of this test shows.
    EXPECT_EQ(s.Names.GetIndexFieldNames(table, "city;"), "City");
    EXPECT_EQ(s.Names.GetIndexFieldNames(table, ""), "");
    EXPECT_EQ(s.Names.GetIndexFieldNames(table, "zip code"), "\"Zip Code\"");
    s.Choices.FieldUppercase = true;
    s.Choices.FieldSub = {"CITY=TOWN"};
    EXPECT_EQ(s.Names.GetIndexFieldNames(table, "Name;City"), "NAME, TOWN");
    EXPECT_THROW(s.Names.GetIndexFieldNames(table, "NAME;;CITY"), EDatabaseError);
    EXPECT_THROW(s.Names.GetIndexFieldNames(table, "MISSING"), EDatabaseError);
}

} // namespace
} // namespace tabscribe::test
