/*
 * Converts the ECU image's values into what the parameter page shows, and entries back into stored
 * values. The functions keep no state besides constant tables; ECU type, time unit, software kind
 * and cell width come in as arguments. A text entry is handled through its row in vociTesto(),
 * whose rule picks the conversion in both directions, and entraNellaCella has the last say on an
 * entered value. The list functions return a selection and, where the image or the box must change
 * too, report that through an optional output.
 */
#include "main_window/ParamRules.h"

#include "main_window/PollingLoop.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"
#include "platform/VbRound.h"

#include <algorithm>
#include <limits>

namespace velmaro::param {

bool nuovoSoftware(std::int32_t parolaVersione) { return ParolaVersioneEcu::daParola(parolaVersione).Almeno(2, 20); }

float unitaTempo(double letturaCella399)
{
    return UnitaTempo(static_cast<double>(ValLng(letturaCella399)));
}

// With raw 300, a unit of 16 shows 300 and a unit of 5.3333 shows 100.
std::int32_t scalaMostrata(std::int32_t raw, float u, bool conSegno)
{
    const double r = conSegno ? static_cast<double>(WordConSegno(raw)) : static_cast<double>(raw);
    return static_cast<std::int32_t>(roundHalfEven(r * static_cast<double>(u) / 16.0));
}

// The range must be checked before the call: the highest limit of a scaled entry, 1875, gives
// 30,000 and fits in 16 bits, while 2048 would wrap. The unit must not be zero. At a unit of
// 5.3333, 100 becomes 1600 / 5.3333 = 300.
std::int32_t scalaInserita(std::int32_t t, float u)
{
    const auto t16 = static_cast<std::int16_t>(t * 16);
    const float scaled = static_cast<float>(t16) / u;
    return static_cast<std::int32_t>(roundHalfEven(static_cast<double>(scaled)));
}

const std::vector<int>& valoriFattoreRpm(int tipoEcu)
{
    static const std::vector<int> cil4{3, 4, 6, 9, 12};
    static const std::vector<int> cil8{3, 4, 6, 8, 12, 18, 24};
    return famiglia4Cilindri(tipoEcu) ? cil4 : cil8;
}

int passoMassimoFattoreRpm(int tipoEcu) { return static_cast<int>(valoriFattoreRpm(tipoEcu).size()); }

// The same value can be known to one family only: 9 is step 4 for four cylinders and has no step
// in the other row, where step 4 is 8.
std::optional<int> passoDaValoreRpm(std::int32_t value, int tipoEcu)
{
    const auto& row = valoriFattoreRpm(tipoEcu);
    const auto it = std::find(row.begin(), row.end(), value);
    if (it == row.end()) return std::nullopt;
    return static_cast<int>(it - row.begin()) + 1;
}

std::optional<std::int32_t> valoreDaPassoRpm(int step, int tipoEcu)
{
    const auto& row = valoriFattoreRpm(tipoEcu);
    // Steps count from 1, so this test also keeps the index step - 1 inside the row.
    if (step < 1 || step > static_cast<int>(row.size())) return std::nullopt;
    return row[step - 1];
}

const std::vector<VoceTesto>& vociTesto()
{
    // The limits apply to the number read from the text, before the time unit or the 273 comes in.
    static const std::vector<VoceTesto> voci{
        {0, "txtInj_stato", Regola::Binario, 0, 255},
        {11, "txtEnablePre", Regola::Decimale, 0, 255},
        {15, "txtT_out_cambio", Regola::Decimale, 0, 600},
        {16, "txtTrid_cambio", Regola::Kelvin, -10, 100},
        {17, "txtSoglia_cambio", Regola::Decimale, 200, 3500},
        {18, "CWCorDiretto", Regola::FamigliaSegno, -100, 400},
        {19, "txtSfasam", Regola::Famiglia, 0, 936},
        {20, "txtPrail_soglia", Regola::Famiglia, 0, 250},
        {21, "txtOffsetPre", Regola::Famiglia, 0, 800},
        {22, "txtTbenzMin", Regola::Famiglia, 18, 1875},
        {23, "txtDeltaTar", Regola::FamigliaSegno, -100, 400},
        {34, "txtRPMMin", Regola::Decimale, 200, 8000},
        {35, "txtMapMin", Regola::Decimale, 20, 100},
        {36, "txtDPTar", Regola::Decimale, 20, 300},
        {37, "txtKappa", Regola::Lungo, 4, 64000},
    };
    return voci;
}

const VoceTesto* vocePerEntry(int entry)
{
    // The returned pointer stays valid, because the table is static and constant.
    for (const VoceTesto& v : vociTesto())
        if (v.entry == entry) return &v;
    return nullptr;
}

QString testoMostrato(const VoceTesto& voce, std::int32_t value, int tipoEcu, float u)
{
    const bool conSegno = voce.regola == Regola::FamigliaSegno;
    // In the signed entries -1 is a real value (65535 shows as -1 as well).
    if (value == LetturaFallita && !conSegno) return {};
    switch (voce.regola) {
    case Regola::Binario:
        return NumeroABinario(value);
    case Regola::Kelvin:
        // Widened first, so that the subtraction cannot overflow near the lowest 32-bit value. A
        // stored 293 shows as 20.
        return QString::number(static_cast<qint64>(value) - 273);
    case Regola::Famiglia:
    case Regola::FamigliaSegno:
        if (!famiglia4Cilindri(tipoEcu)) return QString::number(scalaMostrata(value, u, conSegno));
        return QString::number(conSegno ? WordConSegno(value) : value);
    case Regola::Decimale:
    case Regola::Lungo:
        break;
    }
    return QString::number(value);
}

bool entraNellaCella(std::int32_t value, int width)
{
    if (width >= 4) return true;
    if (width == 1) return value >= 0 && value <= 255;
    // The range covers both readings of a 16-bit word, as -1 and 65535 have the same bits.
    return value >= -32768 && value <= 65535;
}

std::optional<std::int32_t> valoreInserito(const VoceTesto& voce, const QString& text, int tipoEcu, float u,
                                           int cellWidth)
{
    std::optional<std::int32_t> stored;
    switch (voce.regola) {
    case Regola::Binario: {
        const QString t = text.trimmed();
        if (t.isEmpty()) break;
        if (std::any_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('2') && c <= QLatin1Char('9'); }))
            break;
        try {
            const std::int32_t n = BinarioANumero(t);
            if (n >= voce.minimo && n <= voce.massimo) stored = n;
        } catch (const std::exception&) {
            // not digits: refused like any other invalid text
        }
        break;
    }
    case Regola::Lungo: {
        const std::int32_t n = ValLng(text);
        if (n >= voce.minimo && n <= voce.massimo) stored = n;
        break;
    }
    case Regola::Kelvin: {
        // A text that is not a number would read 0 and pass the test: refused instead.
        const auto number = parseNumber(text);
        const std::int16_t n = ValInt(text);
        // The limits are tested on the integer reading, but the stored value comes from the full
        // number: 20.6 gives 293.6, stored as 294.
        if (number && n >= voce.minimo && n <= voce.massimo)
            stored = static_cast<std::int32_t>(roundHalfEven(*number + 273.0));
        break;
    }
    case Regola::Decimale:
    case Regola::Famiglia:
    case Regola::FamigliaSegno: {
        const std::int16_t n = ValInt(text);
        if (n < voce.minimo || n > voce.massimo) break;
        // At a unit of 5.3333 an entered -100 is stored as -300, which scalaMostrata turns back
        // into -100.
        const bool scaled = voce.regola != Regola::Decimale && !famiglia4Cilindri(tipoEcu);
        stored = scaled ? scalaInserita(n, u) : n;
        break;
    }
    }
    // Tested after the conversion, because scaling can push an accepted number past the cell: 100
    // stored as 300 does not fit in one byte.
    if (stored && !entraNellaCella(*stored, cellWidth)) stored.reset();
    return stored;
}

