// The advanced calibration's computation: theoretical multipliers from the means, the
// points that were not measured filled in from their neighbours, the slopes against the
// current map, their transfer onto the multiplier map and its write-back to the ECU.
#include "calibration/AdvancedCalibration.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/EcuMemoryMap.h"
#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmaro {

namespace {
constexpr std::int32_t kMoltMassimo = 64000;
constexpr std::int32_t kMoltPredefinito = 16000;  // the default multiplier, and the one of a map cell at 0
constexpr int kErroreIndice = 9;
constexpr int kErroreOverflow = 6;
constexpr int kPrima = 2, kUltima = 5;  // the working points' rows and columns
constexpr std::int32_t kBitGas = 4;
constexpr int kEntryStatus = 10;
constexpr int kCelleMappa = ecumap::RigheMappa * ecumap::ColonneMappa;

bool calcolato(const CellaTaratura& p) { return p.Stato >= 3; }

// A multiplier kept within 0..64000.
std::int32_t limita(std::int32_t molt) { return std::clamp(molt, 0, kMoltMassimo); }

// A product or quotient rounded and kept within 0..64000 before it becomes a whole
// number, so that no value beyond 32 bits can stop the computation.
std::int32_t limita(double molt)
{
    const double r = roundHalfEven(molt);
    if (std::isnan(r)) return 0;
    return static_cast<std::int32_t>(std::clamp(r, 0.0, static_cast<double>(kMoltMassimo)));
}

// The error number of a failure trapped by the computation.
int numeroErrore(const std::exception& e)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&e)) return vb->number;
    return kErroreOverflow;
}

// Where a breakpoint lies among the four levels (entries 0..3): the bracket R and the
// value taken, moved onto level 1 or 4 when it lies beyond them.
struct Parentesi {
    int R = 1;
    float valore = 0;
};
Parentesi parentesi(const std::array<std::int16_t, 5>& L, std::int16_t v)
{
    if (v >= L[3]) return {4, static_cast<float>(L[3])};
    if (v <= L[0]) return {1, static_cast<float>(L[0])};
    int k = 1;
    while (k < 4 && L[static_cast<std::size_t>(k - 1)] < v) ++k;
    return {k, static_cast<float>(v)};
}
}  // namespace

std::int32_t MoltiplicatoreBase(const EcuImage& image, std::int16_t livelloMap, std::int16_t livelloRpm)
{
    int riga = 0, colonna = 0;
    for (int j = 1; j <= ecumap::RigheMappa; ++j)
        if (image.VettIntervalliMap[static_cast<std::size_t>(j - 1)] == livelloMap) riga = j;
    for (int i = 1; i <= ecumap::ColonneMappa; ++i)
        if (image.VettIntervalliRpm[static_cast<std::size_t>(i - 1)] == livelloRpm) colonna = i;
    if (riga == 0 || colonna == 0)
        throw VbError(kErroreIndice, QStringLiteral("MoltiplicatoreBase"), QStringLiteral("Subscript out of range"));
    const std::int32_t molt = image.Mappa(riga, colonna).Molt;
    return molt == 0 ? kMoltPredefinito : molt;
}

std::int32_t InterPolazioneLineareInteri(Dialogs& dialogs, std::int32_t y1, std::int32_t x1, std::int32_t y2,
                                         std::int32_t x2, std::int32_t x)
{
    try {
        if (y1 == y2) return y1;
        auto differenza = [](std::int32_t a, std::int32_t b) {
            const std::int64_t d = std::int64_t(a) - b;
            if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
                throw VbOverflow();
            return static_cast<double>(d);
        };
        if (x1 == x2) {
            const std::int32_t basso = std::min(y1, y2), alto = std::max(y1, y2);
            return CLng(basso + differenza(alto, basso) / 2.0);
        }
        return CLng(y1 + differenza(y2, y1) / differenza(x2, x1) * differenza(x, x1));
    } catch (const VbOverflow&) {
        dialogs.MsgBox(QStringLiteral("InterPolazioneLineareInteri"), vbOKOnly | vbCritical,
                       QStringLiteral("Error %1").arg(kErroreOverflow));
        return 0;
    }
}

