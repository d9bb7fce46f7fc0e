#include "ecu_link/ImageTransfer.h"

#include "core/AppContext.h"
#include "core/MousePointer.h"
#include "core/frmProgress.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageCompletion.h"
#include "ecu_link/LinkState.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QPointer>
#include <QPushButton>

#include <array>
#include <cassert>
#include <optional>
#include <utility>

namespace velmaro {

namespace {

namespace em = ecumap;

// Parameter entries the download writes after entry 14, in its order; 12, 32 and 33
// only when the version gate passes.
constexpr std::array<int, 22> kParametriScritti{9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20,
                                                21, 22, 23, 24, 25, 26, 27, 28, 32, 33, 38};
constexpr int kParametroDatiIniziali = 14;
constexpr int kParametroFlag = 12;
constexpr int kParametroMappaPadre = 32;
constexpr int kParametroUgello = 33;
constexpr int kParametroCarburante = 38;

constexpr std::int32_t kBitAutoTaratura = 1, kBitTaraturaAvanzata = 2, kBitTaraturaManuale = 4;

bool parametroConVersione(int entry)
{
    return entry == kParametroFlag || entry == kParametroMappaPadre || entry == kParametroUgello;
}

// Whether the download writes this parameter entry back (for the incomplete mark).
bool parametroRiscritto(int entry, bool gate)
{
    if (entry == kParametroDatiIniziali) return true;
    for (int e : kParametriScritti)
        if (e == entry) return !parametroConVersione(entry) || gate;
    return false;
}

// The progress window and the polling pause around the body of a transfer.
class Avanzamento {
public:
    Avanzamento(AppContext& ctx, const QString& fase, int max) : ctx_(ctx)
    {
        progresso_ = frmProgress::Carica(ctx);
        if (!progresso_) return;
        progresso_->ImpostaFase(fase, max);
        progresso_->cmdAnnulla->hide();
        progresso_->FormChiamante = QString::fromLatin1(ImageTransfer::Chiamante);
        progresso_->show();
    }
    ~Avanzamento() { chiudi(); }

    void fase(const QString& testo, int max)
    {
        if (progresso_) progresso_->ImpostaFase(testo, max);
    }
    void avanza()
    {
        if (progresso_) progresso_->Avanza();
    }
    void chiudi()
    {
        if (progresso_) progresso_->Unload();
        progresso_ = nullptr;
    }

