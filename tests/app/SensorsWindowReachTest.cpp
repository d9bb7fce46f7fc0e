// The sensors window is wider than the work area on a 1024-pixel screen (736 pixels in a
// work area of 628): it stays at its design size, and the work area scrolls so that each of
// its controls can be reached without dragging its frame. Opened from its menu entry, alone or over a maximised page, the work
// area scrolled to its end on both bars shows the window's right and bottom edges and the
// controls along them; hidden again by its Chiudi, it leaves the work area scrolling as far
// as the pages still shown need, and no further.
#include "PageTable.h"
#include "ProgramOnScreen.h"

#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QAction>
#include <QScrollBar>
#include <tuple>
#include <vector>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// A work area's width with the height of the screen the main window fills: a 1024 x 768
// screen, and the narrowest area the main window once had, 1024 pixels high.
struct Area {
    const char* name;
    int width;
    int screenHeight;
};

void PrintTo(const Area& area, std::ostream* os) { *os << area.name; }

const Area kAreas[] = {{"Area628", 628, 768}, {"Area837", 837, 1024}};

// What the sensors window is opened over: nothing, or a maximised page opened from its menu
// entry (the diagnosis page, narrower than the window; the map editor, whose smallest size
// is wider than the smallest work area).
struct Below {
    const char* name;
    const char* entry;  // null: the sensors window alone
};

void PrintTo(const Below& below, std::ostream* os) { *os << below.name; }

const Below kBelow[] = {{"Alone", nullptr}, {"frmDiagnosi", "mnuDiagnosi"}, {"frmMappe", "mnuMoltiplicatori"}};

// The sensors window shown for the first time since the main window's load made it hidden,
// or shown again after its Chiudi hid it.
enum class Showing { First, AfterChiudi };

void PrintTo(Showing showing, std::ostream* os) { *os << (showing == Showing::First ? "First" : "AfterChiudi"); }

// Which edges of a widget must lie inside the work area's viewport: its left and right,
// its top and bottom, or its right and bottom.
enum class Edges { Horizontal, Vertical, RightAndBottom };

// The controls along the window's right edge (the right column of "Valori"), whole across
// the viewport, and the lowest ones (the last gauge of "Grafici", the step box under the RPM
// knob, the lowest of "Valori"), whole down it; in super-user mode, where the expert group
// shows too.
const struct {
    const char* where;
    Edges inside;
    std::vector<const char*> controls;
} kAlongTheEdges[] = {
    {"right column", Edges::Horizontal, {"txtPrail", "txtPmap", "txtDP", "txtTgas", "txtLambda", "txtQ"}},
    {"bottom row", Edges::Vertical, {"GaugeSfasamento", "txtPassi1", "chkAbilDiag", "txtMolt"}},
};

// The program at a work area's width, with the page below opened from its menu entry.
class SensorsWindowOnScreen {
protected:
    SensorsWindowOnScreen() : program(0, true) {}

    QMdiArea* area() { return program.mdiArea(); }

    // What is wrong with where a widget lies in the work area's viewport ("" when nothing):
    // the edges named outside it.
    QString outsideViewport(QWidget* w, Edges edges)
    {
        const QRect view = area()->viewport()->rect();
        const QRect at(w->mapTo(area()->viewport(), QPoint(0, 0)), w->size());
        bool inside = true;
        switch (edges) {
        case Edges::Horizontal: inside = at.left() >= view.left() && at.right() <= view.right(); break;
        case Edges::Vertical: inside = at.top() >= view.top() && at.bottom() <= view.bottom(); break;
        case Edges::RightAndBottom: inside = at.right() <= view.right() && at.bottom() <= view.bottom(); break;
        }
        if (inside) return QString();
        return QStringLiteral("%1 at %2,%3 %4x%5 in the viewport of %6x%7 (scrolled to %8 of %9, %10 of %11)")
            .arg(w->objectName().isEmpty() ? QStringLiteral("the frame") : w->objectName())
            .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
            .arg(view.width()).arg(view.height())
            .arg(area()->horizontalScrollBar()->value()).arg(area()->horizontalScrollBar()->maximum())
            .arg(area()->verticalScrollBar()->value()).arg(area()->verticalScrollBar()->maximum());
    }

