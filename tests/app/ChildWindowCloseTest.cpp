// Whatever closes a child window of the main window (its own button, other code by its
// name, other code closing it directly, the frame's close box), its MDI frame goes with it:
// no empty frame is left in the work area. Every window registered by name is tried.
#include "ProgramOnScreen.h"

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

class ChildWindowClose : public ::testing::TestWithParam<CloseBy> {};

}  // namespace

TEST_P(ChildWindowClose, LeavesNoEmptyFrame)
{
    const CloseBy how = GetParam();
    ProgramOnScreen program(0, true);
    QMdiArea* area = program.mdiArea();
    ASSERT_NE(area, nullptr);

    int tried = 0;
    for (const QString& name : program.ctx.forms.registeredNames()) {
        if (name == QLatin1String("frmMDImain")) continue;
        QPointer<QWidget> w = program.open(name);
        if (!w) continue;
        QPointer<QWidget> frame = windowFrame(w);
        if (!qobject_cast<QMdiSubWindow*>(frame.data()) || (how == CloseBy::OwnButton && !ProgramOnScreen::isBuilt(w))) {
            // Not a child of the work area (or a stand-in without buttons): closed only to
            // leave the next window alone.
            unloadWindow(w);
            program.settle();
            continue;
        }
        ++tried;
        switch (how) {
        case CloseBy::OwnButton:
            if (QAbstractButton* b = closeButton(w)) b->click();
            else ADD_FAILURE() << name.toStdString() << " shows no close button";
            break;
        case CloseBy::ByName: closeForm(program.ctx, name); break;
        case CloseBy::WindowItself: w->close(); break;
        case CloseBy::CloseBox: frame->close(); break;
        }
        program.settle();
        EXPECT_EQ(emptyFrames(area).join(QStringLiteral("; ")), QString())
            << "after closing " << name.toStdString() << " through " << describe(how);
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
    EXPECT_GE(tried, 5) << "the work area's windows were not found by their names";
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
