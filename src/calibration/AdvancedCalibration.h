#pragma once
// The advanced calibration without widgets: the 16 working points over four MAP levels
// by four RPM levels, their samples and means, the per-poll acquisition step, the
// theoretical multipliers, their transfer onto the multiplier map and the write-back.
//
// The points and levels live for the whole run in ProgramState::advancedCalibration,
// the acquisition state in ProgramState (AcquisizioneInCorso, RigaCellaAcq, ColCellaAcq,
// ContaStabile); what belongs to one window (XCellaAtt, YCellaAtt, UnitaTbenz,
// MappaApplicata) lives in the engine, which the window creates with it.
//
// The engine draws through AdvancedCalibrationView: the window forwards to its grids,
// LEDs, status line and buttons; tests fake it. Moving the level grid's current cell is
// a grid move as the window's grid does it: the cell left gets LeaveCell, then the new
// one RowColChange, and the window's handlers of those run in the middle of the engine's
// work (as they do for the technician's clicks).
//
// The acquisition step takes a poll only when its live values can be used: a poll whose
// MAP, RPM, petrol time or status word failed to read (-1), whose live multiplier failed
// to read while on gas, or whose MAP, RPM or petrol time is above 32767 is skipped
// (nothing moves, nothing is sampled, and the stability count starts again).

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "widgets/VbColor.h"

namespace velmaro {

struct AppContext;
class Dialogs;
class EcuImage;

// One working point.
struct CellaTaratura {
    static constexpr int NumCampioni = 41;  // sample positions 0..40
    static constexpr int CampioniPieni = 15;  // samples per fuel taken by the acquisition

    std::int16_t TbenzBenzMedio = -1;  // mean petrol time on petrol, ticks; -1 none
    std::int16_t TbenzGasMedio = -1;   // mean petrol time on gas, ticks; -1 none
    std::int32_t MoltMedio = 0;        // mean multiplier applied on gas, ECU units
    std::int32_t MoltTeorico = 0;      // theoretical multiplier, ECU units
    float Pendenza = 0;                // MoltTeorico over the map's multiplier at the point's levels
    std::array<std::int16_t, NumCampioni> CampioniBenz{};
    std::array<std::int16_t, NumCampioni> CampioniGas{};
    std::array<std::int32_t, NumCampioni> CampioniMolt{};
    std::int16_t NumCampioniGas = 0;
    std::int16_t NumCampioniBenz = 0;
    std::int16_t Stato = 0;            // bit 1 gas mean, bit 2 petrol mean, 3 complete, 4 filled in
    bool InAcquisizione = false;       // the acquisition is taking samples of this point

    // Cleared: no means, no samples, state 0; Pendenza and InAcquisizione stay.
    void azzera();
};

// The 6 x 6 points (grid row, grid column; 2..5 x 2..5 are the working points) and the
// level tables: entry m - 1 holds level m (m = 1..4), entry 4 a copy of entry 3.
struct AdvancedCalibrationData {
    std::array<std::array<CellaTaratura, 6>, 6> CelleTaratura{};
    std::array<std::int16_t, 5> MapTaratura{};
    std::array<std::int16_t, 5> RpmTaratura{};
};

// Where a live value lies among four levels (entries 0..3, entry 4 = entry 3).
struct LivelloVivo {
    std::array<std::int32_t, 5> meta{};  // midpoints: level m reaches up to meta[m - 1]
    int livello = 1;                     // 1..4
};
LivelloVivo livelloVivo(const std::array<std::int16_t, 5>& livelli, int live);

// The level's tolerance window (margins below margineMinimo become it) and the fine
// position of the live value against it.
struct FinestraLivello {
    int basso = 0;  // lower bound
    int alto = 0;   // upper bound
    int fine = 0;   // 0 at or below the lower bound, 1 inside (upper bound included), 2 above
};
FinestraLivello finestraLivello(const std::array<std::int16_t, 5>& livelli, const LivelloVivo& livello, int live,
                                int margineMinimo);

// The text of a point's grid cell (lines joined by CR): petrol and gas times in
// milliseconds ("Standard" format), "#" and the theoretical multiplier, " ! " and the
// mean multiplier, both in display units.
QString testoCellaTaratura(const CellaTaratura& cella, float unitaTbenz, bool moltNormale16000);

// The multiplier of the current map at a MAP and an RPM level: the cell of the highest
// row and column whose breakpoints equal the levels; a multiplier of 0 counts as 16000.
// A level that equals no breakpoint throws VbError 9.
std::int32_t MoltiplicatoreBase(const EcuImage& image, std::int16_t livelloMap, std::int16_t livelloRpm);
// The value at x of the line through (x1, y1) and (x2, y2), rounded; the midpoint when
// x1 = x2. A difference or result beyond 32 bits shows the critical box
// "InterPolazioneLineareInteri" titled "Error 6" and gives 0.
std::int32_t InterPolazioneLineareInteri(Dialogs& dialogs, std::int32_t y1, std::int32_t x1, std::int32_t y2,
                                         std::int32_t x2, std::int32_t x);
// The same on single values, worked out in double; a result beyond single range throws VbOverflow.
float InterPolazioneLineare(float y1, float x1, float y2, float x2, float x);

// The pictures of the level grid's cells.
enum class ImmagineCella { Nessuna, GasBenz, SoloBenz, SoloGas, Acquisizione };

// The six buttons of FrameCalcola and the frame FrameModifica (nullopt: unchanged).
struct StatoPulsanti {
    bool CmdStart = false, CmdStop = false, CmdReset = false, CmdCalcola = false, CmdApplica = false,
         ComAcqImmediata = false;
    std::optional<bool> FrameModifica;
    bool operator==(const StatoPulsanti&) const = default;
};
extern const StatoPulsanti kPulsantiFinestraCaricata;  // also after Reset
extern const StatoPulsanti kPulsantiStart;
extern const StatoPulsanti kPulsantiStop;
extern const StatoPulsanti kPulsantiCalcolata;

// The window's controls as the engine draws on them.
class AdvancedCalibrationView {
public:
    virtual ~AdvancedCalibrationView() = default;

