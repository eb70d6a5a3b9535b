// The error policies on real tables that cannot be read in full: each
// policy's exit status, what the script holds (loaded into SQLite), and the
// report that lists exactly what was passed over, with the stored bytes.

#include "support/ExportFixture.h"

#include "export/DefinitionFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sys/wait.h>

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

struct TCliRun {
    int Status = -1;
    std::string Err;
    std::string Script;
    Json::Value Report;
};

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string HexOf(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// A folder with aliases.ini; Run() calls tabscribe-cli with the SQLite
// dialect beside the program and --report.
class PolicyRuns : public ::testing::Test {
public:
    void Alias(const std::string& name, const std::string& driver, const fs::path& path)
    {
        aliases += "[" + name + "]\nDRIVER=" + driver + "\nPATH=" + path.string() + "\n";
        WriteFile(dir / "aliases.ini", aliases);
    }

    TCliRun Run(const std::string& arguments)
    {
        const std::string command = "cd " + Quote(dir.Path().string()) + " && "
            + Quote((BinDir() / "tabscribe-cli").string())
            + " --aliases aliases.ini --target SQLite --report report.json -o out.sql " + arguments + " 2>err.txt";
        fs::remove(dir / "report.json");
        const int status = std::system(command.c_str());
        TCliRun run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Err = ReadFile(dir / "err.txt");
        if (fs::exists(dir / "out.sql"))
            run.Script = ReadFile(dir / "out.sql");
        if (!fs::exists(dir / "report.json"))
            return run;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream text(ReadFile(dir / "report.json"));
        EXPECT_TRUE(Json::parseFromStream(builder, text, &run.Report, &errors)) << errors;
        return run;
    }

    // Loads the script into a new SQLite database and counts each table's
    // rows. A record whose values are all NULL is written, as always, with
    // an empty column list, which SQLite refuses: such statements are
    // counted per table instead of loaded.
    std::map<std::string, int64_t> LoadedRows(const TCliRun& run, const std::vector<std::string>& tables,
                                              std::map<std::string, int64_t>* emptyInserts = nullptr)
    {
        const std::vector<std::string> lines = ScriptLines(run.Script);
        std::string loadable;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("INSERT INTO ", 0) == 0 && i + 1 < lines.size() && lines[i + 1] == "  ()") {
                if (emptyInserts)
                    ++(*emptyInserts)[lines[i].substr(12)];
                i += 2;
                continue;
            }
            loadable += lines[i] + "\n";
        }
        const fs::path db = dir / "loaded.db";
        fs::remove(db);
        BuildSqliteDatabase(db, loadable);
        std::map<std::string, int64_t> rows;
        sqlite3* raw = nullptr;
        sqlite3_open(db.string().c_str(), &raw);
        for (const std::string& table : tables) {
            sqlite3_stmt* statement = nullptr;
            const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
            EXPECT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << table;
            if (statement && sqlite3_step(statement) == SQLITE_ROW)
                rows[table] = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(raw);
        return rows;
    }

    TempDir dir;
    std::string aliases;
};

std::vector<std::string> ReportedTables(const Json::Value& report)
{
    std::vector<std::string> names;
    for (const Json::Value& table : report["tables"])
        if (table["left_out"].isNull())
            names.push_back(table["name"].asString());
    return names;
}

const Json::Value& TableEntry(const Json::Value& report, const std::string& name)
{
    for (const Json::Value& table : report["tables"])
        if (table["name"].asString() == name)
            return table;
    static const Json::Value none;
    ADD_FAILURE() << "no report entry for " << name;
    return none;
}

