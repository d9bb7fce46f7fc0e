/*
 * Samples live values into a 4 by 4 grid of working points, averages them per fuel and shows the
 * result through the view. IntestazioniGriglia loads the levels and must run before the first
 * poll; each PassoAcquisizioneAvanzata then finds the live cell, counts stable polls and stores a
 * sample while acquisition is on. Full cells pass through MediaAcquisizioni and MediaCella, and
 * RinfrescaGriglia redraws them. Cells, acquisition flag, stability count and last sampled cell
 * live in the program state, shared by the poll and the button handlers.
 */
#include "calibration/AdvancedCalibration.h"

#include "core/AppContext.h"
#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "ecu_link/EcuImage.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmaro {

namespace {
// Live values, as entries of SensValori.
constexpr int kEntryMap = 3, kEntryRpm = 5, kEntryTbenz = 8, kEntryStatus = 10, kEntryMolt = 15;
// A mask on the status entry: a status of 6 has the bit set, 3 has not.
constexpr std::int32_t kBitGas = 4;
// Marks an entry of SensValori whose read failed; valoriVivi turns it into "no values".
constexpr int kLetturaFallita = -1;
// Upper limit for values that are stored as 16-bit samples, and for window margins.
constexpr std::int32_t kMassimo16 = std::numeric_limits<std::int16_t>::max();

constexpr float kDivisoreMargine = 1.66f;  // midpoint spacing over the window margin
// The first level has no midpoint below it, so its lower margin is a fifth of the first midpoint,
// counted from 0.
constexpr float kDivisorePrimoLivello = 5.0f;
constexpr int kMargineMinimoMap = 1;
constexpr int kMargineMinimoRpm = 10;

// Grid alignment and picture codes.
constexpr int kAllineaCentro = 4;
constexpr int kAllineaDestraAlto = 6;
constexpr int kImmagineSinistraCentro = 1;
constexpr int kImmagineSinistraAlto = 0;
constexpr int kImmagineSinistraBasso = 2;

// Row 1 and column 1 carry the headers, so level 1 sits at index 2 and level 4 at index 5.
constexpr int kPrimaRiga = 2, kUltimaRiga = 5;  // the working points' rows and columns

// The level grid's headers: map row (MAP) and map column (RPM) of each level.
constexpr std::array<int, 4> kRigheLivelli{3, 5, 7, 9};
// Both lists count from 1, and IntestazioniGriglia subtracts 1: column 11 reads element 10.
constexpr std::array<int, 4> kColonneLivelli{3, 5, 8, 11};

// A window margin: the quotient as a 16-bit number (0 when it does not fit), at least the smallest.
int margine(float quoziente, int minimo)
{
    const double r = roundHalfEven(static_cast<double>(quoziente));
    int m = 0;
    // Checked before the cast, because converting a double that does not fit into an int is
    // undefined. A rejected quotient stays 0 and so ends as the minimum.
    if (std::isfinite(r) && r >= std::numeric_limits<std::int16_t>::min() && r <= kMassimo16) m = static_cast<int>(r);
    return m < minimo ? minimo : m;
}
}  // namespace

const StatoPulsanti kPulsantiFinestraCaricata{true, false, true, false, false, false, false};
// The nullopt leaves FrameModifica as it was: impostaPulsanti copies that field only when it is
// set.
const StatoPulsanti kPulsantiStart{false, true, false, false, false, true, std::nullopt};
const StatoPulsanti kPulsantiStop{true, false, true, true, true, false, std::nullopt};
const StatoPulsanti kPulsantiCalcolata{false, false, true, true, true, false, true};

// Returns the averages, counts, samples and state to the start. The times become -1, not 0, so a
// cleared average cannot be taken for a measured one; the counts at 0 make sampling begin again at
// position 0.
void CellaTaratura::azzera()
{
    TbenzBenzMedio = -1;
    TbenzGasMedio = -1;
    MoltMedio = 0;
    MoltTeorico = 0;
    CampioniBenz.fill(0);
    CampioniGas.fill(0);
    CampioniMolt.fill(0);
    NumCampioniGas = 0;
    NumCampioniBenz = 0;
    Stato = 0;
}

