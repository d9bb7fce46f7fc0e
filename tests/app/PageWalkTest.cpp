// Every page opened over every other page in a work area narrower than the widest pages, as
// on the screens of workshop laptops (the main window at 1024, 1280 and 1366 pixels): the
// page below is brought to the front and back, the work area is scrolled to its end while
// the page below changes its contents and the main window its height, the Window menu
// arranges the pages, and the two close in either order. After every step the windows get
// still within the settle's limit (pages never fight the work area over their size), and
// the page in front is the current page in its state: maximised over the whole work area,
// which scrolls for a page wider or taller than it, or the sensors window at its design size.
// Besides: which page comes back each time the page in front closes, also after a page was
// brought forward again, and a calibration opened over the map editor.
#include "PageTable.h"
#include "ProgramOnScreen.h"

#include "core/ChildWindow.h"
#include "main_window/frmMDImain.h"
#include "maps/frmMappe.h"
#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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

// Pairs that cannot stay open together: a calibration closes the map editor when it opens,
// and the guided calibration closes it again when it ends.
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

const PageCase& pageNamed(const char* name)
{
    for (const PageCase& page : kPages)
        if (QLatin1String(page.name) == QLatin1String(name)) return page;
    throw std::invalid_argument(name);
}

// The pages of the work area as a user walks them: opened, brought to the front, closed.
class PageWalk : public ::testing::Test {
protected:
    PageWalk() : program(0, true) {}

    QMdiArea* area() { return program.mdiArea(); }
    bool settle() { return program.settle(); }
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

