// Every window of the program, opened in every delivered language, in normal and in expert
// mode ("/SuperUser"), shows its texts whole and readable: no visible label, button, check
// box or combo is narrower than its text needs, no two visible controls lie over each
// other, nothing lies outside the window, and every text printed on the window has a
// contrast of at least 4.5:1 against what is behind it.
#include "ProgramOnScreen.h"
#include "WindowSweep.h"

#include "core/ChildWindow.h"
#include "ecu_pages/frmDiagnosi.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/frmMDImain.h"
#include "support/QStringPrinter.h"
#include "support/ValueBoxFit.h"
#include "widgets/ElidingLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <map>
#include <vector>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace window_texts_fit {

namespace {

// Controls that lie over each other on purpose, by window: (first, second) object names.
struct Stacked {
    const char* window;
    const char* first;
    const char* second;
};
// The About window prints the two product names one over the other, as a shadow; the map
// editor's two polling lamps share one place (one is lit at a time).
const Stacked kStackedOnPurpose[] = {
    {"frmAbout", "lblProductName", "lblProductName2"},
    {"frmMappe", "pctSemVerde", "pctSemRosso"},
};

bool stackedOnPurpose(const QString& window, const QWidget* a, const QWidget* b)
{
    for (const Stacked& s : kStackedOnPurpose) {
        if (window != QLatin1String(s.window)) continue;
        if ((a->objectName() == QLatin1String(s.first) && b->objectName() == QLatin1String(s.second)) ||
            (a->objectName() == QLatin1String(s.second) && b->objectName() == QLatin1String(s.first)))
            return true;
    }
    return false;
}

// A widget drawn as one piece: its inside is its own (an edit box's buttons, a grid's cells).
bool whole(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           w->inherits("velmaro::NumEdit");
}

bool shownIn(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) && !w->isHidden(); }

// The controls of a window that a user sees: whole widgets and widgets without shown
// children, inside the window's own area (the main window's work area is left out).
void collectControls(QWidget* parent, QWidget* window, std::vector<QWidget*>& out)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A control without room shows nothing.
        if (!shownIn(child, window) || child->isWindow() || child->width() <= 0 || child->height() <= 0) continue;
        if (qobject_cast<QMdiArea*>(child)) continue;
        if (whole(child)) {
            out.push_back(child);
            continue;
        }
        // A frame with a title is a control of its own besides its contents.
        if (qobject_cast<QGroupBox*>(child)) out.push_back(child);
        const auto before = out.size();
        collectControls(child, window, out);
        // A painted widget of its own class (a lamp, a gauge) with nothing inside.
        const bool plain = child->metaObject() == &QWidget::staticMetaObject ||
                           child->metaObject() == &QFrame::staticMetaObject || qobject_cast<QGroupBox*>(child);
        if (out.size() == before && !plain) out.push_back(child);
    }
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w)) text = c->currentText();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

// The width a control's text needs; 0 when it shows no text of its own.
int widthNeeded(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // A label that shortens its text by design shows the whole text as its tooltip.
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() || l->property("velmaroElides").toBool())
            return 0;
        return l->sizeHint().width();
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        // As the button's size hint counts it, without the least width the style gives
        // every button whatever its text (measured with 100 pixels more, then taken off).
        if (b->text().isEmpty()) return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        const QSize contents(text.width() + icon + 100, text.height());
        return b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, contents, b).width() - 100;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().isEmpty() ? 0 : b->sizeHint().width();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->count() == 0 ? 0 : c->sizeHint().width();
    return 0;
}

// Relative luminance and contrast ratio of two colours, as the accessibility guidelines define them.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text painted in `area` of the window's picture: the commonest colour
// there is what lies behind the text, and the text's own colour is the one that differs
// most from it (the edges of the letters are blends of the two).
double textContrast(const QImage& picture, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.empty()) return 0;
    const QRgb behind = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    double best = 1;
    for (const auto& [colour, n] : counts) best = std::max(best, contrast(colour, behind));
    return best;
}

// Where a control paints its text, in the window's coordinates; empty when it paints none.
QRect textArea(QWidget* w, QWidget* window)
{
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().trimmed().isEmpty() || !l->pixmap().isNull() || !l->isEnabled()) return {};
        return l->contentsRect().translated(at);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Check boxes and option buttons print on the window; push buttons on their own face.
        if (b->text().trimmed().isEmpty() || !b->isEnabled() || qobject_cast<QPushButton*>(b)) return {};
        return b->rect().translated(at);
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().trimmed().isEmpty() || !g->isEnabled()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = g->alignment();
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g).translated(at);
    }
    return {};
}