LivelloVivo livelloVivo(const std::array<std::int16_t, 5>& L, int live)
{
    // Midpoints between neighbouring levels (the last one half a step beyond level 4,
    // which is level 4 itself while entry 4 equals entry 3).
    LivelloVivo v;
    // Levels 300, 500, 700, 900 and a repeated 900 give the midpoints 400, 600, 800, 900 and 900.
    for (std::size_t j = 0; j < 4; ++j)
        v.meta[j] = static_cast<std::int32_t>(roundHalfEven(L[j] + (std::int32_t(L[j + 1]) - L[j]) / 2.0));
    v.meta[4] = static_cast<std::int32_t>(roundHalfEven(L[4] + (std::int32_t(L[4]) - L[3]) / 2.0));
    for (std::size_t j = 0; j < 4; ++j) {
        // Each midpoint below the live value raises the level by one; a value equal to a midpoint
        // stays in the lower level. With the midpoints above, 650 passes 400 and 600 and lands in
        // level 3.
        if (v.meta[j] >= live) break;
        ++v.livello;
    }
    // A value beyond the fourth midpoint has no level of its own and counts as level 4.
    if (v.livello == 5) v.livello = 4;
    return v;
}

FinestraLivello finestraLivello(const std::array<std::int16_t, 5>& L, const LivelloVivo& v, int live, int margineMinimo)
{
    const auto i = static_cast<std::size_t>(v.livello - 1);
    const auto& meta = v.meta;
    // The lower margin comes from the midpoints on both sides of the level, the upper one from the
    // next pair. Levels 1000, 2000, 3000, 4000, 4000 have midpoints 1500, 2500, 3500, 4000, 4000;
    // level 3 gets 1000 / 1.66 = 602 below and 500 / 1.66 = 301 above, so its window runs from
    // 2398 to 3301.
    const int sotto = i > 0 ? margine(static_cast<float>(meta[i] - meta[i - 1]) / kDivisoreMargine, margineMinimo)
                            : margine(static_cast<float>(meta[0]) / kDivisorePrimoLivello, margineMinimo);
    // At level 4 the last two midpoints are equal while entry 4 repeats entry 3, so the upper
    // margin falls to the minimum.
    const int sopra = margine(static_cast<float>(meta[i + 1] - meta[i]) / kDivisoreMargine, margineMinimo);
    FinestraLivello f;
    f.basso = L[i] - sotto;
    f.alto = L[i] + sopra;
    for (int limite : {f.basso, f.alto}) {
        // Every limit below the live value moves the fine position up by one. A value equal to the
        // lower limit therefore still counts as below the window, and one equal to the upper limit
        // as inside it.
        if (limite >= live) break;
        ++f.fine;
    }
    return f;
}

QString testoCellaTaratura(const CellaTaratura& c, float unitaTbenz, bool moltNormale16000)
{
    auto ms = [unitaTbenz](std::int16_t ticks) {
        // 2500 ticks with a unit of 2 give 5.
        const float v = static_cast<float>(ticks) * unitaTbenz / 1000.0f;
        return FormatStandard(v);
    };
    const QString teorico = QLatin1Char('#') + QString::number(MoltDaEcu(c.MoltTeorico, moltNormale16000));
    const QString medio = QStringLiteral(" ! ") + QString::number(MoltDaEcu(c.MoltMedio, moltNormale16000));
    const QChar cr(13);
    // The state is a pair of bits, 1 for a gas average and 2 for the other fuel. A time whose bit
    // is missing is left out, so its -1 is never printed; both multipliers appear in every state.
    switch (c.Stato) {
    case 3: return ms(c.TbenzBenzMedio) + teorico + cr + ms(c.TbenzGasMedio) + medio;
    case 2: return ms(c.TbenzBenzMedio) + teorico + cr + medio;
    case 1: return teorico + cr + ms(c.TbenzGasMedio) + medio;
    default: return teorico + cr + medio;
    }
}

AdvancedCalibration::AdvancedCalibration(AppContext& ctx, AdvancedCalibrationView& view) : ctx_(ctx), view_(view)
{
    Pausa = [](int ms) { Sleep(ms); };
}

