#pragma once
// One edit of the map editor, without widgets: a typed new value or a percentage applied
// to grid cells of one tab, into the PC-side map and, while the link is up, cell by cell
// into the ECU, with the hidden first row and column following their visible neighbours,
// and the hand-edit mark at the end.
//
// Grid cell (r, c), r = 1..8 and c = 1..10, shows map cell (r + 1, c + 1). Map row 1 and
// column 1 have no grid cell: they follow map row 2 and column 2 whenever a cell of the
// first visible row or column changes.

#include <QString>
#include <cstdint>
#include <vector>

#include "ecu_link/EcuImage.h"

namespace velmaro {

struct ProgramState;
class ConnSeriale;

enum class ModoModifica { NuovoValore, Percentuale };

// The tab's grid as the edit sees it.
class GrigliaModifica {
public:
    virtual ~GrigliaModifica() = default;
    virtual QString testo(int r, int c) const = 0;
    virtual void rendiCorrente(int r, int c) = 0;
    virtual void impostaTesto(int r, int c, const QString& text) = 0;
};

// The multiplier map (tab 0) and the petrol-time target map (tab 1) in the ECU.
struct CelleMappaEcu {
    int base;
    int width;
};
constexpr CelleMappaEcu kCelleMolt{69, 4};
constexpr CelleMappaEcu kCelleTarget{190, 2};

class ModificaMappa {
public:
    // link may be null (no line: nothing is written). unit: microseconds per petrol-time tick.
    ModificaMappa(EcuImage& image, ProgramState& state, ConnSeriale* link, float unit, int tab, ModoModifica modo);

    // New-value mode: takes the typed text. False when it must be refused: not a number,
    // or, rounded to a whole number, outside 0..MaxMolt (tab 0) or 0..30 ms (tab 1).
    bool impostaTesto(const QString& typed);
    // The same without the limits, for an insertion, which has checked the value its own
    // way; a petrol time then shows in the grid as typed ("3.5" stays "3.5"). False only
    // when the text is not a number.
    bool impostaTestoSenzaLimiti(const QString& typed);
    // Percentage mode: the percentage (a whole number).
    void impostaPercentuale(int pct) { pct_ = pct; }

    // Percentage mode: whether the cell where the selection started, showing this text,
    // stays within the limits after the change.
    bool controllaCorrente(const QString& shown) const;

    // Edits grid cell (r, c): makes it current, sets its text, stores the new value and
    // the hidden followers in memory and writes them, edited cell first, each followed by
    // a 5 ms pause, while EcuConnessa is 1. A write not acknowledged puts it and the
    // followers after it back as they were (the text too when it is the edited cell) and
    // returns false.
    bool modificaCella(GrigliaModifica& grid, int r, int c);

    // The hand-edit mark (parameter 12, bit of value 4, and FlagTaraturaManuale), and its
    // write to cell 412 when the ECU software takes it and `write` is set: on top of the
    // ECU's own bits of the cell, read first when the image does not hold them
    // (writeCalibrationMarks).
    // False when the mark was to go to the ECU and did not (its write or the read of the
    // cell's own bits unanswered).
    bool marcaModificaManuale(bool write);

    // Grid cells whose change stayed (all of them unless a write failed).
    int celleModificate() const { return changed_; }
    // Cells changed in memory only, the link being down: the ECU did not get them.
    bool soloInMemoria() const { return soloInMemoria_; }

private:
    struct Cella {
        int row, col;  // map cell
        CellaMappaMolt before;
    };
    double valoreEcu(const CellaMappaMolt& c) const;
    // Takes a text that is a number; the grid shows it unchanged when comeDigitato.
    bool prendiTesto(const QString& typed, bool comeDigitato);
    QString nuovoTesto(double shown) const;
    void nuovoValore(CellaMappaMolt& cell) const;
    void seguiVicino(CellaMappaMolt& hidden, const CellaMappaMolt& edited) const;

    EcuImage& image_;
    ProgramState& state_;
    ConnSeriale* link_;
    float unit_;
    int tab_;
    ModoModifica modo_;
    QString typed_;
    bool testoComeDigitato_ = false;  // the grid shows typed_ unchanged (an insertion)
    std::int32_t v_ = 0;     // the typed value as a whole number
    float typedSingle_ = 0;  // the typed value as a single (tab 1)
    int pct_ = 0;
    int changed_ = 0;
    bool soloInMemoria_ = false;
};

// The limits: the largest shown value of the tab (display units or milliseconds).
std::int32_t MassimoMostrato(int tab, bool moltNormale16000);

}  // namespace velmaro