    // Polling stops only while the sensors window is loaded, whatever the timer's state.
    void fermaPolling()
    {
        VbTimer* timer = ctx_.link->pollingTimer();
        if (!timer || !ctx_.forms.isLoaded(QStringLiteral("frmSensori"))) return;
        timer->setEnabled(false);
        pollingFermato_ = true;
    }
    // ... and starts again after the final box, even when it was off before.
    void riavviaPolling()
    {
        if (!pollingFermato_) return;
        if (VbTimer* timer = ctx_.link->pollingTimer()) timer->setEnabled(true);
        pollingFermato_ = false;
    }

private:
    AppContext& ctx_;
    QPointer<frmProgress> progresso_;  // someone else may close it meanwhile
    bool pollingFermato_ = false;
};

// The presence check: sets the link state from the acknowledge.
bool verificaPresenza(AppContext& ctx)
{
    const bool presente = ctx.link->InviaComando(0, CmdPresenza);
    setEcuConnessa(ctx.state, ctx.image, presente);
    return presente;
}

// One transfer at a time: a second one asked while one runs (from a window's method that
// runs inside it) is dropped. The flag goes down however the transfer ends. A transfer is a
// conversation with the ECU for the whole program: no other window or menu starts one in
// its waits.
class TrasferimentoInCorso {
public:
    TrasferimentoInCorso(ProgramState& s, bool ProgramState::*flag) : s_(s), flag_(flag)
    {
        acquired_ = !s_.transferRunning();
        if (!acquired_) return;
        s_.*flag_ = true;
        conversazione_.emplace();
    }
    ~TrasferimentoInCorso()
    {
        if (acquired_) s_.*flag_ = false;
    }
    bool acquired() const { return acquired_; }

private:
    ProgramState& s_;
    bool ProgramState::*flag_;
    bool acquired_ = false;
    std::optional<EcuConversation> conversazione_;
};

}  // namespace

ImageTransfer::ImageTransfer(AppContext& ctx) : ctx_(ctx)
{
    assert(ctx.link && ctx.image);
}

bool ImageTransfer::versioneConsenteFlag(const ParolaVersioneEcu& versione)
{
    return versione.Almeno(1, 8);
}

// ---------------------------------------------------------------- download

bool ImageTransfer::ScaricaDatiECU(bool saltaDomanda)
{
    ProgramState& st = ctx_.state;
    const TrasferimentoInCorso inCorso(st, &ProgramState::ScaricamentoInCorso);
    if (!inCorso.acquired()) return false;
    // An image that nothing filled since start-up holds zeros, one read in part holds
    // gaps: written, either would wipe the car's calibration. Refused before the question.
    const char* rifiuto = st.ImmagineIncompleta ? "KoDownInc" : !st.imageFilled ? "KoDownVuota" : nullptr;
    if (rifiuto) {
        // language-keys: KoDownInc KoDownVuota
        ctx_.dialogs.MsgBox(ctx_.languageText(QString::fromLatin1(rifiuto)), vbOKOnly | vbExclamation);
        return false;
    }
    if (!saltaDomanda &&
        ctx_.dialogs.MsgBox(ctx_.languageText("ReqDown"), vbYesNo | vbQuestion) != vbYes)
        return false;

    ConnSeriale& link = *ctx_.link;
    EcuImage& img = *ctx_.image;
    ScreenHourglass clessidra;
    if (!verificaPresenza(ctx_)) {
        ctx_.dialogs.MsgBox(ctx_.languageText("KoDownSer"), vbOKOnly | vbExclamation,
                            ctx_.message(QStringLiteral("INT_ERR_SER1")));
        return false;
    }
    Avanzamento avanzamento(ctx_, ctx_.languageText("DownMappe"), 99);
    // An entry the image does not hold (EcuImage::known: a map set with smaller counts
    // leaves some unknown) is not written: the ECU keeps its own value there.
    bool tuttoScritto = true;
    auto scriviParametro = [&](int e) {
        if (!img.parameterKnown(e)) return;
        tuttoScritto &= link.ScriviIndirizzo(img.ParamIndirizzi[e], img.ParamDimensioni[e], img.ParamValori[e]);
    };

    scriviParametro(kParametroDatiIniziali);
    Sleep(200);
    avanzamento.fermaPolling();

    for (int r = 1; r <= em::RigheMappa; ++r)
        for (int c = 1; c <= em::ColonneMappa; ++c) {
            const CellaMappaMolt& cella = img.Mappa(r, c);
            const std::uint32_t molt = static_cast<std::uint32_t>(cella.ParteAlta) * 65536u +
                                       static_cast<std::uint32_t>(cella.Molt);
            if (img.known.multiplier[r - 1][c - 1])
                tuttoScritto &= link.ScriviElemento(r, c, em::BaseMappaMolt, em::ColonneMappa, em::DimMappaMolt, molt);
            avanzamento.avanza();
            if (img.known.target[r - 1][c - 1])
                tuttoScritto &= link.ScriviElemento(r, c, em::BaseMappaTbenz, em::ColonneMappa, em::DimMappaTbenz,
                                                    cella.TbenzTarget);
        }

    // A cell with one word known (typed, or loaded) has the other read from the ECU first:
    // a read that fails, and a write after a read, count like every other cell. A cell with
    // neither word known is an injector the ECU lacks, left as the ECU holds it; a write
    // of a cell whose words were both known is not counted either, since an ECU may have
    // fewer than eight injectors.
    const InjectorCompletion completion = completeInjectorCells(link, img);
    if (!completion.unreadable.empty()) tuttoScritto = false;
    if (!completion.read.empty()) ctx_.forms.call(QStringLiteral("frmVettoriMoltInj"), "RefreshVettoriInj");
    for (int inj = 1; inj <= em::NumIniettori; ++inj)
        for (int p = 1; p <= em::PuntiVettInj; ++p) {
            if (!img.injectorCellKnown(inj, p)) continue;
            const int cell = img.cellaMoltInj(inj, p);
            const bool ok = link.ScriviIndirizzo(cell, em::DimMoltInj, img.ValoreVettInj(inj, p));
            if (completion.read.count(cell)) tuttoScritto &= ok;
            Sleep(5);
        }

    avanzamento.fase(ctx_.languageText("DownParam"), 15);
    const bool gate = versioneConsenteFlag(img.versione());
    for (int e : kParametriScritti) {
        avanzamento.avanza();
        if (e == kParametroFlag) {
            // The set's marks on top of the ECU's own bits, read first when the image does
            // not hold them: a read that fails leaves the cell unwritten, a failed write.
            const CalibrationMarks marks = CalibrationMarks::ofTheSet(
                st.FlagAutoTaratura, st.FlagTaraturaAvanzata, st.FlagTaraturaManuale);
            if (const std::optional<bool> ok = writeCalibrationMarks(link, img, marks)) tuttoScritto &= *ok;
            continue;
        }
        if (e == kParametroMappaPadre || e == kParametroUgello) {
            img.ParamValori[e] = e == kParametroMappaPadre ? st.MappaPadre : st.TipoUgelloCorrente;
            img.setParameterKnown(e, true);
        }
        if (!parametroConVersione(e) || gate) scriviParametro(e);
    }

    avanzamento.fase(ctx_.languageText("DownVett"), 55);
    const auto& base = img.BaseVettori;
    auto scriviVettore = [&](int vettore, int k, bool noto, int width, double value) {
        if (noto) tuttoScritto &= link.ScriviElemento(1, k, base[vettore], em::LunghezzaVettori[vettore], width, value);
        avanzamento.avanza();
    };
    const EcuImage::KnownEntries& noti = img.known;
    for (int k = 1; k <= 16; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (k <= 11) scriviVettore(em::VettoreRpm, k, noti.rpmBreakpoints[i], 2, img.VettIntervalliRpm[i]);
        if (k <= 9) scriviVettore(em::VettoreMap, k, noti.mapBreakpoints[i], 2, img.VettIntervalliMap[i]);
        scriviVettore(em::VettoreMoltPrail, k, noti.moltPrail[i], 4,
                      patternToWrite(img.VettMoltPrail[i], img.VettMoltPrailLetto[i]));
        scriviVettore(em::VettoreMoltTrail, k, noti.moltTrail[i], 4,
                      patternToWrite(img.VettMoltTrail[i], img.VettMoltTrailLetto[i]));
        if (k <= 10)
            scriviVettore(em::VettoreMoltPortata, k, noti.moltPortata[i], 4,
                          patternToWrite(img.VettMoltPortata[i], img.VettMoltPortataLetto[i]));
    }

    avanzamento.chiudi();
    if (tuttoScritto) {
        // The ECU now holds the image's parameters: the main window's panel shows them.
        st.ParametriDallaEcu = true;
        ctx_.forms.call(QStringLiteral("frmMDImain"), "showEcuParameters");
        ctx_.dialogs.MsgBox(ctx_.languageText("OkDown"), vbOKOnly | vbInformation);
    } else {
        // The ECU holds a mix of old and new values, which the panel cannot show.
        st.ParametriDallaEcu = false;
        ctx_.forms.call(QStringLiteral("frmMDImain"), "blankEcuParameters");
        ctx_.dialogs.MsgBox(ctx_.languageText("KoDown"), vbOKOnly | vbExclamation);
    }
    avanzamento.riavviaPolling();
    return tuttoScritto;
}

// ---------------------------------------------------------------- upload

bool ImageTransfer::ChiediCaricaDatiECU(bool ask)
{
    const TrasferimentoInCorso inCorso(ctx_.state, &ProgramState::CaricamentoInCorso);
    if (!inCorso.acquired()) return false;
    if (ask && ctx_.dialogs.MsgBox(ctx_.languageText("ReqUp"), vbYesNo | vbQuestion) != vbYes) return false;
    return CaricaDatiECU();
}

bool ImageTransfer::CaricaDatiECU()
{
    ProgramState& st = ctx_.state;
    ConnSeriale& link = *ctx_.link;
    EcuImage& img = *ctx_.image;

    ScreenHourglass clessidra;
    if (!verificaPresenza(ctx_)) {
        clessidra.giveBack();
        ctx_.dialogs.MsgBox(ctx_.languageText("KoUpSer"), vbOKOnly | vbExclamation,
                            ctx_.message(QStringLiteral("INT_ERR_SER1")));
        return false;
    }
    Avanzamento avanzamento(ctx_, ctx_.languageText("UpMappe"), 99);
    avanzamento.fermaPolling();

    const bool gate = versioneConsenteFlag(img.versione());
    int falliti = 0;          // every read that failed
    bool incompleta = false;  // ... among them one the download writes back
    // The cell's value, or nullopt after counting the failure.
    auto leggi = [&](int cell, int width, bool riscritta) -> std::optional<std::uint32_t> {
        const double v = link.LeggiIndirizzo(cell, width);
        if (v >= 0) return static_cast<std::uint32_t>(v);
        ++falliti;
        incompleta |= riscritta;
        return std::nullopt;
    };

    for (int r = 1; r <= em::RigheMappa; ++r)
        for (int c = 1; c <= em::ColonneMappa; ++c) {
            CellaMappaMolt& cella = img.Mappa(r, c);
            const auto molt = leggi(cellaElemento(r, c, em::BaseMappaMolt, em::ColonneMappa), em::DimMappaMolt, true);
            cella.ParteAlta = molt ? static_cast<std::int32_t>(*molt >> 16) : 0;
            cella.Molt = molt ? static_cast<std::int32_t>(*molt & 0xFFFFu) : 0;
            img.known.multiplier[r - 1][c - 1] = molt.has_value();
            const auto target = leggi(cellaElemento(r, c, em::BaseMappaTbenz, em::ColonneMappa), em::DimMappaTbenz, true);
            cella.TbenzTarget = target ? static_cast<std::int32_t>(*target) : 0;
            img.known.target[r - 1][c - 1] = target.has_value();
            avanzamento.avanza();
        }

    // Every shared cell is read once for each of its two injectors. A read that fails
    // leaves that word unknown rather than marking the image incomplete (an ECU may have
    // fewer than eight injectors): the download then leaves the cell as the ECU holds it.
    for (int inj = 1; inj <= em::NumIniettori; ++inj)
        for (int p = 1; p <= em::PuntiVettInj; ++p) {
            const auto v = leggi(img.cellaMoltInj(inj, p), em::DimMoltInj, false);
            img.ScomponiVettInj(inj, p, v ? static_cast<double>(*v) : -1.0);
        }

    avanzamento.fase(ctx_.languageText("UpParam"), 39);
    bool flagLetti = true;
    for (int e = 0; e < em::NumParam; ++e) {
        const auto v = leggi(img.ParamIndirizzi[e], img.ParamDimensioni[e], parametroRiscritto(e, gate));
        img.ParamValori[e] = v ? static_cast<std::int32_t>(*v) : -1;
        img.setParameterKnown(e, v.has_value());
        if (e == kParametroFlag) flagLetti = v.has_value();
        avanzamento.avanza();
    }
    if (!st.GplMetanoAbilitato) img.ParamValori[kParametroCarburante] = 0;
    if (flagLetti) {  // a failed read tells nothing about how the set was tuned
        st.FlagAutoTaratura = (img.ParamValori[kParametroFlag] & kBitAutoTaratura) != 0;
        st.FlagTaraturaAvanzata = (img.ParamValori[kParametroFlag] & kBitTaraturaAvanzata) != 0;
        st.FlagTaraturaManuale = (img.ParamValori[kParametroFlag] & kBitTaraturaManuale) != 0;
    }

    avanzamento.fase(ctx_.languageText("UpVett"), 66);
    const auto& base = img.BaseVettori;
    auto cellaVettore = [&](int vettore, int k) { return cellaElemento(1, k, base[vettore], em::LunghezzaVettori[vettore]); };
    // A breakpoint keeps the cell's 16 bits (above 32767 as a negative number, which
    // the download writes back unchanged); -1 when the read failed.
    auto leggiIntervallo = [&](int vettore, int k, std::int16_t& dest, bool& noto) {
        const auto v = leggi(cellaVettore(vettore, k), 2, true);
        dest = v ? WordConSegno(*v) : std::int16_t(-1);
        noto = v.has_value();
        avanzamento.avanza();
    };
    auto leggiIeee = [&](int vettore, int k, float& dest, IeeeLetto& letto, bool& noto) {
        const auto v = leggi(cellaVettore(vettore, k), 4, true);
        dest = v ? DecodificaFloat(*v) : 0.0f;
        letto = v;
        noto = v.has_value();
        avanzamento.avanza();
    };
    EcuImage::KnownEntries& noti = img.known;
    for (int k = 1; k <= 16; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (k <= 11) leggiIntervallo(em::VettoreRpm, k, img.VettIntervalliRpm[i], noti.rpmBreakpoints[i]);
        if (k <= 9) leggiIntervallo(em::VettoreMap, k, img.VettIntervalliMap[i], noti.mapBreakpoints[i]);
        const auto prailRpm = leggi(cellaVettore(em::VettorePrailRpm, k), 2, false);
        img.VettPrailRpm[i] = prailRpm ? static_cast<float>(*prailRpm) : -1.0f;
        noti.prailRpm[i] = prailRpm.has_value();
        avanzamento.avanza();
        leggiIeee(em::VettoreMoltTrail, k, img.VettMoltTrail[i], img.VettMoltTrailLetto[i], noti.moltTrail[i]);
        leggiIeee(em::VettoreMoltPrail, k, img.VettMoltPrail[i], img.VettMoltPrailLetto[i], noti.moltPrail[i]);
        if (k <= 10)
            leggiIeee(em::VettoreMoltPortata, k, img.VettMoltPortata[i], img.VettMoltPortataLetto[i], noti.moltPortata[i]);
    }

    for (int s : {12, 13}) {
        const auto v = leggi(img.SensIndirizzi[s], img.SensDimensioni[s], false);
        img.SensValori[s] = v ? static_cast<std::int32_t>(*v) : -1;
    }
    st.ParametriDallaEcu = true;  // the parameter page, opened later, shows them in the main window too

    static constexpr std::pair<const char*, const char*> editori[] = {
        {"frmMappe", "RefreshMappa"},
        {"frmVettori", "RefreshVettori"},
        {"frmVettoriMoltInj", "RefreshVettoriInj"},
        {"frmParametriECU", "RefreshParam"},
    };
    for (const auto& [finestra, operazione] : editori) ctx_.forms.call(QString::fromLatin1(finestra), operazione);
    // The main window's panel shows the parameters read, whether the parameter page is open or not.
    ctx_.forms.call(QStringLiteral("frmMDImain"), "showEcuParameters");

    avanzamento.chiudi();
    clessidra.giveBack();
    st.ImmagineIncompleta = incompleta;
    if (!incompleta) st.imageFilled = true;
    if (falliti == 0)
        ctx_.dialogs.MsgBox(ctx_.languageText("OkUp"), vbOKOnly | vbInformation);
    else
        ctx_.dialogs.MsgBox(ctx_.languageText("KoUp") + QLatin1Char(' ') + QString::number(falliti),
                            vbOKOnly | vbExclamation);
    avanzamento.riavviaPolling();
    if (falliti == 0) st.RiletturaNecessaria = false;
    return !incompleta;
}

}  // namespace velmaro
