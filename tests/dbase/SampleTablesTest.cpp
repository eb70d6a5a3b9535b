// The sample tables written by other programs: their schemas against the
// summaries their authors wrote, values that dbfread cannot check (the
// comparison with dbfread runs as the dbase_vs_dbfread_* tests), index tags
// and missing memo files.

#include "DbaseTestSupport.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace tabscribe::test {
namespace {

struct TSummaryField {
    std::string Name;
    char Type;
    int Length;
    int Decimals;
};

struct TSummary {
    int64_t Records = -1;
    std::vector<TSummaryField> Fields;
};

TSummary ReadSummary(const std::filesystem::path& file)
{
    std::istringstream in(ReadFile(file));
    TSummary summary;
    std::string line;
    bool inFields = false;
    while (std::getline(in, line)) {
        if (line.rfind("Records:", 0) == 0)
            summary.Records = std::stoll(line.substr(8));
        else if (line.rfind("------", 0) == 0)
            inFields = true;
        else if (inFields && !line.empty()) {
            std::istringstream row(line);
            TSummaryField field{};
            std::string type;
            row >> field.Name >> type >> field.Length >> field.Decimals;
            field.Type = type[0];
            summary.Fields.push_back(field);
        }
    }
    return summary;
}

// The type each letter should become, written down here independently of
// the reader's own table (docs/formats/dbase.md).
TFieldDef ExpectedDef(const TSummaryField& field, bool autoIncrement)
{
    switch (field.Type) {
    case 'C':
    case 'V':
        return {field.Name, ftString, field.Length, 0};
    case 'N':
    case 'F':
        if (field.Decimals == 0 && field.Length < 10)
            return {field.Name, ftInteger, 0, 0};
        if (field.Decimals == 0 && field.Length < 19)
            return {field.Name, ftLargeint, 0, 0};
        return {field.Name, ftBCD, field.Decimals, field.Length};
    case 'D':
        return {field.Name, ftDate, 0, 0};
    case 'L':
        return {field.Name, ftBoolean, 0, 0};
    case 'M':
        return {field.Name, ftMemo, 0, 0};
    case 'I':
        return {field.Name, autoIncrement ? ftAutoInc : ftInteger, 0, 0};
    case 'Y':
        return {field.Name, ftBCD, 4, 19};
    case 'T':
        return {field.Name, ftDateTime, 0, 0};
    default:
        return {field.Name, ftUnknown, 0, 0};
    }
}

struct TSummaryCase {
    std::string Table;    // relative to samples/dbase/infused, without ".dbf"
    std::string CodePage; // for tables whose header names none
    std::string AutoIncrementField;
    std::vector<std::string> ThreeDecimals; // fields whose descriptor holds 3 decimals the summary leaves out
};

class DbaseSummaries : public testing::TestWithParam<TSummaryCase> {};

TEST_P(DbaseSummaries, SchemaAndCountMatchTheSummary)
{
    const TSummaryCase& param = GetParam();
    const TSummary summary = ReadSummary(DbaseSample("infused/" + param.Table + "_summary.txt"));
    const auto cursor = OpenTable(DbaseSample("infused/" + param.Table + ".dbf"), param.CodePage);
    std::vector<TFieldDef> expected;
    for (TSummaryField field : summary.Fields) {
        if (field.Type == '0')
            continue; // _NullFlags stays hidden
        if (std::find(param.ThreeDecimals.begin(), param.ThreeDecimals.end(), field.Name) != param.ThreeDecimals.end())
            field.Decimals = 3;
        expected.push_back(ExpectedDef(field, field.Name == param.AutoIncrementField));
    }
    const std::vector<TFieldDef> actual = cursor->FieldDefs();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(actual[i].Name, expected[i].Name);
        EXPECT_EQ(actual[i].DataType, expected[i].DataType);
        EXPECT_EQ(actual[i].Size, expected[i].Size);
        EXPECT_EQ(actual[i].Precision, expected[i].Precision);
    }
    EXPECT_EQ(cursor->RecordCount(), summary.Records);
}