// A policy that goes on: exit status 3, every table that is not left out
// loads into SQLite with as many rows as the report says, and every
// passed-over entry names the bad table, a record and field, the kind the
// policy implies, and stored bytes that lie in the table's file.
void ExpectGoneOn(PolicyRuns& runs, const TCliRun& run, const std::string& policy, const std::string& badTable,
                  const fs::path& badFile, size_t rawBytes)
{
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(run.Report["outcome"].asString(), "completed");
    EXPECT_EQ(run.Report["on_error"].asString(), policy);
    const Json::Value& passed = run.Report["passed_over"];
    ASSERT_GT(passed.size(), 0u);
    const std::string fileHex = HexOf(ReadFile(badFile));
    const std::string kind = policy == "null" ? "value" : "record";
    std::set<int64_t> records;
    for (const Json::Value& entry : passed) {
        EXPECT_EQ(entry["kind"].asString(), kind);
        EXPECT_EQ(entry["table"].asString(), badTable);
        EXPECT_EQ(entry["section"].asString(), "data");
        EXPECT_GT(entry["record"].asInt64(), 0);
        EXPECT_FALSE(entry["field"].asString().empty());
        EXPECT_FALSE(entry["reason"].asString().empty());
        const std::string raw = entry["raw_hex"].asString();
        EXPECT_EQ(raw.size(), rawBytes * 2) << raw;
        // The bytes are the file's own, at a field's place (an even offset of the hex text).
        const size_t at = fileHex.find(raw);
        EXPECT_NE(at, std::string::npos) << raw;
        records.insert(entry["record"].asInt64());
    }
    EXPECT_EQ(run.Report["passed_over_counts"][kind == "value" ? "values" : "records"].asUInt(), passed.size());
    // skip-record names each record once.
    if (kind == "record") {
        EXPECT_EQ(records.size(), passed.size());
    }
    const std::vector<std::string> tables = ReportedTables(run.Report);
    EXPECT_EQ(tables.size(), run.Report["tables"].size()) << "no table is left out";
    std::map<std::string, int64_t> empty;
    const auto rows = runs.LoadedRows(run, tables, &empty);
    for (const std::string& table : tables)
        EXPECT_EQ(rows.at(table) + empty[table], TableEntry(run.Report, table)["records"].asInt64()) << table;
}

// The three policies on one folder: stop fails as before, null keeps every
// record of the bad table, skip-record leaves exactly the named records out.
void ExpectPolicies(PolicyRuns& runs, const std::string& alias, const std::string& extra, const std::string& badTable,
                    const fs::path& badFile, size_t rawBytes)
{
    const TCliRun stop = runs.Run("--alias " + alias + " --data " + extra);
    EXPECT_EQ(stop.Status, 1) << stop.Err;
    EXPECT_EQ(stop.Report["outcome"].asString(), "failed");
    EXPECT_NE(stop.Report["error"].asString().find(badFile.filename().string()), std::string::npos)
        << stop.Report["error"];
    EXPECT_NE(stop.Err.find("Export failed"), std::string::npos) << stop.Err;
    EXPECT_EQ(stop.Report["passed_over"].size(), 0u);

    const TCliRun null = runs.Run("--alias " + alias + " --data --on-error=null " + extra);
    ExpectGoneOn(runs, null, "null", badTable, badFile, rawBytes);
    const TCliRun skip = runs.Run("--alias " + alias + " --data --on-error=skip-record " + extra);
    ExpectGoneOn(runs, skip, "skip-record", badTable, badFile, rawBytes);

    // Both runs wrote the same other tables; the bad table lost exactly the
    // records skip-record names.
    std::set<int64_t> skipped;
    for (const Json::Value& entry : skip.Report["passed_over"])
        skipped.insert(entry["record"].asInt64());
    EXPECT_EQ(TableEntry(skip.Report, badTable)["records"].asInt64() + static_cast<int64_t>(skipped.size()),
              TableEntry(null.Report, badTable)["records"].asInt64());
    EXPECT_EQ(null.Report["tables"].size(), skip.Report["tables"].size());
    EXPECT_NE(null.Err.find("Passed over"), std::string::npos) << null.Err;
}

TEST_F(PolicyRuns, ParadoxFieldsWithInvalidBcdDigits)
{
    const fs::path folder = SamplesDir() / "paradox" / "fields";
    Alias("PX", "STANDARD", folder);
    // A BCD value is 17 stored bytes.
    ExpectPolicies(*this, "PX", "", "bcd", folder / "bcd.db", 17);
}