float InterPolazioneLineare(float y1, float x1, float y2, float x2, float x)
{
    if (y1 == y2) return y1;
    double r = 0;
    if (x1 == x2) r = y1 < y2 ? y1 + (double(y2) - y1) / 2.0 : y2 + (double(y1) - y2) / 2.0;
    else r = y1 + (double(y2) - y1) / (double(x2) - x1) * (double(x) - x1);
    // Stored in single precision: a value beyond its range is an overflow.
    if (!std::isfinite(r) || std::fabs(r) > std::numeric_limits<float>::max()) throw VbOverflow();
    return static_cast<float>(r);
}

void AdvancedCalibration::mostraErrore(int numero, const QString& testo)
{
    ctx_.dialogs.MsgBox(testo, vbOKOnly | vbCritical, QStringLiteral("Error %1").arg(numero));
}

std::int32_t AdvancedCalibration::basePunto(int riga, int colonna, int& errore)
{
    const AdvancedCalibrationData& d = dati();
    try {
        return MoltiplicatoreBase(*ctx_.image, d.MapTaratura[static_cast<std::size_t>(riga - 2)],
                                  d.RpmTaratura[static_cast<std::size_t>(colonna - 2)]);
    } catch (const VbError& e) {
        // A level on no breakpoint: the point is worked out on the default multiplier.
        errore = e.number;
        return kMoltPredefinito;
    }
}

