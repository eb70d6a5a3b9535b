// Where a dBase table's code page comes from besides its header: the .cpg
// file beside it, the alias's CODEPAGE (plain, or forced with "!"), and
// the texts themselves.

#include "DbaseTestSupport.h"

#include "platform/bytes/ByteFile.h"
#include "platform/dbase/CodePages.h"
#include "platform/dbase/FieldDescriptors.h"
#include "platform/dbase/TextCodePage.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

TEST(DbaseCpgFile, CommonSpellingsNameTheirCodePage)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ANSI 1250", "CP1250"},
        {"ANSI 1251\r\n", "CP1251"},
        {"1252", "CP1252"},
        {"CP866", "CP866"},
        {"cp 850", "CP850"},
        {"OEM 866", "CP866"},
        {"Windows-1252", "CP1252"},
        {"UTF-8", "UTF-8"},
        {"utf8\n", "UTF-8"},
        {"\xEF\xBB\xBFUTF-8", "UTF-8"},
        {"65001", "UTF-8"},
        {"88591", "ISO-8859-1"},
        {"8859-1", "ISO-8859-1"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"885915", "ISO-8859-15"},
        {"ISO 88592", "ISO-8859-2"},
        {"28595", "ISO-8859-5"},
        {"KOI8-R", "KOI8-R"},
        {"Big5", "BIG5"},
        {"GBK", "CP936"},
        {"Shift_JIS", "CP932"},
        // none known: the table's other sources decide
        {"", ""},
        {"SYSTEM", ""},
        {"ANSI 9999", ""},
        {"8859-12", ""},
        {"1252x", ""},
        {"ANSI", ""},
    };
    for (const auto& [text, codePage] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(dbase::CodePageOfCpgText(text), codePage);
    }
}

struct TSourceCase {
    const char* Name;
    uint8_t LanguageDriver;
    std::string Cpg;   // the .cpg file's text; "-": no .cpg file
    std::string Alias; // CODEPAGE of the alias
    std::string Value; // of the stored bytes "Hn\xECvo\x9Aick\xFD"
    std::string CodePage;
    std::string Reason;
    std::string Remark;
};

// The .cpg file counts when the header names no code page, ahead of the
// alias's CODEPAGE; a .cpg that names none known, or another than the
// header, is remarked on; the alias's CODEPAGE with "!" wins over everything.
TEST(DbaseCpgFile, NamesTheCodePageWhenTheHeaderDoesNot)
{
    const TSourceCase cases[] = {
        {"the .cpg", 0x00, "ANSI 1250", "", "Hněvošický", "CP1250", "from T.cpg", ""},
        {"the .cpg before the alias", 0x00, "1250", "CP850", "Hněvošický", "CP1250", "from T.cpg", ""},
        {"the header before the .cpg", 0x03, "ANSI 1250", "", "Hnìvošický", "CP1252", "",
         "T.cpg names CP1250, the header's code page wins"},
        {"the header and the .cpg agree", 0x03, "1252", "", "Hnìvošický", "CP1252", "", ""},
        {"the header and a .cpg not understood", 0x03, "ANSI", "", "Hnìvošický", "CP1252", "",
         "T.cpg names no code page known: \"ANSI\""},
        {"a .cpg not understood", 0x00, "ANSI 9999\n", "CP1250", "Hněvošický", "CP1250", "",
         "T.cpg names no code page known: \"ANSI 9999\""},
        {"forced over header and .cpg", 0x03, "UTF-8", "CP1250!", "Hněvošický", "CP1250", "forced by the alias", ""},
        {"forced over the header alone", 0xC9, "-", " CP1250 ! ", "Hněvošický", "CP1250", "forced by the alias", ""},
        {"no .cpg", 0xC9, "-", "CP1250", "Hnмvoљickэ", "CP1251", "", ""},
    };
    for (const TSourceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        WriteFile(dir / "T.DBF",
                  TDbfBuilder(0x03, c.LanguageDriver).Field("T", 'C', 10).Record({"Hn\xECvo\x9Aick\xFD"}).Bytes());
        if (c.Cpg != "-")
            WriteFile(dir / "T.cpg", c.Cpg);
        const auto cursor = OpenTable(dir / "T.DBF", c.Alias);
        cursor->First();
        EXPECT_EQ(cursor->Value(0), TFieldValue(c.Value));
        const TTextSource source = cursor->TextSource();
        EXPECT_EQ(source.CodePage, c.CodePage);
        EXPECT_TRUE(source.Named);
        EXPECT_FALSE(source.Detected);
        EXPECT_EQ(source.Reason, c.Reason);
        EXPECT_EQ(source.Remark, c.Remark);
    }
}

// A .cpg that names none known leaves the choice to the texts, and says so.
TEST(DbaseCpgFile, NotUnderstoodLeavesTheChoiceToTheTexts)
{
    TempDir dir;
    WriteFile(dir / "T.DBF", TDbfBuilder(0x03).Field("T", 'C', 10).Record({"Schl\x81ssel"}).Bytes());
    WriteFile(dir / "t.CPG", "SYSTEM");
    const auto cursor = OpenTable(dir / "T.DBF");
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("Schlüssel")));
    const TTextSource source = cursor->TextSource();
    EXPECT_EQ(source.CodePage, "CP850");
    EXPECT_TRUE(source.Detected);
    EXPECT_NE(source.Reason.find("in CP1252"), std::string::npos) << source.Reason;
    EXPECT_EQ(source.Remark, "t.CPG names no code page known: \"SYSTEM\"");
}

// codepage.dbf names no code page; codepage.cpg says "ANSI 1250".
TEST(DbaseCpgFile, ShapefileSampleIsReadInItsCodePage)
{
    const auto cursor = OpenTable(SamplesDir() / "hunt" / "dbase" / "shapefile" / "codepage.dbf");
    const auto records = ReadAll(*cursor);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][0], TFieldValue(std::string("Hněvošický háj")));
    EXPECT_EQ(cursor->TextSource().CodePage, "CP1250");
    EXPECT_EQ(cursor->TextSource().Reason, "from codepage.cpg");
}

// _Ru866.dbf names no code page and holds Russian addresses in CP866. (Its
// field types are not all known to the reader, so the choice is asked of
// the header and fields directly.)
TEST(DbaseCodePageDetection, RussianDosSampleIsReadAsCp866)
{
    bytes::TByteFile file(SamplesDir() / "hunt" / "dbase" / "harbour" / "_Ru866.dbf");
    const dbase::TDbaseHeader header = dbase::ReadDbaseHeader(file);
    const dbase::TFieldLayout layout = dbase::ReadFieldDescriptors(file, header);
    const TTextSource source = dbase::ChooseCodePage(file, header, layout, {}, std::nullopt);
    EXPECT_EQ(source.CodePage, "CP866");
    EXPECT_FALSE(source.Named);
    EXPECT_TRUE(source.Detected);
    EXPECT_NE(source.Reason.find("none in CP866"), std::string::npos) << source.Reason;
}

} // namespace
} // namespace tabscribe::test
