// Instruments drawn on the offscreen platform: what a technician sees of a value.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "Render.h"
#include "widgets/Gauge.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"

#include <QLineEdit>

using namespace velmaro;
using velmaro::test::pixel;
using velmaro::test::render;

// ---- RPM bar -------------------------------------------------------------

struct RpmCase {
    long rpm;
    int litCount;  // segments 0..litCount-1 lit, the rest dark
};

class RpmBarRule : public ::testing::TestWithParam<RpmCase> {};

TEST_P(RpmBarRule, LightsTheStartedBlocksOf64Rpm)
{
    const RpmCase c = GetParam();
    RpmBar bar;
    bar.resize(65 * 6 + 2, 16);
    bar.setRpm(c.rpm);
    const QImage img = render(bar);
    for (int i = 0; i < RpmBar::kSegments; ++i) {
        const VbColor expected = i < c.litCount ? (i <= 49 ? vbGreen : vbRed) : VbColor(0x404040);
        EXPECT_EQ(bar.SegmentColor(i), expected) << "rpm " << c.rpm << " segment " << i;
        EXPECT_EQ(pixel(img, bar.segmentRect(i).center()), expected) << "rpm " << c.rpm << " segment " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RpmBarRule,
                         ::testing::Values(RpmCase{0, 0}, RpmCase{-1, 0}, RpmCase{1, 1}, RpmCase{64, 1},
                                           RpmCase{65, 2}, RpmCase{128, 2}, RpmCase{3200, 50},
                                           RpmCase{3201, 51}, RpmCase{4032, 63}, RpmCase{4033, 64},
                                           RpmCase{4100, 64}, RpmCase{20000, 64}));

TEST(RpmBar, SegmentsTakeColoursOneByOne)
{
    RpmBar bar;
    bar.resize(392, 16);
    bar.setSegmentColor(64, vbYellow);
    bar.setSegmentColor(65, vbWhite);  // no such segment: ignored
    const QImage img = render(bar);
    EXPECT_EQ(pixel(img, bar.segmentRect(64).center()), vbYellow);
    EXPECT_EQ(pixel(img, bar.segmentRect(63).center()), VbColor(0x404040));
    // Segments do not overlap and keep their order left to right.
    for (int i = 1; i < RpmBar::kSegments; ++i)
        EXPECT_GT(bar.segmentRect(i).left(), bar.segmentRect(i - 1).right());
}

// ---- LED -------------------------------------------------------------------

TEST(Led, ShowsOnAndOffColoursInEveryLook)
{
    for (Led::Style s : {Led::Style::Round, Led::Style::Square, Led::Style::Button}) {
        Led led(nullptr, s);
        led.resize(s == Led::Style::Button ? QSize(110, 36) : QSize(24, 24));
        led.setOnColor(vbRed);
        led.setOffColor(0x202020);
        EXPECT_EQ(pixel(render(led), led.lampCentre()), VbColor(0x202020));
        led.setValue(true);
        // The lit lamp carries a highlight towards its top left; its lower right is the plain colour.
        const QPoint probe = led.lampCentre() + QPoint(3, 3);
        EXPECT_EQ(pixel(render(led), probe), vbRed);
    }
}

TEST(Led, BackColorLightsTheIndicatorInThatColour)
{
    Led link(nullptr, Led::Style::Square);
    link.resize(20, 20);
    link.setBackColor(0xFF);
    EXPECT_TRUE(link.Value());
    EXPECT_EQ(link.BackColor(), VbColor(0xFF));
    EXPECT_EQ(pixel(render(link), link.lampCentre() + QPoint(3, 3)), vbRed);
    link.setBackColor(0xFF00);
    EXPECT_EQ(pixel(render(link), link.lampCentre() + QPoint(3, 3)), vbGreen);
}

TEST(Led, SwitchToggledByTheUserTellsItWasTheUser)
{
    Led sw(nullptr, Led::Style::Button);
    sw.resize(110, 36);
    sw.setOnText("Stop");
    sw.setOffText("Start");
    QSignalSpy any(&sw, &Led::ValoreCambiato), edited(&sw, &Led::valueEdited);

    QTest::mouseClick(&sw, Qt::LeftButton);  // not a switch: nothing changes
    EXPECT_FALSE(sw.Value());

    sw.setInteractive(true);
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_TRUE(sw.Value());
    EXPECT_EQ(sw.shownText(), "Stop");
    sw.setValue(false);  // by code
    EXPECT_EQ(sw.shownText(), "Start");
    ASSERT_EQ(any.size(), 2);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_TRUE(edited[0][0].toBool());
}

// ---- Gauge -------------------------------------------------------------------

TEST(Gauge, NeedleFollowsTheValueAndStopsAtTheEnds)
{
    Gauge g;
    g.resize(140, 140);
    g.setAxis(-20, 120);
    g.setValue(-20);
    EXPECT_DOUBLE_EQ(g.needleAngle(), 225);
    g.setValue(50);
    EXPECT_DOUBLE_EQ(g.needleAngle(), 90);  // mid-scale points straight up
    g.setValue(120);
    EXPECT_DOUBLE_EQ(g.needleAngle(), -45);
    g.setValue(-274);  // a failed read: the needle rests on the minimum, the value is kept
    EXPECT_DOUBLE_EQ(g.needleAngle(), 225);
    EXPECT_DOUBLE_EQ(g.Value(), -274);
}

TEST(Gauge, NeedleIsDrawnWhereItPoints)
{
    Gauge g;
    g.resize(140, 140);
    g.setNeedleColor(vbRed);
    g.setAxis(0, 255);
    for (double v : {0.0, 127.5, 255.0}) {
        g.setValue(v);
        const QImage img = render(g);
        // Two thirds of the way from the hub to the tip lies on the needle.
        const QPointF c(70, 70), tip = g.needleTip();
        const QPoint probe = (c + (tip - c) * 0.66).toPoint();
        EXPECT_EQ(pixel(img, probe), vbRed) << "value " << v;
    }
}

TEST(Gauge, ScaleLabelsAreTheFixedTextsOrTheMarksValues)
{
    Gauge g;
    g.setAxis(-20, 120);
    g.Axis().setMajorDivisions(7);
    EXPECT_EQ(g.Axis().labels(), (QStringList{"-20", "0", "20", "40", "60", "80", "100", "120"}));
    g.setScaleLabels({"0 KPa", "255 KPa"});
    EXPECT_EQ(g.Axis().labels(), (QStringList{"0 KPa", "255 KPa"}));
}

// ---- Slide / thermometer --------------------------------------------------------

TEST(Slide, ThermometerFillsUpToTheValueAndMarksTheThreshold)
{
    Slide t(nullptr, Qt::Vertical, Slide::Style::Thermometer);
    t.resize(70, 220);
    t.setAxis(-20, 120);
    t.setFillColor(vbRed);
    t.setValue(60);
    t.setPointerValue(2, 30);
    t.setPointerColor(2, vbBlue);
    ASSERT_EQ(t.PointerCount(), 2);
    const QImage img = render(t);
    const QRect track = t.trackRect();
    const int x = track.center().x();
    EXPECT_EQ(pixel(img, {x, t.positionOf(60) + 5}), vbRed);      // below the level: mercury
    EXPECT_NE(pixel(img, {x, t.positionOf(60) - 5}), vbRed);      // above it: empty glass
    EXPECT_EQ(pixel(img, {track.left() - 6, t.positionOf(30)}), vbBlue);  // the threshold marker
}

TEST(Slide, PointersBeyondTheAxisRestOnItsEnds)
{
    Slide t(nullptr, Qt::Vertical, Slide::Style::Thermometer);
    t.resize(70, 220);
    t.setAxis(-20, 120);
    t.setPointerValue(2, -274);  // the threshold could not be read
    EXPECT_EQ(t.positionOf(t.PointerValue(2)), t.positionOf(-20));
    EXPECT_DOUBLE_EQ(t.PointerValue(2), -274);
    EXPECT_EQ(t.positionOf(500), t.positionOf(120));
    EXPECT_LT(t.positionOf(120), t.positionOf(-20));  // higher values stand higher
}

TEST(Slide, HorizontalFillBarGrowsToTheRight)
{
    Slide s(nullptr, Qt::Horizontal, Slide::Style::Fill);
    s.resize(200, 44);
    s.setAxis(0, 50);
    s.setFillColor(vbGreen);
    s.setValue(25);
    const QImage img = render(s);
    const int y = s.trackRect().center().y();
    EXPECT_EQ(pixel(img, {s.positionOf(25) - 4, y}), vbGreen);
    EXPECT_NE(pixel(img, {s.positionOf(25) + 4, y}), vbGreen);
    s.setValue(0);
    EXPECT_NE(pixel(render(s), {s.trackRect().left() + 2, y}), vbGreen);
}

// ---- Knob -------------------------------------------------------------------

TEST(Knob, DiscretePositionsSnapAndStayWithinTheRange)
{
    Knob k;
    k.resize(120, 120);
    k.setIncrement(1);
    k.setAxis(1, 7);
    EXPECT_DOUBLE_EQ(k.Value(), 1);
    k.setValue(3.4);
    EXPECT_DOUBLE_EQ(k.Value(), 3);
    k.setValue(9);
    EXPECT_DOUBLE_EQ(k.Value(), 7);
    QSignalSpy any(&k, &Knob::ValoreCambiato);
    k.setMaximum(5);  // the range change brings the knob back without an event
    EXPECT_DOUBLE_EQ(k.Value(), 5);
    EXPECT_EQ(any.size(), 0);
    EXPECT_EQ(k.Axis().labels(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(Knob, UserTurnsItByClickingOnAMarkOrWithTheKeys)
{
    Knob k;
    k.resize(120, 120);
    k.setIncrement(1);
    k.setAxis(1, 5);
    QSignalSpy any(&k, &Knob::ValoreCambiato), edited(&k, &Knob::valueEdited);
    // Click on mark 4 of 1..5: three quarters of the sweep.
    QTest::mouseClick(&k, Qt::LeftButton, {}, k.pointAt(225 - 270 * 0.75, 0.7).toPoint());
    EXPECT_DOUBLE_EQ(k.Value(), 4);
    QTest::keyClick(&k, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(k.Value(), 5);
    QTest::keyClick(&k, Qt::Key_Up);  // already at the end: no change, no event
    EXPECT_DOUBLE_EQ(k.Value(), 5);
    EXPECT_EQ(edited.size(), 2);
    k.setValue(2);
    EXPECT_EQ(any.size(), 3);
    EXPECT_EQ(edited.size(), 2);

    k.setReadOnly(true);
    QTest::mouseClick(&k, Qt::LeftButton, {}, k.pointAt(-45, 0.7).toPoint());
    EXPECT_DOUBLE_EQ(k.Value(), 2);
}

TEST(Knob, PointerIsDrawnTowardsThePosition)
{
    Knob k;
    k.resize(120, 120);
    k.setAxis(0, 8000);  // a live RPM dial, smooth
    k.setReadOnly(true);
    k.setValue(4000);
    EXPECT_DOUBLE_EQ(k.pointerAngle(), 90);
    const QImage img = render(k);
    EXPECT_EQ(pixel(img, k.pointAt(90, 0.4).toPoint()), VbColor(0x1414C8));  // the red pointer line
    EXPECT_NE(pixel(img, k.pointAt(270, 0.4).toPoint()), VbColor(0x1414C8));
}

// ---- Numeric box ---------------------------------------------------------------

TEST(NumEdit, ValueStaysInRangeAndRangeChangesRaiseNoEvent)
{
    NumEdit n;
    n.resize(90, 34);
    n.SetMinMax(-25, 400);
    QSignalSpy any(&n, &NumEdit::ValoreCambiato);
    n.setValue(5);
    EXPECT_DOUBLE_EQ(n.Value(), 5);
    n.setValue(700);  // beyond the range: the nearer end
    EXPECT_DOUBLE_EQ(n.Value(), 400);
    EXPECT_EQ(any.size(), 2);
    // Range first, then the value: the value is kept whole.
    n.SetMinMax(-50, 700);
    n.setValue(700);
    EXPECT_DOUBLE_EQ(n.Value(), 700);
    // A range that excludes the value brings it in silently.
    n.SetMinMax(-10, 99);
    EXPECT_DOUBLE_EQ(n.Value(), 99);
    EXPECT_EQ(any.size(), 3);
}

// The columns of the box's picture that hold the amber digits: (first, last), or (-1, -1).
std::pair<int, int> digitColumns(NumEdit& n)
{
    const QImage img = render(n);
    const QRect edit = n.editor()->geometry();
    int first = -1, last = -1;
    for (int x = edit.left(); x <= edit.right(); ++x)
        for (int y = edit.top(); y <= edit.bottom(); ++y)
            if (qRed(img.pixel(x, y)) > 120 && qBlue(img.pixel(x, y)) < 100) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// However narrow a window places it, the box keeps room for the widest value of its range:
// the digits take as many columns as in a box with room to spare (a cut box shows the last
// digits only, "143" for 1143). A larger font or a wider range widens it again.
TEST(NumEdit, ShowsTheWidestValueOfItsRangeWhole)
{
    struct Case { double min, max; int decimals; int pointSize; double widest; };
    const Case cases[] = {
        {0, 65535, 0, 0, 65535},  {-100, 400, 0, 0, -100}, {-25, 400, 0, 0, 400},
        {1, 7, 0, 0, 7},          {-10, 99, 0, 0, -10},    {0, 65535, 0, 20, 65535},
        {0, 100, 2, 0, 100},      {3900, 63900, 0, 0, 63900},
    };
    for (const Case& c : cases) {
        NumEdit roomy;
        NumEdit placed;
        for (NumEdit* n : {&roomy, &placed}) {
            if (c.pointSize) {
                QFont f = n->font();
                f.setPointSize(c.pointSize);
                n->setFont(f);
            }
            n->SetMinMax(c.min, c.max);
            n->setDecimals(c.decimals);
            n->setValue(c.widest);
        }
        roomy.resize(400, 34);
        placed.resize(30, 34);  // narrower than any value needs
        EXPECT_GT(placed.width(), 30) << c.widest;
        const auto whole = digitColumns(roomy);
        const auto shown = digitColumns(placed);
        ASSERT_GE(whole.first, 0) << c.widest;
        EXPECT_EQ(shown.second - shown.first, whole.second - whole.first) << c.widest << " in " << placed.width();
    }
}

TEST(NumEdit, TypedTextUsesTheUsersDecimalSeparator)
{
    NumEdit n;
    n.resize(90, 34);
    n.SetMinMax(0, 100);
    n.setDecimals(2);
    QSignalSpy edited(&n, &NumEdit::valueEdited);
    n.commitTyped("12,5");  // Italian locale in the tests
    EXPECT_DOUBLE_EQ(n.Value(), 12.5);
    EXPECT_EQ(n.text(), "12,50");
    n.commitTyped("abc");  // not a number: the value stays and is shown again
    EXPECT_DOUBLE_EQ(n.Value(), 12.5);
    EXPECT_EQ(n.editor()->text(), "12,50");
    n.commitTyped("250");
    EXPECT_DOUBLE_EQ(n.Value(), 100);
    EXPECT_EQ(edited.size(), 2);
}

TEST(NumEdit, TypedTextCountsOnEnterOrWhenTheBoxLosesTheFocus)
{
    QWidget window;
    auto* n = new NumEdit(&window);
    auto* other = new QLineEdit(&window);
    n->setGeometry(0, 0, 90, 34);
    other->setGeometry(0, 40, 90, 24);
    n->SetMinMax(-50, 50);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    n->setFocus();
    n->editor()->selectAll();
    QTest::keyClicks(n->editor(), "12");
    EXPECT_DOUBLE_EQ(n->Value(), 0);  // not yet confirmed
    QTest::keyClick(n->editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(n->Value(), 12);
    n->editor()->selectAll();
    QTest::keyClicks(n->editor(), "-7");
    other->setFocus();  // e.g. the technician clicks the apply button
    EXPECT_DOUBLE_EQ(n->Value(), -7);
}

TEST(NumEdit, ArrowsAndKeysStepByTheIncrement)
{
    NumEdit n;
    n.resize(90, 34);
    n.SetMinMax(-50, 50);
    n.setIncDecValue(1);
    n.setFormatString("0");
    QTest::mouseClick(&n, Qt::LeftButton, {}, n.upArrowRect().center());
    QTest::mouseClick(&n, Qt::LeftButton, {}, n.upArrowRect().center());
    EXPECT_DOUBLE_EQ(n.Value(), 2);
    QTest::mouseClick(&n, Qt::LeftButton, {}, n.downArrowRect().center());
    EXPECT_DOUBLE_EQ(n.Value(), 1);
    QTest::keyClick(n.editor(), Qt::Key_Down);
    QTest::keyClick(n.editor(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(n.Value(), -1);
    EXPECT_EQ(n.editor()->text(), "-1");
    n.setEnabled(false);
    n.increment();
    EXPECT_DOUBLE_EQ(n.Value(), -1);
}

TEST(NumEdit, AClearedBoxShowsNothingUntilAValueIsSetOrTyped)
{
    NumEdit n;
    n.resize(90, 34);
    n.SetMinMax(-10, 99);
    n.setFormatString("0");
    n.setValue(20);
    QSignalSpy any(&n, &NumEdit::ValoreCambiato);
    QSignalSpy edited(&n, &NumEdit::valueEdited);
    n.clear();
    EXPECT_TRUE(n.isCleared());
    EXPECT_EQ(n.text(), "");
    EXPECT_EQ(n.editor()->text(), "");
    EXPECT_EQ(any.size(), 0);

    // The arrows have nothing to step from; a text that is no number leaves it empty.
    QTest::mouseClick(&n, Qt::LeftButton, {}, n.upArrowRect().center());
    QTest::keyClick(n.editor(), Qt::Key_Down);
    n.commitTyped("abc");
    EXPECT_TRUE(n.isCleared());
    EXPECT_EQ(n.editor()->text(), "");
    EXPECT_EQ(any.size(), 0);

    // Typing the very value it kept is still a change: the box had none.
    n.commitTyped("20");
    EXPECT_FALSE(n.isCleared());
    EXPECT_EQ(n.editor()->text(), "20");
    EXPECT_EQ(any.size(), 1);
    EXPECT_EQ(edited.size(), 1);

    // Set by code it shows the value again, raising only the any-change event.
    n.clear();
    n.setValue(20);
    EXPECT_EQ(n.text(), "20");
    EXPECT_EQ(any.size(), 2);
    EXPECT_EQ(edited.size(), 1);
}
