// The PostgreSQL engine of the SQL*Plus stand-in, over libpq.
//
// Sessions behave the way SQL*Plus users expect of Oracle: work runs in a
// transaction that EXIT commits, and a failing statement undoes only itself
// (each statement runs under a savepoint), so one error in a script does not
// poison every later statement. Statements PostgreSQL refuses inside a
// transaction (VACUUM, CREATE DATABASE ...) commit the work before them and
// run on their own, as Oracle DDL does.
//
// Rows are fetched in single-row mode and handed on one by one, so a query of
// any size runs in constant memory.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <string>

namespace pellix::sqlplus::pg {

// Opens a session for a `(PROTOCOL = TCP)` descriptor: HOST, PORT (5432 when
// missing), SERVICE_NAME (the database; SID is accepted too) and optionally
// CONNECT_TIMEOUT in seconds (5 when missing) and STATEMENT_TIMEOUT in
// seconds (none when missing). While a session is open, SIGTERM, SIGINT and
// SIGHUP first cancel the running statement on the server, then end the
// program as before. The password goes to libpq
// only. External credentials ("/") use the server's own authentication: over
// the local socket when HOST names this machine, else libpq's defaults.
// Failures: the server rejected the login -> BadLogin; the server could not
// be reached in time, or the database cannot be opened -> Unreachable.
ConnectOutcome openPgEngine(const Descriptor& descriptor, const Credentials& credentials);

// For tests and diagnostics: whether `host` names this machine.
bool isLocalHost(const std::string& host);

} // namespace pellix::sqlplus::pg
