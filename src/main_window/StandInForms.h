#pragma once
// Windows of the later subsystems as the main window and link supervision see them:
// each has its registered name, and only the public operations, flags and timers
// that those callers use. The subsystem that builds the real window registers its
// factory under the same name, which replaces the one here.

#include <QString>
#include <QWidget>

class QLineEdit;

namespace velmaro {

struct AppContext;
class VbTimer;

// A child window known by name; its timers are VbTimer children named after them.
class NamedForm : public QWidget {
    Q_OBJECT
public:
    NamedForm(AppContext& ctx, const QString& name, QWidget* parent = nullptr);

protected:
    VbTimer* addTimer(const QString& name, int intervalMs);
    // A one-shot TimerRitardo that asks whether to read the ECU's data again.
    void addRereadOffer(const QString& questionKey);
    AppContext& ctx_;
};

class VettoriMoltInjStandIn : public NamedForm {
    Q_OBJECT
public:
    explicit VettoriMoltInjStandIn(AppContext& ctx, QWidget* parent = nullptr);
public slots:
    void RefreshVettoriInj() {}
};

// Named apart from the real page's class (ecu_pages), which registers over it.
class ParametriECUStandIn : public NamedForm {
    Q_OBJECT
public:
    explicit ParametriECUStandIn(AppContext& ctx, QWidget* parent = nullptr);
public slots:
    void RefreshParam() {}
    void cmdLeggi_Click();
};

class ConfigCentralinaStandIn : public NamedForm {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)
public:
    explicit ConfigCentralinaStandIn(AppContext& ctx, QWidget* parent = nullptr);
    QString Tag;
public slots:
    void ComScarica_Click();
};

class DataLoggerStandIn : public NamedForm {
    Q_OBJECT
    Q_PROPERTY(bool SensTrack MEMBER SensTrack)
public:
    explicit DataLoggerStandIn(AppContext& ctx, QWidget* parent = nullptr);
    bool SensTrack = false;
public slots:
    void EsecChart() {}

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The advanced calibration window as the menus and the pending-event dispatcher see
// it: its load locks the menus and starts the calibration (command 2), setting
// TaraturaAvanzataAttiva when the ECU acknowledges; its unload clears the flag and
// unlocks the menus. The program registers the calibration subsystem's window over it;
// the main window's own tests keep this one.
class TaraturaAvanzataStandIn : public NamedForm {
    Q_OBJECT
public:
    explicit TaraturaAvanzataStandIn(AppContext& ctx, QWidget* parent = nullptr);
    ~TaraturaAvanzataStandIn() override;
};

// Registers the factories of these windows (and of the plain ones without any
// operation: frmDelMappatura, frmSalvaConfigurazione, frmExportData, frmAnnotazioni,
// frmTaratura; frmTestTaratura outside the main window), and the sensors, reset and
// fuel choice windows. Each other one is created as a child window of the main window
// when that exists.
void registerStandInForms(AppContext& ctx);

}  // namespace velmaro