const QStringList& chiaviTipoCambio()
{
    static const QStringList chiavi{QStringLiteral("Decelerazione"), QStringLiteral("Accelerazione"),
                                    QStringLiteral("Diretta")};
    return chiavi;
}

QString chiaveTipoIniettore(int tipo)
{
    return QStringLiteral("cmbTipoInj%1").arg(tipo);
}

Selezione selezioneTipoCambio(std::int32_t value, int count)
{
    if (value >= -1 && value < count) return value;
    return std::nullopt;
}

Selezione selezioneTipoSensore(std::int32_t value, int count, std::optional<std::int32_t>* normalizzato)
{
    // Reset first, so that a value left from an earlier call is not taken for a new correction.
    if (normalizzato) normalizzato->reset();
    if (value == LetturaFallita) return -1;
    if (value == 0) {
        if (normalizzato) *normalizzato = 1;
        return 0;
    }
    if (value >= 1 && value <= count) return value - 1;
    return std::nullopt;
}

Selezione selezioneTipoPickup(std::int32_t value, int count, std::optional<bool>* nascosto)
{
    // An output left empty means the box's visibility stays as it is, which differs from both true
    // and false.
    if (nascosto) nascosto->reset();
    if (value == 255) {
        if (nascosto) *nascosto = true;
        return std::nullopt;
    }
    if (value >= -1 && value < count) {
        if (nascosto) *nascosto = false;
        return value;
    }
    return std::nullopt;
}