TEST_F(PolicyRuns, DbaseTableWhoseMemoFileIsMissing)
{
    const fs::path folder = SamplesDir() / "dbase";
    Alias("DB", "STANDARD", folder);
    // Memos are read only with blob data included; a Visual FoxPro memo pointer is 4 bytes.
    ExpectPolicies(*this, "DB", "--blob", "no_memofile", folder / "no_memofile.dbf", 4);
}

TEST_F(PolicyRuns, ParadoxDateBeforeYearOne)
{
    // date4.db's first record holds one Date; stored day -366 (big-endian,
    // top bit flipped) is a date in the year -1.
    const fs::path folder = dir / "dates";
    fs::create_directory(folder);
    fs::copy_file(SamplesDir() / "paradox" / "fields" / "date4.db", folder / "olddate.db");
    fs::copy_file(SamplesDir() / "paradox" / "fields" / "date35.db", folder / "gooddate.db");
    std::string bytes = ReadFile(folder / "olddate.db");
    const size_t headerSize = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    const size_t firstRecord = headerSize + 6;
    ASSERT_EQ(HexOf(bytes.substr(firstRecord, 4)), "800B3DB7");
    bytes.replace(firstRecord, 4, "\x7F\xFF\xFE\x92", 4);
    WriteFile(folder / "olddate.db", bytes);
    Alias("OLD", "STANDARD", folder);

    ExpectPolicies(*this, "OLD", "", "olddate", folder / "olddate.db", 4);
    const TCliRun null = Run("--alias OLD --data --on-error=null");
    ASSERT_EQ(null.Report["passed_over"].size(), 1u);
    EXPECT_EQ(null.Report["passed_over"][0]["raw_hex"].asString(), "7FFFFE92");
    EXPECT_EQ(null.Report["passed_over"][0]["record"].asInt(), 1);
    EXPECT_EQ(TableEntry(null.Report, "olddate")["records"].asInt(), 3);
    EXPECT_EQ(TableEntry(null.Report, "gooddate")["records"].asInt(), 3);
}

// A table that cannot be opened at all: left out under both policies that
// go on, with a comment line in its place, while stop ends the run.
TEST_F(PolicyRuns, TableThatCannotBeOpenedIsLeftOutWithAComment)
{
    const fs::path folder = dir / "tables";
    fs::create_directory(folder);
    fs::copy_file(SamplesDir() / "paradox" / "fields" / "date35.db", folder / "good.db");
    WriteFile(folder / "broken.db", std::string(64, '\x01'));
    Alias("MIX", "STANDARD", folder);

    EXPECT_EQ(Run("--alias MIX --data").Status, 1);
    for (const char* policy : {"null", "skip-record"}) {
        const TCliRun run = Run(std::string("--alias MIX --data --on-error=") + policy);
        EXPECT_EQ(run.Status, 3) << run.Err;
        ASSERT_EQ(run.Report["passed_over"].size(), 1u);
        const Json::Value& entry = run.Report["passed_over"][0];
        EXPECT_EQ(entry["kind"].asString(), "table");
        EXPECT_EQ(entry["table"].asString(), "broken");
        EXPECT_EQ(entry["section"].asString(), "structure");
        EXPECT_TRUE(entry["record"].isNull());
        EXPECT_TRUE(entry["field"].isNull());
        EXPECT_EQ(TableEntry(run.Report, "broken")["left_out"].asString(), entry["reason"].asString());
        EXPECT_EQ(run.Report["passed_over_counts"]["tables"].asInt(), 1);
        EXPECT_NE(run.Script.find("/*  TABLE broken LEFT OUT: "), std::string::npos) << run.Script;
        EXPECT_EQ(run.Script.find("CREATE TABLE broken"), std::string::npos);
        EXPECT_EQ(LoadedRows(run, {"good"}).at("good"), 3);
    }
}

