// Whatever closes a child window of the main window (its own button, other code by its
// name, other code closing it directly, the frame's close box), its MDI frame goes with it:
// no empty frame is left in the work area. Every child window of the work area is tried,
// by its name; each registered window that is none is listed with the reason.
#include "ProgramOnScreen.h"
#include "WindowSweep.h"

#include "core/ChildWindow.h"
#include "main_window/ProgramEnd.h"
#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace velmaro;
using namespace velmaro::test;

namespace {

enum class CloseBy { OwnButton, ByName, WindowItself, CloseBox };

const char* describe(CloseBy how)
{
    switch (how) {
    case CloseBy::OwnButton: return "its own close button";
    case CloseBy::ByName: return "closeForm by name";
    case CloseBy::WindowItself: return "close() on the window";
    case CloseBy::CloseBox: return "the frame's close box";
    }
    return "";
}

// The button a window closes with, by the names the windows give it.
QAbstractButton* closeButton(QWidget* window)
{
    static const QStringList names{"cmdEsc", "cmdChiudi", "cmdOK", "cmdEsci", "cmdExit", "cmdClose", "cmdFine"};
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (names.contains(b->objectName(), Qt::CaseInsensitive) && b->isVisibleTo(window) && b->isEnabled())
            return b;
    return nullptr;
}

// Frames shown in the work area that show no window: the window inside is gone or hidden.
QStringList emptyFrames(QMdiArea* area)
{
    QStringList out;
    for (QMdiSubWindow* sub : area->findChildren<QMdiSubWindow*>()) {
        if (sub->isHidden()) continue;
        QWidget* inside = sub->widget();
        if (!inside) out << QStringLiteral("a frame titled \"%1\" with no window").arg(sub->windowTitle());
        else if (inside->isHidden()) out << QStringLiteral("the frame of %1 with its window hidden").arg(inside->objectName());
    }
    return out;
}

// Every window that opens as a child of the main window's work area.
constexpr const char* kSwept[] = {
    "frmAbout",        "frmConfigCentralina", "frmDataLogger",          "frmDiagFlags",
    "frmDiagSer",      "frmDiagnosi",         "frmExportData",          "frmGraficoMappa",
    "frmMappe",        "frmParametriECU",     "frmSalvaConfigurazione", "frmSensori",
    "frmTaratura",     "frmTaraturaAvanzata", "frmVettori",             "frmVettoriMoltInj",
};

// Registered windows that are no child of the work area, so have no frame there to leave
// behind, each with its reason.
constexpr LeftOut kLeftOut[] = {
    {"frmMDImain", "the main window itself, which holds the work area"},
    {"frmAnnotazioni", "the notes editor is a main window of its own, with its own menu bar"},
    {"frmBootLoader", "the firmware window is a top-level window of its own"},
    {"frmDefVett", "the default-set dialog opens over the main window"},
    {"frmDelMappatura", "the archive's delete dialog opens over the main window"},
    {"frmHelp", "the help pop-up floats over the panel's help icons"},
    {"frmImpostazioni", "the serial-port settings dialog opens over the main window"},
    {"frmPassword", "the user-archive editor is a window of its own"},
    {"frmProgress", "the progress window is a tool window over whatever runs"},
    {"frmResetECU", "the reset dialog opens over the main window"},
    {"frmSaveMappatura", "the archive's save dialog opens in the centre of the screen"},
    {"frmSceltaMetanoGas", "the fuel choice dialog opens over the main window"},
    {"frmStoriaMappa", "the map history dialog opens over the main window"},
    {"frmTestTaratura", "the calibration test window is a tool window of its own"},
    {"frmUpGrade", "the upgrade notice slides in at the screen's corner"},
};

class ChildWindowClose : public ::testing::TestWithParam<CloseBy> {};

}  // namespace

TEST_P(ChildWindowClose, LeavesNoEmptyFrame)
{
    const CloseBy how = GetParam();
    ProgramOnScreen program(0, true);
    QMdiArea* area = program.mdiArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(unaccountedFor(program.ctx.forms.registeredNames(), kSwept, kLeftOut), QStringList());

    for (const char* swept : kSwept) {
        const QString name = QLatin1String(swept);
        QPointer<QWidget> w = program.open(name);
        QPointer<QWidget> frame = w ? windowFrame(w) : nullptr;
        if (!w || !w->isVisible() || !qobject_cast<QMdiSubWindow*>(frame.data())) {
            ADD_FAILURE() << swept << (w && w->isVisible() ? " did not open in the work area" : " did not open");
            if (w) unloadWindow(w);
            program.settle();
            continue;
        }
        switch (how) {
        case CloseBy::OwnButton:
            if (QAbstractButton* b = closeButton(w)) b->click();
            else ADD_FAILURE() << swept << " shows no close button";
            break;
        case CloseBy::ByName: closeForm(program.ctx, name); break;
        case CloseBy::WindowItself: w->close(); break;
        case CloseBy::CloseBox: frame->close(); break;
        }
        program.settle();
        EXPECT_EQ(emptyFrames(area).join(QStringLiteral("; ")), QString())
            << "after closing " << swept << " through " << describe(how);
        // Each window is judged alone: a frame left behind goes before the next one.
        for (QMdiSubWindow* sub : area->findChildren<QMdiSubWindow*>())
            if (!sub->isHidden() && (!sub->widget() || sub->widget()->isHidden())) delete sub;
        // A window that refused to close is still whole; put it away for the next one.
        if (w && !w->isHidden()) {
            w->setProperty("ChiusuraConsentita", true);
            unloadWindow(w);
            program.settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ChildWindowClose,
                         ::testing::Values(CloseBy::OwnButton, CloseBy::ByName, CloseBy::WindowItself,
                                           CloseBy::CloseBox),
                         [](const auto& info) {
                             switch (info.param) {
                             case CloseBy::OwnButton: return std::string("OwnButton");
                             case CloseBy::ByName: return std::string("ByName");
                             case CloseBy::WindowItself: return std::string("WindowItself");
                             case CloseBy::CloseBox: return std::string("CloseBox");
                             }
                             return std::string();
                         });
