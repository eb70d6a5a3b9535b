// Dialect files: type templates, the target list, the dialect settings.

#include "support/TestSupport.h"

#include "export/DialectSettings.h"
#include "export/TargetDialect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace tabscribe::test {
namespace {

struct TemplateCase {
    const char* Template;
    int Size;
    int Precision;
    const char* Expected;
};

class ExpandTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ExpandTemplate, FillsSizeAndPrecisionTokens)
{
    const auto& c = GetParam();
    EXPECT_EQ(ExpandTypeTemplate(c.Template, c.Size, c.Precision), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, ExpandTemplate, ::testing::Values(
    TemplateCase{"VARCHAR(%FS%)", 40, 0, "VARCHAR(40)"},
    TemplateCase{"VARCHAR(%FS%)", 0, 0, "VARCHAR(0)"},
    TemplateCase{"NUMERIC(%FP%,%FS%)", 2, 15, "NUMERIC(15,2)"},
    TemplateCase{"NUMERIC(%FP%)", 0, -3, "NUMERIC(-3)"},
    TemplateCase{"CHAR(%fs%)", 10, 0, "CHAR()"},
    TemplateCase{"A%%B", 1, 1, "AB"},
    TemplateCase{"%X%Y", 1, 1, "Y"},
    TemplateCase{"CHAR(%FS", 10, 0, "CHAR("},
    TemplateCase{"100%", 1, 1, "100"},
    TemplateCase{"% FS%", 10, 0, ""},
    TemplateCase{"DOUBLE PRECISION ", 8, 0, "DOUBLE PRECISION "},
    TemplateCase{"", 8, 0, ""},
    TemplateCase{"%FS%%FP%", 65535, 2147483647, "655352147483647"}));

TEST(FieldTypeToSQL, ReadsTheKeyAfreshOnEveryCall)
{
    TempDir dir;
    const auto path = dir / "x.SDF";
    WriteFile(path, "[SQLDEF]\nFIELD_STRING=VARCHAR(%FS%)\nFIELD_INTEGER=INTEGER\nFIELD_FLOAT=\n");
    const TIniFile def(path.string());
    EXPECT_EQ(FieldTypeToSQL(def, ftString, 30, 0), "VARCHAR(30)");
    EXPECT_EQ(FieldTypeToSQL(def, ftInteger, 4, 0), "INTEGER");
    EXPECT_EQ(FieldTypeToSQL(def, ftFloat, 8, 0), "");
    EXPECT_EQ(FieldTypeToSQL(def, ftBlob, 0, 0), "");
    EXPECT_EQ(FieldTypeToSQL(def, static_cast<TFieldType>(30), 0, 0), "");
    WriteFile(path, "[SQLDEF]\nFIELD_STRING=TEXT\n");
    EXPECT_EQ(FieldTypeToSQL(def, ftString, 30, 0), "TEXT");
}

TEST(FieldTypeKey, FollowsTheOrdinals)
{
    EXPECT_EQ(FieldTypeKey(ftUnknown), "FIELD_UNKNOWN");
    EXPECT_EQ(FieldTypeKey(ftBCD), "FIELD_BCD");
    EXPECT_EQ(FieldTypeKey(ftAutoInc), "FIELD_AUTOINC");
    EXPECT_EQ(FieldTypeKey(ftFixedChar), "FIELD_FIXEDCHAR");
    EXPECT_EQ(FieldTypeKey(ftDataSet), "FIELD_DATASET");
}

TEST(LoadTargets, ListsDialectFilesWithADescription)
{
    TempDir dir;
    const std::string appDir = dir.Path().string() + "/";
    WriteFile(dir / "upper.SDF", "[SQLDEF]\nDESCRIPTION=Upper\n");
    WriteFile(dir / "lower.sdf", "[sqldef]\ndescription=Lower\n");
    WriteFile(dir / ".hidden.SDF", "[SQLDEF]\nDESCRIPTION=Hidden\n");
    WriteFile(dir / "twin.SDF", "[SQLDEF]\nDESCRIPTION=Upper\n");
    WriteFile(dir / "empty.SDF", "[SQLDEF]\nDESCRIPTION=\n");
    WriteFile(dir / "none.SDF", "[OTHER]\nDESCRIPTION=Other\n");
    WriteFile(dir / "note.txt", "[SQLDEF]\nDESCRIPTION=Text\n");
    std::filesystem::create_directory(dir / "folder.SDF");
    WriteFile(dir / "folder.SDF" / "inner.SDF", "[SQLDEF]\nDESCRIPTION=Inner\n");

    const auto targets = LoadTargets(appDir);
    std::vector<std::string> shown;
    for (const auto& target : targets) {
        shown.push_back(target.Description);
        EXPECT_EQ(target.Path.rfind(appDir, 0), 0u) << target.Path;
        EXPECT_TRUE(std::filesystem::is_regular_file(target.Path));
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Hidden", "Lower", "Upper", "Upper"}));
}

TEST(LoadTargets, AFolderWithoutDialectsGivesAnEmptyList)
{
    TempDir dir;
    EXPECT_TRUE(LoadTargets(dir.Path().string() + "/").empty());
    EXPECT_TRUE(LoadTargets((dir / "missing").string() + "/").empty());
}

TEST(DialectSettings, MissingKeysTakeDefaultsAndEmptyKeysStayEmpty)
{
    TempDir dir;
    WriteFile(dir / "d.SDF", "[SQLDEF]\nSCRIPT_TERM=\nSTR_DELIM='\nRESERVED_WORDS=order, user ,Select\n"
                             "RESERVED_WORDS3=limit\nRESERVED_WORDS2=key,\n");
    const TDialectSettings s = ReadDialectSettings(TIniFile((dir / "d.SDF").string()));
    EXPECT_EQ(s.FScriptTerm, "");
    EXPECT_EQ(s.FStrDelim, "'");
    EXPECT_EQ(s.FDateTimeDelim, "\"");
    EXPECT_EQ(s.FFormatDate, "c");
    EXPECT_EQ(s.FFormatTime, "t");
    EXPECT_EQ(s.FFormatDateTime, "c t");
    EXPECT_EQ(s.FValueBoolTrue, "TRUE");
    EXPECT_EQ(s.FValueBoolFalse, "FALSE");
    EXPECT_EQ(s.FCommentBegin, "");
    EXPECT_EQ(s.FIdentQuoteBegin, "\"");
    EXPECT_EQ(s.FReservedWords, (std::vector<std::string>{"ORDER", "USER", "SELECT", "KEY", "LIMIT"}));

    const TDialectSettings none = ReadDialectSettings(TIniFile(""));
    EXPECT_EQ(none.FScriptTerm, ";");
    EXPECT_EQ(none.FStrDelim, "\"");
}

} // namespace
} // namespace tabscribe::test
