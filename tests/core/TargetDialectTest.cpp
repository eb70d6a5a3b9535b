// Dialect files: type templates, the target list, the dialect as a run loads it.

#include "support/TestSupport.h"

#include "export/Dialect.h"
#include "export/TargetDialect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace tabscribe::test {
namespace {

// Dialect files are tested here from the single type template up to the folder they are found in.
// Most tests write small files into a temporary folder, load them and compare the resulting types,
// settings or target list. Loading copies what it needs, so a dialect no longer depends on its
// file afterwards. The folder tests end by passing the folder that was found to the target
// listing, the way an installed program combines the two. The template cases need no files and run
// as a parameterized test.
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

// A token is the text between two percent signs, and one that is not exactly FS or FP expands to
// nothing: "%fs%", "% FS%" and the empty "%%" all vanish. An unclosed "%" drops the rest, so
// "CHAR(%FS" ends as "CHAR(". FS takes the size and FP the precision, which is why size 2 and
// precision 15 give NUMERIC(15,2). Numbers are inserted as they are, zero and negative ones
// included.
INSTANTIATE_TEST_SUITE_P(
    Templates, ExpandTemplate,
    ::testing::Values(TemplateCase{"VARCHAR(%FS%)", 40, 0, "VARCHAR(40)"},
                      TemplateCase{"VARCHAR(%FS%)", 0, 0, "VARCHAR(0)"},
                      TemplateCase{"NUMERIC(%FP%,%FS%)", 2, 15, "NUMERIC(15,2)"},
                      TemplateCase{"NUMERIC(%FP%)", 0, -3, "NUMERIC(-3)"}, TemplateCase{"CHAR(%fs%)", 10, 0, "CHAR()"},
                      TemplateCase{"A%%B", 1, 1, "AB"}, TemplateCase{"%X%Y", 1, 1, "Y"},
                      TemplateCase{"CHAR(%FS", 10, 0, "CHAR("}, TemplateCase{"100%", 1, 1, "100"},
                      TemplateCase{"% FS%", 10, 0, ""}, TemplateCase{"DOUBLE PRECISION ", 8, 0, "DOUBLE PRECISION "},
                      TemplateCase{"", 8, 0, ""}, TemplateCase{"%FS%%FP%", 65535, 2147483647, "655352147483647"}));

TEST(DialectLoad, EachTypeKeyFillsItsOwnType)
{
    TempDir dir;
    std::string text = "[SQLDEF]\n";
    // The ordinal is written into each template, so a key read into the wrong type shows at once:
    // ordinal 3 must come back as T3(7,-2).
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal)
        text += FieldTypeKey(static_cast<TFieldType>(ordinal)) + "=T" + std::to_string(ordinal) + "(%FS%,%FP%)\n";
    WriteFile(dir / "all.SDF", text);
    const TDialect dialect = TDialect::Load((dir / "all.SDF").string());
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal)
        EXPECT_EQ(dialect.ColumnType(static_cast<TFieldType>(ordinal), 7, -2), "T" + std::to_string(ordinal) + "(7,-2)")
            << ordinal;
    // Ordinals just past either end of the types give an empty text, the same answer as a type
    // without a template.
    EXPECT_EQ(dialect.ColumnType(static_cast<TFieldType>(FieldTypeCount), 7, 0), "");
    EXPECT_EQ(dialect.ColumnType(static_cast<TFieldType>(-1), 7, 0), "");
}

TEST(DialectLoad, TypeTemplatesAreReadOnceAndMissingOrEmptyKeysGiveNoType)
{
    TempDir dir;
    const auto path = dir / "x.SDF";
    // Key names are read in any case, as field_integer shows. An empty FIELD_FLOAT counts as no
    // type, and so does FIELD_BLOB, because its key stands in another section.
    WriteFile(path,
              "[SQLDEF]\nFIELD_STRING=VARCHAR(%FS%)\nfield_integer=INTEGER\nFIELD_FLOAT=\n"
              "[OTHER]\nFIELD_BLOB=BLOB\n");
    const TDialect dialect = TDialect::Load(path.string());
    // What a run loaded at its start holds to its end.
    WriteFile(path, "[SQLDEF]\nFIELD_STRING=TEXT\nFIELD_FLOAT=REAL\n");
    EXPECT_EQ(dialect.ColumnType(ftString, 30, 0), "VARCHAR(30)");
    EXPECT_EQ(dialect.ColumnType(ftInteger, 4, 0), "INTEGER");
    EXPECT_EQ(dialect.ColumnType(ftFloat, 8, 0), "");
    EXPECT_EQ(dialect.ColumnType(ftBlob, 0, 0), "");
    // A fresh load sees REAL, which proves that the file did change and that the values above came
    // from memory.
    EXPECT_EQ(TDialect::Load(path.string()).ColumnType(ftFloat, 8, 0), "REAL");
}

TEST(FieldTypeKey, FollowsTheOrdinals)
{
    // The keys are checked at points spread over the enumeration, since a name missing from the
    // list would shift those after it.
    EXPECT_EQ(FieldTypeKey(ftUnknown), "FIELD_UNKNOWN");
    EXPECT_EQ(FieldTypeKey(ftBCD), "FIELD_BCD");
    EXPECT_EQ(FieldTypeKey(ftAutoInc), "FIELD_AUTOINC");
    EXPECT_EQ(FieldTypeKey(ftFixedChar), "FIELD_FIXEDCHAR");
    EXPECT_EQ(FieldTypeKey(ftDataSet), "FIELD_DATASET");
}