    // The main window at the area's size, the page below opened and maximised, the polling
    // off; false (with the failure said) when one of them is not so.
    bool prepare(const Area& size, const Below& below)
    {
        program.stopPolling();
        if (!program.makeWorkArea(size.width, size.screenHeight)) return false;
        if (!below.entry) return true;
        program.choose(below.entry);
        QMdiSubWindow* page = frameOf(program.ctx.forms.find(QLatin1String(below.name)));
        EXPECT_TRUE(page && page->isMaximized()) << below.name << " is not a maximised page";
        return page && page->isMaximized();
    }

    QWidget* sensori() { return program.ctx.forms.find(QStringLiteral("frmSensori")); }

    // Chiudi of the sensors window, as the user clicks it; false when it did not hide it.
    bool chiudi()
    {
        auto* button = sensori() ? sensori()->findChild<QAbstractButton*>(QStringLiteral("cmdChiudi")) : nullptr;
        if (!button) {
            ADD_FAILURE() << "no Chiudi";
            return false;
        }
        button->click();
        if (!program.settle()) return false;
        EXPECT_TRUE(frameOf(sensori())->isHidden()) << "Chiudi left the sensors window shown";
        return frameOf(sensori())->isHidden();
    }

    ProgramOnScreen program;
};

class SensorsWindowReach : public SensorsWindowOnScreen,
                           public ::testing::TestWithParam<std::tuple<Area, Below, Showing>> {};

class SensorsWindowHidden : public SensorsWindowOnScreen, public ::testing::TestWithParam<std::tuple<Area, Below>> {};

}  // namespace

TEST_P(SensorsWindowReach, ScrolledToItsEndTheWorkAreaShowsTheRightAndBottomEdges)
{
    const auto& [size, below, showing] = GetParam();
    ASSERT_TRUE(prepare(size, below));
    program.choose("mnuSensori");
    QWidget* sensori = this->sensori();
    ASSERT_NE(sensori, nullptr);
    if (showing == Showing::AfterChiudi) {
        ASSERT_TRUE(chiudi());
        program.choose("mnuSensori");
        ASSERT_EQ(this->sensori(), sensori);
    }
    QMdiSubWindow* frame = frameOf(sensori);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(notInItsState(area(), sensori, Shown::DesignSize), QString());

    // The user drags both bars to their ends.
    area()->horizontalScrollBar()->setValue(area()->horizontalScrollBar()->maximum());
    area()->verticalScrollBar()->setValue(area()->verticalScrollBar()->maximum());
    ASSERT_TRUE(program.settle());

    EXPECT_EQ(outsideViewport(frame, Edges::RightAndBottom), QString());
    for (const auto& edge : kAlongTheEdges)
        for (const char* name : edge.controls) {
            auto* control = sensori->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            ASSERT_TRUE(control->isVisible()) << name;
            EXPECT_EQ(outsideViewport(control, edge.inside), QString()) << edge.where;
        }
    // Still the window in front, at its design size: the scroll moved it with the area.
    EXPECT_EQ(area()->currentSubWindow(), frame);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->size(), kSensorsDesign.size());
}

// Hidden by its Chiudi, the sensors window no longer counts: alone it leaves a work area
// without scroll bars, over a page the range that page gives by itself.
TEST_P(SensorsWindowHidden, LeavesTheWorkAreaScrollingOnlyAsFarAsThePagesShownNeed)
{
    const auto& [size, below] = GetParam();
    ASSERT_TRUE(prepare(size, below));
    QScrollBar* across = area()->horizontalScrollBar();
    QScrollBar* down = area()->verticalScrollBar();
    const int acrossBefore = across->maximum(), downBefore = down->maximum();
    if (!below.entry) {
        ASSERT_EQ(acrossBefore, 0);
        ASSERT_EQ(downBefore, 0);
    }
    program.choose("mnuSensori");
    ASSERT_TRUE(chiudi());
    EXPECT_EQ(across->maximum(), acrossBefore) << "across, over " << below.name;
    EXPECT_EQ(down->maximum(), downBefore) << "down, over " << below.name;
    if (!below.entry) {
        EXPECT_FALSE(across->isVisible());
        EXPECT_FALSE(down->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(OnSmallScreens, SensorsWindowHidden, ::testing::Combine(::testing::ValuesIn(kAreas), ::testing::ValuesIn(kBelow)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(OnSmallScreens, SensorsWindowReach,
                         ::testing::Combine(::testing::ValuesIn(kAreas), ::testing::ValuesIn(kBelow),
                                            ::testing::Values(Showing::First, Showing::AfterChiudi)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) == Showing::First ? "" : "_AfterChiudi");
                         });

