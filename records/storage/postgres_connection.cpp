// PostgreSQL through libpq: `?` parameters become $1, $2, …; values travel as
// text, blobs as binary parameters and results; integers come back as text
// and are read with AsInt.
#include <libpq-fe.h>

#include <cstring>

#include "database.h"

namespace records::storage {
namespace {

// The statement with `?` numbered as PostgreSQL wants ($1, $2, …). The store's
// statements hold no `?` inside quotes.
std::string Numbered(const std::string& sql)
{
    std::string out;
    int n = 0;
    for (char c : sql) {
        if (c == '?') out += "$" + std::to_string(++n);
        else out += c;
    }
    return out;
}

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str()))
    {
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseError("No se puede conectar con PostgreSQL: " + why, false);
        }
        Run("SET client_min_messages TO warning", {});
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    Dialect Kind() const override { return Dialect::PostgreSQL; }

    Rows Run(const std::string& sql, const std::vector<Value>& params = {}) override
    {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (std::holds_alternative<std::monostate>(v)) {
                values[i] = nullptr;
                continue;
            }
            if (std::holds_alternative<int64_t>(v)) texts[i] = std::to_string(std::get<int64_t>(v));
            else if (std::holds_alternative<std::string>(v)) texts[i] = std::get<std::string>(v);
            else {
                texts[i] = std::get<Blob>(v).bytes;
                formats[i] = 1;
            }
            values[i] = texts[i].data();
            lengths[i] = int(texts[i].size());
        }
        PGresult* result = PQexecParams(conn_, Numbered(sql).c_str(), int(params.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{result};
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            // 40001 serialization failure, 40P01 deadlock: the transaction may be tried again.
            const bool retry = state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
            if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
            throw DatabaseError(std::string("PostgreSQL: ") + PQerrorMessage(conn_), retry);
        }
        const char* tuples = PQcmdTuples(result);
        changed_ = tuples && *tuples ? std::atoll(tuples) : 0;
        Rows rows;
        const int n = PQntuples(result), columns = PQnfields(result);
        for (int r = 0; r < n; ++r) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(std::monostate{});
                } else if (PQftype(result, c) == 17) {  // bytea, in the text form \x…
                    std::size_t length = 0;
                    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, r, c)), &length);
                    row.emplace_back(Blob{std::string(reinterpret_cast<char*>(raw), length)});
                    PQfreemem(raw);
                } else {
                    row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    int64_t Changed() override { return changed_; }
    void Begin() override { Run("BEGIN", {}); }
    void Commit() override { Run("COMMIT", {}); }
    void Rollback() override
    {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    }

private:
    PGconn* conn_;
    int64_t changed_ = 0;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgreSQL(const std::string& conninfo)
{
    return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace records::storage
