/*
 * Helpers shared by grid editors: building controls, offering a re-read of the ECU image after a
 * delay, and handling a grid selection. The timer from creaTimerRitardo is meant to end in
 * offriRilettura, which calls the function made by caricamentoImmagine once the user agrees.
 */
#include "maps/EditorParts.h"

#include "core/AppContext.h"
#include "ecu_link/ImageTransfer.h"
#include "platform/VbTimer.h"
#include "widgets/FlexGrid.h"
#include "widgets/VbColor.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace velmaro {

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QPushButton* editorButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

std::function<void(bool)> caricamentoImmagine(AppContext& ctx)
{
    // Holds ctx by reference, so the context must outlive the function; link and image are tested
    // at each call, not when it is made.
    return [&ctx](bool ask) {
        if (ctx.link && ctx.image) ImageTransfer(ctx).ChiediCaricaDatiECU(ask);
    };
}

VbTimer* creaTimerRitardo(QObject* window)
{
    auto* t = new VbTimer(window, 800, false);
    t->setObjectName(QStringLiteral("TimerRitardo"));
    return t;
}

void offriRilettura(AppContext& ctx, VbTimer* timer, QWidget* window, const QString& messageName,
                    const std::function<void(bool)>& upload)
{
    // Comes before the question, because a timer left running could fire again while the message
    // box is open.
    timer->setEnabled(false);
    QPointer<QWidget> self(window);
    const std::function<void(bool)> read = upload;  // the window may go while the question is open
    // question-keys: MESS_LOADMAPECU MESS_LOADMAPECU1
    if (ctx.showMessage(messageName, vbYesNo | vbQuestion) == vbYes && self && read) read(false);
}

QString descrizioneSelezione(const FlexGrid& g)
{
    // With the current cell at row 3, column 5 and the selection's other end at row 1, column 2,
    // this gives "Row: 3 - Col: 5 - R1C2 - R3C5".
    return QStringLiteral("Row: %1 - Col: %2 - R%3C%4 - R%5C%6")
        .arg(g.Row())
        .arg(g.Col())
        .arg(std::min(g.Row(), g.RowSel()))
        .arg(std::min(g.Col(), g.ColSel()))
        .arg(std::max(g.Row(), g.RowSel()))
        .arg(std::max(g.Col(), g.ColSel()));
}

void azzeraSelezione(FlexGrid& g)
{
    // A selection may be dragged up or left, so the ends are put in order before the loops.
    const int r1 = std::min(g.Row(), g.RowSel()), r2 = std::max(g.Row(), g.RowSel());
    const int c1 = std::min(g.Col(), g.ColSel()), c2 = std::max(g.Col(), g.ColSel());
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) g.setTextMatrix(r, c, QStringLiteral("0"));
}

}  // namespace velmaro
