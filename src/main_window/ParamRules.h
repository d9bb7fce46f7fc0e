#pragma once
// The rules of the general-parameter table: how each of the 39 image entries is shown
// on the parameter page and how what the technician enters becomes the stored value.
// Plain functions without widgets or ECU access; the page (frmParametriECU) and
// ParamTable apply them, and the main window's parameter boxes show five entries by them
// (main_window/ParameterPanel.h), so they live below both.
//
// Entries count from 0; the parameter number used by the save and the change marks is
// the entry + 1. An image value of -1 is what a failed read leaves: it is shown as an
// empty field, except in the two signed entries (18 and 23) where -1 is a real value.

#include "core/CaratteristicheIniettori.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmaro::param {

constexpr std::int32_t LetturaFallita = -1;  // the image value of a failed read

// --- family, software version, time unit ---

// Every family rule: the 4-cylinder family is TipoECU below 80.
inline bool famiglia4Cilindri(int tipoEcu) { return tipoEcu < 80; }

// New ECU software: minor (bits 0..4) at least 20 and major (bits 5..9 minus 10) at
// least 2, each compared on its own (3.05 is not new software); a version word the ECU
// never sent (-1 after a failed read) is not new software.
bool nuovoSoftware(std::int32_t parolaVersione);

// The petrol-time unit from the raw result of reading cell 399 (-1 after a failure):
// taken as a whole number; not above 0 gives 16, exactly 5 gives 5.3333, else itself.
float unitaTempo(double letturaCella399);

// --- 8-cylinder scaling of entries 18 to 23 ---

// Shown: raw (read as signed 16-bit first when `conSegno`) x u / 16, rounded half-to-even.
std::int32_t scalaMostrata(std::int32_t raw, float u, bool conSegno);
// Entered: t x 16 as a 16-bit integer, in single precision, / u, rounded half-to-even.
std::int32_t scalaInserita(std::int32_t t, float u);

// --- RPM factor (entry 13): the numeric box shows a step 1..5 (4 cyl) or 1..7 (8 cyl) ---

const std::vector<int>& valoriFattoreRpm(int tipoEcu);
int passoMassimoFattoreRpm(int tipoEcu);
// The step of a stored value; nullopt when the value is not in the family's row.
std::optional<int> passoDaValoreRpm(std::int32_t value, int tipoEcu);
// The value of a step; nullopt for a step outside the family's row (nothing is written).
std::optional<std::int32_t> valoreDaPassoRpm(int step, int tipoEcu);

// --- text boxes ---

enum class Regola {
    Binario,      // entry 0: base-2 text, 0..255
    Decimale,     // stored as entered (integer reading), shown as the value
    Kelvin,       // entry 16: shown value - 273, stored rne(entered + 273)
    Famiglia,     // entries 19..22: 8-cylinder family scaled by the time unit
    FamigliaSegno,// entries 18, 23: read as signed 16-bit, 8-cylinder family scaled
    Lungo,        // entry 37: 32-bit reading (ValLng)
};

struct VoceTesto {
    int entry;
    const char* control;  // the text box (CWCorDiretto for entry 18)
    Regola regola;
    std::int32_t minimo;  // range of the integer reading, both ends included
    std::int32_t massimo;
};

// The entries the page shows in text boxes (and entry 18, shown in its numeric box), in
// entry order: 0, 11, 15..23, 34..37. Entry 11 has the range of its 1-byte cell.
const std::vector<VoceTesto>& vociTesto();
// The row of an entry, or nullptr when the entry has no text box.
const VoceTesto* vocePerEntry(int entry);

// The text shown for an entry's image value ("" for a failed read).
QString testoMostrato(const VoceTesto& voce, std::int32_t value, int tipoEcu, float u);

// Whether a value fits the cell's width as the write sends it (1 byte: 0..255;
// 2 bytes: -32768..65535), so the image and the ECU hold the same value.
bool entraNellaCella(std::int32_t value, int width);

// The stored value of an entered text; nullopt when the text is refused (out of range,
// digits other than 0 and 1 for entry 0, not a number for entry 16, not fitting the cell).
std::optional<std::int32_t> valoreInserito(const VoceTesto& voce, const QString& text, int tipoEcu, float u,
                                           int cellWidth);

// --- combo boxes and the check box ---

// The selection a refresh gives a combo: nullopt leaves the combo as it is, -1 clears it.
using Selezione = std::optional<int>;

// The language keys of the changeover-type items, after the page's name ("frmParametriECU"),
// in list order: the item index is the stored value.
const QStringList& chiaviTipoCambio();
// Changeover type (entry 9): 0..count-1 selects, -1 clears, others leave it.
Selezione selezioneTipoCambio(std::int32_t value, int count);
// Level-sensor type (entry 10): 1..count selects value - 1; 0 selects item 0 and is
// stored as 1 (`normalizzato`); -1 clears; others leave it.
Selezione selezioneTipoSensore(std::int32_t value, int count, std::optional<std::int32_t>* normalizzato);
// Pickup type (entry 24): 255 hides the combo (`nascosto`); 0..count-1 shows and
// selects; -1 shows it cleared; others change nothing.
Selezione selezioneTipoPickup(std::int32_t value, int count, std::optional<bool>* nascosto);
// Comparator threshold (entry 25): the first of the five thresholds equal to the value;
// none equal: item 0 and the image holds the first threshold (`normalizzato`); -1 clears.
Selezione selezioneSogliaComp(std::int32_t value, const std::array<std::int16_t, 5>& soglie,
                              std::optional<std::int32_t>* normalizzato);
// Fuel (entry 38): 0 or 1 selects that item, -1 clears, others leave it.
Selezione selezioneGplMetano(std::int32_t value);
// The stored value of a fuel item: 0 for item 0, 1 for any other.
std::int32_t valoreGplMetano(int index);
// Interpolation (entry 29): ticked unless 170 (or a failed read); ticked stores 0, clear 170.
bool interpolaSpuntato(std::int32_t value);
inline std::int32_t valoreInterpola(bool spuntato) { return spuntato ? 0 : 170; }

// --- injector type (entry 26) ---

// The language key of injector type k (1..5), after the page's name: "cmbTipoInj" + k.
QString chiaveTipoIniettore(int tipo);
// The injector types (1..5) the list offers: with new software 1..5 in expert mode and
// 2..5 otherwise; with older software 1 and 2.
std::vector<int> tipiIniettoreInLista(bool nuovo, bool esperto);
// The stored value of a list index: the index, plus 1 when the list leaves out type 1.
std::int32_t valoreTipoIniettore(int index, bool nuovo, bool esperto);
// The list index a stored value selects (-1 clears).
int selezioneTipoIniettore(std::int32_t value, int count, bool nuovo, bool esperto);

// --- injector-type constants sent after the type ---

struct ComandoIniettore {
    int command;
    QByteArray data;  // the data bytes, each a character of the data text
};

// Commands 14 (Tpmax, Tpmin), 16 (Pmax low, high, Pmin low, high) and 15 (Ton, Toff).
std::array<ComandoIniettore, 3> comandiIniettore(const velmaro::CostantiIniettore& c);

// Whether a stored injector type names one of the five types (0..4).
inline bool tipoIniettoreNoto(std::int32_t value) { return value >= 0 && value <= 4; }

}  // namespace velmaro::param