TEST(LoadTargets, ListsDialectFilesWithADescription)
{
    TempDir dir;
    // The folder is passed with its closing slash, and each listed path must begin with exactly
    // this text.
    const std::string appDir = dir.Path().string() + "/";
    // A target needs a regular file with the dialect extension in either case and a description
    // that is not empty. Hidden files count, two files with the same description are both listed,
    // and a folder is neither listed nor searched, even when its name ends in .SDF.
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
    // The order in which a directory is read is not fixed, so the descriptions are sorted before
    // they are compared.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Hidden", "Lower", "Upper", "Upper"}));
}

TEST(LoadTargets, AFolderWithoutDialectsGivesAnEmptyList)
{
    TempDir dir;
    EXPECT_TRUE(LoadTargets(dir.Path().string() + "/").empty());
    // A folder that does not exist is treated like an empty one and raises no error.
    EXPECT_TRUE(LoadTargets((dir / "missing").string() + "/").empty());
}

// Where a program looks for its dialect files and aliases.ini: beside itself
// in a build folder, in share/tabscribe of the prefix it is installed in.
TEST(DataFolder, TheProgramsFolderWhenItHoldsADialectElseTheInstalledDataFolder)
{
    TempDir dir;
    const auto make = [&](const std::string& relative) { std::filesystem::create_directories(dir / relative); };
    // Each tree isolates one rule. build has both places, and the dialect beside the program wins;
    // usr has just the program there, so the data folder is taken. In odd the .SDF entry is a
    // directory and does not count. bare lacks share/tabscribe, so the program's own folder is the
    // answer.
    make("build/bin");
    make("build/share/tabscribe");
    WriteFile(dir / "build/bin/mysql.sdf", "[SQLDEF]\nDESCRIPTION=MySQL\n");
    make("usr/bin");
    make("usr/share/tabscribe");
    WriteFile(dir / "usr/bin/tabscribe-cli", "");
    make("odd/bin/not-a-dialect.SDF");
    make("odd/share/tabscribe");
    make("bare/bin");
    make("bare/share");

    struct Case {
        const char* ProgramDir;
        const char* Expected;
    };
    const Case cases[] = {
        {"build/bin", "build/bin/"},
        {"build/bin/", "build/bin/"},
        {"usr/bin", "usr/share/tabscribe/"},
        {"usr/bin/", "usr/share/tabscribe/"},
        {"odd/bin", "odd/share/tabscribe/"},
        {"bare/bin", "bare/bin/"},
        {"missing/bin", "missing/bin/"},
    };
    // Normalizing works on the text alone, so it also suits the missing folder, and it evens out
    // any ".." steps. It keeps a closing slash, so the result must end in one whether or not the
    // argument did.
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::path(DataFolder(dir / c.ProgramDir)).lexically_normal(),
                  (dir / c.Expected).lexically_normal())
            << c.ProgramDir;
    // The targets of an installation are listed from there.
    WriteFile(dir / "usr/share/tabscribe/PostgreSQL.SDF", "[SQLDEF]\nDESCRIPTION=PostgreSQL\n");
    const auto targets = LoadTargets(DataFolder(dir / "usr/bin"));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(std::filesystem::path(targets[0].Path).lexically_normal(),
              (dir / "usr/share/tabscribe/PostgreSQL.SDF").lexically_normal());
}

TEST(DialectLoad, MissingKeysTakeDefaultsAndEmptyKeysStayEmpty)
{
    TempDir dir;
    // RESERVED_WORDS3 stands before RESERVED_WORDS2 on purpose: the words are joined by key
    // number, not by place in the file. They are trimmed and put in capitals, and the comma after
    // key adds no empty word.
    WriteFile(dir / "d.SDF",
              "[SQLDEF]\nSCRIPT_TERM=\nSTR_DELIM='\nRESERVED_WORDS=order, user ,Select\n"
              "RESERVED_WORDS3=limit\nRESERVED_WORDS2=key,\nSTR_CR=\\r\n");
    const TDialect s = TDialect::Load((dir / "d.SDF").string());
    // The key is present but empty, so the default ";" must not step in; a dialect can thereby ask
    // for no terminator.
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
    // Both sides are a backslash followed by the letter r, so loading does not turn the value into
    // a control character.
    EXPECT_EQ(s.FStrCr, "\\r");
    EXPECT_EQ(s.FReservedWords, (std::vector<std::string>{"ORDER", "USER", "SELECT", "KEY", "LIMIT"}));

    // An empty path and a missing file both load without an error and give the defaults, with no
    // reserved words and no column types.
    for (const std::string& path : {std::string(), (dir / "missing.SDF").string()}) {
        const TDialect none = TDialect::Load(path);
        EXPECT_EQ(none.FScriptTerm, ";") << path;
        EXPECT_EQ(none.FStrDelim, "\"") << path;
        EXPECT_EQ(none.FIdentQuoteEnd, "\"") << path;
        EXPECT_TRUE(none.FReservedWords.empty()) << path;
        EXPECT_EQ(none.ColumnType(ftString, 10, 0), "") << path;
    }
}

} // namespace
} // namespace tabscribe::test
