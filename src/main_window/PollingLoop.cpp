#include "main_window/PollingLoop.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/StartupSequence.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/LinkState.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/PollingHooks.h"
#include "main_window/ProgramEnd.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QWidget>

namespace velmaro {

namespace {
// The version schedule: the next re-read comes when the linked ticks since the last one
// exceed PassoVersione × 20, the step rising to 3 (ticks 1, 22, 63, 124, 185, ...).
constexpr int kTickPerPasso = 20;
constexpr int kPassoMassimo = 3;

constexpr int kEntryFlags = 9;     // DiagValori: the flags byte, cell 449
constexpr int kEntryVersione = 1;  // DiagValori: the version word, cell 441
constexpr int kParamTipoIniettori = 26;
constexpr int kCellaUnitaTempo = 399;

constexpr float kUnitaPredefinita = 16.0f;
constexpr float kUnitaCodice5 = 5.3333f;  // the single 5.3333001, as the ECU's tools have it

constexpr int kTimeoutTaraturaMs = 5000;
}  // namespace

const QString PollingLoop::kVersionAdapter = QStringLiteral("\\Galdrin");

ProgramVersion ProgramVersion::current() { return {StartupSequence::kVersionMajor, StartupSequence::kVersionMinor}; }

float UnitaTempo(double letto)
{
    const float unit = static_cast<float>(letto);
    if (unit <= 0) return kUnitaPredefinita;
    if (unit == 5) return kUnitaCodice5;
    return unit;
}

PollingLoop::PollingLoop(AppContext& ctx, MainWindowFlags& flags, VbTimer& timerLink, Panel panel)
    : ctx_(ctx), flags_(flags), timerLink_(timerLink), panel_(std::move(panel))
{
}

PollingLoop::~PollingLoop() = default;

bool PollingLoop::invioInCorso() const { return ctx_.link && ctx_.link->InvioInCorso; }

double PollingLoop::Leggi(int cell, int width)
{
    if (!ctx_.link) {
        // No serial conversation at all: nothing can answer.
        setEcuConnessa(ctx_.state, ctx_.image, false);
        return -1;
    }
    return ctx_.link->LeggiIndirizzo(cell, width);
}

void PollingLoop::timerSens_Timer()
{
    // 1. A tick that falls due while another runs is dropped, and so is one that falls
    // inside another exchange's wait (a window's read or write, a whole read, a download).
    if (tickInCorso_ || exchangeUnderWay()) return;
    // Nobody pressed for the tick: what the technician does meanwhile comes after it.
    const OwnExchange tick;
    tickInCorso_ = true;
    // Every read lets events run, the closing of the main window included: after each
    // wait the tick goes on only while this loop still exists.
    const std::weak_ptr<int> vivo = vivo_;
    ProgramState& st = ctx_.state;

    // 2. The body runs with the link up and no frame being handed to the port, or in
    // the calibration-message test mode.
    if (ctx_.image && ((st.EcuConnessa == 1 && !invioInCorso()) || st.ModoMessaggiTest)) {
        // 3. Sensors, flags byte, version word.
        if (!st.ModoMessaggiTest) {
            if (!LettureSensori()) return;
        }
        // 4. The linked part.
        if (st.EcuConnessa == 1) {
            ++contaTickVersione_;
            if (contaTickVersione_ > passoVersione_ * kTickPerPasso) {
                contaTickVersione_ = 0;
                if (passoVersione_ < kPassoMassimo) ++passoVersione_;
                if (!GestioneVersione(vivo)) return;
            }
            if (!ParteCollegata(vivo)) return;
        }
    }

    // 11.
    IndicazioneLink();
    // 12.
    tickInCorso_ = false;
}

bool PollingLoop::LettureSensori()
{
    const std::weak_ptr<int> vivo = vivo_;
    EcuImage& img = *ctx_.image;
    ProgramState& st = ctx_.state;

    for (int k = 0; k < ecumap::NumSens; ++k) {
        const double v = Leggi(img.SensIndirizzi[k], img.SensDimensioni[k]);
        if (vivo.expired()) return false;
        img.SensValori[k] = ValLng(v);
        if (st.EcuConnessa == 0) {
            // The ECU stopped answering: the panel shows zeros once.
            panel_.ResetSensori();
            panel_.RefreshSensori(0, 0, 0);
            break;
        }
    }
    // Also after a lost link: each read costs its attempts and a presence check of its own.
    const double flags = Leggi(img.DiagIndirizzi[kEntryFlags], img.DiagDimensioni[kEntryFlags]);
    if (vivo.expired()) return false;
    img.DiagValori[kEntryFlags] = ValLng(flags);
    const double word = Leggi(img.DiagIndirizzi[kEntryVersione], img.DiagDimensioni[kEntryVersione]);
    if (vivo.expired()) return false;
    img.DiagValori[kEntryVersione] = ValLng(word);

    // Older ECU software knows only the first injector type (in the image only).
    const ParolaVersioneEcu ver = img.versione();
    if (ver.Minore < 20 || ver.Maggiore() < 2)
        if (img.ParamValori[kParamTipoIniettori] > 1) img.ParamValori[kParamTipoIniettori] = 1;
    return true;
}

bool PollingLoop::GestioneVersione(const std::weak_ptr<int>& vivo)
{
    EcuImage& img = *ctx_.image;
    ProgramState& st = ctx_.state;

    // 1. Re-read the version word, also in the test mode.
    const double read = Leggi(img.DiagIndirizzi[kEntryVersione], img.DiagDimensioni[kEntryVersione]);
    if (vivo.expired()) return false;
    const std::int32_t word = ValLng(read);
    img.DiagValori[kEntryVersione] = word;
    // A failed re-read tells nothing about the ECU: the family, the capability and the
    // report keep what the last good read gave (the next re-read corrects them).
    if (word == -1) return true;

    const ParolaVersioneEcu ver = ParolaVersioneEcu::daParola(word);
    const int ecuMajor = ver.Maggiore();
    // 2.
    st.TipoECU = static_cast<std::int16_t>(ver.TipoECU());
    st.TipoECUFirmware = st.TipoECU;
    // 3.
    if (st.ModoJig)
        if (QObject* box = hooks::childOf(ctx_.forms, hooks::frmSensori, QStringLiteral("txtSW_VERSION_S")))
            box->setProperty("text", QStringLiteral("%1.%2").arg(ecuMajor).arg(ver.Minore));
    // 4. Major and minor compared each by itself.
    st.GplMetanoAbilitato = ver.Almeno(2, 14);
    if (!st.GplMetanoAbilitato && FormCaricato(ctx_.forms, hooks::frmParametriECU)) {
        for (const char* name : {"cmbGplMetano", "lblGplMetano"})
            if (auto* w = qobject_cast<QWidget*>(hooks::childOf(ctx_.forms, hooks::frmParametriECU, QLatin1String(name))))
                w->setVisible(false);
    }
    // 5. The mismatch, reported once until link supervision next fails a presence check.
    const bool excluded = ver.Minore == 7 && ver.CampoMaggiore == 6;
    if (ecuMajor == version_.major || excluded || flags_.VersioneSegnalata) return true;
    flags_.VersioneSegnalata = true;
    if (talkingToTheEcu()) {
        // A tick inside a conversation (under one of its questions): the report comes once
        // the conversation is over, never over it.
        whenTheEcuIsFree(nullptr, [this, vivo, ver] {
            if (!vivo.expired()) SegnalaVersione(ver, vivo);
        });
        return true;
    }
    return SegnalaVersione(ver, vivo);
}

bool PollingLoop::SegnalaVersione(const ParolaVersioneEcu& ver, const std::weak_ptr<int>& vivo)
{
    const int ecuMajor = ver.Maggiore();
    QString text = QStringLiteral("ECU ver. %1.%2 --- ").arg(ecuMajor).arg(ver.Minore) +
                   ctx_.message(QStringLiteral("MESS_ERR_VER")) +
                   QStringLiteral(" %1.%2").arg(version_.major).arg(version_.minor);
    const QString title = ctx_.message(QStringLiteral("INT_ERR_VER"));
    if (!EsisteVersioneProgramma(static_cast<std::int16_t>(ecuMajor))) {
        ctx_.dialogs.MsgBox(text, vbOKOnly | vbCritical, title);
        return !vivo.expired();
    }
    text += QLatin1Char('\n') + ctx_.message(QStringLiteral("MESS_CARICA_VELMARO_CORR"));
    // question-keys: MESS_CARICA_VELMARO_CORR (the text ends with it)
    const int answer = ctx_.dialogs.MsgBox(text, vbYesNo | vbCritical, title);
    if (vivo.expired()) return false;
    if (answer != vbYes) return true;

    // Hand-over to the version adapter: the two keys first, then the adapter, then the
    // end at once (no unload, no end-of-session command). It ends also when the adapter
    // could not be started.
    ctx_.ini.IniWrite(QStringLiteral("Generale"), QStringLiteral("VersioneAttuale"), QString::number(version_.major));
    ctx_.ini.IniWrite(QStringLiteral("Generale"), QStringLiteral("VersioneFutura"), QString::number(ecuMajor));
    ctx_.dialogs.Launch(ctx_.paths.resolve(kVersionAdapter), {});
    endProgram(ctx_);
    return false;  // the tick stops here and stays marked as running
}

bool PollingLoop::ParteCollegata(const std::weak_ptr<int>& vivo)
{
    ProgramState& st = ctx_.state;
    // 5. The time unit.
    const double read = Leggi(kCellaUnitaTempo, 1);
    if (vivo.expired()) return false;
    const float unit = UnitaTempo(ValLng(read));

    // 6-7. The live cursors of the open editors.
    hooks::callSlot(ctx_.forms, hooks::frmVettoriMoltInj, {"MuoviCursoreVettoriInj"});
    if (vivo.expired()) return false;
    hooks::callSlot(ctx_.forms, hooks::frmMappe, {"MuoviCursoreMappa"});
    if (vivo.expired()) return false;
    // 8.
    if (!st.ModoMessaggiTest) panel_.RefreshSensori(unit, st.RigaCursore, st.ColonnaCursore);
    if (vivo.expired()) return false;
    // 9-10. The calibration steps.
    hooks::callSlot(ctx_.forms, hooks::frmTaraturaAvanzata, {"PassoAcquisizioneAvanzata", "AcquisisciTaraturaAvanzata"});
    if (vivo.expired()) return false;
    if (st.TaraturaInCorso) hooks::callSlot(ctx_.forms, hooks::frmTaratura, {"ControllaStatoTaratura"});
    return !vivo.expired();
}

void PollingLoop::IndicazioneLink()
{
    ProgramState& st = ctx_.state;
    const bool up = st.EcuConnessa != 0;
    panel_.MostraStatoLink(up);
    if (up) return;
    if (!flags_.VerificaLinkInCorso) timerLink_.setEnabled(true);
    if (st.TaraturaInCorso && !st.TimeoutComTaratura) {
        st.TimeoutComTaratura = true;
        if (QObject* t = hooks::childOf(ctx_.forms, hooks::frmTaratura, QStringLiteral("tmrToComTar")))
            if (auto* timer = qobject_cast<VbTimer*>(t)) {
                timer->setEnabled(false);
                timer->setInterval(kTimeoutTaraturaMs);
                timer->setEnabled(true);
            }
    }
}

bool PollingLoop::EsisteVersioneProgramma(std::int16_t major) const
{
    return FileEsiste(ctx_.paths.resolve(QStringLiteral("\\Velmaro%1\\velmaro").arg(major)));
}

}  // namespace velmaro
