#pragma once
// What the archive's two database classes share about SQLite files: opening an existing
// file read-write without ever creating one, the engine's error number and texts of a
// failure, running one statement whole, and whether another connection of this program
// has a file open.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <cstdint>

namespace velmaro::sqlite_file {

// SQLite's result codes the archive names.
constexpr std::int16_t kError = 1;      // SQL error or missing database
constexpr std::int16_t kBusy = 5;       // the file is locked by another connection
constexpr std::int16_t kLocked = 6;     // a table is locked
constexpr std::int16_t kReadOnly = 8;   // the file cannot be written
constexpr std::int16_t kCantOpen = 14;  // unable to open the database file
constexpr std::int16_t kNotADb = 26;    // the file is not a database

// How long a statement waits for another connection's lock before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// The name by which connections of this program know a file: the URI that opens it
// read-write and never creates it.
QString readWriteUri(const QString& path);

// Adds the connection `connectionName` and opens the file on it; the schema is read at
// once, so a file that is not a database fails here and not at the first statement. On
// failure the connection is removed and the error returned (NoError on success).
QSqlError openExisting(const QString& connectionName, const QString& path, int busyTimeoutMs);

// Closes the connection and forgets it (its queries must be gone).
void closeAndRemove(QSqlDatabase& db, const QString& connectionName);

// The engine's number of a failure: SQLite's code, 1 when the driver gave none.
std::int16_t errorNumber(const QSqlError& e);

// The engine's texts of a failure: the text, CR LF, and one CR LF more; "" for no error.
QString errorList(const QSqlError& e);

// Runs one statement and reads whatever it returns, leaving nothing active.
QSqlError run(const QSqlDatabase& db, const QString& sql);

// Whether an open connection of this program, other than `except`, is on the file.
bool openElsewhere(const QString& path, const QString& except);

}  // namespace velmaro::sqlite_file