    // Griglia1 (6 x 6). A move of the current cell from code raises LeaveCell on the cell
    // left, then RowColChange on the new one; a move to the same cell raises nothing.
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual void setRow(int r) = 0;
    virtual void setCol(int c) = 0;
    // Of the current cell.
    virtual void setText(const QString& text) = 0;  // lines joined by CR
    virtual void setCellBackColor(VbColor color) = 0;
    virtual void setCellForeColor(VbColor color) = 0;
    virtual void setCellAlignment(int alignment) = 0;
    virtual void setCellPicture(ImmagineCella picture) = 0;
    virtual void setCellPictureAlignment(int alignment) = 0;
    virtual void setFixedAlignment(int col, int alignment) = 0;

    // GridCursFine (3 x 3, no moves' events of interest).
    virtual void setFineCellBackColor(VbColor color) = 0;  // its current cell
    virtual void setFineRowCol(int r, int c) = 0;          // column first, then row

    // LedGas lit exactly when gas, LedBenz exactly when not.
    virtual void setLedCarburante(bool gas) = 0;
    // The status line LabelRid.
    virtual void setLabelRid(const QString& text, bool visible) = 0;
    virtual void setPulsanti(const StatoPulsanti& stato) = 0;
    // The window paints what changed before a blocking operation goes on.
    virtual void repaint() {}
};

class AdvancedCalibration {
public:
    // Colours (&HBBGGRR).
    static constexpr VbColor ColoreCellaViva = 0x00FFFF;     // the live cell of the level grid
    static constexpr VbColor ColoreCellaLasciata = 0xFFFFFF;
    static constexpr VbColor ColoreFineLasciata = 0x000000;
    static constexpr VbColor ColoreFineInAttesa = 0xC0FFFF;  // live point not yet stable
    static constexpr VbColor ColoreFineStabile = 0x00FFFF;
    static constexpr VbColor ColoreIntestazioni = 0xFF0000;
    static constexpr int PollStabili = 3;

    // ctx.image must be set while the engine works; view outlives the engine.
    AdvancedCalibration(AppContext& ctx, AdvancedCalibrationView& view);

    // The points and levels of the run (made on first use).
    AdvancedCalibrationData& dati();
    CellaTaratura& cella(int riga, int colonna);

    // --- cells and levels ---
    // Header texts of the level grid and the level tables from the breakpoints.
    void IntestazioniGriglia();
    // Means of every point whose count for the running fuel has reached 15, then the redraw.
    void MediaAcquisizioni();
    void MediaCella(int riga, int colonna, bool gas);
    // Texts and pictures of the 16 points; the current cell is put back.
    void RinfrescaGriglia();
    // Clears the points of rows and columns 1..5.
    void AzzeraCelle();

    // --- acquisition ---
    // The per-poll step (the polling tick, while the window is loaded and the link is up).
    void PassoAcquisizioneAvanzata();
    void CmdStart_Click();
    void CmdStop_Click();
    void ComAcqImmediata_Click();
    // "&Reset" and "Reset Ce&lla" (the cell at the grid's current row and column).
    void CmdReset_Click();
    void CmdResetCella_Click();
    void impostaPulsanti(const StatoPulsanti& stato);
    const StatoPulsanti& pulsanti() const { return pulsanti_; }

    // --- computation, transfer and write-back ---
    // "&Calcola Mappa": theoretical multipliers of the complete points, the others filled
    // in, the slopes against the current map, the redraw and the transfer onto the map.
    // A failure of one point shows a critical box ("Error " and its number) and the
    // computation goes on with the next point.
    void CmdCalcola_Click();
    // The slopes spread over the 99 cells of the multiplier map (then the map editor's refresh).
    void TrasferisciMappaPrincipale();
    // "Applica &ECU": the 99 multiplier cells written to the ECU, stopping at the first that
    // cannot be written; anything short of all 99 is reported and leaves MappaApplicata False.
    void CmdApplica_Click();
    // The window's switch to petrol (command 12), asked for before writing on gas.
    std::function<void()> CommutaBenzina;
    // The blocking waits of Applica, in milliseconds (a plain sleep).
    std::function<void(int ms)> Pausa;

    // --- per window ---
    int XCellaAtt = 0;  // grid row of the live cell painted by the previous poll
    int YCellaAtt = 0;  // its grid column
    float UnitaTbenz = 16.0f;  // microseconds per petrol-time tick
    bool MappaApplicata = false;  // the computed map was written to the ECU

private:
    struct ValoriVivi {
        int map = 0, rpm = 0, tbenz = 0;
        std::int32_t molt = 0;
        bool gas = false;
    };
    // The live values of the last poll, or nothing when the poll cannot be used.
    std::optional<ValoriVivi> valoriVivi() const;
    bool suGas() const;
    // The base of point (riga, colonna); a level on no breakpoint gives 16000 and its error number.
    std::int32_t basePunto(int riga, int colonna, int& errore);
    void mostraErrore(int numero, const QString& testo);

    AppContext& ctx_;
    AdvancedCalibrationView& view_;
    StatoPulsanti pulsanti_ = kPulsantiFinestraCaricata;
};

}  // namespace velmaro
