// The schema, as numbered migrations the same for SQLite and PostgreSQL
// (only the names of two column types differ). Applied at start, each in a
// transaction of its own, and recorded in schema_migrations.
#pragma once

#include "database.h"

namespace records::storage {

// Applies the migrations the database lacks; the number of the last one.
int Migrate(Connection& db);

}  // namespace records::storage
