/*
 * Supplies window captions and message-box texts without consulting the AppContext argument: a
 * caption comes back as the caller passed it in, and a message is looked up in a constant table
 * inside the function.
 */
#include "core/UserTexts.h"

#include <QHash>

namespace velmaro {

// The language key plays no part in the result, so the caller gets exactly its own text back, even
// when that text is empty.
QString userCaption(AppContext&, const QString&, const QString& stored) { return stored; }

// Keys must match exactly, including case and the "iniMESS_" or "iniINT_" prefix. By the stored
// texts, the first prefix holds the body of a message box and the second its title, so a new
// message normally needs one entry of each.
QString userMessage(AppContext&, const QString& key)
{
    // Built once, on the first call, and shared by later calls; it is const, so lookups cannot add
    // entries.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("iniMESS_ERRPASSW"), QStringLiteral("Password errata!")},
        {QStringLiteral("iniINT_ERRPASSW"), QStringLiteral("Errore password")},
        {QStringLiteral("iniMESS_ERRUSER"), QStringLiteral("Utente non trovato!")},
        {QStringLiteral("iniMESS_ERRADMIN"), QStringLiteral("Impossibile aggiungere l'utente ADMINISTRATOR!")},
        {QStringLiteral("iniINT_ERRADMIN"), QStringLiteral("Errore utente")},
        {QStringLiteral("iniMESS_ERRINSUSER"), QStringLiteral("Password di autorizzazione errata: utente non inserito!")},
        {QStringLiteral("iniINT_ERRINSUSER"), QStringLiteral("Errore inserimento utente")},
        {QStringLiteral("iniMESS_ERRVERPASSW"), QStringLiteral("La verifica della password non corrisponde!")},
        {QStringLiteral("iniINT_ERRVERPASSW"), QStringLiteral("Errore verifica password")},
        {QStringLiteral("iniMESS_ERRUSEREXIST"), QStringLiteral("Utente già esistente!")},
        {QStringLiteral("iniINT_ERRUSEREXIST"), QStringLiteral("Errore utente")},
        {QStringLiteral("iniMESS_ERRVALUSER"), QStringLiteral("Nome utente non valido!")},
        {QStringLiteral("iniINT_ERRVALUSER"), QStringLiteral("Errore utente")},
        {QStringLiteral("iniMESS_ERRVERNEWPASSW"), QStringLiteral("La verifica della nuova password non corrisponde!")},
        {QStringLiteral("iniINT_ERRVERNEWPASSW"), QStringLiteral("Errore verifica password")},
        {QStringLiteral("iniMESS_ERRREMADMIN"), QStringLiteral("Impossibile rimuovere l'utente ADMINISTRATOR!")},
        {QStringLiteral("iniINT_ERRREMADMIN"), QStringLiteral("Errore rimozione utente")},
        {QStringLiteral("iniMESS_ERRLEVPASSW"), QStringLiteral("Per cambiare il livello serve la password dell'amministratore!")},
        {QStringLiteral("iniINT_ERRLEVPASSW"), QStringLiteral("Errore livello password")},
        {QStringLiteral("iniMESS_ERRREMADVANCED"), QStringLiteral("Impossibile rimuovere l'utente ADVANCED!")},
        {QStringLiteral("iniINT_ERRREMADVANCED"), QStringLiteral("Errore rimozione utente")},
        {QStringLiteral("iniMESS_ERRREMUSER"), QStringLiteral("Password di autorizzazione errata: utente non rimosso!")},
        {QStringLiteral("iniINT_ERRREMUSER"), QStringLiteral("Errore rimozione utente")},
    };
    // An unknown key gives an empty QString rather than an error, so a misspelt key shows up only
    // as a blank text.
    return texts.value(key);
}

}  // namespace velmaro
