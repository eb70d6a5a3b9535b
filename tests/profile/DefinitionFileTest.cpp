// Export definition files: what a save writes, what a load selects and
// replaces, and the lists stored as a count and line keys.

#include "platform/Errors.h"
#include "export/DefinitionFile.h"
#include "export/ExportOptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace tabscribe {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Checks that export choices survive a definition file: SaveDefinitions writes them to section
// TABSCRIBE, LoadDefinitions reads them back, and the text on disk is compared where the format
// matters. A load resolves the stored alias and target against the lists built here, so a name
// takes effect if a list holds it. These lists contain entries differing in letter case alone, and
// a target description and its path share one index. The usual course is a file in a fresh
// TempDir, a load into choices that hold other values, and a comparison. Later tests walk the
// option tables, so new rows are covered too.
TDefinitionLists SampleLists()
{
    TDefinitionLists lists;
    lists.Aliases = {"DBDEMOS", "Orders", "ORDERS", "Größe"};
    lists.TargetDescriptions = {"InterBase", "Oracle 8", "oracle 8", "PostgreSQL"};
    lists.TargetPaths = {"/app/IB.SDF", "/app/ORA.SDF", "/app/ora-lower.SDF", "/app/PG.SDF"};
    return lists;
}

// Choices that differ from the defaults in every field.
TExportChoices ChangedChoices()
{
    TExportChoices choices;
    // Alias and target must be entries of SampleLists; with an unknown name a load would keep the
    // old selection and the round trips would fail.
    choices.Alias = "Orders";
    choices.TargetDescription = "PostgreSQL";
    choices.TargetPath = "/app/PG.SDF";
    // Not part of a saved definition. The round trip test searches the written file for out.sql to
    // show that this path stays out of it.
    choices.ScriptFile = "/tmp/out.sql";
    choices.Tables = false;
    choices.Data = true;
    choices.Drop = true;
    choices.Blob = true;
    choices.Indexes = false;
    choices.PrimaryIndex = false;
    choices.NotNull = true;
    choices.NotNullIndex = true;
    choices.TableUpperCase = true;
    choices.FieldUppercase = true;
    choices.OnError = TErrorPolicy::SkipRecord;
    // The blank lines must come back in their places: a reader that dropped empty values would
    // return three lines instead of five. The quotes and the non-ASCII text must pass unchanged as
    // well.
    choices.Header = {"-- header", "", "SET NAMES 'UTF8';", "", "-- Größe ✓"};
    choices.Footer = {"COMMIT;"};
    // These entries contain an equals sign themselves, so the file holds
    // TABLESUB0=CUSTOMER=CLIENTS, and reading must split at the first sign alone.
    choices.TableSub = {"CUSTOMER=CLIENTS", "ORDERS=ORDERS2"};
    choices.FieldSub = {"Date=OrderDate"};
    choices.IndexSub = {"ByName=IX_NAME"};
    choices.Ignore = {"BIOLIFE.Graphic", "Notes", "-ORDERS.Memo"};
    choices.Views = true;
    choices.TablePatterns = {"ORD*", "customer"};
    choices.ExcludeTables = {"*_old"};
    choices.RowFilters = {"ORDERS:SaleDate >= '2020-01-01'"};
    return choices;
}

// Compares field by field first, so that a failure names the field and prints both values; the
// comparison of whole objects at the end can tell only that something differs. EXPECT is used
// instead of ASSERT so that one run reports each differing field.
void ExpectSameSavedChoices(const TExportChoices& actual, const TExportChoices& expected)
{
    EXPECT_EQ(actual.Alias, expected.Alias);
    EXPECT_EQ(actual.TargetDescription, expected.TargetDescription);
    EXPECT_EQ(actual.TargetPath, expected.TargetPath);
    EXPECT_EQ(actual.Tables, expected.Tables);
    EXPECT_EQ(actual.Data, expected.Data);
    EXPECT_EQ(actual.Drop, expected.Drop);
    EXPECT_EQ(actual.Blob, expected.Blob);
    EXPECT_EQ(actual.Indexes, expected.Indexes);
    EXPECT_EQ(actual.PrimaryIndex, expected.PrimaryIndex);
    EXPECT_EQ(actual.NotNull, expected.NotNull);
    EXPECT_EQ(actual.NotNullIndex, expected.NotNullIndex);
    EXPECT_EQ(actual.TableUpperCase, expected.TableUpperCase);
    EXPECT_EQ(actual.FieldUppercase, expected.FieldUppercase);
    EXPECT_EQ(actual.Header, expected.Header);
    EXPECT_EQ(actual.Footer, expected.Footer);
    EXPECT_EQ(actual.TableSub, expected.TableSub);
    EXPECT_EQ(actual.FieldSub, expected.FieldSub);
    EXPECT_EQ(actual.IndexSub, expected.IndexSub);
    EXPECT_EQ(actual.Ignore, expected.Ignore);
    EXPECT_EQ(actual.OnError, expected.OnError);
    EXPECT_EQ(actual.Views, expected.Views);
    EXPECT_EQ(actual.TablePatterns, expected.TablePatterns);
    EXPECT_EQ(actual.ExcludeTables, expected.ExcludeTables);
    EXPECT_EQ(actual.RowFilters, expected.RowFilters);
    // And every member not named above, the script file aside (a load keeps
    // the one it had): a member added later is compared too.
    TExportChoices withScript = actual;
    // The script file is made equal in a copy, because the equality operator would otherwise fail
    // on a member that loading leaves alone on purpose.
    withScript.ScriptFile = expected.ScriptFile;
    EXPECT_TRUE(withScript == expected) << "a member not compared above differs";
}

