#pragma once
// A small wrapper around one archive file named by its path: opens and closes it,
// compacts it in place and runs the three transaction calls, all without a message.
// No password: the file is a plain SQLite file. MtOpen and MtCompact answer whether
// they succeeded; the transaction calls stay silent.

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace velmaro {

class CDataBase {
public:
    CDataBase();
    ~CDataBase();  // MtClose
    CDataBase(const CDataBase&) = delete;
    CDataBase& operator=(const CDataBase&) = delete;

    QSqlDatabase DB() const { return db_; }  // the database MtOpen opened; invalid before

    // Opens the file at PathMDB, creating nothing; a failure leaves DB as it was.
    bool MtOpen();
    void MtClose();

    // Compacts the file into "tmp" + its name beside it (a stale one removed), owner-only,
    // then puts the copy in its place in one rename and reopens it. Refused while another
    // connection of this program has the file open; any failure leaves the file as it was.
    bool MtCompact();

    void MtCommitTrans();
    void MtRollbackTrans();
    void MtBeginTrans();

    std::int16_t TipoAccesso() const { return tipoAccesso_; }
    void setTipoAccesso(std::int16_t v) { tipoAccesso_ = v; }
    const QString& PathMDB() const { return pathMDB_; }
    void setPathMDB(const QString& v) { pathMDB_ = v; }

    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }

    // The compacted copy's path: the folder part of path (up to its last "/" or "\"),
    // "tmp", then the name part.
    static QString compactionPath(const QString& path);

private:
    QString newConnectionName();

    QSqlDatabase db_;
    QString connection_;  // the connection of db_, "" when none
    QString pathMDB_;
    std::int16_t tipoAccesso_ = 0;
    int generation_ = 0;
    int busyTimeoutMs_;
};

}  // namespace velmaro