// dBase II stores 3 decimals for PAYRATE and START:PAY (the records hold
// "   6.000"); the summary's reader ignored dBase II decimals.
INSTANTIATE_TEST_SUITE_P(
    Samples, DbaseSummaries,
    testing::Values(TSummaryCase{"cp1251", "", "", {}}, TSummaryCase{"dbase_02", "", "", {"PAYRATE", "START:PAY"}},
                    TSummaryCase{"dbase_03", "", "", {}}, TSummaryCase{"dbase_03_cyrillic", "UTF-8", "", {}},
                    TSummaryCase{"dbase_30", "", "", {}}, TSummaryCase{"dbase_31", "", "PRODUCTID", {}},
                    TSummaryCase{"dbase_32", "", "", {}}, TSummaryCase{"dbase_83", "", "", {}},
                    TSummaryCase{"dbase_8b", "", "", {}}, TSummaryCase{"dbase_f5", "", "", {}}),
    [](const auto& info) { return info.param.Table; });

struct TValueCase {
    std::string Table;
    size_t Record;
    std::string Field;
    TFieldValue Expected;
};

// Values that dbfread reads wrongly or not at all.
TEST(DbaseSampleValues, MatchWhatTheFilesHold)
{
    const std::vector<TValueCase> cases = {
        // Varchar: the real length is in the last byte (dbfread returns all 250 bytes).
        {"infused/dbase_32.dbf", 0, "NAME", std::string("Bad Meets Evil")},
        // dBase IV memos end where their length says (dbfread reads 8 bytes more).
        {"infused/dbase_8b.dbf", 0, "MEMO", std::string("First memo\r\n")},
        {"infused/dbase_8b.dbf", 1, "MEMO", std::string("Second memo")},
        {"infused/dbase_8b.dbf", 4, "MEMO", std::string("Fifth memo")},
        {"infused/dbase_8b.dbf", 0, "LOGICAL", true},
        {"infused/dbase_8b.dbf", 2, "LOGICAL", TFieldValue()},
        {"infused/dbase_8b.dbf", 9, "CHARACTER", std::string("Ten records stored in this database")},
        // Mazovia (language driver 0x69); live records flagged 0x00.
        {"infused/mazovia.dbf", 1, "A2", std::string("Ś╫êëτ⌡ś")},
        {"infused/mazovia.dbf", 0, "A2", std::string("English")},
        // dBase II.
        {"infused/dbase_02.dbf", 0, "EMP:NMBR", int64_t{2}},
        {"infused/dbase_02.dbf", 0, "LAST", std::string("Stegman")},
        {"infused/dbase_02.dbf", 0, "PAYRATE", TBcdValue{"6.000"}},
        {"infused/dbase_02.dbf", 8, "START:PAY", TFieldValue()}, // stored "    .   "
        // dBase 7: big-endian autoincrement, code page from "DB437US0".
        {"infused/dbase_8c.dbf", 0, "ID", int64_t{1}},
        {"infused/dbase_8c.dbf", 9, "ID", int64_t{10}},
        {"infused/dbase_8c.dbf", 0, "Name", std::string("Clown Triggerfish")},
        {"infused/dbase_8c.dbf", 0, "Length CM", TBcdValue{"100.0000"}},
    };
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Table + " record " + std::to_string(c.Record) + " " + c.Field);
        const auto cursor = OpenTable(DbaseSample(c.Table));
        const size_t field = FieldIndex(*cursor, c.Field);
        cursor->First();
        for (size_t i = 0; i < c.Record && !cursor->Eof(); ++i)
            cursor->Next();
        ASSERT_FALSE(cursor->Eof());
        EXPECT_EQ(cursor->Value(field), c.Expected);
    }
}

