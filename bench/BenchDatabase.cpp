/*
 * Builds a SQLite file with one table of made-up rows. BuildBenchDatabase replaces the file, opens
 * one transaction, and for each key lets BindRow fill a prepared INSERT that is then stepped and
 * reset. The values come from one TRandom that is passed down by reference, so adding, dropping or
 * moving a draw changes the values after it. SQLite results pass through Check where they are
 * tested, which turns an error code into an exception naming the file.
 */
#include "bench/BenchDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace tabscribe {

namespace {

struct TCloseDatabase {
    // sqlite3_close refuses while a statement is still open, so a TStatement must go before its
    // TDatabase; declaring it later in the same scope ensures this, also when an exception
    // unwinds.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct TFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TDatabase = std::unique_ptr<sqlite3, TCloseDatabase>;
using TStatement = std::unique_ptr<sqlite3_stmt, TFinalize>;

// splitmix64: small, fast and the same on every machine.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : FState(seed) {}
    uint64_t Next()
    {
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The limit must be above zero. Below(10) gives 0 to 9, which fits the ten entries of
    // kSurnames and of kWords; a change to either list needs a new limit in its caller.
    int Below(int limit) { return static_cast<int>(Next() % static_cast<uint64_t>(limit)); }

private:
    uint64_t FState;
};

constexpr const char* kSurnames[]
    = {"O'Brien", "Miller", "D'Angelo", "Schmidt", "O'Neil", "Nakamura", "Dupont", "L'Estrange", "Kowalski", "Smith"};
constexpr const char* kWords[]
    = {"it's", "delivered", "the \"blue\" box", "customer's", "order", "paid", "late", "won't", "return", "invoice"};

void Check(int rc, sqlite3* db, const std::string& fileName)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error("SQLite database \"" + fileName + "\": " + sqlite3_errmsg(db));
}

void Execute(sqlite3* db, const std::string& fileName, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, fileName);
}

std::string Words(TRandom& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += kWords[random.Below(10)];
    }
    return text;
}

std::string DateText(TRandom& random)
{
    char text[16];
    // Days stop at 28 so that the date exists in every month, February included.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1950 + random.Below(70), 1 + random.Below(12),
                  1 + random.Below(28));
    return text;
}

std::string TimestampText(TRandom& random)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + random.Below(25), 1 + random.Below(12),
                  1 + random.Below(28), random.Below(24), random.Below(60), random.Below(60));
    return text;
}

void BindText(sqlite3_stmt* statement, int parameter, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once; callers pass temporaries that are gone
    // before the statement is stepped.
    sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindRow(sqlite3_stmt* statement, TRandom& random, int64_t key)
{
    sqlite3_bind_int64(statement, 1, key);
    BindText(statement, 2, std::string(kSurnames[random.Below(10)]) + " #" + std::to_string(key));
    BindText(statement, 3, Words(random, 2 + random.Below(4)));
    // An amount with two decimals, stored as the double nearest to it.
    sqlite3_bind_double(statement, 4, static_cast<double>(random.Below(10'000'000) - 2'000'000) / 100.0);
    // The amount above runs from -20000.00 to 79999.99: a draw of 2,000,001 becomes 1 / 100.0 =
    // 0.01.
    sqlite3_bind_int(statement, 5, random.Below(2));
    BindText(statement, 6, DateText(random));
    BindText(statement, 7, TimestampText(random));
    // Keys 3, 6, 9 and so on get a note. The others must bind NULL explicitly, because
    // sqlite3_reset keeps bindings and row 4 would otherwise repeat the note of row 3.
    if (key % 3 == 0)
        BindText(statement, 8, "Note for row " + std::to_string(key) + ": " + Words(random, 12 + random.Below(20)));
    else
        sqlite3_bind_null(statement, 8);
}

} // namespace

void BuildBenchDatabase(const std::string& fileName, int64_t rowCount)
{
    std::filesystem::remove(fileName);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(fileName.c_str(), &raw);
    // Owned before the check, since sqlite3_open usually hands back a handle even on failure,
    // needed for the message and still to be closed.
    TDatabase db(raw);
    Check(opened, db.get(), fileName);
    Execute(db.get(), fileName, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    Execute(db.get(), fileName,
            "CREATE TABLE records (id INTEGER PRIMARY KEY, name VARCHAR(40), remark VARCHAR(60), "
            "amount DOUBLE, active BOOLEAN, born DATE, changed TIMESTAMP, notes TEXT)");
    // One transaction around all rows; without it each INSERT would commit on its own.
    Execute(db.get(), fileName, "BEGIN");
    sqlite3_stmt* prepared = nullptr;
    Check(sqlite3_prepare_v2(db.get(), "INSERT INTO records VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &prepared,
                             nullptr),
          db.get(), fileName);
    TStatement insert(prepared);
    TRandom random(20240601);
    for (int64_t key = 1; key <= rowCount; ++key) {
        BindRow(insert.get(), random, key);
        Check(sqlite3_step(insert.get()), db.get(), fileName);
        sqlite3_reset(insert.get());
    }
    insert.reset();
    Execute(db.get(), fileName, "COMMIT");
}

} // namespace tabscribe
