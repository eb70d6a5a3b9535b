// window-cpu: the CPU time the window's export takes against tabscribe-cli's
// for the same script. Builds a SQLite table of N rows (2,000,000 unless
// given), exports it with the window (Ok, its progress dialog and event
// handling included) and with tabscribe-cli from the definition the window
// saves, three times each, and prints the least CPU time (user + system,
// every thread) of each and their ratio. The two scripts must be identical.
// A measuring tool, not a test. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another.
//
//   window-cpu [ROWS] [FOLDER]

#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

double ProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs the program and returns its CPU time (user + system).
double ChildCpu(const std::vector<std::string>& args)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "tabscribe-cli failed\n";
        std::exit(1);
    }
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void MakeTable(const fs::path& database, long rows)
{
    fs::remove(database);
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    const std::string sql = "CREATE TABLE bench (id INTEGER PRIMARY KEY, name TEXT, amount REAL, born TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + std::to_string(rows)
        + ") INSERT INTO bench SELECT i, 'name ' || i, i * 0.25, '2001-02-03' FROM n;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::cerr << "SQLite: " << (error ? error : "?") << '\n';
        std::exit(1);
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 2000000;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tabscribe-window-cpu";
    fs::create_directories(folder);
    MakeTable(folder / "bench.db", rows);
    {
        std::ofstream aliases(folder / "aliases.ini");
        aliases << "[BENCH]\nDRIVER=SQLITE\nPATH=" << (folder / "bench.db").string() << "\n";
    }
    setenv("TABSCRIBE_ALIASES", (folder / "aliases.ini").c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication application(argc, argv);
    const std::string binDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    tabscribe::TTabscribeForm window(binDir);
    window.show();
    window.cbAlias->setCurrentIndex(window.cbAlias->findText("BENCH"));
    window.cbTarget->setCurrentIndex(window.cbTarget->findText("PostgreSQL"));
    window.chkData->setChecked(true);
    window.edtScript->SetText(QString::fromStdString((folder / "window.sql").string()));
    window.SaveDefinitions((folder / "bench.TSD").string());

    double windowCpu = 1e9;
    double cliCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double before = ProcessCpu();
        window.btnOkClick();
        windowCpu = std::min(windowCpu, ProcessCpu() - before);
        cliCpu = std::min(cliCpu, ChildCpu({binDir + "tabscribe-cli", "-q", "--aliases", (folder / "aliases.ini").string(),
                                            "--dialect-dir", binDir, "--definition", (folder / "bench.TSD").string(),
                                            "--output", (folder / "cli.sql").string()}));
    }
    const bool same = Read(folder / "window.sql") == Read(folder / "cli.sql");
    std::printf("%ld rows: window %.2f s CPU, tabscribe-cli %.2f s CPU, ratio %.2f; scripts %s\n", rows, windowCpu,
                cliCpu, windowCpu / cliCpu, same ? "identical" : "DIFFER");
    return same ? 0 : 1;
}