TEST(DbaseSampleValues, CountsLiveRecordsAndSkipsDeletedOnes)
{
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"memotest.dbf", 2},        // one of three records is deleted
        {"infused/mazovia.dbf", 2}, // flag 0x00 is a live record
        {"infused/polygon.dbf", 1}, // a table without fields
        {"infused/dbase_f5.dbf", 975},
    };
    for (const auto& [table, live] : cases) {
        SCOPED_TRACE(table);
        const auto cursor = OpenTable(DbaseSample(table));
        EXPECT_EQ(ReadAll(*cursor).size(), live);
    }
}

TEST(DbaseSampleValues, MissingMemoFileFailsOnlyWhenAMemoIsRead)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"infused/dbase_83_missing_memo.dbf", "dbase_83_missing_memo.DBT"},
        {"no_memofile.dbf", "no_memofile.FPT"},
        {"infused/dbase_8c.dbf", "dbase_8c.DBT"},
    };
    for (const auto& [table, memoFile] : cases) {
        SCOPED_TRACE(table);
        const auto cursor = OpenTable(DbaseSample(table));
        const std::vector<TFieldDef> fields = cursor->FieldDefs();
        cursor->First();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!IsBlobType(fields[i].DataType)) {
                EXPECT_NO_THROW(cursor->Value(i));
                continue;
            }
            try {
                cursor->Value(i);
                ADD_FAILURE() << "reading memo " << fields[i].Name << " did not fail";
            } catch (const EDatabaseError& error) {
                EXPECT_NE(std::string(error.what()).find(memoFile), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find("record 1"), std::string::npos) << error.what();
            }
        }
    }
}

struct TIndexCase {
    std::filesystem::path Table;
    std::vector<TIndexDef> Expected;
};

TEST(DbaseSampleIndexes, TagsOfProductionAndStructuralIndexesAndClipperIndexes)
{
    const std::vector<TIndexCase> cases = {
        {DbaseSample("mdx/TEST.DBF"), {{"TEST1", "TEST1", 0, ""}, {"TEST2", "TEST2", 0, ""}}},
        {DbaseSample("infused/foxprodb/calls.dbf"),
         {{"CALL_ID", "CALL_ID", 0, ""}, {"CONTACT_ID", "CONTACT_ID", 0, ""}}},
        {DbaseSample("infused/foxprodb/setup.dbf"), {{"KEY_NAME", "KEY_NAME", 0, ""}}},
        // The key names the long field name kept in the database container.
        {DbaseSample("infused/foxprodb/types.dbf"), {{"TYPE_ID", "", ixExpression, ""}}},
        {DbaseSample("infused/foxprodb/contacts.dbf"),
         {{"CONTACT_ID", "CONTACT_ID", 0, ""}, {"TYPE_ID", "", ixExpression, ""}}},
        {DbaseSample("infused/dbase_03.dbf"), {}},
        // Five .NTX files beside it, keys as "TEST2->First + TEST2->Last".
        {HuntSample("dbase/clipper/Test2.dbf"),
         {{"test2age", "AGE", 0, ""},
          {"test2com", "FIRST;LAST", 0, ""},
          {"test2hir", "HIREDATE", 0, ""},
          {"test2las", "LAST", 0, ""},
          {"test2mar", "MARRIED", 0, ""}}},
    };
    for (const TIndexCase& c : cases) {
        SCOPED_TRACE(c.Table.string());
        const std::vector<TIndexDef> actual = OpenTable(c.Table)->IndexDefs();
        ASSERT_EQ(actual.size(), c.Expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].Name, c.Expected[i].Name);
            EXPECT_EQ(actual[i].Fields, c.Expected[i].Fields);
            EXPECT_EQ(actual[i].Options, c.Expected[i].Options);
            EXPECT_EQ(actual[i].LeftOut, c.Expected[i].LeftOut);
        }
    }
}