// What is wrong with the controls of a window as it stands.
QStringList problems(const QString& name, QWidget* window)
{
    std::vector<QWidget*> controls;
    collectControls(window, window, controls);
    QStringList out;
    for (QWidget* w : controls) {
        if (const int need = widthNeeded(w); need > w->width())
            out << QStringLiteral("%1 is %2 px wide, its text needs %3").arg(describe(w)).arg(w->width()).arg(need);
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && !l->text().isEmpty() &&
                                                 l->heightForWidth(l->width()) > l->height())
            out << QStringLiteral("%1 is %2 px high, its wrapped text needs %3")
                       .arg(describe(w))
                       .arg(w->height())
                       .arg(l->heightForWidth(l->width()));
        // Inside the window.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r.adjusted(1, 1, -1, -1)))
            out << QStringLiteral("%1 lies outside the window").arg(describe(w));
    }
    const QImage picture = window->grab().toImage().scaled(window->size());
    for (QWidget* w : controls) {
        const QRect area = textArea(w, window);
        if (area.isEmpty()) continue;
        if (const double ratio = textContrast(picture, area); ratio < 4.5)
            out << QStringLiteral("%1 has a text contrast of %2:1").arg(describe(w)).arg(ratio, 0, 'f', 1);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || stackedOnPurpose(name, a, b)) continue;
            const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
            // Touching edges are no overlap.
            if (ra.adjusted(1, 1, -1, -1).intersects(rb.adjusted(1, 1, -1, -1)))
                out << QStringLiteral("%1 and %2 overlap").arg(describe(a), describe(b));
        }
    }
    return out;
}

struct Case {
    DeliveredLanguage language;
    bool superUser;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.language.section.toStdString() << (c.superUser ? " /SuperUser" : "");
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const DeliveredLanguage& l : deliveredLanguages())
        for (bool su : {false, true}) out.push_back({l, su});
    return out;
}

// Every window the sweep opens and checks, the main window first (the others open over it).
constexpr const char* kSwept[] = {
    "frmMDImain",       "frmAbout",         "frmAnnotazioni",         "frmBootLoader",  "frmConfigCentralina",
    "frmDataLogger",    "frmDefVett",       "frmDelMappatura",        "frmDiagFlags",   "frmDiagSer",
    "frmDiagnosi",      "frmExportData",    "frmGraficoMappa",        "frmHelp",        "frmImpostazioni",
    "frmMappe",         "frmParametriECU",  "frmPassword",            "frmProgress",    "frmResetECU",
    "frmSalvaConfigurazione", "frmSaveMappatura", "frmSceltaMetanoGas", "frmSensori",   "frmStoriaMappa",
    "frmTaratura",      "frmTaraturaAvanzata", "frmTestTaratura",     "frmUpGrade",     "frmVettori",
    "frmVettoriMoltInj",
};

// Registered windows the sweep does not open, each with its reason: none, every window
// opens on its own by name.
const std::vector<LeftOut> kLeftOut = {};

class WindowTextsFit : public ::testing::TestWithParam<Case> {};

}  // namespace

// Every window, in every language and mode: its texts whole, and every numeric box wide
// enough for the widest value its range allows, in the window's own font.
TEST_P(WindowTextsFit, EveryWindowShowsItsTextsWhole)
{
    const Case c = GetParam();
    ProgramOnScreen program(c.language.index, c.superUser);
    ASSERT_EQ(program.ctx.state.SezioneLingua, c.language.section);
    EXPECT_EQ(unaccountedFor(program.ctx.forms.registeredNames(), kSwept, kLeftOut), QStringList());

    QStringList valueBoxes;
    for (const char* swept : kSwept) {
        const QString name = QLatin1String(swept);
        const bool main = name == QLatin1String("frmMDImain");
        QPointer<QWidget> w = main ? program.main.data() : program.open(name);
        if (w && w->isVisible()) {
            EXPECT_EQ(problems(name, w).join(QStringLiteral("\n")), QString()) << "in " << swept;
            // Last: the value boxes are left holding their widest values.
            QStringList boxes;
            EXPECT_EQ(valueBoxProblems(w, &boxes).join(QStringLiteral("\n")), QString()) << "in " << swept;
            for (const QString& box : boxes) valueBoxes << name + QLatin1Char('.') + box;
        } else
            ADD_FAILURE() << swept << " did not open";
        if (w && !main) {
            w->setProperty("ChiusuraConsentita", true);
            unloadWindow(w);
        }
        program.settle();
    }
    // The value boxes each mode shows; among them the map editor's suggestion box (0 to
    // 65535, only with "/SuperUser"), which once showed "143" for 1143.
    QStringList expected = {"frmMappe.CWVarPercentuale", "frmParametriECU.CWFattRPM", "frmPassword.txtLivello"};
    if (c.superUser)
        expected << "frmDiagFlags.CWRidFreddo" << "frmMappe.CWKEdit" << "frmMappe.CWNumSugg"
                 << "frmParametriECU.CWCorDiretto";
    for (const QString& box : expected) EXPECT_TRUE(valueBoxes.contains(box)) << box.toStdString() << " was not checked";
}

