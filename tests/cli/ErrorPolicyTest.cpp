// The error policies on real tables that cannot be read in full: each
// policy's exit status, what the script holds (loaded into SQLite), and the
// report that lists exactly what was passed over, with the stored bytes.

#include "support/ExportFixture.h"

#include "demo/legacy/DbfBuilder.h"
#include "export/DefinitionFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The values of one column of a loaded script, in insertion order; NULL
// is "NULL".
std::vector<std::string> LoadedColumn(PolicyRuns& runs, const TCliRun& run, const std::string& table,
                                      const std::string& column)
{
    runs.LoadedRows(run, {table});
    std::vector<std::string> values;
    sqlite3* raw = nullptr;
    sqlite3_open((runs.dir / "loaded.db").string().c_str(), &raw);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT \"" + column + "\" FROM \"" + table + "\" ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values.push_back(text ? text : "NULL");
    }
    sqlite3_finalize(statement);
    sqlite3_close(raw);
    return values;
}

// A fixed field that cannot be decoded in record 2 of 80 costs that value
// (null) or that record (skip-record), never the rest of the table: the
// reader decodes a whole record at once, and one bad field must not take
// the others with it.
TEST_F(PolicyRuns, ABadFixedValueCostsOneValueNotTheRestOfTheTable)
{
    struct TCase {
        const char* Name;
        char Type;
        int Length;
        int Decimals;
        std::string Good;
        std::string Bad;
    };
    const std::vector<TCase> cases = {
        {"number", 'N', 6, 0, "   123", "12x45 "},
        {"float", 'F', 8, 2, "   12.50", "1.2.3.4 "},
        {"logical", 'L', 1, 0, "T", "X"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = dir / c.Name;
        fs::create_directory(folder);
        dbf::TDbfBuilder table(0x03, 0x03);
        table.Field("ID", 'N', 4).Field("V", c.Type, c.Length, c.Decimals).Field("NOTE", 'C', 6);
        for (int record = 1; record <= 80; ++record)
            table.Record({dbf::Right(std::to_string(record), 4), record == 2 ? c.Bad : c.Good, "n" + std::to_string(record)});
        WriteFile(folder / "t.dbf", table.Bytes());
        aliases.clear();
        Alias("BAD", "STANDARD", folder);

        const TCliRun null = Run("--alias BAD --data --on-error=null");
        EXPECT_EQ(null.Status, 3) << null.Err;
        ASSERT_EQ(null.Report["passed_over"].size(), 1u) << null.Err;
        const Json::Value& entry = null.Report["passed_over"][0];
        EXPECT_EQ(entry["kind"].asString(), "value");
        EXPECT_EQ(entry["record"].asInt(), 2);
        EXPECT_EQ(entry["field"].asString(), "V");
        EXPECT_EQ(entry["raw_hex"].asString(), HexOf(c.Bad));
        EXPECT_EQ(TableEntry(null.Report, "t")["records"].asInt(), 80);
        EXPECT_EQ(TableEntry(null.Report, "t")["passed_over"].asInt(), 1);
        const std::vector<std::string> values = LoadedColumn(*this, null, "t", "V");
        ASSERT_EQ(values.size(), 80u);
        EXPECT_EQ(std::count(values.begin(), values.end(), "NULL"), 1);
        EXPECT_EQ(values[1], "NULL");
        EXPECT_EQ(LoadedColumn(*this, null, "t", "NOTE")[1], "n2") << "the record keeps its other values";

        const TCliRun skip = Run("--alias BAD --data --on-error=skip-record");
        EXPECT_EQ(skip.Status, 3) << skip.Err;
        EXPECT_EQ(TableEntry(skip.Report, "t")["records"].asInt(), 79);
        const std::vector<std::string> ids = LoadedColumn(*this, skip, "t", "ID");
        ASSERT_EQ(ids.size(), 79u);
        EXPECT_EQ(ids[0], "1");
        EXPECT_EQ(ids[1], "3");
    }
}

// SQLite keeps any bytes as TEXT and any value in any column: text that is
// no UTF-8, or a value its column's type cannot take, costs that value
// alone, with its stored bytes in the report.
TEST_F(PolicyRuns, SqliteValuesThatCannotBeReadCostOneValue)
{
    BuildSqliteDatabase(dir / "source.db",
                        "CREATE TABLE t (id INTEGER, name TEXT, n INTEGER);"
                        "INSERT INTO t VALUES (1, 'one', 1);"
                        "INSERT INTO t VALUES (2, CAST(x'41FF42' AS TEXT), 2);"
                        "INSERT INTO t VALUES (3, 'three', 'no number');"
                        "INSERT INTO t VALUES (4, 'four', 4);");
    Alias("SRC", "SQLITE", dir / "source.db");
    EXPECT_EQ(Run("--alias SRC --data --blob").Status, 1);
    const TCliRun null = Run("--alias SRC --data --blob --on-error=null");
    EXPECT_EQ(null.Status, 3) << null.Err;
    ASSERT_EQ(null.Report["passed_over"].size(), 2u) << null.Err;
    const Json::Value& text = null.Report["passed_over"][0];
    EXPECT_EQ(text["record"].asInt(), 2);
    EXPECT_EQ(text["field"].asString(), "name");
    EXPECT_EQ(text["raw_hex"].asString(), "41FF42");
    EXPECT_NE(text["reason"].asString().find("no UTF-8"), std::string::npos) << text;
    const Json::Value& number = null.Report["passed_over"][1];
    EXPECT_EQ(number["record"].asInt(), 3);
    EXPECT_EQ(number["field"].asString(), "n");
    EXPECT_EQ(number["raw_hex"].asString(), HexOf("no number"));
    EXPECT_EQ(LoadedColumn(*this, null, "t", "name"), (std::vector<std::string>{"one", "NULL", "three", "four"}));
    EXPECT_EQ(LoadedColumn(*this, null, "t", "n"), (std::vector<std::string>{"1", "2", "NULL", "4"}));
}

TEST_F(PolicyRuns, BadValueInARealTableFromTheWild)
{
    // socios.dbf holds a number written with a thousands separator in record 2 of 3.
    const fs::path folder = SamplesDir() / "hunt" / "dbase" / "badvalues";
    Alias("WILD", "STANDARD", folder);
    const TCliRun null = Run("--alias WILD --data --on-error=null");
    EXPECT_EQ(null.Status, 3) << null.Err;
    ASSERT_GE(null.Report["passed_over"].size(), 1u) << null.Err;
    for (const Json::Value& entry : null.Report["passed_over"])
        EXPECT_EQ(entry["record"].asInt(), 2) << entry;
    EXPECT_EQ(TableEntry(null.Report, "socios")["records"].asInt(), 3);
    EXPECT_EQ(LoadedRows(null, {"socios"}).at("socios"), 3);
}

// The peak memory (maximum resident set, in KiB) of one tabscribe-cli run
// in the folder, and its exit status.
std::pair<long, int> PeakMemoryOf(const fs::path& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {(BinDir() / "tabscribe-cli").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, -1};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// 41,743 records whose memo file is missing: 83,486 values passed over.
// Each is in the report, but the run's memory does not grow with them.
TEST_F(PolicyRuns, ManyValuesPassedOverKeepMemoryFlat)
{
    const fs::path folder = SamplesDir() / "hunt" / "dbase" / "nomemo";
    Alias("NOMEMO", "STANDARD", folder);
    const TCliRun null = Run("--alias NOMEMO --data --blob --on-error=null");
    EXPECT_EQ(null.Status, 3) << null.Err;
    EXPECT_EQ(null.Report["passed_over_counts"]["values"].asInt(), 83486);
    EXPECT_EQ(null.Report["passed_over"].size(), 83486u);
    EXPECT_EQ(null.Report["passed_over"][83485]["record"].asInt(), 41743);
    EXPECT_NE(null.Err.find("see the report report.json"), std::string::npos) << null.Err;
    EXPECT_LT(std::count(null.Err.begin(), null.Err.end(), '\n'), 30) << "the summary stays short";

    const std::vector<std::string> common = {"--aliases", "aliases.ini", "--target",  "SQLite", "--alias", "NOMEMO",
                                             "--data",    "--blob",      "-o",        "out.sql", "--report", "r.json"};
    std::vector<std::string> stopRun = common, nullRun = common;
    nullRun.push_back("--on-error=null");
    const auto [stopPeak, stopStatus] = PeakMemoryOf(dir.Path(), stopRun);
    const auto [nullPeak, nullStatus] = PeakMemoryOf(dir.Path(), nullRun);
    EXPECT_EQ(stopStatus, 1);
    EXPECT_EQ(nullStatus, 3);
    // Within a few MiB of a run that stops at the first value.
    EXPECT_LT(nullPeak, stopPeak + 8 * 1024) << "stop: " << stopPeak << " KiB, null: " << nullPeak << " KiB";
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
