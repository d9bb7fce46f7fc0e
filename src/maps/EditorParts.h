#pragma once
// What the map editor, the vector editor and the per-injector editor have alike: their
// controls placed in twips, the whole-image read they ask for, the delayed offer to read
// the image again, and the Delete key over a grid selection.

#include <QString>
#include <functional>

class QObject;
class QPushButton;
class QWidget;

namespace velmaro {

struct AppContext;
class FlexGrid;
class VbTimer;

// Places a control at left, top with width x height, all in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// A push button of that name and caption that is no dialog default.
QPushButton* editorButton(QWidget* parent, const QString& name, const QString& caption);

// The whole-image upload (ChiediCaricaDatiECU) as the editors ask for it; nothing
// without a line and an image.
std::function<void(bool ask)> caricamentoImmagine(AppContext& ctx);

// The re-read offer "TimerRitardo": a one-shot 800 ms timer, off until armed.
VbTimer* creaTimerRitardo(QObject* window);

// What it does when it fires: switches itself off (once, also while the question is
// open), asks the question of `messageName` and, on Yes, reads the whole image without a
// further question, unless `window` has gone meanwhile.
void offriRilettura(AppContext& ctx, VbTimer* timer, QWidget* window, const QString& messageName,
                    const std::function<void(bool ask)>& upload);

// The Delete key over a grid: every selected cell shows "0"; the current cell stays.
void azzeraSelezione(FlexGrid& grid);

// A grid's selection as the status labels describe it:
// "Row: 1 - Col: 3 - R1C2 - R1C5" (current cell, then the selection's corners).
QString descrizioneSelezione(const FlexGrid& grid);

}  // namespace velmaro