// The link-status line of the main window's bottom bar shortens a text too long for it; the
// longest text it shows, the link failure with its hint ("... Controllare il collegamento."),
// fits whole on a 1366 x 768 screen, with the line's whole height inside the bar.
TEST_P(WindowTextsFit, TheLinkStatusLineShowsTheWholeLinkFailure)
{
    const Case c = GetParam();
    ProgramOnScreen program(c.language.index, c.superUser);
    ASSERT_EQ(program.main->size(), QSize(1366, 768));
    auto* line = program.main->findChild<ElidingLabel*>(QStringLiteral("ComunicazioneSeriale"));
    ASSERT_NE(line, nullptr);
    const QString failure = linkFailureText(program.ctx);
    ASSERT_TRUE(failure.endsWith(program.ctx.message(QStringLiteral("MESS_ERR_SER1"))));
    line->setText(failure);
    program.settle();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->shownText(), failure) << line->width() << " px wide, the text needs "
                                          << line->fontMetrics().horizontalAdvance(failure);
    const QRect inBar(line->mapTo(program.main, QPoint(0, 0)), line->size());
    EXPECT_TRUE(program.main->rect().contains(inBar));
    EXPECT_GE(line->contentsRect().height(), line->fontMetrics().height());
}

// On a 1024 x 768 screen (a task bar of 40 pixels at its foot) the main window fits whole:
// its smallest size is inside the screen, and at the screen's size its bars show their
// texts whole, inside the window, beside a work area of its own; the link-status line
// shortens the link failure and gives the whole text as its tooltip.
TEST_P(WindowTextsFit, TheMainWindowFitsA1024By768Screen)
{
    const Case c = GetParam();
    ProgramOnScreen program(c.language.index, c.superUser);
    auto* main = qobject_cast<QMainWindow*>(program.main.data());
    ASSERT_NE(main, nullptr);
    const QSize screen(1024, 768 - 40);
    EXPECT_LE(main->minimumWidth(), screen.width());
    EXPECT_LE(main->minimumHeight(), screen.height());
    auto* line = main->findChild<ElidingLabel*>(QStringLiteral("ComunicazioneSeriale"));
    ASSERT_NE(line, nullptr);
    const QString failure = linkFailureText(program.ctx);
    line->setText(failure);
    main->resize(screen);
    program.settle();
    ASSERT_EQ(main->size(), screen);
    EXPECT_EQ(problems(QStringLiteral("frmMDImain"), main).join(QStringLiteral("\n")), QString());
    for (const char* name : {"Toolbar3", "Toolbar2_0", "Toolbar2_1", "Toolbar4"}) {
        auto* bar = main->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_TRUE(main->rect().contains(bar->geometry())) << name << " lies off the window";
    }
    EXPECT_GT(main->centralWidget()->width(), 0) << "no room for the work area";
    if (line->shownText() != failure) {
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), line->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(line, &tip);
        EXPECT_EQ(line->toolTip(), failure) << "the shortened link failure without its whole text";
    }
}