    // The work area scrolled to its end (both bars where there are two); then the page below
    // changes its contents (a layout request) and the main window gets 40 pixels taller. The
    // page in front stays the active page in its state, no page is activated on the way, the
    // area stays scrolled where it was (or where the smaller range clamps it), and a petrol
    // time typed into the map editor's tBenz box stays there with the focus. The main window
    // gets its height back and the area is scrolled back to its start afterwards.
    bool scrolledToTheEndWhileThePageBelowChanges(const PageCase& below, const PageCase& top)
    {
        QScrollBar* const bars[] = {area()->horizontalScrollBar(), area()->verticalScrollBar()};
        for (QScrollBar* bar : bars) bar->setValue(bar->maximum());
        if (!settle()) return false;
        const int scrolledTo[] = {bars[0]->value(), bars[1]->value()};

        QPointer<QLineEdit> tBenz;
        const QString typed = QStringLiteral("3,10");
        if (auto* editor = qobject_cast<frmMappe*>(program.ctx.forms.find(QLatin1String(top.name)))) {
            // The target tab, where the box takes a typed petrol time; a click into the box,
            // all of it selected, the keys.
            QTabBar* tabs = editor->tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            if (!settle()) return false;
            tBenz = editor->txtTbenz;
            QTest::mouseClick(tBenz, Qt::LeftButton);
            tBenz->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(tBenz, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(tBenz, typed);
            EXPECT_EQ(tBenz->text(), typed) << "typed into tBenz";
        }

        QStringList activated;
        const QMetaObject::Connection watch =
            QObject::connect(area(), &QMdiArea::subWindowActivated, area(), [&activated](QMdiSubWindow* page) {
                activated << (page && page->widget() ? page->widget()->objectName() : QStringLiteral("none"));
            });
        QWidget* belowWindow = program.ctx.forms.find(QLatin1String(below.name));
        if (!belowWindow) {
            ADD_FAILURE() << "the page below closed";
            return false;
        }
        QCoreApplication::postEvent(belowWindow, new QEvent(QEvent::LayoutRequest));
        bool still = settle();
        EXPECT_EQ(bars[0]->value(), scrolledTo[0]) << "scrolled after the page below changed its contents";
        EXPECT_EQ(bars[1]->value(), scrolledTo[1]) << "scrolled after the page below changed its contents";
        const QSize mainSize = program.main->size();
        program.main->resize(mainSize + QSize(0, 40));
        still = still && settle();
        EXPECT_EQ(bars[0]->value(), std::min(scrolledTo[0], bars[0]->maximum())) << "scrolled after the main window got taller";
        EXPECT_EQ(bars[1]->value(), std::min(scrolledTo[1], bars[1]->maximum())) << "scrolled after the main window got taller";
        QObject::disconnect(watch);
        EXPECT_EQ(activated, QStringList()) << "pages activated while the area was scrolled";
        const bool inItsState = still && inFront(top, "after the page below changed in the scrolled area");
        if (tBenz) {
            EXPECT_EQ(tBenz->text(), typed) << "the typed petrol time after the page below changed";
            EXPECT_EQ(tBenz->window()->focusWidget(), tBenz.data()) << "tBenz lost the focus";
        }

        program.main->resize(mainSize);
        for (QScrollBar* bar : bars) bar->setValue(bar->minimum());
        return inItsState && settle() && activated.isEmpty();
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
        if (!scrolledToTheEndWhileThePageBelowChanges(below, top)) return false;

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

class PageOverEveryPage : public PageWalk, public ::testing::WithParamInterface<std::tuple<Screen, PageCase>> {};

}  // namespace

// Pages opened one over the other, as a user opens them or brings one of them forward again
// (its menu entry): each time the page in front closes, the page that was in front before it
// came forward comes back, whatever the order the pages were first opened in.
TEST_F(PageWalk, ThePageInFrontBeforeComesBackWhenThePageOverItCloses)
{
    struct Row {
        std::vector<const char*> opened;      // in this order; the last is in front
        std::vector<const char*> comesBack;   // in front after each close, from the first close on
    };
    const Row rows[] = {
        {{"frmDiagnosi", "frmDataLogger", "frmParametriECU"}, {"frmDataLogger", "frmDiagnosi"}},
        {{"frmDiagnosi", "frmVettori", "frmDataLogger"}, {"frmVettori", "frmDiagnosi"}},
        // The page opened first brought forward again from the page opened last, and from the one
        // between; a page between brought forward from the last.
        {{"frmVettori", "frmDiagnosi", "frmDataLogger", "frmVettori"}, {"frmDataLogger", "frmDiagnosi"}},
        {{"frmVettori", "frmDataLogger", "frmDiagnosi", "frmVettori"}, {"frmDiagnosi", "frmDataLogger"}},
        {{"frmDiagnosi", "frmDataLogger", "frmParametriECU", "frmDiagnosi"}, {"frmParametriECU", "frmDataLogger"}},
    };
    ASSERT_TRUE(makeWorkArea(kScreens[0]));
    for (const Row& row : rows) {
        std::string opened;
        for (const char* name : row.opened) opened += std::string(opened.empty() ? "" : ", ") + name;
        SCOPED_TRACE("opened " + opened);
        for (const char* name : row.opened) ASSERT_NE(open(pageNamed(name)), nullptr) << name;
        const char* inFrontNow = row.opened.back();
        ASSERT_TRUE(inFront(pageNamed(inFrontNow), "opened"));
        // Scrolled to its end, as to reach a button of a page wider or taller than the area,
        // while the pages below change their contents (their values refreshed).
        for (QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) bar->setValue(bar->maximum());
        for (const char* name : row.opened)
            if (QLatin1String(name) != QLatin1String(inFrontNow))
                QCoreApplication::postEvent(program.ctx.forms.find(QLatin1String(name)), new QEvent(QEvent::LayoutRequest));
        ASSERT_TRUE(settle());
        for (const char* back : row.comesBack) {
            ASSERT_TRUE(close(pageNamed(inFrontNow)));
            EXPECT_TRUE(inFront(pageNamed(back), (std::string("after ") + inFrontNow + " closed").c_str()));
            inFrontNow = back;
        }
        ASSERT_TRUE(close(pageNamed(inFrontNow)));
    }
}

// A calibration opened while the map editor is open, in the narrowest work area: the editor
// closes, and the calibration is the page in front, maximised.
TEST_F(PageWalk, ACalibrationOpenedOverTheMapEditorClosesIt)
{
    ASSERT_TRUE(makeWorkArea(kScreens[0]));
    for (const auto& [calibration, editor] : kOneClosesTheOther) {
        SCOPED_TRACE(std::string(calibration) + " opened over " + editor);
        const QPointer<QWidget> editorWindow = open(pageNamed(editor));
        ASSERT_TRUE(editorWindow && inFront(pageNamed(editor), "opened"));
        ASSERT_NE(open(pageNamed(calibration)), nullptr);
        EXPECT_TRUE(closed(editorWindow)) << editor << " stays open";
        EXPECT_TRUE(inFront(pageNamed(calibration), "opened over the map editor"));
        ASSERT_TRUE(close(pageNamed(calibration)));
    }
}

// A maximised page whose frame stands away from the work area's top left, as the area's
// arrangements and state changes left it when their steps came in another order on a busy
// machine (the page at 662,0 with the bar scrolling to it): it comes back over the whole
// area, at the area's width and at its own smallest size where that is larger.
TEST_F(PageWalk, AMaximisedPageLeftAwayFromTheAreasTopLeftComesBackOverIt)
{
    for (const Screen& screen : {kScreens[0], kScreens[2]}) {
        ASSERT_TRUE(makeWorkArea(screen));
        for (const char* name : {"frmVettoriMoltInj", "frmDiagSer"}) {
            SCOPED_TRACE(std::string(name) + " in " + screen.name);
            const PageCase& page = pageNamed(name);
            ASSERT_NE(open(page), nullptr);
            ASSERT_TRUE(inFront(page, "opened"));
            QMdiSubWindow* frame = frameOf(program.ctx.forms.find(QLatin1String(name)));
            ASSERT_NE(frame, nullptr);
            frame->move(662, 0);
            ASSERT_TRUE(settle());
            EXPECT_TRUE(inFront(page, "after its frame stood away from the area's top left"));
            ASSERT_TRUE(close(page));
        }
    }
}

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
