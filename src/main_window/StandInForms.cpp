/*
 * Builds small windows on demand through factories keyed by name, and lets them act on the shared
 * context. Forms opened by the main window talk back to it through flags in the context state,
 * posted events and calls made by form name, not through direct pointers. The timers carry object
 * names, so code outside the form can look them up among its children.
 */
#include "main_window/StandInForms.h"
#include "main_window/frmSensori.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "main_window/MdiChild.h"
#include "platform/VbTimer.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

NamedForm::NamedForm(AppContext& ctx, const QString& name, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(name);
    setWindowTitle(name);
}

VbTimer* NamedForm::addTimer(const QString& name, int intervalMs)
{
    // The form is the timer's parent, so Qt deletes the timer with it.
    auto* t = new VbTimer(this, intervalMs, false);
    t->setObjectName(name);
    return t;
}

void NamedForm::addRereadOffer(const QString& questionKey)
{
    VbTimer* t = addTimer(QStringLiteral("TimerRitardo"), 800);
    connect(t, &VbTimer::Timer, this, [this, t, questionKey] {
        // The answer starts the whole-image upload once that transfer is available here.
        ctx_.dialogs.MsgBox(ctx_.message(questionKey), vbYesNo | vbQuestion);
        // Turning the timer off after its tick is what makes the offer one-shot. The answer to the
        // box is not used.
        t->setEnabled(false);
    });
}

VettoriMoltInjStandIn::VettoriMoltInjStandIn(AppContext& ctx, QWidget* parent)
    : NamedForm(ctx, QStringLiteral("frmVettoriMoltInj"), parent)
{
    addRereadOffer(QStringLiteral("iniMESS_LOADMAPECU1"));
}

ParametriECUStandIn::ParametriECUStandIn(AppContext& ctx, QWidget* parent)
    : NamedForm(ctx, QStringLiteral("frmParametriECU"), parent)
{
    VbTimer* t = addTimer(QStringLiteral("TimerRitardo"), 800);
    connect(t, &VbTimer::Timer, this, [this, t] {
        cmdLeggi_Click();
        t->setEnabled(false);
        // Set after cmdLeggi_Click has looked at the flag: set any earlier, this tick would never
        // ask. Later clicks skip the question for as long as the flag stays true.
        ctx_.state.LetturaSenzaConferma = true;
    });
}

void ParametriECUStandIn::cmdLeggi_Click()
{
    // Without LetturaSenzaConferma the page asks its own question before the read.
    if (!ctx_.state.LetturaSenzaConferma)
        ctx_.dialogs.MsgBox(ctx_.message(QStringLiteral("MESS_LOADPARAM")), vbYesNo | vbQuestion);
}

ConfigCentralinaStandIn::ConfigCentralinaStandIn(AppContext& ctx, QWidget* parent)
    : NamedForm(ctx, QStringLiteral("frmConfigCentralina"), parent)
{
    addRereadOffer(QStringLiteral("iniMESS_LOADMAPECU1"));
}

void ConfigCentralinaStandIn::ComScarica_Click()
{
    bool ok = false;
    // An empty or non-numeric Tag leaves ok false and posts nothing. With " 3 " request 3 is
    // posted, with "2" nothing is.
    const int request = Tag.trimmed().toInt(&ok);
    if (ok && (request == 1 || request == 3)) postPendingEvent(ctx_, static_cast<std::int16_t>(request));
    // Both fields go back to 0 and the window closes whether or not a request was posted.
    ctx_.state.TipoUgelloCorrente = 0;
    ctx_.state.MappaPadre = 0;
    close();
}

DataLoggerStandIn::DataLoggerStandIn(AppContext& ctx, QWidget* parent)
    : NamedForm(ctx, QStringLiteral("frmDataLogger"), parent)
{
}

void DataLoggerStandIn::closeEvent(QCloseEvent* e)
{
    // Cleared before the base class handles the close.
    SensTrack = false;
    NamedForm::closeEvent(e);
}

TaraturaAvanzataStandIn::TaraturaAvanzataStandIn(AppContext& ctx, QWidget* parent)
    : NamedForm(ctx, QStringLiteral("frmTaraturaAvanzata"), parent)
{
    // The menus are locked before the command goes out. If it fails the window still exists and
    // they stay locked until its destructor runs.
    ctx_.forms.call(QStringLiteral("frmMDImain"), "BloccaMenu");
    // No link at all counts as a failed command and leads to the same message.
    if (ctx_.link && ctx_.link->InviaComando(0, 2))
        ctx_.state.TaraturaAvanzataAttiva = true;
    else
        ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
}

TaraturaAvanzataStandIn::~TaraturaAvanzataStandIn()
{
    // Runs after a failed start too, so each lock taken in the constructor is matched by one
    // unlock.
    ctx_.state.TaraturaAvanzataAttiva = false;
    ctx_.forms.call(QStringLiteral("frmMDImain"), "SbloccaMenu");
}

namespace {
template <class Form>
void registerForm(AppContext& ctx, const QString& name)
{
    // The factory keeps a reference to the context, which must outlive it. Each call creates a new
    // form.
    ctx.forms.registerFactory(name, [&ctx] { return adoptAsMdiChild(ctx, new Form(ctx)); });
}

void registerPlain(AppContext& ctx, const QString& name)
{
    // The name is captured by value because the factory runs after this call has returned.
    ctx.forms.registerFactory(name, [&ctx, name] { return adoptAsMdiChild(ctx, new NamedForm(ctx, name)); });
}
}  // namespace

void registerStandInForms(AppContext& ctx)
{
    registerForm<VettoriMoltInjStandIn>(ctx, QStringLiteral("frmVettoriMoltInj"));
    registerForm<ParametriECUStandIn>(ctx, QStringLiteral("frmParametriECU"));
    registerForm<ConfigCentralinaStandIn>(ctx, QStringLiteral("frmConfigCentralina"));
    registerForm<DataLoggerStandIn>(ctx, QStringLiteral("frmDataLogger"));
    registerSensorWindows(ctx);  // frmSensori, frmResetECU, frmSceltaMetanoGas
    registerForm<TaraturaAvanzataStandIn>(ctx, QStringLiteral("frmTaraturaAvanzata"));
    for (const char* name : {"frmDelMappatura", "frmSalvaConfigurazione", "frmExportData", "frmAnnotazioni",
                             "frmTaratura"})
        registerPlain(ctx, QLatin1String(name));
    // A window of its own, outside the main window.
    ctx.forms.registerFactory(QStringLiteral("frmTestTaratura"), [&ctx] {
        auto* w = new NamedForm(ctx, QStringLiteral("frmTestTaratura"));
        // The form has no parent to delete it, so closing it has to.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

}  // namespace velmaro