// The report of a clean run: exit status 0, every documented key, the
// script's size, and the columns "Include blob data" leaves out.
TEST_F(PolicyRuns, CleanRunReportsEveryKeyAndTheColumnsLeftOut)
{
    BuildSqliteDatabase(dir / "source.db",
                        "CREATE TABLE t (id INTEGER PRIMARY KEY, note TEXT, photo BLOB);"
                        "INSERT INTO t VALUES (1, 'one', x'00');"
                        "INSERT INTO t VALUES (2, NULL, NULL);");
    Alias("SRC", "SQLITE", dir / "source.db");
    const TCliRun run = Run("--alias SRC --data");
    EXPECT_EQ(run.Status, 0) << run.Err;
    const Json::Value& report = run.Report;
    for (const char* key :
         {"outcome", "error", "on_error", "script", "elapsed_seconds", "passed_over_counts", "tables", "passed_over"})
        EXPECT_TRUE(report.isMember(key)) << key;
    EXPECT_EQ(report["outcome"].asString(), "completed");
    EXPECT_TRUE(report["error"].isNull());
    EXPECT_EQ(report["on_error"].asString(), "stop");
    EXPECT_EQ(report["script"]["path"].asString(), "out.sql");
    EXPECT_EQ(report["script"]["bytes"].asUInt64(), run.Script.size());
    EXPECT_GE(report["elapsed_seconds"].asDouble(), 0.0);
    EXPECT_EQ(report["passed_over"].size(), 0u);
    ASSERT_EQ(report["tables"].size(), 1u);
    const Json::Value& table = report["tables"][0];
    EXPECT_EQ(table["name"].asString(), "t");
    EXPECT_EQ(table["records"].asInt(), 2);
    EXPECT_TRUE(table["left_out"].isNull());
    EXPECT_TRUE(table.isMember("code_page"));
    std::vector<std::string> leftOut;
    for (const Json::Value& column : table["columns_left_out"]) {
        leftOut.push_back(column["field"].asString());
        EXPECT_NE(column["reason"].asString().find("Include blob data"), std::string::npos);
    }
    EXPECT_EQ(leftOut, (std::vector<std::string>{"note", "photo"}));
    EXPECT_NE(run.Err.find("Column t.note left out"), std::string::npos) << run.Err;

    // With blob data included nothing is left out; --quiet says nothing.
    const TCliRun blob = Run("--alias SRC --data --blob --quiet");
    EXPECT_EQ(blob.Status, 0);
    EXPECT_EQ(blob.Err, "");
    EXPECT_EQ(blob.Report["tables"][0]["columns_left_out"].size(), 0u);
}

// The policy is one key of a definition file: saved by name, loaded back,
// and an older file without it (or a name this program does not know)
// loads as stop.
TEST_F(PolicyRuns, DefinitionFileKeepsThePolicy)
{
    BuildSqliteDatabase(dir / "source.db", "CREATE TABLE t (id INTEGER);");
    Alias("SRC", "SQLITE", dir / "source.db");
    ASSERT_EQ(std::system(("cd " + Quote(dir.Path().string()) + " && " + Quote((BinDir() / "tabscribe-cli").string())
                           + " --aliases aliases.ini --alias SRC --on-error=skip-record --save-definition a.tsd")
                              .c_str()),
              0);
    EXPECT_NE(ReadFile(dir / "a.tsd").find("ONERROR=skip-record"), std::string::npos);
    for (const auto& [text, expected] : std::vector<std::pair<std::string, TErrorPolicy>>{
             {"[TABSCRIBE]\nONERROR=null\n", TErrorPolicy::Null},
             {"[TABSCRIBE]\nONERROR=Skip-Record\n", TErrorPolicy::SkipRecord},
             {"[TABSCRIBE]\nDATA=1\n", TErrorPolicy::Stop},
             {"[TABSCRIBE]\nONERROR=retry\n", TErrorPolicy::Stop}}) {
        WriteFile(dir / "b.tsd", text);
        TExportChoices choices;
        choices.OnError = TErrorPolicy::Null;
        LoadDefinitions((dir / "b.tsd").string(), choices, {});
        EXPECT_EQ(choices.OnError, expected) << text;
    }
    EXPECT_EQ(Run("--alias SRC --on-error=retry").Status, 2);
}

} // namespace
} // namespace tabscribe::test