// Created at the first use and held by the program state, so the cells outlive this object and a
// later one finds them again.
AdvancedCalibrationData& AdvancedCalibration::dati()
{
    auto& p = ctx_.state.advancedCalibration;
    if (!p) p = std::make_shared<AdvancedCalibrationData>();
    return *p;
}

// Uses at(), so an index outside the array throws and does not touch other memory.
CellaTaratura& AdvancedCalibration::cella(int riga, int colonna)
{
    return dati().CelleTaratura.at(static_cast<std::size_t>(riga)).at(static_cast<std::size_t>(colonna));
}

bool AdvancedCalibration::suGas() const { return (ctx_.image->SensValori[kEntryStatus] & kBitGas) != 0; }

// Takes one poll's values together, or none at all: a single failed entry discards the poll, so
// that a cell never mixes good and failed readings.
std::optional<AdvancedCalibration::ValoriVivi> AdvancedCalibration::valoriVivi() const
{
    const auto& s = ctx_.image->SensValori;
    ValoriVivi v;
    v.map = s[kEntryMap];
    v.rpm = s[kEntryRpm];
    v.tbenz = s[kEntryTbenz];
    v.molt = s[kEntryMolt];
    if (v.map == kLetturaFallita || v.rpm == kLetturaFallita || v.tbenz == kLetturaFallita ||
        s[kEntryStatus] == kLetturaFallita)
        return std::nullopt;
    v.gas = (s[kEntryStatus] & kBitGas) != 0;
    // The live multiplier is sampled on gas only.
    if (v.gas && v.molt == kLetturaFallita) return std::nullopt;
    // The time is later cast to a 16-bit sample, and map and rpm are compared with 16-bit levels;
    // 40000 would not fit and discards the poll.
    if (v.map > kMassimo16 || v.rpm > kMassimo16 || v.tbenz > kMassimo16) return std::nullopt;
    return v;
}

// ---------------- cells and levels ----------------

void AdvancedCalibration::IntestazioniGriglia()
{
    // Two passes move the view's cursor, down column 1 for the map levels and along row 1 for the
    // rpm levels. Each writes a level both to the grid and to the shared data, so the poll works
    // with the values on display.
    AdvancedCalibrationData& d = dati();
    const EcuImage& img = *ctx_.image;

    view_.setCol(1);
    for (int i = 1; i <= view_.Rows() - 1; ++i) {
        view_.setRow(i);
        view_.setCellAlignment(kAllineaCentro);
        view_.setCellForeColor(ColoreIntestazioni);
        // Header cells outside 2 to 5 get alignment and colour but no level.
        if (i < kPrimaRiga || i > kUltimaRiga) continue;
        const auto livello = static_cast<std::size_t>(i - kPrimaRiga);
        // Row 5 is level index 3, whose entry is 9, so it reads element 8.
        const std::int16_t v = img.VettIntervalliMap[static_cast<std::size_t>(kRigheLivelli[livello] - 1)];
        d.MapTaratura[livello] = v;
        view_.setText(QString::number(v));
    }
    // Repeats the last level as a fifth entry, which livelloVivo needs for the midpoint after
    // level 4.
    d.MapTaratura[4] = img.VettIntervalliMap[static_cast<std::size_t>(kRigheLivelli[3] - 1)];

    view_.setRow(1);
    for (int i = 1; i <= view_.Cols() - 1; ++i) {
        view_.setFixedAlignment(i, kAllineaCentro);
        view_.setCol(i);
        view_.setCellForeColor(ColoreIntestazioni);
        if (i < kPrimaRiga || i > kUltimaRiga) continue;
        const auto livello = static_cast<std::size_t>(i - kPrimaRiga);
        const std::int16_t v = img.VettIntervalliRpm[static_cast<std::size_t>(kColonneLivelli[livello] - 1)];
        d.RpmTaratura[livello] = v;
        view_.setText(QString::number(v));
    }
    d.RpmTaratura[4] = img.VettIntervalliRpm[static_cast<std::size_t>(kColonneLivelli[3] - 1)];
}