// Files from other projects' test data, each of which the reader once
// refused or misread.
TEST(DbaseHuntFiles, HarbourTimestampsMatchTheirTimeTexts)
{
    // ListLeto.dbf (version 0x03): FDT is Harbour's @, FTIME the same time
    // of day as text, whole seconds cut off.
    const auto cursor = OpenTable(HuntSample("dbase/harbour/ListLeto.dbf"));
    const size_t stamp = FieldIndex(*cursor, "FDT"), time = FieldIndex(*cursor, "FTIME");
    EXPECT_EQ(cursor->FieldDefs()[stamp].DataType, ftDateTime);
    size_t records = 0, stamps = 0;
    for (cursor->First(); !cursor->Eof(); cursor->Next(), ++records) {
        const TFieldValue& value = cursor->Value(stamp);
        const auto* text = std::get_if<std::string>(&cursor->Value(time));
        ASSERT_NE(text, nullptr);
        if (value.index() == 0) {
            EXPECT_EQ(*text, "");
            continue;
        }
        ++stamps;
        const TDateTime& at = std::get<TDateTime>(value);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", at.Hour, at.Minute, at.Second);
        EXPECT_EQ(*text, clock) << "record " << records + 1;
    }
    EXPECT_EQ(records, 80u);
    EXPECT_EQ(stamps, 71u);
}

TEST(DbaseHuntFiles, MatchWhatTheFilesHold)
{
    const std::vector<TValueCase> cases = {
        {"harbour/ListLeto.dbf", 1, "FDT", TDateTime{2024, 10, 23, 15, 33, 22, 789}},
        {"harbour/ListLeto.dbf", 0, "FDT", TFieldValue()},
        // Harbour's = (time of the last change) and ^ (row version).
        {"harbour/_Ru866.dbf", 0, "DT", TDateTime{2021, 12, 11, 15, 16, 47, 364}},
        {"harbour/_Ru866.dbf", 1, "DT", TDateTime{2021, 12, 12, 18, 48, 7, 246}},
        {"harbour/_Ru866.dbf", 0, "MODVER", int64_t{1}},
        {"harbour/_Ru866.dbf", 1, "MODVER", int64_t{100}},
        {"harbour/_Ru866.dbf", 1, "MODEDIT", TDateTime{2021, 12, 11, 0, 0, 0, 0}},
        {"harbour/_Ru866.dbf", 0, "MODEDIT", TFieldValue()},
        // Excel's decimal count 2 on FLUGHOEHE C(8) is no high byte of its length.
        {"excel/wrong-exented-character-field.dbf", 0, "END_KORR", TBcdValue{"2000.00"}},
        {"excel/wrong-exented-character-field.dbf", 15, "ID", std::string("GeoFlg0066")},
        {"excel/wrong-exented-character-field.dbf", 15, "END_KORR", TBcdValue{"6000.00"}},
        {"excel/wrong-exented-character-field.dbf", 15, "FLUGHOEHE", std::string()},
    };
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Table + " record " + std::to_string(c.Record) + " " + c.Field);
        const auto cursor = OpenTable(HuntSample("dbase/" + c.Table));
        const size_t field = FieldIndex(*cursor, c.Field);
        cursor->First();
        for (size_t i = 0; i < c.Record && !cursor->Eof(); ++i)
            cursor->Next();
        ASSERT_FALSE(cursor->Eof());
        EXPECT_EQ(cursor->Value(field), c.Expected);
    }
    const auto rowVersion = OpenTable(HuntSample("dbase/harbour/_Ru866.dbf"));
    EXPECT_EQ(rowVersion->FieldDefs()[FieldIndex(*rowVersion, "MODVER")].DataType, ftLargeint);
    EXPECT_EQ(rowVersion->FieldDefs()[FieldIndex(*rowVersion, "DT")].DataType, ftDateTime);
    const auto excel = OpenTable(HuntSample("dbase/excel/wrong-exented-character-field.dbf"));
    EXPECT_EQ(excel->FieldDefs()[FieldIndex(*excel, "FLUGHOEHE")].Size, 8);
    EXPECT_EQ(ReadAll(*excel).size(), 16u);
}

