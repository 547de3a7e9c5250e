// SQLite: one file in WAL mode, every commit synced (synchronous=FULL), a
// writer waiting up to 10 s for another's lock rather than failing at once.
#include <sqlite3.h>

#include "database.h"

namespace records::storage {
namespace {

class SQLiteConnection : public Connection {
public:
    explicit SQLiteConnection(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "sin memoria";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("No se puede abrir la base de datos " + path + ": " + why, false);
        }
        sqlite3_busy_timeout(db_, 10000);
        Run("PRAGMA journal_mode=WAL");
        Run("PRAGMA synchronous=FULL");
        Run("PRAGMA foreign_keys=ON");
    }
    ~SQLiteConnection() override { sqlite3_close_v2(db_); }

    Dialect Kind() const override { return Dialect::SQLite; }

    Rows Run(const std::string& sql, const std::vector<Value>& params = {}) override
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) Fail();
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{statement};
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = int(i) + 1;
            const Value& v = params[i];
            if (std::holds_alternative<int64_t>(v)) {
                sqlite3_bind_int64(statement, at, std::get<int64_t>(v));
            } else if (std::holds_alternative<std::string>(v)) {
                const std::string& t = std::get<std::string>(v);
                sqlite3_bind_text(statement, at, t.data(), int(t.size()), SQLITE_TRANSIENT);
            } else if (std::holds_alternative<Blob>(v)) {
                const std::string& b = std::get<Blob>(v).bytes;
                sqlite3_bind_blob(statement, at, b.data(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(statement, at);
            }
        }
        Rows rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) Fail();
            Row row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER: row.emplace_back(int64_t(sqlite3_column_int64(statement, c))); break;
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                case SQLITE_BLOB: {
                    const char* p = static_cast<const char*>(sqlite3_column_blob(statement, c));
                    row.emplace_back(Blob{std::string(p ? p : "", sqlite3_column_bytes(statement, c))});
                    break;
                }
                default: {
                    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(statement, c)));
                }
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    int64_t Changed() override { return sqlite3_changes64(db_); }
    void Begin() override { Run("BEGIN IMMEDIATE", {}); }
    void Commit() override { Run("COMMIT", {}); }
    void Rollback() override
    {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    [[noreturn]] void Fail()
    {
        const int code = sqlite3_extended_errcode(db_) & 0xff;
        throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_), code == SQLITE_BUSY || code == SQLITE_LOCKED);
    }

    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> OpenSQLite(const std::string& path) { return std::make_unique<SQLiteConnection>(path); }

int64_t AsInt(const Value& value)
{
    if (std::holds_alternative<int64_t>(value)) return std::get<int64_t>(value);
    if (std::holds_alternative<std::string>(value)) return std::stoll(std::get<std::string>(value));
    return 0;
}

std::string AsText(const Value& value)
{
    if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value);
    if (std::holds_alternative<Blob>(value)) return std::get<Blob>(value).bytes;
    if (std::holds_alternative<int64_t>(value)) return std::to_string(std::get<int64_t>(value));
    return {};
}

bool IsNull(const Value& value) { return std::holds_alternative<std::monostate>(value); }

bool IsPostgreSQL(const std::string& database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

}  // namespace records::storage