void AdvancedCalibration::MediaAcquisizioni()
{
    // Visits all 16 points, not just the live one, and averages those that are full for the
    // running fuel.
    for (int r = kPrimaRiga; r <= kUltimaRiga; ++r)
        for (int c = kPrimaRiga; c <= kUltimaRiga; ++c) {
            CellaTaratura& p = cella(r, c);
            // The running fuel decides, for every point.
            if (suGas()) {
                if (p.NumCampioniGas >= CellaTaratura::CampioniPieni) {
                    MediaCella(r, c, true);
                    // Or-ing the bit in keeps what the other fuel has reached: a state of 2
                    // becomes 3.
                    p.Stato = static_cast<std::int16_t>(p.Stato | 1);
                    p.InAcquisizione = false;
                }
            } else if (p.NumCampioniBenz >= CellaTaratura::CampioniPieni) {
                MediaCella(r, c, false);
                p.Stato = static_cast<std::int16_t>(p.Stato | 2);
                p.InAcquisizione = false;
            }
        }
    // Redraws even when no cell was full, which also removes the acquisition picture from a cell
    // that was left early.
    RinfrescaGriglia();
}

void AdvancedCalibration::MediaCella(int riga, int colonna, bool gas)
{
    CellaTaratura& p = cella(riga, colonna);
    // The count is capped at the array size so that the loop below stays inside it.
    const int n = std::min<int>(gas ? p.NumCampioniGas : p.NumCampioniBenz, CellaTaratura::NumCampioni);
    // With position 0 left out, fewer than two samples leave nothing to average and would make the
    // divisor 0.
    if (n < 2) return;
    // Position 0 is left out: the first sample of a cell may belong to the approach.
    std::int32_t somma = 0, sommaMolt = 0;
    for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k) {
        somma += gas ? p.CampioniGas[k] : p.CampioniBenz[k];
        sommaMolt += p.CampioniMolt[k];
    }
    // Three samples 90, 100 and 104 give (100 + 104) / 2 = 102.
    const double divisore = n - 1;
    const auto media = static_cast<std::int16_t>(roundHalfEven(somma / divisore));
    // The multiplier is averaged on gas alone; off gas its sum is dropped and MoltMedio keeps its
    // value.
    if (gas) {
        p.TbenzGasMedio = media;
        p.MoltMedio = static_cast<std::int32_t>(roundHalfEven(sommaMolt / divisore));
    } else {
        p.TbenzBenzMedio = media;
    }
}

void AdvancedCalibration::RinfrescaGriglia()
{
    setScreenHourglass(true);
    // The view's setters act on its current cell, so drawing moves the cursor. The old position is
    // saved because the poll reads Row() and Col() right after a redraw to learn the live cell.
    const int riga = view_.Row(), colonna = view_.Col();
    for (int i = kPrimaRiga; i <= kUltimaRiga; ++i)
        for (int j = kPrimaRiga; j <= kUltimaRiga; ++j) {
            view_.setRow(i);
            view_.setCol(j);
            const CellaTaratura& p = cella(i, j);
            switch (p.Stato) {
            case 3:
                view_.setCellPicture(ImmagineCella::GasBenz);
                view_.setCellPictureAlignment(kImmagineSinistraCentro);
                break;
            case 2:
                view_.setCellPicture(ImmagineCella::SoloBenz);
                view_.setCellPictureAlignment(kImmagineSinistraAlto);
                break;
            case 1:
                view_.setCellPicture(ImmagineCella::SoloGas);
                view_.setCellPictureAlignment(kImmagineSinistraBasso);
                break;
            default:
                view_.setCellPicture(ImmagineCella::Nessuna);
                break;
            }
            // Set after the picture for every cell, whatever its state, so the text keeps to one
            // corner and the picture to the left.
            view_.setCellAlignment(kAllineaDestraAlto);
            view_.setText(testoCellaTaratura(p, UnitaTbenz, ctx_.state.MoltNormale16000));
        }
    // Without this the cursor would remain at (5, 5), and the poll would record that as the
    // sampled cell.
    view_.setRow(riga);
    view_.setCol(colonna);
    setScreenHourglass(false);
}

void AdvancedCalibration::AzzeraCelle()
{
    // Starts at 1, so the elements behind the headers are cleared along with the working points.
    for (int r = 1; r <= kUltimaRiga; ++r)
        for (int c = 1; c <= kUltimaRiga; ++c) cella(r, c).azzera();
}

// ---------------- acquisition ----------------

