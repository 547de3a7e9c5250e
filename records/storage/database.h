// The little the store needs of a SQL database, the same over SQLite and
// PostgreSQL: statements with `?` parameters, rows of values, transactions.
// Every fault throws DatabaseError; `retry` marks the ones that a second try
// of the same transaction may get past (a busy file, a serialization failure).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace records::storage {

struct Blob {
    std::string bytes;
};
using Value = std::variant<std::monostate, int64_t, std::string, Blob>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

struct DatabaseError : std::runtime_error {
    DatabaseError(const std::string& what, bool retry) : std::runtime_error(what), retry(retry) {}
    bool retry;
};

enum class Dialect { SQLite, PostgreSQL };

class Connection {
public:
    virtual ~Connection() = default;
    virtual Dialect Kind() const = 0;
    // Runs one statement; the rows it returns (none for most).
    virtual Rows Run(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // Rows the last statement changed.
    virtual int64_t Changed() = 0;
    // A write transaction (SQLite takes the write lock at once).
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

// Opens a connection: a PostgreSQL connection string, or a SQLite file (made if missing).
std::unique_ptr<Connection> OpenSQLite(const std::string& path);
std::unique_ptr<Connection> OpenPostgreSQL(const std::string& conninfo);
bool IsPostgreSQL(const std::string& database);

// Reading a value of a row.
int64_t AsInt(const Value& value);
std::string AsText(const Value& value);
bool IsNull(const Value& value);

}  // namespace records::storage