// The diagnosis page on a 1024 x 768 screen (a task bar of 40 pixels at its foot): the
// fault history read from the ECU shows each failure's whole name and each time whole, its
// hours and its minutes. The ECU's history holds every failure code the page names, five at
// a time, with the widest times of its one-byte cells.
TEST_P(WindowTextsFit, TheFaultHistoryShowsWholeNamesAndTimesOnA1024By768Screen)
{
    struct Row {
        int code;
        const char* name;  // the language key of its name; nullptr: the eight slashes
        int minutes;
        const char* time;
    };
    const Row rows[] = {
        {10, "frmDiagnosiInjBenzA", 239, "3 h  59 m"}, {11, "frmDiagnosiInjBenzB", 255, "4 h  15 m"},
        {12, "frmDiagnosiInjBenzC", 178, "2 h  58 m"}, {13, "frmDiagnosiInjBenzD", 119, "1 h  59 m"},
        {14, "frmDiagnosiInjBenzE", 59, "0 h  59 m"},  {15, "frmDiagnosiInjBenzF", 238, "3 h  58 m"},
        {16, "frmDiagnosiInjBenzG", 254, "4 h  14 m"}, {17, "frmDiagnosiInjBenzH", 1, "0 h  1 m"},
        {20, "frmDiagnosiInjGasA", 239, "3 h  59 m"},  {21, "frmDiagnosiInjGasB", 255, "4 h  15 m"},
        {22, "frmDiagnosiInjGasC", 178, "2 h  58 m"},  {23, "frmDiagnosiInjGasD", 119, "1 h  59 m"},
        {24, "frmDiagnosiInjGasE", 59, "0 h  59 m"},   {25, "frmDiagnosiInjGasF", 238, "3 h  58 m"},
        {26, "frmDiagnosiInjGasG", 254, "4 h  14 m"},  {27, "frmDiagnosiInjGasH", 60, "1 h  0 m"},
        {30, "frmDiagnosiMap", 239, "3 h  59 m"},      {40, "frmDiagnosiPrail", 255, "4 h  15 m"},
        {50, "frmDiagnosiRid", 178, "2 h  58 m"},      {60, "frmDiagnosiRele", 119, "1 h  59 m"},
        {70, "frmDiagnosiTrail", 238, "3 h  58 m"},    {80, "frmDiagnosiTrid", 239, "3 h  59 m"},
        {5, nullptr, 255, "4 h  15 m"},                {80, "frmDiagnosiTrid", 255, "4 h  15 m"},
        {70, "frmDiagnosiTrail", 239, "3 h  59 m"},
    };
    static_assert(std::size(rows) % 5 == 0, "five rows to a read");

    const Case c = GetParam();
    ProgramOnScreen program(c.language.index, c.superUser);
    program.stopPolling();
    program.main->resize(1024, 768 - 40);
    program.settle();
    ASSERT_EQ(program.main->size(), QSize(1024, 768 - 40));
    auto* main = qobject_cast<frmMDImain*>(program.main.data());
    ASSERT_NE(main, nullptr);
    main->TimerLink->setEnabled(true);  // the link supervision finds the ECU
    main->TimerLink->fire();
    main->TimerLink->setEnabled(false);
    program.settle();
    ASSERT_EQ(program.ctx.state.EcuConnessa, 1);
    program.choose("mnuDiagnosi");  // its question answered Yes: the first read
    auto* page = qobject_cast<frmDiagnosi*>(program.ctx.forms.find(QStringLiteral("frmDiagnosi")));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());

    for (std::size_t first = 0; first < std::size(rows); first += 5) {
        for (int r = 0; r < 5; ++r) {
            program.sim.ecu.setCell(462 + r, static_cast<std::uint32_t>(rows[first + r].code));
            program.sim.ecu.setCell(467 + r, static_cast<std::uint32_t>(rows[first + r].minutes));
        }
        page->cmdLeggi->click();  // Yes: read
        program.settle();
        for (int r = 0; r < 5; ++r) {
            const Row& row = rows[first + r];
            const QString name = row.name ? program.ctx.languageText(QLatin1String(row.name)) : QStringLiteral("////////");
            const QString time = QLatin1String(row.time);
            QLineEdit* nameBox = page->txtFail[r];
            QLineEdit* timeBox = page->txtTempoFail[r];
            EXPECT_EQ(nameBox->text(), name);
            EXPECT_EQ(timeBox->text(), time);
            EXPECT_GE(nameBox->width(), lineEditWidthFor(nameBox, name))
                << nameBox->objectName().toStdString() << " cuts \"" << name.toStdString() << "\"";
            EXPECT_GE(timeBox->width(), lineEditWidthFor(timeBox, time))
                << timeBox->objectName().toStdString() << " cuts \"" << time.toStdString() << "\"";
        }
    }
    EXPECT_EQ(problems(QStringLiteral("frmDiagnosi"), page).join(QStringLiteral("\n")), QString());
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsFit, ::testing::ValuesIn(cases()), [](const auto& info) {
    return info.param.language.section.toStdString() + (info.param.superUser ? "SuperUser" : "Normal");
});

}  // namespace window_texts_fit
