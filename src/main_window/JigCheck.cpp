/*
 * Compares the texts shown on the main panel with the jig limits in the program state and turns
 * the outcome into label colours and one overall verdict. The tick gathers the texts, ValutaJig
 * judges them without touching a widget, and the tick then paints the sensors window. The row
 * index ties everything together: box, text, limits, result and label of a check share the same
 * position.
 */
#include "main_window/JigCheck.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/ProgramState.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>
#include <utility>

namespace velmaro {

// The order must match that of limiti, which pairs limits with rows by position alone: moving a
// row only here would judge it by another value's limits.
const std::array<RigaJig, NumControlliJig> RigheJig{{
    {"txtRPM", "Label6", false},
    {"txtTbenz", "Label17", false},
    {"txtTgas", "lblTgas", false},
    {"txtTrid", "Label4", false},
    {"txtTrail", "Label1", false},
    {"txtPrail", "Label2", false},
    {"txtLambda", "Label10", true},
    {"txtLevel", "Label11", false},
    {"txtPmap", "Label5", false},
}};

namespace {
std::array<std::pair<double, double>, NumControlliJig> limiti(const ProgramState& s)
{
    return {{{s.LimInfJigRpm, s.LimSupJigRpm},
             {s.LimInfJigTBenz, s.LimSupJigTBenz},
             {s.LimInfJigTGas, s.LimSupJigTGas},
             {s.LimInfJigTRid, s.LimSupJigTRid},
             {s.LimInfJigTRail, s.LimSupJigTRail},
             {s.LimInfJigPRail, s.LimSupJigPRail},
             {s.LimInfJigLambda, s.LimSupJigLambda},
             {s.LimInfJigLevel, s.LimSupJigLevel},
             {s.LimInfJigMap, s.LimSupJigMap}}};
}

bool entroLimiti(const QString& testo, const std::pair<double, double>& lim, bool single)
{
    bool ok = false;
    // Text made only of spaces is not empty to ValutaJig, so it gets this far, does not parse and
    // turns its label red.
    const double v = QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok) return false;
    // Both sides are narrowed before comparing. An upper limit that came from the float nearest
    // 0.9 is about 0.89999998 as a double, so the text 0.9 would fail against it; as floats the
    // two are equal.
    if (single) {
        const float f = static_cast<float>(v);
        return static_cast<float>(lim.first) <= f && f <= static_cast<float>(lim.second);
    }
    return lim.first <= v && v <= lim.second;
}
}  // namespace

EsitoJig ValutaJig(const ProgramState& st, const std::array<QString, NumControlliJig>& testi, bool valoriVivi)
{
    EsitoJig esito;
    const auto lim = limiti(st);
    for (int i = 0; i < NumControlliJig; ++i) {
        if (testi[i].isEmpty()) {
            esito.ok = false;
            esito.righe[i] = EsitoRiga::Invariato;
            continue;
        }
        const bool passa = valoriVivi && entroLimiti(testi[i], lim[i], RigheJig[i].single);
        esito.righe[i] = passa ? EsitoRiga::Passa : EsitoRiga::Fallisce;
        if (!passa) esito.ok = false;
    }
    if (!valoriVivi) esito.ok = false;
    return esito;
}

void TimerJig_Timer(AppContext& ctx, const QWidget& pannello)
{
    QWidget* sensori = ctx.forms.find(QStringLiteral("frmSensori"));
    if (!sensori) return;
    std::array<QString, NumControlliJig> testi;
    // The sensors window (a child of the main window) has value boxes of the same names.
    for (int i = 0; i < NumControlliJig; ++i)
        for (QLineEdit* box : pannello.findChildren<QLineEdit*>(QLatin1String(RigheJig[i].box)))
            if (!sensori->isAncestorOf(box)) {
                // The first box outside the sensors window wins. If none is found the text stays
                // empty, which fails the whole test.
                testi[i] = box->text();
                break;
            }
    const EsitoJig esito = ValutaJig(ctx.state, testi, ctx.state.EcuConnessa != 0);
    const auto colora = [](QLabel* l, const QColor& c) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    };
    for (int i = 0; i < NumControlliJig; ++i) {
        // The label keeps the colour of an earlier tick, although the missing text has already
        // made the overall result fail.
        if (esito.righe[i] == EsitoRiga::Invariato) continue;
        if (auto* l = sensori->findChild<QLabel*>(QLatin1String(RigheJig[i].label)))
            colora(l, esito.righe[i] == EsitoRiga::Passa ? QColor(0, 255, 0) : QColor(255, 0, 0));
    }
    if (auto* l = sensori->findChild<QLabel*>(QStringLiteral("Label51"))) {
        l->setText(esito.ok ? QStringLiteral("Test OK") : QStringLiteral("Test Failed"));
        colora(l, esito.ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
        l->setVisible(true);
    }
}

}  // namespace velmaro