void AdvancedCalibration::CmdCalcola_Click()
{
    // 1.
    if (ctx_.state.AcquisizioneInCorso) return;
    AdvancedCalibrationData& d = dati();

    // 2. The complete points from their means; points filled in before keep their value.
    int conta = 0;
    for (int r = kPrima; r <= kUltima; ++r)
        for (int c = kPrima; c <= kUltima; ++c) {
            CellaTaratura& p = cella(r, c);
            if (p.Stato == 3) {
                if (p.TbenzBenzMedio <= 0)
                    p.MoltTeorico = limita(p.MoltMedio);
                else
                    p.MoltTeorico = limita(static_cast<double>(p.TbenzGasMedio) / p.TbenzBenzMedio * p.MoltMedio);
                ++conta;
            } else if (p.Stato == 4) {
                ++conta;
            }
        }
    if (conta == 0) return;

    // 3.
    setScreenHourglass(true);

    // 4. Gaps between computed neighbours, along RPM then along MAP, while they fill any.
    // Point (r, c) between (r - dr, c - dc) and (r + dr, c + dc), at level k of the axis
    // between levels k - 1 and k + 1.
    auto riempi = [&](int r, int c, int dr, int dc, const std::array<std::int16_t, 5>& livelli, int k) {
        CellaTaratura& p = cella(r, c);
        const CellaTaratura& a = cella(r - dr, c - dc);
        const CellaTaratura& b = cella(r + dr, c + dc);
        if (calcolato(p) || !calcolato(a) || !calcolato(b)) return;
        auto livello = [&livelli](int m) { return livelli[static_cast<std::size_t>(m - 1)]; };
        p.MoltTeorico = limita(InterPolazioneLineareInteri(ctx_.dialogs, a.MoltTeorico, livello(k - 1), b.MoltTeorico,
                                                           livello(k + 1), livello(k)));
        p.Stato = 4;
        ++conta;
    };
    for (int precedente = -1; conta > precedente;) {
        precedente = conta;
        for (int r = kPrima; r <= kUltima; ++r)
            for (int c : {3, 4}) riempi(r, c, 0, 1, d.RpmTaratura, c - 1);
        for (int c = kPrima; c <= kUltima; ++c)
            for (int r : {3, 4}) riempi(r, c, 1, 0, d.MapTaratura, r - 1);
    }

    // 5. Slopes against the current map.
    for (int r = kPrima; r <= kUltima; ++r)
        for (int c = kPrima; c <= kUltima; ++c) {
            CellaTaratura& p = cella(r, c);
            if (!calcolato(p)) continue;
            int errore = 0;
            const std::int32_t base = basePunto(r, c, errore);
            p.Pendenza = static_cast<float>(static_cast<double>(p.MoltTeorico) / base);
            if (errore) mostraErrore(errore, QStringLiteral("Calcolo le pendenze rispetto alla Mappa base"));
        }

    // 6. Border points take the slope of their inner neighbour; a later rule overwrites an earlier one.
    struct Regola {
        bool (*applica)(int r, int c);
        int dr, dc;  // the neighbour
        const char* testo;
    };
    static constexpr Regola regole[] = {
        {[](int, int c) { return c == kPrima; }, 0, 1,
         "Sul bordo Saturazione al valore delle pendenze delle celle vicine-1"},
        {[](int, int c) { return c == kUltima; }, 0, -1,
         "Sul bordo Saturazione al valore delle pendenze delle celle vicine-2"},
        {[](int r, int) { return r == kPrima; }, 1, 0,
         "Sul bordo Saturazione al valore delle pendenze delle celle vicine-3"},
        {[](int r, int) { return r == kUltima; }, -1, 0,
         "Sul bordo Saturazione al valore delle pendenze delle celle vicine-4"},
    };
    for (int r = kPrima; r <= kUltima; ++r)
        for (int c = kPrima; c <= kUltima; ++c) {
            CellaTaratura& p = cella(r, c);
            if (calcolato(p)) continue;
            for (const Regola& regola : regole) {
                if (!regola.applica(r, c)) continue;
                const CellaTaratura& vicino = cella(r + regola.dr, c + regola.dc);
                if (!calcolato(vicino)) continue;
                int errore = 0;
                const std::int32_t base = basePunto(r, c, errore);
                p.Pendenza = vicino.Pendenza;
                p.MoltTeorico = limita(static_cast<double>(p.Pendenza) * base);
                p.Stato = 4;
                if (errore) mostraErrore(errore, QString::fromLatin1(regola.testo));
            }
        }

    // 7. The rest: the mean slope of the nearest computed points outside the point's own
    // row and column, or the default multiplier when there is none.
    for (int r = kPrima; r <= kUltima; ++r)
        for (int c = kPrima; c <= kUltima; ++c) {
            CellaTaratura& p = cella(r, c);
            if (calcolato(p)) continue;
            int trovati = 0;
            float somma = 0;
            for (int k = 1; k <= 4 && trovati == 0; ++k)
                for (int rr = std::max(kPrima, r - k); rr <= std::min(kUltima, r + k); ++rr)
                    for (int cc = std::max(kPrima, c - k); cc <= std::min(kUltima, c + k); ++cc) {
                        if (rr == r || cc == c || !calcolato(cella(rr, cc))) continue;
                        ++trovati;
                        somma += cella(rr, cc).Pendenza;
                    }
            int errore = 0;
            const std::int32_t base = basePunto(r, c, errore);
            QString testo;
            if (trovati > 0) {
                p.Pendenza = somma / static_cast<float>(trovati);
                p.MoltTeorico = limita(static_cast<double>(p.Pendenza) * base);
                testo = QStringLiteral("Saturazione al valore medio delle celle vicine-1");
            } else {
                p.MoltTeorico = kMoltPredefinito;
                p.Pendenza = static_cast<float>(static_cast<double>(kMoltPredefinito) / base);
                testo = QStringLiteral("Saturazione al valore medio delle celle vicine-2");
            }
            p.Stato = 4;
            if (errore) mostraErrore(errore, testo);
        }

    // 8.
    RinfrescaGriglia();
    TrasferisciMappaPrincipale();
    impostaPulsanti(kPulsantiCalcolata);
    setScreenHourglass(false);
}

