#pragma once
// The benchmark's PostgreSQL source: a throwaway server in a folder of the
// work folder (initdb, then postgres on a private unix socket with TCP off),
// a database per row count holding one table "bench" of the legacy tables'
// shape (integer key, a name with quotes, a city, NUMERIC(12,2), a boolean
// that is unknown in some rows, a date, a timestamp), filled on the server
// with generate_series, and private unixODBC files that name psqlODBC.
//
// The server runs as a child of the benchmark in its process group, so a
// Ctrl-C stops it too (SIGINT is PostgreSQL's fast shutdown); it also gets
// SIGINT when the benchmark dies (PR_SET_PDEATHSIG) and is stopped by the
// destructor on every other path. As root, the server's programs run as
// the "postgres" user, since PostgreSQL refuses to run as root.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tabscribe {

// The programs the PostgreSQL source needs.
struct TPostgresTools {
    std::filesystem::path BinDir;     // initdb, postgres, pg_isready, psql, pg_dump
    std::filesystem::path OdbcDriver; // psqlodbcw.so
};

// The tools, found under binDir (or the newest /usr/lib/postgresql/*/bin
// when empty) and the usual ODBC driver folders. Throws std::runtime_error
// saying what is missing and which Debian package brings it.
TPostgresTools FindPostgresTools(const std::filesystem::path& binDir);

class TBenchPostgres {
public:
    // Creates the cluster in folder (made here) and starts the server.
    // Throws std::runtime_error with the server's log when it cannot.
    TBenchPostgres(const TPostgresTools& tools, const std::filesystem::path& folder);
    ~TBenchPostgres();
    TBenchPostgres(const TBenchPostgres&) = delete;
    TBenchPostgres& operator=(const TBenchPostgres&) = delete;

    // Creates the database with the table "bench" of rowCount rows.
    void BuildDatabase(const std::string& database, int64_t rowCount) const;
    // The table's size on disk with its index.
    uint64_t TableBytes(const std::string& database) const;
    // Writes odbcinst.ini and odbc.ini (one data source per database, named
    // as the database) into the server's folder and points ODBCSYSINI and
    // ODBCINI at them for this process and its children.
    void WriteOdbcFiles(const std::vector<std::string>& databases) const;
    // pg_dump of the table as INSERT statements, to standard output.
    std::vector<std::string> DumpCommand(const std::string& database) const;

    static constexpr const char* kUser = "postgres";

private:
    std::string Psql(const std::string& database, const std::string& sql) const;
    void WaitUntilReady();
    void Stop() noexcept;

    TPostgresTools FTools;
    std::filesystem::path FFolder;
    pid_t FServer = -1;
};

} // namespace tabscribe
