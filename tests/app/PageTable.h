#pragma once
// The pages of the work area, each with how a user opens it, the state it is always shown
// in, the buttons on its frame and its own button that closes it; and what is wrong with a
// page as the visible, active page in its state.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <ostream>

namespace velmaro::test {

// The state a page is always shown in: maximised over the work area, or at the size it was
// designed at (the sensors window, which the user cannot resize).
enum class Shown { Maximised, DesignSize };

// The buttons on its frame: none (no control box), or the close button alone.
enum class Box { None, CloseOnly };

struct PageCase {
    const char* name;
    const char* entry;        // the menu entry that opens it; null: opened by name, as the window that offers it does
    Shown state;
    Box box;
    const char* closeButton;  // its own button that closes (or, for the sensors window, hides) it
};

inline const PageCase kPages[] = {
    {"frmMappe", "mnuMoltiplicatori", Shown::Maximised, Box::None, "cmdEsc"},
    {"frmVettori", "mnuAltriMolt", Shown::Maximised, Box::None, "cmdEsc"},
    {"frmVettoriMoltInj", nullptr, Shown::Maximised, Box::None, "cmdEsc"},
    {"frmGraficoMappa", nullptr, Shown::Maximised, Box::CloseOnly, "cmdChiudi"},
    {"frmParametriECU", "mnuParam", Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmDiagnosi", "mnuDiagnosi", Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmDiagFlags", nullptr, Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmDataLogger", "mnuDataLogger", Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmExportData", "mnuEsportaMappe", Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmConfigCentralina", "mnuTaraturaAvanzata", Shown::Maximised, Box::None, "cmdEsc"},
    {"frmTaraturaAvanzata", nullptr, Shown::Maximised, Box::None, "cmdEsc"},
    // With the link down (as here), its Chiudi, answered Yes, ends the calibration and closes it
    // at once; with the ECU answering it closes only with Fine (tests/calibration walk that).
    {"frmTaratura", nullptr, Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmSalvaConfigurazione", nullptr, Shown::Maximised, Box::None, "cmdEsc"},
    {"frmAbout", "mnuInfo", Shown::Maximised, Box::None, "cmdOK"},
    {"frmDiagSer", nullptr, Shown::Maximised, Box::None, "cmdChiudi"},
    {"frmSensori", "mnuSensori", Shown::DesignSize, Box::None, "cmdChiudi"},
};

inline void PrintTo(const PageCase& page, std::ostream* os) { *os << page.name; }

// The sensors window's design size, in pixels: 11040 x 6375 twips at the work area's top-left.
inline const QRect kSensorsDesign(0, 0, 11040 / 15, 6375 / 15);

inline QMdiSubWindow* frameOf(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

// What is wrong with the page as the visible, active page of the work area in its state
// ("" when nothing). Maximised, it covers the whole work area at the size the area gives
// it: the area's own size, or its smallest size where that is larger (the area scrolls).
// A window at its design size stands at the work area's top-left, unless placed since.
enum class Place { DesignPlace, Anywhere };

inline QString notInItsState(QMdiArea* area, QWidget* w, Shown state, Place place = Place::DesignPlace)
{
    QMdiSubWindow* frame = frameOf(w);
    if (!frame) return QStringLiteral("not a page of the work area");
    QStringList wrong;
    if (frame->isHidden() || w->isHidden()) wrong << QStringLiteral("hidden");
    if (frame->isMinimized()) wrong << QStringLiteral("minimised");
    if (area->currentSubWindow() != frame)
        wrong << QStringLiteral("not the active page (%1 is)")
                     .arg(area->currentSubWindow() && area->currentSubWindow()->widget()
                              ? area->currentSubWindow()->widget()->objectName()
                              : QStringLiteral("none"));
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    QMdiSubWindow* top = nullptr;
    for (QMdiSubWindow* s : stack)
        if (!s->isHidden()) top = s;
    if (top != frame) wrong << QStringLiteral("not in front");
    const auto where = [frame] {
        return QStringLiteral("at %1,%2 %3x%4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
    };
    // Where the area is scrolled to, within its ranges: a page's place is seen against it.
    const auto scrolled = [area] {
        const QScrollBar* h = area->horizontalScrollBar();
        const QScrollBar* v = area->verticalScrollBar();
        return QStringLiteral("the area scrolled to %1,%2 of %3..%4, %5..%6")
            .arg(h->value()).arg(v->value()).arg(h->minimum()).arg(h->maximum()).arg(v->minimum()).arg(v->maximum());
    };
    if (state == Shown::Maximised) {
        if (!frame->isMaximized()) wrong << QStringLiteral("not maximised");
        const QRect work = area->viewport()->rect();
        if (frame->size() != work.size().expandedTo(frame->minimumSizeHint()) || !frame->geometry().contains(work))
            wrong << QStringLiteral("%1, not over the whole work area of %2x%3 (its smallest size %4x%5; %6)")
                         .arg(where()).arg(work.width()).arg(work.height())
                         .arg(frame->minimumSizeHint().width()).arg(frame->minimumSizeHint().height())
                         .arg(scrolled());
    } else {
        if (frame->isMaximized()) wrong << QStringLiteral("maximised");
        // The work area's top-left moves with its scrolling, and every page with it.
        const QPoint areaTopLeft(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value());
        if (frame->size() != kSensorsDesign.size() ||
            (place == Place::DesignPlace && frame->pos() != kSensorsDesign.topLeft() + areaTopLeft))
            wrong << QStringLiteral("%1, not at its design size (%2)").arg(where(), scrolled());
    }
    return wrong.join(QStringLiteral(", "));
}

}  // namespace velmaro::test
