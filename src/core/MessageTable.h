#pragma once
// The message table: the texts that code shows in message boxes, one per language key,
// each held in a member named after its key without the leading "ini" (key
// "iniMESS_EXIT" fills MESS_EXIT). MESS_* are message bodies, INT_* their titles.
// All are empty until the first load; CaricaMessaggi replaces every one of them.

#include <QString>
#include <QStringList>

namespace velmaro {

class ApplicationINI;

// The 91 messages in load order.
#define VELMARO_MESSAGE_TABLE(X)                                                             \
    X(MESS_ERR_DB) X(MESS_ERR_OPENDB) X(MESS_ERR_OPENINI) X(MESS_ERR_TIPODATO)               \
    X(MESS_ERR_APERTURA) X(INT_ERR_APERTURA) X(MESS_ERR_LETTURA) X(MESS_ERR_LOADMAP)         \
    X(INT_ERR_LOADMAP) X(MESS_ERR_WRITEMAP) X(INT_ERR_WRITEMAP) X(INT_ERR_LETTURA)           \
    X(MESS_ERR_SCRITTURA) X(INT_ERR_SCRITTURA) X(MESS_ERR_VAL) X(INT_ERR_VAL)                \
    X(MESS_SALVAFILE) X(INT_SALVAFILE) X(MESS_EXIT) X(INT_EXIT) X(MESS_SER) X(INT_ERR_SYNC)  \
    X(MESS_ERR_SER) X(INT_ERR_SER1) X(MESS_ERR_SER1) X(INT_SER) X(INT_ERR_TIMEOUT)           \
    X(INT_ERR_VER) X(MESS_ERR_VER) X(MESS_MAXELEM) X(INT_MAXELEM) X(MESS_READALL)            \
    X(INT_READALL) X(MESS_WRITEALL) X(INT_WRITEALL) X(MESS_NEWMAP) X(MESS_LOADMAPECU)        \
    X(MESS_LOADMAPECU1) X(MESS_OKCOMSER) X(MESS_NOECU) X(INT_NOECU) X(MESS_OVERWRITEMAP)     \
    X(INT_OVERWRITEMAP) X(MESS_NOCODE) X(INT_NOCODE) X(MESS_OKLOAD) X(TXTSPLASH1)            \
    X(MESS_EXITPARAM) X(INT_EXITPARAM) X(MESS_ERRPASSW) X(MESS_ERRUSER) X(INT_ERRPASSW)      \
    X(MESS_ERRADMIN) X(INT_ERRADMIN) X(MESS_ERRINSUSER) X(INT_ERRINSUSER)                    \
    X(MESS_ERRVERPASSW) X(INT_ERRVERPASSW) X(MESS_ERRUSEREXIST) X(INT_ERRUSEREXIST)          \
    X(MESS_ERRVALUSER) X(INT_ERRVALUSER) X(MESS_ERRVERNEWPASSW) X(INT_ERRVERNEWPASSW)        \
    X(MESS_ERRREMADMIN) X(INT_ERRREMADMIN) X(MESS_ERRLEVPASSW) X(INT_ERRLEVPASSW)            \
    X(MESS_LOADDIAGNOSI) X(MESS_LOADPARAM) X(MESS_INTERRTAR) X(INT_INTERRTAR)                \
    X(MESS_MODAVANZATA) X(INT_MODAVANZATA) X(MESS_ERRREMADVANCED) X(INT_ERRREMADVANCED)      \
    X(MESS_ERRREMUSER) X(INT_ERRREMUSER) X(MESS_RESETOK) X(MESS_RESETKO) X(MESS_ERRCOMTAR)   \
    X(INT_ERRCOMTAR) X(MESS_DELETE_MAP) X(MESS_ERR_DELMAP) X(INT_ERR_DELMAP) X(MESS_STAMPA)  \
    X(MESS_SALVAREPARAMETRI) X(MESS_UNABLETOOPEN) X(MESS_GIAESISTENTE) X(MESS_NOCOMM)        \
    X(MESS_CARICA_VELMARO_CORR)

struct MessageTable {
#define VELMARO_MESSAGE_MEMBER(name) QString name;
    VELMARO_MESSAGE_TABLE(VELMARO_MESSAGE_MEMBER)
#undef VELMARO_MESSAGE_MEMBER

    // The variable names in load order ("MESS_ERR_DB", ...).
    static const QStringList& names();
    // The language keys in load order ("iniMESS_ERR_DB", ...).
    static QStringList keys();

    // The text held by the variable of that name ("MESS_EXIT") or of that language key
    // ("iniMESS_EXIT"); nullptr for a name that is not in the table.
    const QString* find(const QString& nameOrKey) const;
    // The same text, or "" for an unknown name.
    QString text(const QString& nameOrKey) const;

    // Reads every message, in list order, from the given language section ("CaricaMessaggi").
    void load(const ApplicationINI& ini, const QString& section);
};

}  // namespace velmaro