void AdvancedCalibration::TrasferisciMappaPrincipale()
{
    const AdvancedCalibrationData& d = dati();
    EcuImage& img = *ctx_.image;
    auto P = [this](int r, int c) { return cella(r, c).Pendenza; };
    auto livello = [](const std::array<std::int16_t, 5>& L, int m) { return static_cast<float>(L[static_cast<std::size_t>(m - 1)]); };

    for (int i = 1; i <= ecumap::ColonneMappa; ++i)
        for (int j = 1; j <= ecumap::RigheMappa; ++j) {
            CellaMappaMolt& cellaMappa = img.Mappa(j, i);
            const Parentesi map = parentesi(d.MapTaratura, img.VettIntervalliMap[static_cast<std::size_t>(j - 1)]);
            const Parentesi rpm = parentesi(d.RpmTaratura, img.VettIntervalliRpm[static_cast<std::size_t>(i - 1)]);
            const int R = map.R, C = rpm.R;
            const float v = map.valore, w = rpm.valore;
            const char* testo = nullptr;
            try {
                float s = 0;
                if (R == 1 && C == 1) {
                    s = P(2, 2);
                } else if (C == 1) {
                    testo = "Trasferisci nella mappa principale-1";
                    s = InterPolazioneLineare(P(R, 2), livello(d.MapTaratura, R - 1), P(R + 1, 2),
                                              livello(d.MapTaratura, R), v);
                } else if (R == 1) {
                    testo = "Trasferisci nella mappa principale-2";
                    s = InterPolazioneLineare(P(2, C + 1), livello(d.RpmTaratura, C), P(2, C),
                                              livello(d.RpmTaratura, C - 1), w);
                } else {
                    testo = "Trasferisci nella mappa principale-3";
                    const float a = InterPolazioneLineare(P(R, C), livello(d.RpmTaratura, C - 1), P(R, C + 1),
                                                          livello(d.RpmTaratura, C), w);
                    const float b = InterPolazioneLineare(P(R + 1, C), livello(d.RpmTaratura, C - 1), P(R + 1, C + 1),
                                                          livello(d.RpmTaratura, C), w);
                    s = InterPolazioneLineare(a, livello(d.MapTaratura, R - 1), b, livello(d.MapTaratura, R), v);
                }
                // Limited before it becomes a whole number: a product beyond 32 bits is 64000.
                cellaMappa.Molt = limita(static_cast<double>(s) * cellaMappa.Molt);
                cellaMappa.ParteAlta = 0;
            } catch (const std::exception& e) {
                cellaMappa.Molt = limita(cellaMappa.Molt);
                cellaMappa.ParteAlta = 0;
                mostraErrore(numeroErrore(e), QString::fromLatin1(testo ? testo : "Trasferisci nella mappa principale"));
            }
        }

    if (FormCaricato(ctx_.forms, QStringLiteral("frmMappe"))) ctx_.forms.call(QStringLiteral("frmMappe"), "RefreshMappa");
}

void AdvancedCalibration::CmdApplica_Click()
{
    ProgramState& st = ctx_.state;
    // 1.
    if (st.AcquisizioneInCorso) return;
    // 2.
    setScreenHourglass(true);
    view_.setLabelRid(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataLabelAggiornaMappa")), true);
    view_.repaint();
    // 3. On gas the ECU is asked for petrol first; the writes go on whatever it answers.
    if ((ctx_.image->SensValori[kEntryStatus] & kBitGas) != 0) {
        if (CommutaBenzina) CommutaBenzina();
        Pausa(1000);
    }
    // 4. The 99 cells in map order, up to the first that cannot be written: the link down,
    // or a write the ECU did not acknowledge.
    const EcuImage& img = *ctx_.image;
    int scritte = 0;
    bool interrotta = false;
    for (int j = 1; j <= ecumap::RigheMappa && !interrotta; ++j)
        for (int i = 1; i <= ecumap::ColonneMappa && !interrotta; ++i) {
            if (st.EcuConnessa != 1 || !ctx_.link) {
                interrotta = true;
                break;
            }
            const CellaMappaMolt& m = img.Mappa(j, i);
            const std::uint32_t valore =
                static_cast<std::uint32_t>(m.ParteAlta) * 65536u + static_cast<std::uint32_t>(m.Molt);
            const bool ok = ctx_.link->ScriviElemento(j, i, ecumap::BaseMappaMolt, ecumap::ColonneMappa,
                                                      ecumap::DimMappaMolt, valore);
            Pausa(5);
            if (ok) ++scritte;
            else interrotta = true;
        }
    // 5. Only a complete write leaves the ECU with the computed map.
    Pausa(1000);
    view_.setLabelRid(QString(), false);
    MappaApplicata = scritte == kCelleMappa;
    setScreenHourglass(false);
    if (!MappaApplicata)
        ctx_.dialogs.MsgBox(ctx_.languageText(QStringLiteral("frmTaraturaAvanzataMessCelleScritte"))
                                .arg(scritte)
                                .arg(kCelleMappa),
                            vbOKOnly | vbExclamation, ctx_.message(QStringLiteral("INT_ERR_SER1")));
}

}  // namespace velmaro