TEST(DbaseHuntFiles, TableWithoutFieldsAndRecordLengthZeroOpens)
{
    const auto cursor = OpenTable(HuntSample("dbase/shapefile/__emptyShapefile.dbf"));
    EXPECT_TRUE(cursor->FieldDefs().empty());
    EXPECT_TRUE(ReadAll(*cursor).empty());
}

// The old engine counts a closing NUL into a dBase IV memo's length.
TEST(DbaseHuntFiles, TextMemosLoseTheirClosingNul)
{
    const auto cursor = OpenTable(HuntSample("paradox/nulmemo/Test.DBF"));
    const size_t memo = FieldIndex(*cursor, "MEMO");
    size_t memos = 0;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        const auto* text = std::get_if<std::string>(&cursor->Value(memo));
        if (!text)
            continue;
        ++memos;
        EXPECT_EQ(text->find('\0'), std::string::npos) << *text;
    }
    EXPECT_GT(memos, 0u);
}

TEST(DbaseCodePages, HeaderCodePageWinsOverTheAliasDefault)
{
    // cp1251.dbf names Windows-1251 in its header: an alias default of CP1252 must not change it.
    const auto cursor = OpenTable(DbaseSample("infused/cp1251.dbf"), "CP1252");
    cursor->First();
    EXPECT_EQ(cursor->Value(1), TFieldValue(std::string("амбулаторно-поликлиническое")));
}

TEST(DbaseCodePages, AliasDefaultAppliesToTablesWithoutOne)
{
    // dbase_03_cyrillic.dbf holds UTF-8 but names no known code page, names included.
    const auto cursor = OpenTable(DbaseSample("infused/dbase_03_cyrillic.dbf"), "UTF-8");
    EXPECT_EQ(cursor->FieldDefs()[0].Name, "ШАР");
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("Номер")));
    EXPECT_THROW(OpenTable(DbaseSample("infused/dbase_03_cyrillic.dbf"), "NO-SUCH-CODEPAGE"), EDatabaseError);
}

TEST(DbaseCodePages, UnnamedCodePageIsDetectedFromTheTexts)
{
    // dbase_03_cyrillic.dbf: language driver 0xF0 (none known), UTF-8 names and texts.
    const auto cyrillic = OpenTable(DbaseSample("infused/dbase_03_cyrillic.dbf"));
    EXPECT_EQ(cyrillic->FieldDefs()[0].Name, "ШАР");
    cyrillic->First();
    EXPECT_EQ(cyrillic->Value(0), TFieldValue(std::string("Номер")));
    EXPECT_EQ(cyrillic->TextSource().CodePage, "UTF-8");
    EXPECT_TRUE(cyrillic->TextSource().Detected);
    // dbase_f5.dbf: a FoxPro 2 table with language driver 0 and Catalan DOS
    // text (CP850, as the dbfread comparison reads it): "baix pened\x8As"
    // would be "baix penedŠs" in CP1252.
    const auto foxPro = OpenTable(DbaseSample("infused/dbase_f5.dbf"));
    foxPro->First();
    EXPECT_EQ(foxPro->Value(13), TFieldValue(std::string("baix penedès")));
    EXPECT_EQ(foxPro->TextSource().CodePage, "CP850");
    EXPECT_FALSE(foxPro->TextSource().Named);
    EXPECT_TRUE(foxPro->TextSource().Detected);
    // dbase_03.dbf: language driver 0 and nothing above ASCII: the fallback.
    const auto ascii = OpenTable(DbaseSample("infused/dbase_03.dbf"));
    EXPECT_EQ(ascii->TextSource().CodePage, "CP1252");
    EXPECT_FALSE(ascii->TextSource().Detected);
    // cp1251.dbf names its code page.
    const auto named = OpenTable(DbaseSample("infused/cp1251.dbf"));
    EXPECT_EQ(named->TextSource().CodePage, "CP1251");
    EXPECT_TRUE(named->TextSource().Named);
}

} // namespace
} // namespace tabscribe::test
