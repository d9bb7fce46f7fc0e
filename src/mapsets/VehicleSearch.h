#pragma once
// The vehicle search of the vehicle configuration window: a catalogue of the base map
// sets of the ECU's fuel (MappeTrovate), the choice of the set that best fits the
// vehicle described on the search tab (TrovaMappa) and its one-line description
// (DescriviMappa).
//
// The choice: a name pass over the records whose brand, model or engine code match
// the names given, else (or with no names) a fuel pass over every record of the fuel
// when a power or a displacement is given. Each record the pass takes is scored by its
// weighted relative differences per cylinder; the lowest score wins, the earlier record
// in listing order on a tie.

#include "platform/AnsiText.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace velmaro {

struct AppContext;
class ApplicationINI;
class Dialogs;

// One catalogue record: a map-set file that has a vehicle description.
struct SchedaMappa {
    QString NomeFile;   // the file's name, without folder
    QString Percorso;   // the folder, a separator and the file's name
    QString TipoMappa;  // line 17 as read
    QString Marca;      // 18
    QString Modello;    // 19
    QString CodMotore;  // 20
    std::int16_t Cilindrata = 0;  // 21, cc
    std::int16_t Potenza = 0;     // 22, kW
    std::int16_t NumCilindri = 0; // 23
    std::int16_t NumValvole = 0;  // 24
    std::int16_t NumBancate = 0;  // 25
    QString TipoIniettore;  // 26, a nozzle name
    QString Note;           // 27
    std::int16_t Padre = 0; // 28, the parent map number
    bool AutoTaratura = false;      // 29
    bool TaraturaAvanzata = false;  // 30
    bool TaraturaManuale = false;   // 31
    float Punteggio = 0.0f;         // the score of the last pass that scored it
    std::int32_t Carburante = 0;    // parameter entry 38 of line 6: 0 LPG, 1 CNG (255 counts as 1)
};

// The entries of the search tab, as typed.
struct SearchEntries {
    QString Potenza, NumCilindri, Cilindrata, NumValvole, NumBancate, Marca, Modello, CodMotore;
    // The same with blanks removed at both ends of each entry.
    SearchEntries trimmed() const;
};

// The four weights of the score, settings "KPotenza", "KVolume", "KNR°Valvole" and
// "KNR°Bancate" of section "Generale".
struct SearchWeights {
    float KPotenza = 0, KVolume = 0, KValvole = 0, KBancate = 0;
};

// The files of a folder in ascending order of name without regard to letter case
// (names that differ only in case in code order); hidden files left out. Empty for a
// folder that does not exist.
QStringList mapSetFolderFiles(const QString& folder);

// The catalogue of a folder: a record for every file that goes on after its 16th line,
// in listing order. After a file that cannot be read, or one whose description misses
// lines or holds a number or flag line that does not convert, one critical box names
// the last failure of that file, titled "Error " and its number (62 input past end of
// file, 13 type mismatch, 6 overflow, 70 permission denied); a file larger than any map
// set (kMaxMapSetFileBytes) has its own critical box naming it. The scan goes on. The
// files are read in the code page of the data files.
std::vector<SchedaMappa> readCatalogue(const QString& folder, const AppContext& ctx);

// The weights, read at every search. A weight that is missing (IniRead's own notice
// comes first) or does not convert to a finite single counts 0; after the four reads,
// one critical box names the last failure ("Error 13" or "Error 6").
SearchWeights readSearchWeights(const ApplicationINI& ini, Dialogs& dialogs);

// The score of a record against the entries (already trimmed); lower is better.
float scoreOf(const SchedaMappa& record, const SearchEntries& entries, const SearchWeights& weights);

// The chosen record's position in the catalogue, or -1 when none; writes the score of
// every record it scores into its Punteggio.
int chooseMapSet(std::vector<SchedaMappa>& catalogue, const SearchEntries& entries, std::int32_t fuel,
                 const SearchWeights& weights);

// The search of the vehicle window over the catalogue it owns.
class VehicleSearch {
public:
    explicit VehicleSearch(AppContext& ctx) : ctx_(ctx) {}

    std::vector<SchedaMappa> MappeTrovate;

    // The whole search for the entries as typed: empties the catalogue and the current
    // set's path, reads the base sets of the image's fuel, chooses. A found set becomes
    // the current set (path, three flags, nozzle, parent map) and the result is its
    // description; otherwise the result is the language text "frmConfigCentralinaAltriParametri"
    // or "frmConfigCentralinaNoRisultato".
    QString Cerca(const SearchEntries& typed);

    // A copy of the chosen record, or an empty record when none is chosen.
    SchedaMappa TrovaMappa(const SearchEntries& entries, std::int32_t fuel);

    // "<name> <L1><cc> <L2><kW> <L3><cylinders> <L4><valves> <L5><banks> <L6><nozzle>", the
    // name being the file's name up to its first ".tab" (the whole name without one).
    QString DescriviMappa(const SchedaMappa& record) const;

private:
    AppContext& ctx_;
};

// Which text says that nothing was found: "frmConfigCentralinaAltriParametri" when the
// cylinders, valves and banks entries read 4, 8 and 1, a name is given and both the
// displacement and the power box are empty as typed; "frmConfigCentralinaNoRisultato" otherwise.
QString noResultKey(const SearchEntries& typed);

}  // namespace velmaro
