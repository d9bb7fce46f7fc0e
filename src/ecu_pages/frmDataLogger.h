#pragma once
// The data logger: records the seven live values of the program-wide channels
// (DatiLogger: Tbenz, Pmap, RPM, Prail, Tgas, Trail, Lambda) as a chart of seven plots,
// each on its own Y axis, and, while its log box is ticked, as lines of a log file
// (DataLog.h). A run takes its samples from the main window's live refresh (real data:
// SensTrack) or from the window's own 200 ms demo timer. Its settings (file name,
// point marking, chart length and ranges, dialog filter) live in the language file,
// which also keeps the file name and the point marking it stores.
//
// Reached by name: the property SensTrack and the slot EsecChart(); closing the window
// ends any run.

#include "core/MaximisedPage.h"
#include "ecu_pages/DataLog.h"

#include <QDateTime>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QChart;
class QChartView;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace velmaro {

struct AppContext;
class Led;
class VbTimer;

class frmDataLogger : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool SensTrack MEMBER SensTrack)
public:
    explicit frmDataLogger(AppContext& ctx, QWidget* parent = nullptr);
    ~frmDataLogger() override;

    // Opening: captions, switches, plots, stored settings, chart length and axes.
    void Form_Load();

    bool SensTrack = false;       // a real-data run is on: the live refresh feeds the logger
    QString DataOra;              // the stamp of the current sample
    bool NuovoFile = false;       // the next record starts with a header block
    std::int32_t ContatoreDemo = 0;

    // Appends one record of the channels to the log file (a header block first when
    // NuovoFile is set). False when the file could not be written.
    bool LogData(datalog::Channels& ScaledData);

    // Where the log goes: the box's name, a relative one taken in the home folder.
    QString logPath() const;

    // The clock of the stamps and the demo's random numbers in [0, 1) (tests set them).
    std::function<QDateTime()> Now;
    std::function<float()> Rnd;
    // Makes the demo's random numbers a repeatable sequence.
    void Randomize(quint32 seed);

    // --- controls ---
    QChartView* CWGraph1 = nullptr;
    std::array<QLineSeries*, 7> plots{};
    std::array<QValueAxis*, 7> yAxes{};
    QValueAxis* xAxis = nullptr;
    QGroupBox* framePlots = nullptr;
    std::array<QCheckBox*, 7> chkPlots{};
    std::array<QFrame*, 7> Line1{};
    QCheckBox *chkPoints = nullptr, *chkLogFile = nullptr;
    QLabel *lblAppend = nullptr, *lblOverwrite = nullptr, *lblDataTempo = nullptr, *DateTimeLabel = nullptr;
    Led *Overwrite = nullptr, *cmdStartStop = nullptr, *RealData = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton *cmdSfoglia = nullptr, *cmdViewFile = nullptr, *cmdChiudi = nullptr;
    VbTimer* Timer1 = nullptr;

    // Points the chart keeps per plot, and how many the X axis shows.
    int puntiMemoria() const { return puntiMem_; }
    int puntiVisibili() const { return puntiVis_; }

public slots:
    void EsecChart();
    void cmdStartStop_ValueChanged(bool Value);
    void Timer1_Timer();
    void cmdSfoglia_Click();
    void cmdViewFile_Click();
    void chkPlots_Click(int Index);
    void chkPoints_Click();
    void lblDataTempo_DblClick();
    void cmdChiudi_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildChart();
    void setCaptions();
    void setPointStyle(bool marked);
    void setAxisRange(int channel, int minimum, int maximum);
    void appendToChart();
    void endRun();
    void fileError();

    AppContext& ctx_;
    int puntiMem_ = 500;
    int puntiVis_ = 500;
    std::int64_t campione_ = 0;  // X of the next chart point
    std::array<bool, 7> yAuto_{};  // the axis follows the data (no range set)
};

// Registers "frmDataLogger": a child window of the main window's MDI area, loaded when created.
void registerDataLogger(AppContext& ctx);

}  // namespace velmaro
