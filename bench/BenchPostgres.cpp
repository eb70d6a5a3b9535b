/*
 * Runs a private PostgreSQL server for the benchmark, reachable only through a Unix socket in its
 * own folder. FindPostgresTools locates the programs and the ODBC driver; the constructor then
 * runs initdb, starts the server and waits until it answers. After that, BuildDatabase fills a
 * database through psql, WriteOdbcFiles makes databases reachable by ODBC, and DumpCommand gives
 * the matching pg_dump call. Programs are started through Spawn, with the server's user for initdb
 * and the server and our own for the clients. FServer holds the server's process id, or -1 once it
 * has been reaped.
 */
#include "bench/BenchPostgres.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tabscribe {

namespace {

constexpr const char* kPort = "5432"; // only names the socket file: TCP is off
// The status a shell also reports for a command it cannot find; here it covers each step in the
// child that fails before the program runs.
constexpr int kExecFailed = 127;

// Whom the server's programs run as: the postgres user when we are root.
struct TServerUser {
    // Uid and Gid count only when this is true; a default TServerUser therefore means "run as
    // ourselves".
    bool Switch = false;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

TServerUser ServerUser()
{
    TServerUser user;
    if (::geteuid() != 0)
        return user;
    const passwd* entry = ::getpwnam(TBenchPostgres::kUser);
    if (!entry)
        throw std::runtime_error(std::string("PostgreSQL refuses to run as root and there is no user \"")
                                 + TBenchPostgres::kUser + "\" to run it as (Debian package postgresql)");
    user.Switch = true;
    user.Uid = entry->pw_uid;
    user.Gid = entry->pw_gid;
    return user;
}

std::string CommandText(const std::vector<std::string>& argv)
{
    // For messages only: arguments are joined without quoting, so one that contains spaces cannot
    // be told from several.
    std::string text;
    for (const auto& arg : argv)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Starts argv[0] (a full path) with standard input from /dev/null and its
// output to outputFd, as user. With deathSignal it gets SIGINT when the
// benchmark dies.
pid_t Spawn(const std::vector<std::string>& argv, int outputFd, const TServerUser& user, bool deathSignal)
{
    // Built before the fork because it allocates memory, which the child may not do. The pointers
    // lead into argv's strings, which execv leaves unchanged.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Noted before the fork so that the child can compare it with getppid(). If the benchmark dies
    // before the child has asked for its death signal, that signal would never come; the differing
    // parent id reveals this and the child exits.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("Cannot start a process: ") + std::strerror(errno));
    if (pid > 0)
        return pid;
    // The child: only async-signal-safe calls until exec.
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0
        || ::dup2(outputFd, STDERR_FILENO) < 0)
        ::_exit(kExecFailed);
    // The order matters: groups and group id can be changed only while still root, so setuid comes
    // last. setgroups drops root's supplementary groups, which would otherwise stay with the
    // server.
    if (user.Switch && (::setgroups(0, nullptr) != 0 || ::setgid(user.Gid) != 0 || ::setuid(user.Uid) != 0))
        ::_exit(kExecFailed);
    // After the change of user, which clears the setting.
    if (deathSignal && (::prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || ::getppid() != parent))
        ::_exit(kExecFailed);
    ::execv(args[0], args.data());
    ::_exit(kExecFailed);
}

int WaitExit(pid_t pid)
{
    int status = 0;
    // A signal may interrupt the wait, which is then repeated. The result is -1 both when waiting
    // fails and when the process was ended by a signal, so a caller testing for 0 treats either as
    // failure.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file descriptor that closes itself.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // The source gives up its descriptor by taking -1, so that only one of the two objects closes
    // it.
    TFd(TFd&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return FFd; }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

TFd OpenLog(const fs::path& file)
{
    // O_APPEND lets initdb and the server write to the same log one after the other. O_CLOEXEC
    // keeps this descriptor from leaking into programs; the copies dup2 makes for their output
    // stay open.
    TFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        throw std::runtime_error("Cannot write " + file.string() + ": " + std::strerror(errno));
    return fd;
}

std::string LogTail(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // Keeps error messages short: of a 5,000-byte log, only the last 2,000 bytes follow the dots.
    // A log that cannot be read gives an empty text.
    return all.size() > 2000 ? "..." + all.substr(all.size() - 2000) : all;
}

// Runs a program to its end with its output appended to the log.
void RunLogged(const std::vector<std::string>& argv, const fs::path& log, const TServerUser& user)
{
    TFd out = OpenLog(log);
    if (WaitExit(Spawn(argv, out.get(), user, true)) != 0)
        throw std::runtime_error("\"" + CommandText(argv) + "\" failed:\n" + LogTail(log));
}

// Runs a program as ourselves and returns what it printed (output and errors).
std::string RunCaptured(const std::vector<std::string>& argv)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("Cannot make a pipe: ") + std::strerror(errno));
    TFd readEnd(ends[0]), writeEnd(ends[1]);
    const pid_t pid = Spawn(argv, writeEnd.get(), TServerUser{}, true);
    // Our copy of the write end must go before reading starts; while it is open, read would never
    // report the end of the output.
    writeEnd.Close();
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the process: a child with more output than the pipe
    // holds would block, and waiting first would then never return.
    for (ssize_t got; (got = ::read(readEnd.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    if (WaitExit(pid) != 0)
        throw std::runtime_error("\"" + CommandText(argv) + "\" failed:\n" + text);
    return text;
}

bool IsProgram(const fs::path& file)
{
    return ::access(file.c_str(), X_OK) == 0;
}

// "15" -> 15, for ordering /usr/lib/postgresql/<version>.
double VersionNumber(const std::string& name)
{
    // Compared as numbers because text order would place "9.6" after "15". A name that does not
    // start with a number counts as 0.
    return std::strtod(name.c_str(), nullptr);
}

fs::path NewestPostgresBin()
{
    std::error_code error;
    fs::path best;
    double bestVersion = -1;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // empty path returned tells the caller that nothing was found.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        const double version = VersionNumber(entry.path().filename().string());
        if (IsProgram(bin / "initdb") && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

fs::path FindOdbcDriver()
{
    std::vector<fs::path> folders = {"/usr/lib/odbc", "/usr/local/lib/odbc", "/usr/lib64", "/usr/local/lib"};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error))
        if (entry.is_directory(error))
            folders.push_back(entry.path() / "odbc");
    // The fixed folders are searched before the ones found under /usr/lib, and the first match
    // wins; an empty path means no driver.
    for (const auto& folder : folders)
        if (fs::exists(folder / "psqlodbcw.so", error))
            return folder / "psqlodbcw.so";
    return {};
}

// The table, filled on the server. A multiplicative hash of the row number
// spreads the values, so every run fills the same rows.
std::string TableScript(int64_t rowCount)
{
    // Row 1 as an example: h is 2654435761, so the name is Bob Miller "the 1th", the city New
    // York, active is true, and the balance is (54435761 - 50000000) / 100.0 = 44357.61. Active is
    // NULL in rows 4, 11, 18 and so on. As id is an integer column, rowCount may not exceed
    // 2147483647.
    return R"(
CREATE TABLE bench (
  id integer PRIMARY KEY,
  name varchar(60) NOT NULL,
  city varchar(30),
  balance numeric(12,2),
  active boolean,
  since date,
  seen timestamp(3)
);
INSERT INTO bench
SELECT i,
  (ARRAY['Ann','Bob','Chloe','Dirk','Eve','Frank','Gina','Hugo'])[1 + (h >> 8) % 8] || ' '
    || (ARRAY['O''Brien','Miller','D''Arcy','Schmidt','Young','Lee'])[1 + (h >> 12) % 6]
    || CASE WHEN i % 5 = 1 THEN ' "the ' || i % 97 || 'th"' ELSE '' END,
  (ARRAY['Lisbon','New York','Hamburg','Oslo','Rio de Janeiro','Zürich','São Paulo'])[1 + (h >> 16) % 7],
  (h % 200000000 - 50000000) / 100.0,
  CASE WHEN i % 7 = 4 THEN NULL ELSE (h >> 20) % 2 = 1 END,
  DATE '1980-01-01' + ((h >> 4) % 16000)::integer,
  TIMESTAMP '2000-01-01' + (h % 800000000) * INTERVAL '1 second' + (i % 1000) * INTERVAL '1 millisecond'
FROM (SELECT i, (i * 2654435761) % 4294967296 AS h FROM generate_series(1::bigint, )"
        + std::to_string(rowCount) + R"() AS i) AS numbers;
)";
}

} // namespace

TPostgresTools FindPostgresTools(const fs::path& binDir)
{
    TPostgresTools tools;
    // A folder given by the caller is taken as it is, without falling back to the newest installed
    // version; a program missing there ends the search with an exception.
    tools.BinDir = binDir.empty() ? NewestPostgresBin() : binDir;
    if (tools.BinDir.empty())
        throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql/*/bin (Debian package "
                                 "postgresql)");
    for (const char* program : {"initdb", "postgres", "pg_isready", "psql", "pg_dump"})
        if (!IsProgram(tools.BinDir / program))
            throw std::runtime_error("no " + (tools.BinDir / program).string() + " (Debian package postgresql)");
    tools.OdbcDriver = FindOdbcDriver();
    if (tools.OdbcDriver.empty())
        throw std::runtime_error("no psqlODBC driver psqlodbcw.so (Debian package odbc-postgresql)");
    ServerUser(); // throws when there is nobody to run the server as
    return tools;
}

// The folder is made absolute because the server changes its working directory, and because
// clients take a host for a socket folder only when it starts with "/". It must not hold a filled
// "data" folder, which initdb refuses.
TBenchPostgres::TBenchPostgres(const TPostgresTools& tools, const fs::path& folder)
    : FTools(tools)
    , FFolder(fs::absolute(folder))
{
    const TServerUser user = ServerUser();
    fs::create_directories(FFolder);
    if (user.Switch) {
        // The server's user must reach its folder inside ours.
        fs::permissions(FFolder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
        if (::chown(FFolder.c_str(), user.Uid, user.Gid) != 0)
            throw std::runtime_error("Cannot give " + FFolder.string() + " to the user " + kUser + ": "
                                     + std::strerror(errno));
    }
    ::chmod(FFolder.c_str(), 0700);
    const fs::path log = FFolder / "server.log";
    std::cerr << "Starting a PostgreSQL server in " << FFolder.string() << "\n";
    // Trust authentication lets psql, pg_dump and the ODBC driver connect without a password. The
    // log is opened by us and handed over as a descriptor, so the server's user needs no right to
    // create it.
    RunLogged({(FTools.BinDir / "initdb").string(), "-D", (FFolder / "data").string(), "-A", "trust", "-U", kUser, "-E",
               "UTF8", "--locale=C", "--no-sync"},
              log, user);
    TFd out = OpenLog(log);
    // A throwaway server: nothing it writes needs to survive a crash.
    FServer = Spawn({(FTools.BinDir / "postgres").string(), "-D", (FFolder / "data").string(), "-k", FFolder.string(),
                     "-p", kPort, "-c", "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                     "full_page_writes=off"},
                    out.get(), user, true);
    // The destructor does not run when a constructor throws, so a server that never became ready
    // has to be stopped here.
    try {
        WaitUntilReady();
    } catch (...) {
        Stop();
        throw;
    }
}

TBenchPostgres::~TBenchPostgres()
{
    // The server goes first; then the variables WriteOdbcFiles may have set are removed, as they
    // name files of this server.
    Stop();
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
}

void TBenchPostgres::WaitUntilReady()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::vector<std::string> probe
        = {(FTools.BinDir / "pg_isready").string(), "-q", "-h", FFolder.string(), "-p", kPort, "-U", kUser};
    TFd quiet(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    while (true) {
        int status = 0;
        // Looks for an early end before each probe, so that a server that fails at once is
        // reported with its log rather than after the full minute. waitpid has reaped it by then,
        // and -1 keeps Stop from signalling an id that may belong to another process.
        if (::waitpid(FServer, &status, WNOHANG) == FServer) {
            FServer = -1;
            throw std::runtime_error("The PostgreSQL server stopped while starting:\n"
                                     + LogTail(FFolder / "server.log"));
        }
        if (WaitExit(Spawn(probe, quiet.get(), TServerUser{}, true)) == 0)
            return;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("The PostgreSQL server did not start within a minute:\n"
                                     + LogTail(FFolder / "server.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// SIGINT: fast shutdown (clients are cut off, the server ends cleanly);
// SIGKILL only when it takes longer than half a minute.
void TBenchPostgres::Stop() noexcept
{
    // Makes a second call harmless, and is needed for kill: an id of 0 or -1 would address a whole
    // group of processes instead of the server.
    if (FServer <= 0)
        return;
    ::kill(FServer, SIGINT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(FServer, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(FServer, SIGKILL);
            ::waitpid(FServer, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FServer = -1;
}

std::string TBenchPostgres::Psql(const std::string& database, const std::string& sql) const
{
    // -X ignores the user's psqlrc, and -q, -A and -t leave only the bare value, which TableBytes
    // relies on. Errors and notices land in the same text.
    return RunCaptured({(FTools.BinDir / "psql").string(), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h",
                        FFolder.string(), "-p", kPort, "-U", kUser, "-d", database, "-c", sql});
}

void TBenchPostgres::BuildDatabase(const std::string& database, int64_t rowCount) const
{
    // Separate calls, because psql sends one -c text as a single transaction, in which DROP
    // DATABASE, CREATE DATABASE and VACUUM are not allowed. The name goes into the SQL unquoted
    // and PostgreSQL folds it to lower case, while -d takes it literally, so it must be a plain
    // lower-case identifier.
    Psql("postgres", "DROP DATABASE IF EXISTS " + database);
    Psql("postgres", "CREATE DATABASE " + database);
    Psql(database, TableScript(rowCount));
    // Every run then reads the same settled pages (no hint bits left to set).
    Psql(database, "VACUUM (FREEZE, ANALYZE) bench");
}

uint64_t TBenchPostgres::TableBytes(const std::string& database) const
{
    // Counts the table with its index and TOAST data. stoull stops at the line end psql adds, so
    // "8192\n" gives 8192.
    return std::stoull(Psql(database, "SELECT pg_total_relation_size('bench')"));
}

// Each database becomes a data source of the same name. The driver name in odbc.ini has to match
// the section in odbcinst.ini, and the two variables point unixODBC in this process at these
// files, so this must come before the first ODBC connection.
void TBenchPostgres::WriteOdbcFiles(const std::vector<std::string>& databases) const
{
    std::ofstream(FFolder / "odbcinst.ini") << "[PostgreSQL Unicode]\nDriver=" << FTools.OdbcDriver.string() << "\n";
    std::ofstream sources(FFolder / "odbc.ini");
    // Booleans as booleans, bytea as blobs, and rows through a server
    // cursor, 1,000 a round trip, so that the driver does not load a whole
    // table (as the README advises for psqlODBC).
    for (const auto& database : databases)
        sources << "[" << database << "]\nDriver=PostgreSQL Unicode\nServername=" << FFolder.string()
                << "\nPort=" << kPort << "\nDatabase=" << database
                << "\nBoolsAsChar=0\nByteaAsLongVarBinary=1\nUseDeclareFetch=1\nFetch=1000\n\n";
    // Closed before the test because buffered text may be written only now, and a full disk would
    // show up only here.
    sources.close();
    if (!sources)
        throw std::runtime_error("Cannot write " + (FFolder / "odbc.ini").string());
    ::setenv("ODBCSYSINI", FFolder.c_str(), 1);
    ::setenv("ODBCINI", (FFolder / "odbc.ini").c_str(), 1);
}

std::vector<std::string> TBenchPostgres::DumpCommand(const std::string& database) const
{
    // Only builds the command; running it is the caller's part. With --data-only and --inserts,
    // pg_dump writes the rows of bench as INSERT statements without the table's definition.
    return {(FTools.BinDir / "pg_dump").string(),
            "-h",
            FFolder.string(),
            "-p",
            kPort,
            "-U",
            kUser,
            "--data-only",
            "--inserts",
            "-t",
            "bench",
            database};
}

} // namespace tabscribe
