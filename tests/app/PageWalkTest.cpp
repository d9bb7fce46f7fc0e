// Every page opened over every other page in a work area narrower than the widest pages, as
// on the screens of workshop laptops (the main window at 1024, 1280 and 1366 pixels): the
// page below is brought to the front and back, the Window menu arranges the pages, and the
// two close in either order. After every step the windows get still within the settle's
// limit (pages never fight the work area over their size), and the page in front is the
// current page in its state: maximised over the whole work area, which scrolls for a page
// wider or taller than it, or the sensors window at its design size.
#include "PageTable.h"
#include "ProgramOnScreen.h"

#include "core/ChildWindow.h"
#include "main_window/frmMDImain.h"
#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <tuple>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// A work area's width, with the height of the screen the main window fills: a 1024 x 768
// screen, the narrowest area the main window once had (at its old smallest width of 1237
// pixels), a 1366 x 768 screen. The advanced calibration is 919 pixels wide.
struct Screen {
    const char* name;
    int areaWidth;
    int height;
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

const Screen kScreens[] = {{"Area628", 628, 768}, {"Area837", 837, 1024}, {"Area970", 970, 768}};

// Pairs that cannot stay open together, by their own description: a calibration closes the
// map editor when it opens, and the guided calibration closes it again when it ends.
const std::pair<const char*, const char*> kOneClosesTheOther[] = {
    {"frmTaratura", "frmMappe"},
    {"frmTaraturaAvanzata", "frmMappe"},
};

bool oneClosesTheOther(const char* a, const char* b)
{
    for (const auto& [first, second] : kOneClosesTheOther)
        if ((QLatin1String(a) == QLatin1String(first) && QLatin1String(b) == QLatin1String(second)) ||
            (QLatin1String(a) == QLatin1String(second) && QLatin1String(b) == QLatin1String(first)))
            return true;
    return false;
}

class PageOverEveryPage : public ::testing::TestWithParam<std::tuple<Screen, PageCase>> {
protected:
    PageOverEveryPage() : program(0, true) {}

    QMdiArea* area() { return program.mdiArea(); }
    // Pages are widgets inside the main window: what they do runs in this process, and a
    // short round lets it run.
    bool settle() { return program.settle(1); }
    QAction* entry(const char* name) { return program.main->findChild<QAction*>(QLatin1String(name)); }

    // The main window made as wide as gives the work area that width, at the screen's height.
    bool makeWorkArea(const Screen& screen)
    {
        const int frame = program.main->width() - area()->viewport()->width();
        program.main->resize(screen.areaWidth + frame, screen.height);
        if (!settle()) return false;
        EXPECT_EQ(area()->viewport()->width(), screen.areaWidth) << "the main window is " << program.main->width() << " wide";
        return area()->viewport()->width() == screen.areaWidth;
    }

    // Opens the page, or brings it to the front, as a user does: its menu entry while the
    // menus allow it, else by name as the window that offers it does.
    QWidget* open(const PageCase& page)
    {
        QAction* a = page.entry ? entry(page.entry) : nullptr;
        if (a && a->isEnabled()) {
            a->trigger();
        } else {
            program.ctx.forms.show(QLatin1String(page.name));
        }
        if (!settle()) return nullptr;
        return program.ctx.forms.find(QLatin1String(page.name));
    }

    // Closes the page with its own button; a page that stays open after it (the guided
    // calibration, while the ECU answers, closes only at its end) is unloaded.
    bool close(const PageCase& page)
    {
        QPointer<QWidget> w = program.ctx.forms.find(QLatin1String(page.name));
        auto* button = w ? w->findChild<QAbstractButton*>(QLatin1String(page.closeButton)) : nullptr;
        if (!button) {
            ADD_FAILURE() << page.name << " has no " << page.closeButton;
            return false;
        }
        button->click();
        if (!settle()) return false;
        if (!closed(w)) {
            unloadWindow(w);
            if (!settle()) return false;
        }
        EXPECT_TRUE(closed(w)) << page.name << " stays open";
        return closed(w);
    }

    static bool closed(const QPointer<QWidget>& w) { return !w || w->isHidden() || !frameOf(w) || frameOf(w)->isHidden(); }

    // Whether the page is the current page in front, in its state; says what is wrong.
    bool inFront(const PageCase& page, const char* when)
    {
        const QString wrong =
            notInItsState(area(), program.ctx.forms.find(QLatin1String(page.name)), page.state, placed_);
        EXPECT_EQ(wrong, QString()) << page.name << ", " << when;
        return wrong.isEmpty();
    }

    // One page over another: false once a step went wrong (the rest would say nothing more).
    bool walk(const PageCase& below, const PageCase& top)
    {
        if (!open(below) || !inFront(below, "opened")) return false;
        if (!open(top) || !inFront(top, "opened over the other page")) return false;
        QMdiSubWindow* belowFrame = frameOf(program.ctx.forms.find(QLatin1String(below.name)));
        if (!belowFrame) {
            ADD_FAILURE() << "the page below closed";
            return false;
        }
        if (below.state == Shown::Maximised) {
            EXPECT_TRUE(belowFrame->isMaximized()) << "the page below lost its state";
        }

        if (!open(below) || !inFront(below, "brought to the front over the other page")) return false;
        if (!open(top) || !inFront(top, "brought back to the front")) return false;

        // The Window menu stays hidden, as it always has, but its three arrangements restore
        // every page and let them maximise again, as the work area itself may: they run by
        // their entries' handlers, except while a calibration locks the menus.
        auto* main = static_cast<frmMDImain*>(program.main.data());
        const QSize mainSize = main->size();
        const std::pair<const char*, void (frmMDImain::*)()> arrangements[] = {
            {"mnuCascata", &frmMDImain::mnuCascata_Click},
            {"mnuTileHor", &frmMDImain::mnuTileHor_Click},
            {"mnuTileVer", &frmMDImain::mnuTileVer_Click},
        };
        for (const auto& [name, handler] : arrangements) {
            if (main->menuBloccato()) break;
            (main->*handler)();
            placed_ = Place::Anywhere;
            if (!settle() || !inFront(top, name)) return false;
            EXPECT_EQ(main->size(), mainSize) << name << " resized the main window";
        }

        if (!close(top) || !inFront(below, "after the page over it closed")) return false;
        if (!close(below)) return false;

        // The other order: the page below closes first.
        if (!open(below) || !open(top) || !inFront(top, "opened over the other page again")) return false;
        if (!close(below) || !inFront(top, "after the page below it closed")) return false;
        return close(top);
    }

    ProgramOnScreen program;
    // Where the sensors window must stand: an arrangement places it elsewhere, at its size,
    // and closed (hidden) it keeps that place.
    Place placed_ = Place::DesignPlace;
};

}  // namespace

TEST_P(PageOverEveryPage, StaysStillInFrontAndClosesInEitherOrder)
{
    const auto& [screen, top] = GetParam();
    ASSERT_TRUE(makeWorkArea(screen));
    for (const PageCase& below : kPages) {
        if (QLatin1String(below.name) == QLatin1String(top.name) || oneClosesTheOther(below.name, top.name)) continue;
        SCOPED_TRACE(std::string(top.name) + " over " + below.name);
        if (!walk(below, top)) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, PageOverEveryPage, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kPages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
