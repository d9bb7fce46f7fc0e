#pragma once
// The diagnostic memory of the ECU as the diagnosis page reads and shows it: the 33
// entries of the image's diagnostic group, the texts of the counters, the version,
// the running times and the failure history.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace velmaro {

struct AppContext;
class ConnSeriale;
class EcuImage;
struct ProgramState;

namespace diagnosi {

constexpr int NumVoci = 33;

// Running time: h = minutes / 60 (towards zero), m = the remainder with the value's
// sign, shown as "<h> h  <m> m" for every value (0 gives "0 h  0 m").
QString TestoTempo(std::int32_t minuti);
// A history time: the running-time text, or "" for 0 minutes or less.
QString FormattaOre(std::int32_t minuti);
// A failure code as its text from the language file; "" for 0 and "////////" for a
// code without a text.
QString DescriviGuasto(const AppContext& ctx, std::int16_t codice);
// "major.minor" of the version word (bits 5..9 minus 10, bits 0..4): 0 gives "-10.0".
QString TestoVersione(std::int32_t parola);
// An injector entry split into the gas box (value / 256 towards zero) and the petrol box.
struct ContatoriIniettore {
    std::int32_t gas = 0;
    std::int32_t benzina = 0;
};
ContatoriIniettore DividiIniettore(std::int32_t valore);

// One cell to read into an entry of the image.
struct CellToRead {
    int cell;
    int width;
    std::int32_t* entry;
};

// Reads the cells in order into their entries (ValLng of the result: a failed read
// stores -1). When a read fails and its presence check finds the ECU gone (EcuConnessa
// not 1), the reading stops there: that entry and the ones after it keep their values.
// Returns how many entries were stored; fewer than cells.size() means the link was lost.
std::size_t readCellsUntilLinkLost(ConnSeriale& link, const ProgramState& state, std::span<const CellToRead> cells);

// What a read of the 33 cells did.
struct EsitoLettura {
    std::array<bool, NumVoci> letta{};  // the entry was read (a cell left unanswered was not: it stores -1)
    int senzaRisposta = 0;              // cells left unanswered while the link held
    bool collegamentoPerso = false;     // the reading stopped: the link was found down
};

// Reads the entries in table order into DiagValori, by readCellsUntilLinkLost.
EsitoLettura LeggiDiagnosi(ConnSeriale& link, EcuImage& image, const ProgramState& state);

}  // namespace diagnosi
}  // namespace velmaro