void AdvancedCalibration::PassoAcquisizioneAvanzata()
{
    // Handles one poll. The order matters: the live cell is set in the view before sampling reads
    // it back, and the stability count is updated before it decides whether a sample is taken.
    ProgramState& st = ctx_.state;
    const auto vivi = valoriVivi();
    if (!vivi) {
        // Nothing usable in this poll: the live point must prove itself stable again.
        st.ContaStabile = 0;
        return;
    }
    AdvancedCalibrationData& d = dati();

    // 1-2. The levels of the live point.
    const LivelloVivo livelloMap = livelloVivo(d.MapTaratura, vivi->map);
    const LivelloVivo livelloRpm = livelloVivo(d.RpmTaratura, vivi->rpm);

    // 3. The live cell of the level grid. The moves may take over a header edit, which
    // the windows below then see.
    view_.setCol(YCellaAtt);
    view_.setRow(XCellaAtt);
    view_.setCellBackColor(ColoreCellaLasciata);
    // XCellaAtt holds the row and YCellaAtt the column; the added 1 skips the header, so level 1
    // becomes index 2.
    XCellaAtt = livelloMap.livello + 1;
    YCellaAtt = livelloRpm.livello + 1;
    view_.setCol(YCellaAtt);
    view_.setRow(XCellaAtt);
    view_.setCellBackColor(ColoreCellaViva);

    // 4-6. Tolerance windows and the fine position.
    const FinestraLivello map = finestraLivello(d.MapTaratura, livelloMap, vivi->map, kMargineMinimoMap);
    const FinestraLivello rpm = finestraLivello(d.RpmTaratura, livelloRpm, vivi->rpm, kMargineMinimoRpm);

    // 7. The fine cursor, coloured by the count before this poll.
    view_.setFineCellBackColor(ColoreFineLasciata);
    view_.setFineRowCol(map.fine, rpm.fine);
    view_.setFineCellBackColor(st.ContaStabile == PollStabili ? ColoreFineStabile : ColoreFineInAttesa);

    // 8. Stability.
    if (map.fine == 1 && rpm.fine == 1) {
        // The count stops at PollStabili, so the colour test for equality holds for as long as the
        // point stays stable. One poll outside either window starts it from 0.
        if (st.ContaStabile < PollStabili) ++st.ContaStabile;
    } else {
        st.ContaStabile = 0;
    }

    // 9. Sampling.
    if (st.AcquisizioneInCorso) {
        // The live point has moved to another cell since the last recorded poll; 0 means that no
        // cell has been recorded yet. Full cells are averaged, and the count restarts, so the new
        // cell must be stable for PollStabili polls before its first sample.
        if ((view_.Row() != st.RigaCellaAcq || view_.Col() != st.ColCellaAcq) && st.RigaCellaAcq != 0 &&
            st.ColCellaAcq != 0) {
            MediaAcquisizioni();
            cella(st.RigaCellaAcq, st.ColCellaAcq).InAcquisizione = false;
            st.ContaStabile = 0;
        }
        // Recorded on every valid poll while acquiring, stable or not, because
        // ComAcqImmediata_Click fills this cell.
        st.RigaCellaAcq = static_cast<std::int16_t>(view_.Row());
        st.ColCellaAcq = static_cast<std::int16_t>(view_.Col());
        if (st.ContaStabile >= PollStabili) {
            CellaTaratura& p = cella(st.RigaCellaAcq, st.ColCellaAcq);
            // A reference, so the increment below goes straight to the counter of the running
            // fuel.
            std::int16_t& conta = vivi->gas ? p.NumCampioniGas : p.NumCampioniBenz;
            // A full cell takes no more samples, which also keeps the index below CampioniPieni.
            if (conta < CellaTaratura::CampioniPieni) {
                const auto n = static_cast<std::size_t>(conta);
                if (vivi->gas) {
                    p.CampioniGas[n] = static_cast<std::int16_t>(vivi->tbenz);
                    p.CampioniMolt[n] = vivi->molt;
                } else {
                    p.CampioniBenz[n] = static_cast<std::int16_t>(vivi->tbenz);
                }
                ++conta;
                view_.setCellPicture(ImmagineCella::Acquisizione);
                view_.setCellPictureAlignment(kImmagineSinistraCentro);
                p.InAcquisizione = true;
                // Comes after the acquisition picture: the redraw inside replaces it with the one
                // for the new state.
                if (conta == CellaTaratura::CampioniPieni) MediaAcquisizioni();
            }
        }
    }

    // 10. The fuel LEDs.
    view_.setLedCarburante(vivi->gas);
}

