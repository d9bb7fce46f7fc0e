// The advanced calibration window on a workshop laptop (1366x768, a task bar of 40 pixels):
// it fits the main window's work area whole, in every delivered language, so that the
// whole grid, the legend and Chiudi are in view without scrolling.
#include "ProgramOnScreen.h"

#include "core/ChildWindow.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QScrollBar>

using namespace velmaro;
using namespace velmaro::test;

namespace velmaro::test {
static void PrintTo(const DeliveredLanguage& l, std::ostream* os) { *os << l.section.toStdString(); }
}  // namespace velmaro::test

namespace {
class AdvancedCalibrationFits : public ::testing::TestWithParam<DeliveredLanguage> {};
}  // namespace

TEST_P(AdvancedCalibrationFits, ALaptopsWorkAreaWithoutScrolling)
{
    ProgramOnScreen program(GetParam().index, false);
    program.main->setGeometry(0, 0, 1366, 768 - 40);
    program.settle();
    QPointer<QWidget> w = program.open(QStringLiteral("frmTaraturaAvanzata"));
    ASSERT_TRUE(w && w->isVisible());
    program.settle();
    QMdiArea* area = program.mdiArea();
    ASSERT_NE(area, nullptr);
    const QSize room = area->viewport()->size();
    SCOPED_TRACE("work area " + std::to_string(room.width()) + "x" + std::to_string(room.height()) + ", window needs " +
                 std::to_string(w->minimumSize().width()) + "x" + std::to_string(w->minimumSize().height()));

    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // Every button, Chiudi included, lies whole inside the part of the work area in view
    const QRect inView(area->viewport()->mapToGlobal(QPoint(0, 0)), room);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(w)) continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(inView.contains(r)) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
        // and whole inside its frame, which would cut it
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry()))
            << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" in its frame";
    }
    w->setProperty("ChiusuraConsentita", true);
    unloadWindow(w);
    program.settle();
}

INSTANTIATE_TEST_SUITE_P(Languages, AdvancedCalibrationFits, ::testing::ValuesIn(deliveredLanguages()),
                         [](const auto& info) { return info.param.section.toStdString(); });