// Pins the exact text of a new file: section line first, CRLF line ends, flags as 1 or 0, and each
// list as a count followed by its numbered lines. Changing the order or spelling of a key breaks
// this test even if saving and loading still agree with each other.
TEST(DefinitionSave, WritesEveryKeyInOrder)
{
    TempDir dir;
    TExportChoices choices;
    choices.Alias = "DBDEMOS";
    choices.TargetDescription = "InterBase";
    choices.Data = true;
    // The empty second line must still be counted and get its own key: HEADERCOUNT=2,
    // HEADER0=first, HEADER1= with nothing after the sign.
    choices.Header = {"first", ""};
    choices.Ignore = {"A.B"};
    SaveDefinitions((dir / "a.tsd").string(), choices);
    EXPECT_EQ(
        ReadFile(dir / "a.tsd"),
        "[TABSCRIBE]\r\n"
        "ALIAS=DBDEMOS\r\nTARGET=InterBase\r\n"
        "TABLECREATE=1\r\nINCLUDEDATA=1\r\nDROPTABLE=0\r\nBLOBDATA=0\r\nINDEXCREATE=1\r\n"
        "PRIMARYINDEX=1\r\nNOTNULL=0\r\nNOTNULLUNIQUE=0\r\nTABLEUPPERCASE=0\r\nFIELDUPPERCASE=0\r\n"
        "REQUIREDFIELDS=1\r\nAUTOINCREMENT=1\r\nDEFAULTS=1\r\nRANGECHECKS=1\r\nVIEWS=0\r\nCOPYDATA=1\r\nFOREIGNKEYS=1\r\nCOMMENTS=1\r\nONERROR=stop\r\nROWSPERINSERT=0\r\nCOMMITROWS=0\r\n"
        "HEADERCOUNT=2\r\nHEADER0=first\r\nHEADER1=\r\n"
        "FOOTERCOUNT=0\r\nTABLESUBCOUNT=0\r\nFIELDSUBCOUNT=0\r\nINDEXSUBCOUNT=0\r\n"
        "IGNORECOUNT=1\r\nIGNORE0=A.B\r\n");
}