void AdvancedCalibration::impostaPulsanti(const StatoPulsanti& stato)
{
    // Keeps a copy of what the view was told, so the button states can be read without asking the
    // view.
    pulsanti_.CmdStart = stato.CmdStart;
    pulsanti_.CmdStop = stato.CmdStop;
    pulsanti_.CmdReset = stato.CmdReset;
    pulsanti_.CmdCalcola = stato.CmdCalcola;
    pulsanti_.CmdApplica = stato.CmdApplica;
    pulsanti_.ComAcqImmediata = stato.ComAcqImmediata;
    if (stato.FrameModifica) pulsanti_.FrameModifica = stato.FrameModifica;
    view_.setPulsanti(stato);
}

void AdvancedCalibration::CmdStart_Click()
{
    ProgramState& st = ctx_.state;
    // A second start while acquisition runs changes nothing. Samples already in the cells are
    // kept, so a restart carries on from them.
    if (st.AcquisizioneInCorso) return;
    view_.setLabelRid(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelAcquisizioneInCorso")), true);
    st.AcquisizioneInCorso = true;
    impostaPulsanti(kPulsantiStart);
    MappaApplicata = false;
}

void AdvancedCalibration::CmdStop_Click()
{
    ProgramState& st = ctx_.state;
    if (!st.AcquisizioneInCorso) return;
    // Cleared before the averaging, after which polls still move the cursors but store no sample.
    // Cells that are only partly full keep their samples and their state.
    st.AcquisizioneInCorso = false;
    view_.setLabelRid(QString(), false);
    MediaAcquisizioni();
    impostaPulsanti(kPulsantiStop);
}

void AdvancedCalibration::ComAcqImmediata_Click()
{
    ProgramState& st = ctx_.state;
    if (!st.AcquisizioneInCorso) return;
    const auto vivi = valoriVivi();
    // Without usable values the request is dropped and the cell stays as it was.
    if (!vivi) return;
    // The cell the last poll recorded; before any poll that is element (0, 0), outside the grid's points.
    CellaTaratura& p = cella(st.RigaCellaAcq, st.ColCellaAcq);
    // Fills the cell with the present value without waiting for stability. It starts at 1 because
    // MediaCella leaves out position 0; with a live time of 100 all counted samples are 100, and
    // so is the average.
    for (std::size_t k = 1; k <= CellaTaratura::CampioniPieni; ++k) {
        if (vivi->gas) {
            p.CampioniGas[k] = static_cast<std::int16_t>(vivi->tbenz);
            p.CampioniMolt[k] = vivi->molt;
        } else {
            p.CampioniBenz[k] = static_cast<std::int16_t>(vivi->tbenz);
        }
    }
    (vivi->gas ? p.NumCampioniGas : p.NumCampioniBenz) = CellaTaratura::CampioniPieni;
    MediaAcquisizioni();
}

void AdvancedCalibration::CmdReset_Click()
{
    // Refused during acquisition, when the poll is still adding samples to these cells.
    if (ctx_.state.AcquisizioneInCorso) return;
    AzzeraCelle();
    RinfrescaGriglia();
    // Puts the buttons back to the state of a freshly loaded window, as no cell holds a result any
    // more.
    impostaPulsanti(kPulsantiFinestraCaricata);
}

void AdvancedCalibration::CmdResetCella_Click()
{
    if (ctx_.state.AcquisizioneInCorso) return;
    const int r = view_.Row(), c = view_.Col();
    // The cursor may stand outside the working area; a position past these limits is ignored and
    // not passed to cella(), whose bounds check could throw.
    if (r < 0 || c < 0 || r > kUltimaRiga || c > kUltimaRiga) return;
    cella(r, c).azzera();
    // Redraws so that the cleared cell loses its picture and times; the buttons stay as they are,
    // since other cells may still hold results.
    RinfrescaGriglia();
}

}  // namespace velmaro
