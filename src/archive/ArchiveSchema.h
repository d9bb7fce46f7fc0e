#pragma once
// The map archive's schema, kept as a SQL text file (src/archive/Mappature.sql): its
// statements, and a new empty archive made from them. The build makes the program
// folder's archive this way; the tests make theirs from the same file.

#include <QString>
#include <QStringList>

namespace velmaro::archive_schema {

// The statements of a SQL text: "--" comments left out, split at ";" outside quotes,
// blank statements dropped.
QStringList statements(const QString& sqlText);

// The statements of a schema file; empty when the file cannot be read.
QStringList statementsOfFile(const QString& schemaFile);

struct Made {
    bool created = false;  // a new archive is there
    QString error;         // what went wrong; empty on success
};

// Makes an archive at `path` from the schema file when no file is there. An existing
// file is never opened or replaced. The new file is made whole under another name, then
// given its name (readable and writable by its owner only), so a failure leaves nothing.
Made createWhenMissing(const QString& schemaFile, const QString& path);

}  // namespace velmaro::archive_schema
