// libFuzzer target for the INI readers: the input is the text of a dialect
// file (*.SDF) and of an export definition file (*.TSD) at once. It is
// written to a file and read the ways a run reads it: every dialect key,
// each column type template expanded, a string quoted with the dialect's
// delimiters, and the definition's flags and lists. Every input must end in
// values or in one of the core's exceptions; a crash, a sanitizer report, a
// hang or a huge allocation is a finding. fuzz/README-ini.txt says more.

#include "export/DefinitionFile.h"
#include "export/Dialect.h"
#include "export/DialectFileCheck.h"
#include "export/StringQuoting.h"
#include "platform/Errors.h"
#include "profile/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// One folder per fuzzing process, holding the input as its only file.
const std::filesystem::path& InputFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("tabscribe-ini-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void WriteInput(const std::filesystem::path& file, std::string_view text)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

void ReadAsDialect(const std::string& file)
{
    using namespace tabscribe;
    const TDialect dialect = TDialect::Load(file);
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal)
        dialect.ColumnType(static_cast<TFieldType>(ordinal), ordinal * 37 % 300, ordinal % 19);
    TStringQuoting quoting(dialect.FStrDelim, dialect.FStrEscape, dialect.FStrCr);
    quoting.SetNul(dialect.FStrNul);
    try {
        quoting.Quote(std::string_view("it's \"a\"\\ \r\n\0end", 17));
    } catch (const EConvertError&) {
        // a dialect without STR_NUL refuses the NUL
    }
    DialectFileProblems(InputFolder().string() + "/");
}

void ReadAsDefinition(const std::string& file)
{
    using namespace tabscribe;
    TExportChoices choices;
    const TDefinitionLists lists{{"SRC", "Shop"}, {"PostgreSQL", "SQLite"}, {"a/PostgreSQL.SDF", "a/SQLite.SDF"}};
    LoadDefinitions(file, choices, lists);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tabscribe;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = (InputFolder() / "input.SDF").string();
    WriteInput(file, text);
    try {
        TProfileText parsed(text);
        ReadAsDialect(file);
        ReadAsDefinition(file);
    } catch (const EDatabaseError&) {
    } catch (const EInOutError&) {
    } catch (const EConvertError&) {
    } catch (const EIniFileException&) {
    } catch (const ENotADefinitionFile&) {
        // a clear refusal is an expected outcome for a damaged file
    }
    return 0;
}
