/*
 * Applies a typed value or a percentage to map cells and keeps grid text, image and ECU in step.
 * The value or percentage has to be set first, because modificaCella builds its results from it.
 * In percentage mode the text is worked out from the number shown and the stored value from the
 * image, so display rounding does not creep into the map. Writes go out in a fixed order, and the
 * first one not acknowledged undoes itself and those after it.
 */
#include "maps/MapCellEdit.h"

#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/ImageCompletion.h"
#include "maps/MapMath.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"

#include <algorithm>
#include <cmath>

namespace velmaro {

namespace {

constexpr int kPausaScritturaMs = 5;
constexpr std::int32_t kMarcaManuale = 4;

double shownNumber(const QString& text) { return parseNumber(text).value_or(0.0); }

}  // namespace

std::int32_t MassimoMostrato(int tab, bool moltNormale16000)
{
    return tab == 0 ? MaxMolt(moltNormale16000) : kMaxTargetMs;
}

ModificaMappa::ModificaMappa(EcuImage& image, ProgramState& state, ConnSeriale* link, float unit, int tab,
                             ModoModifica modo)
    : image_(image), state_(state), link_(link), unit_(unit), tab_(tab), modo_(modo)
{
}

bool ModificaMappa::impostaTesto(const QString& typed)
{
    const std::optional<double> n = parseNumber(typed);
    if (!n) return false;
    // The limit is tested on the rounded number, but the value is kept as typed: on tab 1, 30.4
    // rounds to 30 and passes, 30.6 rounds to 31 and is refused.
    const double whole = roundHalfEven(*n);
    if (!(whole >= 0 && whole <= MassimoMostrato(tab_, state_.MoltNormale16000))) return false;
    return prendiTesto(typed, false);
}

bool ModificaMappa::impostaTestoSenzaLimiti(const QString& typed) { return prendiTesto(typed, true); }

// Fills in both number forms, since the tab decides later which one is used: 3.5 gives v_ 4 and
// typedSingle_ 3.5. A text that is not a number leaves the earlier value in place.
bool ModificaMappa::prendiTesto(const QString& typed, bool comeDigitato)
{
    const std::optional<double> n = parseNumber(typed);
    if (!n) return false;
    testoComeDigitato_ = comeDigitato;
    typed_ = typed;
    v_ = ValLng(*n);
    typedSingle_ = static_cast<float>(*n);
    return true;
}

bool ModificaMappa::controllaCorrente(const QString& shown) const
{
    const double d = shownNumber(shown);
    const double p = d / 100.0 * pct_ + d;
    const std::int32_t whole = tab_ == 0 ? ValLng(p) : ValLng(static_cast<double>(static_cast<float>(p)));
    return whole >= 0 && whole <= MassimoMostrato(tab_, state_.MoltNormale16000);
}

QString ModificaMappa::nuovoTesto(double d) const
{
    const std::int32_t maxShown = MassimoMostrato(tab_, state_.MoltNormale16000);
    if (modo_ == ModoModifica::NuovoValore) {
        if (tab_ == 0) return QString::number(v_);
        return testoComeDigitato_ ? typed_ : FormatStandard(typedSingle_);
    }
    // Stops at the limit instead of refusing: with a limit of 4095, 4000 plus 10 percent shows
    // 4095, not 4400.
    if (tab_ == 0) return QString::number(std::clamp(ValLng(d / 100.0 * pct_ + d), 0, maxShown));
    const float p = std::clamp(static_cast<float>(d / 100.0 * pct_ + d), 0.0f, float(maxShown));
    return FormatStandard(p);
}

void ModificaMappa::nuovoValore(CellaMappaMolt& cell) const
{
    if (tab_ == 0) {
        if (modo_ == ModoModifica::NuovoValore) {
            cell.Molt = MoltVersoEcu(v_, state_.MoltNormale16000);
        } else {
            const double m = cell.Molt;
            // Works on ECU units, so the limit differs from the shown one: 60000 plus 20 percent
            // would be 72000 and stops at 65535.
            cell.Molt = std::clamp(ValLng(m / 100.0 * pct_ + m), 0, kMaxMoltEcu);
        }
        return;
    }
    if (modo_ == ModoModifica::NuovoValore) {
        cell.TbenzTarget = TickDaMillisecondi(typedSingle_, unit_);
    } else {
        const double t = cell.TbenzTarget;
        // The limit is in ticks here: 1800 plus 10 percent stops at 1875, which is 30 ms at 16
        // microseconds per tick.
        const float p = std::clamp(static_cast<float>(t / 100.0 * pct_ + t), 0.0f, float(kMaxTargetTick));
        cell.TbenzTarget = static_cast<std::int32_t>(roundHalfEven(p));
    }
}

void ModificaMappa::seguiVicino(CellaMappaMolt& hidden, const CellaMappaMolt& edited) const
{
    if (tab_ == 0) {
        if (modo_ == ModoModifica::NuovoValore) hidden.Molt = edited.Molt;
        else nuovoValore(hidden);  // its own multiplier changes by the percentage
    } else {
        hidden.TbenzTarget = edited.TbenzTarget;
    }
}

double ModificaMappa::valoreEcu(const CellaMappaMolt& c) const
{
    // The multiplier's ECU cell is 4 bytes wide, so its high word has to go out again with each
    // write: Molt 16000 with ParteAlta 2 gives 147072.
    return tab_ == 0 ? double(c.Molt) + double(c.ParteAlta) * 65536.0 : double(c.TbenzTarget);
}

bool ModificaMappa::modificaCella(GrigliaModifica& grid, int r, int c)
{
    grid.rendiCorrente(r, c);
    const QString oldText = grid.testo(r, c);
    const double d = shownNumber(oldText);

    // The edited map cell first, then the hidden row, column and corner it drags along.
    std::vector<Cella> cells{{r + 1, c + 1, image_.Mappa(r + 1, c + 1)}};
    // Grid cell (1, 1) yields map cells (2, 2), (1, 2), (2, 1) and (1, 1), in that order. Each
    // entry copies the cell before any change, for the rollback.
    if (r == 1) cells.push_back({1, c + 1, image_.Mappa(1, c + 1)});
    if (c == 1) cells.push_back({r + 1, 1, image_.Mappa(r + 1, 1)});
    if (r == 1 && c == 1) cells.push_back({1, 1, image_.Mappa(1, 1)});

    grid.impostaTesto(r, c, nuovoTesto(d));
    CellaMappaMolt& edited = image_.Mappa(r + 1, c + 1);
    nuovoValore(edited);
    // Runs after the edited cell has its new value, because the followers may copy it.
    for (std::size_t i = 1; i < cells.size(); ++i) seguiVicino(image_.Mappa(cells[i].row, cells[i].col), edited);

    // The cells that keep their new value hold what was typed for them (EcuImage::known),
    // the edited one as known as before in percentage mode, and so do the hidden ones that
    // change by the percentage themselves; a hidden target copies the edited one's.
    auto& known = tab_ == 0 ? image_.known.multiplier : image_.known.target;
    // A percentage of a value nobody knew is still unknown, so only a typed value makes the cell
    // known.
    const bool editedKnown = modo_ == ModoModifica::NuovoValore || known[r][c];
    auto markKnown = [&](std::size_t kept) {
        for (std::size_t i = 0; i < kept; ++i) {
            const bool ownPercentage = i > 0 && tab_ == 0 && modo_ == ModoModifica::Percentuale;
            if (!ownPercentage) known[cells[i].row - 1][cells[i].col - 1] = editedKnown;
        }
    };

    if (link_ && state_.EcuConnessa == 1) {
        const CelleMappaEcu ecu = tab_ == 0 ? kCelleMolt : kCelleTarget;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cella& cell = cells[i];
            const bool ok = link_->ScriviElemento(cell.row, cell.col, ecu.base, ecumap::ColonneMappa, ecu.width,
                                                  valoreEcu(image_.Mappa(cell.row, cell.col)));
            // The pause comes before the result is tested, so a failed write is followed by it
            // too.
            Sleep(kPausaScritturaMs);
            if (!ok) {
                // Cells before i were acknowledged and keep their new value. If the third of four
                // writes fails, the third and fourth go back and the first two stay.
                for (std::size_t k = i; k < cells.size(); ++k) image_.Mappa(cells[k].row, cells[k].col) = cells[k].before;
                markKnown(i);
                if (i == 0) grid.impostaTesto(r, c, oldText);
                else ++changed_;  // the visible cell reached the ECU
                return false;
            }
        }
    } else {
        soloInMemoria_ = true;
    }
    markKnown(cells.size());
    ++changed_;
    return true;
}

bool ModificaMappa::marcaModificaManuale(bool write)
{
    state_.FlagTaraturaManuale = true;
    // The cell holds bits of the ECU's own besides the marks: the mark goes on top of them,
    // read first when the image does not hold them.
    const CalibrationMarks byHand{kMarcaManuale, kMarcaManuale};
    // An empty result counts as success; only an explicit false is reported as a failure.
    if (write && link_) return writeCalibrationMarks(*link_, image_, byHand).value_or(true);
    putCalibrationMarks(image_, byHand);
    return true;
}

}  // namespace velmaro
