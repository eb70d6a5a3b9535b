#pragma once
// Builds real SQLite sources from SQL text and runs real exports over them.

#include "TestSupport.h"

#include "export/ExportRun.h"
#include "format/RegionalSettings.h"
#include "session/Session.h"
#include "session/Table.h"

#include <memory>

#include <sqlite3.h>

#include <string>

namespace tabscribe::test {

inline void BuildSqliteDatabase(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed: " + message);
}

// A folder with source.db (built from the SQL), aliases.ini naming it SRC,
// and a dialect file; Run() exports with the given choices.
class ExportFixture {
public:
    explicit ExportFixture(const std::string& sql, const std::string& dialect = "[SQLDEF]\nDESCRIPTION=Test\n")
    {
        BuildSqliteDatabase(dir / "source.db", sql);
        WriteFile(dir / "aliases.ini", "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n");
        SetDialect(dialect);
        Choices.Alias = "SRC";
        Choices.TargetDescription = "Test";
        Choices.TargetPath = (dir / "dialect.SDF").string();
        Choices.ScriptFile = (dir / "out.sql").string();
    }
    void SetDialect(const std::string& text) { WriteFile(dir / "dialect.SDF", text); }
    TSession MakeSession() const { return TSession({dir / "aliases.ini"}); }

    // Opens one table of the source with fresh definitions, as a run does.
    TTable& OpenTable(const std::string& name)
    {
        OpenSession = std::make_unique<TSession>(MakeSession());
        Table = std::make_unique<TTable>(*OpenSession, Regional);
        OpenSourceTable(*Table, "SRC", name);
        return *Table;
    }

    // Runs the export and returns the script.
    std::string Run()
    {
        TSession session = MakeSession();
        TSilentProgress progress;
        TExportRun(session, progress, Regional).Execute(Choices);
        return ReadFile(Choices.ScriptFile);
    }

    TempDir dir;
    TExportChoices Choices;
    TRegionalSettings Regional = TRegionalSettings::Default();
    std::unique_ptr<TSession> OpenSession;
    std::unique_ptr<TTable> Table;
};

// SQL that appends `copies` copies of the rows of a table, in rowid order,
// one whole copy after the other: a table of a few rows becomes one big
// enough to be read ahead.
inline std::string CopiesOfRows(const std::string& table, int copies)
{
    return "INSERT INTO " + table + " SELECT " + table
        + ".* FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(copies)
        + ") SELECT i FROM n) AS n, " + table + " ORDER BY n.i, " + table + ".rowid;";
}

// The ways a table's data can be read: in place, read ahead with every
// literal made by the writer, and read ahead with every literal the reading
// thread can make made there. All give the same script.
inline constexpr TReadAheadMode kReadWays[] = {TReadAheadMode::Off, TReadAheadMode::Plain, TReadAheadMode::Prepare};

inline const char* ReadWayName(TReadAheadMode mode)
{
    switch (mode) {
    case TReadAheadMode::Auto:
        return "auto";
    case TReadAheadMode::Off:
        return "off";
    case TReadAheadMode::Plain:
        return "plain";
    case TReadAheadMode::Prepare:
        return "prepare";
    }
    return "?";
}

// Lines of a CR LF text, without their ends.
inline std::vector<std::string> ScriptLines(const std::string& script)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < script.size()) {
        const size_t end = script.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(script.substr(start));
            break;
        }
        lines.push_back(script.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace tabscribe::test