// Which tables to export is stored only when chosen, so a definition of
// every table keeps its old keys; once stored, an emptied list is stored
// empty, so that the file no longer narrows the run.
TEST(DefinitionSave, TableListsAreStoredWhenChosenOrToBeCleared)
{
    TempDir dir;
    const std::string path = (dir / "t.tsd").string();
    TExportChoices choices;
    SaveDefinitions(path, choices);
    // The search looks for TABLESCOUNT and not just TABLES, since TABLES is also the start of
    // TABLESUBCOUNT, which is in the file even for an empty list.
    for (const char* key : {"TABLESCOUNT", "EXCLUDETABLES", "WHERE"})
        EXPECT_EQ(ReadFile(path).find(key), std::string::npos) << key;
    choices.TablePatterns = {"inv*"};
    choices.RowFilters = {"invoice:total > 0"};
    SaveDefinitions(path, choices);
    const std::string saved = ReadFile(path);
    // The first save ended the section with IGNORECOUNT=0, so the new keys land right behind it.
    // Matching the whole run of lines also proves that nothing was written for the exclude list
    // between TABLES0 and WHERECOUNT.
    EXPECT_NE(saved.find("IGNORECOUNT=0\r\nTABLESCOUNT=1\r\nTABLES0=inv*\r\nWHERECOUNT=1\r\n"
                         "WHERE0=invoice:total > 0\r\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("EXCLUDETABLES"), std::string::npos) << saved;
    // The file already has TABLESCOUNT=1 from the save before. Leaving the key out for an empty
    // list would keep that old count, and the next load would bring back inv*.
    choices.TablePatterns.clear();
    SaveDefinitions(path, choices);
    TExportChoices loaded;
    // Stale content on purpose: an empty result then proves that the load replaced the list and
    // did not merely leave an empty one alone.
    loaded.TablePatterns = {"kept until loaded"};
    LoadDefinitions(path, loaded, SampleLists());
    EXPECT_TRUE(loaded.TablePatterns.empty());
    EXPECT_EQ(loaded.RowFilters, (TLines{"invoice:total > 0"}));
}

// The loaded choices start from defaults with a script file of their own, so a field that either
// side forgets keeps its default and differs from the changed value.
TEST(DefinitionSave, RoundTripRestoresEverythingButTheScriptFile)
{
    TempDir dir;
    const std::string path = (dir / "round.tsd").string();
    const TExportChoices saved = ChangedChoices();
    SaveDefinitions(path, saved);
    TExportChoices loaded;
    loaded.ScriptFile = "/kept/by/load.sql";
    LoadDefinitions(path, loaded, SampleLists());
    ExpectSameSavedChoices(loaded, saved);
    EXPECT_EQ(loaded.ScriptFile, "/kept/by/load.sql");
    EXPECT_EQ(ReadFile(path).find("out.sql"), std::string::npos);
}

TEST(DefinitionSave, LongListsRoundTrip)
{
    TempDir dir;
    const std::string path = (dir / "long.tsd").string();
    TExportChoices saved;
    for (int i = 0; i < 500; ++i) {
        // Indexes divisible by 7 give an empty line, 0 and 497 among them, so blanks occur at the
        // start and near the end. The 500 entries also take the key numbers from one digit to
        // three, up to HEADER499.
        saved.Header.push_back(i % 7 ? "line " + std::to_string(i) : "");
        saved.Ignore.push_back("T" + std::to_string(i) + ".F");
    }
    SaveDefinitions(path, saved);
    TExportChoices loaded;
    LoadDefinitions(path, loaded, SampleLists());
    EXPECT_EQ(loaded.Header, saved.Header);
    EXPECT_EQ(loaded.Ignore, saved.Ignore);
}

// Saving edits an existing file in place instead of writing it anew: comments, foreign sections
// and unknown keys keep their text and position.
TEST(DefinitionSave, OtherSectionsAndKeysStay)
{
    TempDir dir;
    const fs::path path = dir / "kept.tsd";
    // ALIAS exists already and COMMENT is a key the program does not use, which lets the test tell
    // updating a key from adding one.
    WriteFile(path, "; my definitions\n[NOTES]\nWho=me\n[TABSCRIBE]\nALIAS=old\nCOMMENT=keep me\n");
    SaveDefinitions(path.string(), ChangedChoices());
    const std::string text = ReadFile(path);
    // ALIAS is changed on its own line and that line keeps its bare line feed. TARGET was not
    // there, so it goes behind COMMENT, the last line of the section.
    EXPECT_TRUE(
        text.starts_with("; my definitions\n[NOTES]\nWho=me\n[TABSCRIBE]\nALIAS=Orders\nCOMMENT=keep me\nTARGET="))
        << text;
    TExportChoices loaded;
    LoadDefinitions(path.string(), loaded, SampleLists());
    ExpectSameSavedChoices(loaded, ChangedChoices());
}

// A save does not remove line keys beyond the new count, so the count alone decides how long a
// list is. Here 8 footer lines are followed by 5: FOOTER0 to FOOTER4 are overwritten, FOOTER5 to
// FOOTER7 keep their old text, and a load must stop at 5.
TEST(DefinitionSave, ShorterListLeavesOldLineKeys)
{
    TempDir dir;
    const std::string path = (dir / "lists.tsd").string();
    TExportChoices choices;
    choices.Footer = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    SaveDefinitions(path, choices);
    choices.Footer = {"g0", "g1", "g2", "g3", "g4"};
    SaveDefinitions(path, choices);

    const TIniFile file(path);
    EXPECT_EQ(file.ReadInteger("TABSCRIBE", "FOOTERCOUNT", -1), 5);
    EXPECT_EQ(file.ReadString("TABSCRIBE", "FOOTER4", ""), "g4");
    EXPECT_EQ(file.ReadString("TABSCRIBE", "FOOTER5", ""), "f5");
    EXPECT_EQ(file.ReadString("TABSCRIBE", "FOOTER7", ""), "f7");
    TExportChoices loaded;
    LoadDefinitions(path, loaded, SampleLists());
    EXPECT_EQ(loaded.Footer, choices.Footer);
}

// An empty name is stored as an empty value and, on loading, means no choice was made. It must not
// clear the selection the user has at that moment.
TEST(DefinitionSave, NoAliasSelectedKeepsTheCurrentOneOnLoad)
{
    TempDir dir;
    const std::string path = (dir / "none.tsd").string();
    TExportChoices saved;
    SaveDefinitions(path, saved);
    // The default <missing> tells a key stored empty from a key not stored at all; with an empty
    // default both would look the same.
    EXPECT_EQ(TIniFile(path).ReadString("TABSCRIBE", "ALIAS", "<missing>"), "");
    TExportChoices loaded;
    loaded.Alias = "DBDEMOS";
    loaded.TargetDescription = "Oracle 8";
    loaded.TargetPath = "/app/ORA.SDF";
    LoadDefinitions(path, loaded, SampleLists());
    EXPECT_EQ(loaded.Alias, "DBDEMOS");
    EXPECT_EQ(loaded.TargetDescription, "Oracle 8");
    EXPECT_EQ(loaded.TargetPath, "/app/ORA.SDF");
}

// Two ways for a write to fail: the folder does not exist, or the file has no write permission.
// Both must end in the same exception with the full path in its text.
TEST(DefinitionSave, RefusedWriteNamesTheFile)
{
    TempDir dir;
    WriteFile(dir / "readonly.tsd", "[TABSCRIBE]\nALIAS=old\n");
    ASSERT_EQ(::chmod((dir / "readonly.tsd").c_str(), 0444), 0);
    for (const std::string& path : {(dir / "missing" / "a.tsd").string(), (dir / "readonly.tsd").string()}) {
        try {
            SaveDefinitions(path, ChangedChoices());
            // Reached only if the save returned normally. It records the failure without leaving
            // the loop, so the second path is still tried.
            ADD_FAILURE() << "save to " << path << " was not refused";
        } catch (const EIniFileException& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
        }
    }
    // The refused save must leave the old content whole, with no key changed and no empty file in
    // its place.
    EXPECT_EQ(ReadFile(dir / "readonly.tsd"), "[TABSCRIBE]\nALIAS=old\n");
}

TEST(DefinitionSave, LineWithLineBreakIsRefusedAfterEarlierKeys)
{
    // Keys written before a refused write stay; the rest are not written.
    TempDir dir;
    const std::string path = (dir / "break.tsd").string();
    TExportChoices choices;
    // A value takes one line of the file, so a line break inside it would turn its rest into a
    // separate line. HEADER0 goes out first, then HEADER1 is refused.
    choices.Header = {"one", "two\nthree"};
    choices.Footer = {"never written"};
    EXPECT_THROW(SaveDefinitions(path, choices), EIniFileException);
    const TIniFile file(path);
    EXPECT_EQ(file.ReadString("TABSCRIBE", "HEADER0", ""), "one");
    EXPECT_FALSE(file.ValueExists("TABSCRIBE", "HEADER1"));
    // Footer keys follow the header keys in the saving order, so their absence shows that the
    // exception ended the whole save and not just the header list.
    EXPECT_FALSE(file.ValueExists("TABSCRIBE", "FOOTERCOUNT"));
}

// Alias and Target are the texts put into the file; the three expected values are what the choices
// hold after the load. Name becomes part of the test name, so it must be unique and made of
// letters and digits.
struct TSelectCase {
    const char* Name;
    const char* Alias;
    const char* Target;
    const char* ExpectedAlias;
    const char* ExpectedTarget;
    const char* ExpectedPath;
};

class DefinitionSelectTest : public testing::TestWithParam<TSelectCase> {};

// The choices begin with DBDEMOS and InterBase, the first entries of the lists, and the path must
// follow the target: a new description with the old path would pair a target with the wrong file.
TEST_P(DefinitionSelectTest, SelectsFirstEntryEqualWithoutCase)
{
    TempDir dir;
    const fs::path path = dir / "select.tsd";
    const TSelectCase& c = GetParam();
    WriteFile(path, std::string("[TABSCRIBE]\r\nALIAS=") + c.Alias + "\r\nTARGET=" + c.Target + "\r\n");
    TExportChoices choices;
    choices.Alias = "DBDEMOS";
    choices.TargetDescription = "InterBase";
    choices.TargetPath = "/app/IB.SDF";
    LoadDefinitions(path.string(), choices, SampleLists());
    EXPECT_EQ(choices.Alias, c.ExpectedAlias);
    EXPECT_EQ(choices.TargetDescription, c.ExpectedTarget);
    EXPECT_EQ(choices.TargetPath, c.ExpectedPath);
}

// A match takes the spelling of the list, not of the file, and the first equal entry wins even
// over an exact one: ORDERS gives Orders, and oracle 8 gives Oracle 8 with /app/ORA.SDF, not
// /app/ora-lower.SDF. Letter case is compared character by character, so GRÖßE finds Größe while
// GRÖSSE, with two letters for one, finds nothing and DBDEMOS stays. Blanks around a value are
// dropped, blanks inside it count.
INSTANTIATE_TEST_SUITE_P(
    Entries, DefinitionSelectTest,
    testing::Values(
        TSelectCase{"Exact", "Größe", "PostgreSQL", "Größe", "PostgreSQL", "/app/PG.SDF"},
        TSelectCase{"OtherCase", "dbdemos", "POSTGRESQL", "DBDEMOS", "PostgreSQL", "/app/PG.SDF"},
        TSelectCase{"UnicodeCase", "GRÖSSE", "postgresql", "DBDEMOS", "PostgreSQL", "/app/PG.SDF"},
        TSelectCase{"UnicodeCaseUmlaut", "GRÖßE", "postgresql", "Größe", "PostgreSQL", "/app/PG.SDF"},
        TSelectCase{"TwoDifferingInCaseGiveTheFirst", "orders", "ORACLE 8", "Orders", "Oracle 8", "/app/ORA.SDF"},
        TSelectCase{"SecondSpellingStillGivesTheFirst", "ORDERS", "oracle 8", "Orders", "Oracle 8", "/app/ORA.SDF"},
        TSelectCase{"UnknownKeepsSelection", "NOSUCH", "Sybase", "DBDEMOS", "InterBase", "/app/IB.SDF"},
        TSelectCase{"EmptyKeepsSelection", "", "", "DBDEMOS", "InterBase", "/app/IB.SDF"},
        TSelectCase{"NotTrimmedInside", "Or ders", "Oracle  8", "DBDEMOS", "InterBase", "/app/IB.SDF"},
        TSelectCase{"BlanksAroundValueDropped", "  Orders  ", "  Oracle 8", "Orders", "Oracle 8", "/app/ORA.SDF"}),
    [](const testing::TestParamInfo<TSelectCase>& info) { return std::string(info.param.Name); });

// One text for a flag key and the state expected after loading it over a flag that was on and over
// one that was off. Two equal results mean that the file decided, two different ones that the old
// state was kept.
struct TFlagCase {
    const char* Value; // nullptr: key missing
    bool FromChecked;
    bool FromCleared;
};

class DefinitionFlagTest : public testing::TestWithParam<TFlagCase> {};

// Every flag key of the file against its field, so a key bound to the
// wrong field shows.
TEST_P(DefinitionFlagTest, FlagTakesValueOrKeepsState)
{
    // Keys and fields are matched by position: entry k of this array belongs to entry k of the
    // member pointers below. An entry added to one must be added to the other at the same place.
    const char* const keys[] = {"TABLECREATE",  "INCLUDEDATA", "DROPTABLE",     "BLOBDATA",       "INDEXCREATE",
                                "PRIMARYINDEX", "NOTNULL",     "NOTNULLUNIQUE", "TABLEUPPERCASE", "FIELDUPPERCASE"};
    bool TExportChoices::*const fields[]
        = {&TExportChoices::Tables,        &TExportChoices::Data,         &TExportChoices::Drop,
           &TExportChoices::Blob,          &TExportChoices::Indexes,      &TExportChoices::PrimaryIndex,
           &TExportChoices::NotNull,       &TExportChoices::NotNullIndex, &TExportChoices::TableUpperCase,
           &TExportChoices::FieldUppercase};
    TempDir dir;
    for (size_t k = 0; k < std::size(keys); ++k) {
        SCOPED_TRACE(keys[k]);
        const fs::path path = dir / (std::string(keys[k]) + ".tsd");
        std::string text = "[TABSCRIBE]\n";
        // With a null value the file has the section line alone, which is the case of a missing
        // key.
        if (GetParam().Value)
            text += std::string(keys[k]) + "=" + GetParam().Value + "\n";
        WriteFile(path, text);
        // Both starting states are needed: from true alone, a key that is ignored could not be
        // told from one that reads as true.
        for (bool initial : {true, false}) {
            TExportChoices checked;
            for (auto field : fields)
                checked.*field = initial;
            LoadDefinitions(path.string(), checked, SampleLists());
            for (size_t f = 0; f < std::size(fields); ++f) {
                // Fields other than the one under test must keep their starting state. For the
                // field itself the expected value depends on that state: with text x it stays true
                // from true and false from false, with 0 it is false from both.
                const bool expected = f != k ? initial : initial ? GetParam().FromChecked : GetParam().FromCleared;
                EXPECT_EQ(checked.*fields[f], expected) << "field " << f << " from " << initial;
            }
        }
    }
}

// A flag is read as an integer, and anything but zero is true, so 2, -1 and the hexadecimal $10
// switch it on. Text that is no integer, such as yes, counts like a missing key and keeps the
// state.
INSTANTIATE_TEST_SUITE_P(Values, DefinitionFlagTest,
                         testing::Values(TFlagCase{"1", true, true}, TFlagCase{"2", true, true},
                                         TFlagCase{"-1", true, true}, TFlagCase{"$10", true, true},
                                         TFlagCase{"0", false, false}, TFlagCase{"x", true, false},
                                         TFlagCase{"", true, false}, TFlagCase{"yes", true, false},
                                         TFlagCase{nullptr, true, false}));

// Expected is the complete list after reading, including an empty string for each counted line
// that has no key.
struct TListCase {
    const char* Name;
    const char* Keys; // the lines of section TABSCRIBE
    TLines Expected;
};

class DefinitionListTest : public testing::TestWithParam<TListCase> {};

TEST_P(DefinitionListTest, ReadsCountAndLineKeys)
{
    TempDir dir;
    const fs::path path = dir / "list.tsd";
    // The added section has a HEADER1 of its own. Cases with a gap at that number expect an empty
    // line there, so a read that ran past the end of TABSCRIBE would show up as other section.
    WriteFile(path, std::string("[TABSCRIBE]\r\n") + GetParam().Keys + "[OTHER]\r\nHEADER1=other section\r\n");
    // Old content that must be gone afterwards even if the count is zero, negative, missing or no
    // number; reading replaces the list and does not append.
    TLines lines = {"previous", "content"};
    ReadList(TIniFile(path.string()), lines, "HEADER");
    EXPECT_EQ(lines, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DefinitionListTest,
    testing::Values(
        TListCase{"Plain", "HEADERCOUNT=2\r\nHEADER0=a\r\nHEADER1=b\r\n", {"a", "b"}},
        TListCase{"KeysInAnyOrder", "HEADER1=b\r\nHEADER0=a\r\nHEADERCOUNT=2\r\n", {"a", "b"}},
        TListCase{"CountLargerThanKeys", "HEADERCOUNT=3\r\nHEADER0=a\r\n", {"a", "", ""}},
        TListCase{"GapInKeys", "HEADERCOUNT=3\r\nHEADER0=a\r\nHEADER2=c\r\n", {"a", "", "c"}},
        TListCase{"CountSmallerThanKeys", "HEADERCOUNT=1\r\nHEADER0=a\r\nHEADER1=b\r\n", {"a"}},
        TListCase{"ZeroCount", "HEADERCOUNT=0\r\nHEADER0=a\r\n", {}},
        TListCase{"NegativeCount", "HEADERCOUNT=-2\r\nHEADER0=a\r\n", {}},
        TListCase{"CountNoInteger", "HEADERCOUNT=two\r\nHEADER0=a\r\n", {}},
        TListCase{"CountEmpty", "HEADERCOUNT=\r\nHEADER0=a\r\n", {}}, TListCase{"CountMissing", "HEADER0=a\r\n", {}},
        TListCase{"HexCount", "HEADERCOUNT=$2\r\nHEADER0=a\r\nHEADER1=b\r\n", {"a", "b"}},
        TListCase{"KeysWithoutCase", "headercount=2\r\nheader0=a\r\nHeader1=b\r\n", {"a", "b"}},
        TListCase{"EmptyAndBlankLines", "HEADERCOUNT=3\r\nHEADER0=\r\nHEADER1=  \r\nHEADER2= x \r\n", {"", "", "x"}},
        TListCase{"FirstDuplicateWins", "HEADERCOUNT=1\r\nHEADER0=first\r\nHEADER0=second\r\n", {"first"}},
        TListCase{"LeadingZeroIsOtherKey", "HEADERCOUNT=2\r\nHEADER01=no\r\nHEADER00=no\r\n", {"", ""}},
        TListCase{"OtherListsIgnored", "HEADERCOUNT=1\r\nFOOTER0=no\r\nHEADERX0=no\r\nXHEADER0=no\r\n", {""}},
        TListCase{"TenAndBeyond",
                  "HEADERCOUNT=12\r\nHEADER0=0\r\nHEADER1=1\r\nHEADER10=10\r\nHEADER11=11\r\n",
                  {"0", "1", "", "", "", "", "", "", "", "", "10", "11"}}),
    [](const testing::TestParamInfo<TListCase>& info) { return std::string(info.param.Name); });

// A damaged or hostile count must not make the list grow to two thousand million lines. It is cut
// to kMaxListLines, and the lines below that bound are still read.
TEST(DefinitionList, HugeCountIsBounded)
{
    TempDir dir;
    const fs::path path = dir / "huge.tsd";
    WriteFile(path, "[TABSCRIBE]\nHEADERCOUNT=2147483647\nHEADER0=a\nHEADER999999=last\n");
    TLines lines;
    ReadList(TIniFile(path.string()), lines, "HEADER");
    ASSERT_EQ(lines.size(), static_cast<size_t>(kMaxListLines));
    EXPECT_EQ(lines.front(), "a");
    // The last line comes from HEADER999999, so this holds only while kMaxListLines is 1000000;
    // changing the constant means changing the key in this test.
    EXPECT_EQ(lines.back(), "last");
}

// List lines are subject to the same limit as other values: of 3000 characters 2047 come back. The
// short line behind it shows that the cut does not disturb its neighbour.
TEST(DefinitionList, LongLineIsCutLikeAnyValue)
{
    TempDir dir;
    TIniFile file((dir / "long.tsd").string());
    WriteList(file, {std::string(3000, 'x'), "short"}, "IGNORE");
    TLines lines;
    ReadList(file, lines, "IGNORE");
    EXPECT_EQ(lines, (TLines{std::string(2047, 'x'), "short"}));
}

// The count is written even for an empty list, because it is what overrides line keys left from an
// earlier save.
TEST(DefinitionList, EmptyListWritesOnlyTheCount)
{
    TempDir dir;
    TIniFile file((dir / "e.tsd").string());
    WriteList(file, {}, "TABLESUB");
    EXPECT_EQ(ReadFile(dir / "e.tsd"), "[TABSCRIBE]\r\nTABLESUBCOUNT=0\r\n");
}

// The parameter is the text of the file, or null for no file at all.
class DefinitionEmptyLoadTest : public testing::TestWithParam<const char*> {};

// Lists and single choices differ when their keys are missing: a list becomes empty, while flags,
// alias and target stay as they were. Starting from ChangedChoices makes both effects visible.
TEST_P(DefinitionEmptyLoadTest, EmptiesListsAndKeepsTheRest)
{
    TempDir dir;
    const fs::path path = dir / "empty.tsd";
    if (GetParam())
        WriteFile(path, GetParam());
    TExportChoices choices = ChangedChoices();
    LoadDefinitions(path.string(), choices, SampleLists());
    TExportChoices expected = ChangedChoices();
    expected.Header.clear();
    expected.Footer.clear();
    expected.TableSub.clear();
    expected.FieldSub.clear();
    expected.IndexSub.clear();
    expected.Ignore.clear();
    expected.TablePatterns.clear(); // a file without them chooses every table
    expected.ExcludeTables.clear();
    expected.RowFilters.clear();
    expected.OnError = TErrorPolicy::Stop; // a file without ONERROR loads as stop
    ExpectSameSavedChoices(choices, expected);
    // Loading must not create the file it failed to find; a file that was there must still be
    // there.
    EXPECT_EQ(fs::exists(path), GetParam() != nullptr);
}

// The last text has known keys in a foreign section. If the section name were ignored, the alias
// would become DBDEMOS and the header would hold x.
INSTANTIATE_TEST_SUITE_P(Files, DefinitionEmptyLoadTest,
                         testing::Values(nullptr, "",
                                         "[OTHER]\nALIAS=DBDEMOS\nTABLECREATE=1\nHEADERCOUNT=1\nHEADER0=x\n"));

// Every row of the option table, set on its own to each value, is saved
// under its key and loads back into its member alone; the load starts from
// choices that differ from the saved ones everywhere, so no key can be missed.
TEST(DefinitionOptionTable, EveryRowRoundTripsOnItsOwn)
{
    TempDir dir;
    const std::string path = (dir / "row.tsd").string();
    // Each case pairs a line that must appear in the file with the choices to save. The cases
    // share one path, so a save must also undo what the case before it stored, for example by
    // setting a list back to a count of 0.
    std::vector<std::pair<std::string, TExportChoices>> cases;
    for (const TFlagOption& flag : kFlagOptions) {
        for (const bool value : {true, false}) {
            TExportChoices choices;
            choices.*flag.Member = value;
            cases.emplace_back(std::string(flag.Key) + (value ? "=1" : "=0"), choices);
        }
    }
    for (const TListOption& list : kListOptions) {
        TExportChoices choices;
        // An equals sign, a blank line and non-ASCII text in one list. The third entry has number
        // 2, hence the expected line of key, 2, equals sign and Größe.
        choices.*list.Member = {"x=y", "", "Größe"};
        cases.emplace_back(std::string(list.Key) + "2=Größe", choices);
    }
    for (const TNumberOption& number : kNumberOptions) {
        // The default and the maximum are the edges worth checking: the maximum must pass
        // unchanged, since a limit set one too low would reduce it on loading.
        for (const int value : {number.Default, 250, number.Maximum}) {
            TExportChoices choices;
            choices.*number.Member = value;
            cases.emplace_back(std::string(number.Key) + "=" + std::to_string(value), choices);
        }
    }
    for (const auto& [line, saved] : cases) {
        SaveDefinitions(path, saved);
        // The line breaks on both sides force a match of the whole line. Without them a key that
        // ends like another, or a value that begins like a longer one, could match by accident.
        EXPECT_NE(ReadFile(path).find("\r\n" + line + "\r\n"), std::string::npos) << line;
        TExportChoices loaded;
        // Flags get the opposite of the saved value, lists a line no case saves, numbers a 7. A
        // row that the load skips therefore keeps a visibly wrong value.
        for (const TFlagOption& flag : kFlagOptions)
            loaded.*flag.Member = !(saved.*flag.Member);
        for (const TListOption& list : kListOptions)
            loaded.*list.Member = {"stale"};
        for (const TNumberOption& number : kNumberOptions)
            loaded.*number.Member = 7;
        LoadDefinitions(path, loaded, SampleLists());
        ExpectSameSavedChoices(loaded, saved);
    }
}

// A number outside its option's range is brought to the nearest end of it;
// a key that holds no number reads as the default.
TEST(DefinitionOptionTable, NumbersOutsideTheirRangeAreBroughtIntoIt)
{
    TempDir dir;
    const std::string path = (dir / "numbers.tsd").string();
    // Values below, above and inside the range of 0 to 100000, then text that is no number.
    const struct {
        const char* Value;
        int Expected;
    } cases[] = {{"-5", 0}, {"100001", 100000}, {"40", 40}, {"many", 0}};
    for (const auto& c : cases) {
        WriteFile(path, std::string("[TABSCRIBE]\nROWSPERINSERT=") + c.Value + "\n");
        TExportChoices loaded;
        // Not the default, so that many giving 0 shows the difference from flags: an unreadable
        // number falls back to the default, not to the value held before.
        loaded.RowsPerInsert = 7;
        LoadDefinitions(path, loaded, SampleLists());
        EXPECT_EQ(loaded.RowsPerInsert, c.Expected) << c.Value;
    }
}

// Two rows sharing a key, switch or control would store, parse or show two
// options as one.
TEST(DefinitionOptionTable, KeysSwitchesAndControlsAreUnique)
{
    // One set for each kind of name, filled from all three tables, so that a clash between tables
    // is found as well. Inserting returns false in second if the name is already there.
    std::set<std::string> keys, switches, controls;
    for (const TFlagOption& flag : kFlagOptions) {
        EXPECT_TRUE(keys.insert(flag.Key).second) << flag.Key;
        EXPECT_TRUE(switches.insert(flag.Switch).second) << flag.Switch;
        // The form with no- in front is a switch too and shares the set with the others; another
        // option whose own switch had that spelling would collide with it.
        EXPECT_TRUE(switches.insert(std::string("no-") + flag.Switch).second) << flag.Switch;
        EXPECT_TRUE(controls.insert(flag.Control).second) << flag.Control;
    }
    for (const TListOption& list : kListOptions) {
        EXPECT_TRUE(keys.insert(list.Key).second) << list.Key;
        EXPECT_TRUE(switches.insert(list.Switch).second) << list.Switch;
        EXPECT_TRUE(controls.insert(list.Control).second) << list.Control;
        // Labels go into the set of controls, since a label must not bear the name of a control
        // either.
        EXPECT_TRUE(controls.insert(list.Label).second) << list.Label;
    }
    for (const TNumberOption& number : kNumberOptions) {
        EXPECT_TRUE(keys.insert(number.Key).second) << number.Key;
        EXPECT_TRUE(switches.insert(number.Switch).second) << number.Switch;
        EXPECT_TRUE(controls.insert(number.Control).second) << number.Control;
        EXPECT_TRUE(controls.insert(number.Label).second) << number.Label;
    }
    // These two keys are written outside the tables. A row using one of them would overwrite the
    // stored name, or be overwritten by it.
    for (const char* fixed : {"ALIAS", "TARGET"})
        EXPECT_FALSE(keys.count(fixed)) << fixed;
}

} // namespace
} // namespace tabscribe

namespace tabscribe::test {
namespace {

// Names the lists do not hold and policies no run knows come back as
// mismatches, the choice as it was; an empty name is no mismatch.
TEST(DefinitionLoad, TellsWhatItCouldNotApply)
{
    TempDir dir;
    WriteFile(dir / "odd.tsd", "[TABSCRIBE]\nALIAS=NOSUCH\nTARGET=\nONERROR=explode\nHEADERCOUNT=1\nHEADER0=h\n");
    TExportChoices choices;
    choices.Alias = "DBDEMOS";
    const std::vector<TDefinitionMismatch> mismatches
        = LoadDefinitions((dir / "odd.tsd").string(), choices, SampleLists());
    // ASSERT, because the lines below index the result and must not run on a shorter one. Two are
    // expected: the empty TARGET is not reported. They are in the order ALIAS, then ONERROR.
    ASSERT_EQ(mismatches.size(), 2u);
    EXPECT_EQ(mismatches[0].Key, "ALIAS");
    EXPECT_EQ(mismatches[0].Value, "NOSUCH");
    EXPECT_EQ(MismatchText(mismatches[0]), "names alias 'NOSUCH', which no aliases file defines");
    EXPECT_EQ(mismatches[1].Key, "ONERROR");
    EXPECT_EQ(MismatchText(mismatches[1]), "gives ONERROR=explode, which is none of stop, null, skip-record");
    EXPECT_EQ(choices.Alias, "DBDEMOS");
    EXPECT_EQ(choices.Header, TLines{"h"});
}

// A file with bytes no profile text holds is refused before anything
// changes; the bytes text files do hold pass.
TEST(DefinitionLoad, RefusesFilesThatAreNoProfileText)
{
    TempDir dir;
    // The lengths are given explicitly because a string built from a plain literal would end at
    // the first NUL. In the first text 35 bytes precede the NUL, so 37 takes in the NUL and the y
    // after it.
    for (const std::string& content : {std::string("[TABSCRIBE]\nHEADERCOUNT=1\nHEADER0=x\0y\n", 37),
                                       std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        WriteFile(dir / "bad.tsd", content);
        TExportChoices choices;
        // If the file were checked while it was being applied, this header could already be
        // cleared or replaced when the exception comes.
        choices.Header = {"kept"};
        EXPECT_THROW(LoadDefinitions((dir / "bad.tsd").string(), choices, SampleLists()), ENotADefinitionFile);
        EXPECT_EQ(choices.Header, TLines{"kept"});
    }
    // Tab, form feed, the byte 1A and a lone FF are accepted, so the check is no test for valid
    // UTF-8. NUL and the escape character are refused.
    EXPECT_TRUE(IsProfileText("[TABSCRIBE]\r\nHEADER0=\tcaf\xc3\xa9 \xff\f\x1a\n"));
    EXPECT_FALSE(IsProfileText(std::string("a\0b", 3)));
    EXPECT_FALSE(IsProfileText("a\x1b[0mb"));
}

} // namespace
} // namespace tabscribe::test