Selezione selezioneSogliaComp(std::int32_t value, const std::array<std::int16_t, 5>& soglie,
                              std::optional<std::int32_t>* normalizzato)
{
    if (normalizzato) normalizzato->reset();
    // Without this return a failed read would fall through to the end and be reported as the first
    // threshold.
    if (value == LetturaFallita) return -1;
    for (int i = 0; i < 5; ++i)
        if (value == soglie[i]) return i;
    if (normalizzato) *normalizzato = soglie[0];
    return 0;
}

Selezione selezioneGplMetano(std::int32_t value)
{
    if (value >= -1 && value <= 1) return value;
    return std::nullopt;
}

std::int32_t valoreGplMetano(int index) { return index == 0 ? 0 : 1; }

// A tick can therefore stand for stored values other than the 0 that valoreInterpola gives for it.
bool interpolaSpuntato(std::int32_t value) { return value != 170 && value != LetturaFallita; }

std::vector<int> tipiIniettoreInLista(bool nuovo, bool esperto)
{
    if (!nuovo) return {1, 2};
    if (esperto) return {1, 2, 3, 4, 5};
    return {2, 3, 4, 5};
}

std::int32_t valoreTipoIniettore(int index, bool nuovo, bool esperto)
{
    // The stored value is the type less 1: when the list starts at type 2, index 0 gives 1.
    return index + (nuovo && !esperto ? 1 : 0);
}

int selezioneTipoIniettore(std::int32_t value, int count, bool nuovo, bool esperto)
{
    const int last = count - 1;
    if (!nuovo) return (value >= -1 && value <= last) ? value : last;
    // The limit is count and not last, because the list without type 1 has four items and value 4
    // must still reach index 3. In expert mode the next line catches a value equal to count.
    if (value < -1 || value > count) return last;
    if (esperto) return value <= last ? value : last;
    if (value >= 1) return value - 1;
    return value;  // 0 selects the first item (type 2), -1 clears
}

std::array<ComandoIniettore, 3> comandiIniettore(const velmaro::CostantiIniettore& c)
{
    auto byte = [](int v) { return static_cast<char>(v & 0xFF); };
    // Low byte first: 300 is 0x012C and goes out as 2C, 01. Starting from an empty QByteArray
    // makes each + append a byte instead of adding two characters as integers.
    auto word = [&](int v) { return QByteArray{} + byte(v) + byte(v >> 8); };
    return {{
        {14, QByteArray{} + byte(c.Tpmax) + byte(c.Tpmin)},
        {16, word(c.Pmax) + word(c.Pmin)},
        {15, QByteArray{} + byte(c.Ton) + byte(c.Toff)},
    }};
}

}  // namespace velmaro::param
