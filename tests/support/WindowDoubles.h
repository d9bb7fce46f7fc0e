#pragma once
// Doubles of the windows of the later subsystems (map sets, archive, calibration) for
// tests of the main window alone: the real names and, of what the main window and its
// link supervision reach by name, the real types; each is made as the program makes the
// real one (a child of the work area, or a window of its own). The program registers the
// real windows (src/app/Forms.cpp); tests/app checks that it does.

#include "core/ChildWindow.h"

#include <QDialog>
#include <QString>
#include <QWidget>

namespace velmaro {

struct AppContext;
class VbTimer;

namespace test::doubles {

// The vehicle configuration: the menus set its Tag ("1" guided, "3" advanced calibration);
// the link supervision arms its TimerRitardo (800 ms) for the re-read offer.
class frmConfigCentralina : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)
public:
    explicit frmConfigCentralina(QWidget* parent = nullptr);
    QString Tag;
    VbTimer* TimerRitardo;
};

class frmSalvaConfigurazione : public MaximisedWindow {
    Q_OBJECT
public:
    explicit frmSalvaConfigurazione(QWidget* parent = nullptr);
};

class frmExportData : public MaximisedWindow {
    Q_OBJECT
public:
    explicit frmExportData(QWidget* parent = nullptr);
};

// A dialog over the main window.
class frmDelMappatura : public QDialog {
    Q_OBJECT
public:
    explicit frmDelMappatura(QWidget* parent = nullptr);
};

// A tool window of its own, gone when closed.
class frmTestTaratura : public QWidget {
    Q_OBJECT
public:
    explicit frmTestTaratura(QWidget* parent = nullptr);
};

}  // namespace test::doubles

namespace test {

// Registers the doubles above under their names.
void registerWindowDoubles(AppContext& ctx);

}  // namespace test

}  // namespace velmaro
