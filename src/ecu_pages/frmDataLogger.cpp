/*
 * Samples seven channels, draws them on a chart and, when the log box is ticked, appends them to a
 * file. EsecChart handles one sample: it takes the time stamp, writes the record and then extends
 * the curves from DatiLogger. In simulated mode Timer1 fills those values and calls it, while in
 * real mode the start switch sets SensTrack for the live refresh. NuovoFile links the handlers
 * that begin a new log to LogData, which writes the header block and clears the flag. Form_Load
 * must follow the constructor, since it supplies the captions, axis ranges and chart length.
 */
#include "ecu_pages/frmDataLogger.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "main_window/MdiChild.h"
#include "platform/VbTimer.h"
#include "widgets/Led.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRandomGenerator>
#include <QCategoryAxis>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <memory>

namespace velmaro {

namespace {

// Five simulated samples a second.
constexpr int kDemoMs = 200;
constexpr int kPuntiPredefiniti = 500;  // chart length and X range when the settings give none
constexpr double kTurn = 6.28;          // the demo's full turn of the sine waves

// Plot and legend colours (RGB) of channels 0..6.
constexpr QRgb kPlotColour[7] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x0000FF};
// Differs from the plot colours at channel 2 alone, a darker green. Both tables are indexed by
// channel, so their order must stay the same.
constexpr QRgb kLegendColour[7] = {0xFFFF00, 0xFF0000, 0x00C000, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x0000FF};

// An injection-time axis (Tbenz, Tgas): its ticks read in the regional ".#0" format, five
// of them from the bottom of its range to the top, whatever range it is given.
QValueAxis* tempiAxis(QObject* parent)
{
    auto* axis = new QCategoryAxis(parent);
    // Puts each label at its own value instead of in the middle of its category.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The labels are tied to fixed values, so they have to be rebuilt whenever the range moves.
    QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis](qreal lo, qreal hi) {
        for (const QString& label : axis->categoriesLabels()) axis->remove(label);
        // Written as a negation so that a NaN end stops here too, as an empty range does; the old
        // labels are already gone.
        if (!(hi > lo)) return;
        constexpr int kTicks = 5;
        // A category runs from the previous end to its own value. Starting one full span below the
        // range gives the first tick, at lo itself, a category of its own: for 0..20 the start is
        // -20 and the ticks fall at 0, 5, 10, 15 and 20.
        axis->setStartValue(lo - (hi - lo));
        for (int k = 0; k < kTicks; ++k) {
            const double v = lo + (hi - lo) * k / (kTicks - 1);
            axis->append(datalog::formatPointHashZero(v), v);
        }
    });
    return axis;
}

// The largest float below 1: a draw never reaches 1.
float belowOne(double r) { return std::min(static_cast<float>(r), std::nextafter(1.0f, 0.0f)); }

// The number a channel shows on the chart; nothing for an empty channel or a text that is no number.
std::optional<double> chartValue(const LooseValue& v)
{
    if (v.isNumber()) return v.number();
    if (v.isText()) return parseNumber(v.text());
    return std::nullopt;
}

}  // namespace

// Builds the widgets, lays them out and connects the signals last. The widgets are children of the
// window, which deletes them. Most texts are still missing here and the curves have no ranges
// until Form_Load runs.
frmDataLogger::frmDataLogger(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDataLogger"));
    setWindowTitle(QStringLiteral("Simple Data Logger"));
    // The clock and the random source are replaceable functions, so that a run can be repeated
    // with known times and values; Randomize swaps the second one.
    Now = [] { return QDateTime::currentDateTime(); };
    // The draw is below 1 as a double, but rounding it to float could give exactly 1, which
    // belowOne prevents.
    Rnd = [] { return belowOne(QRandomGenerator::global()->generateDouble()); };

    // Must come before the layout below, which takes CWGraph1.
    buildChart();

    framePlots = new QGroupBox(this);
    framePlots->setObjectName(QStringLiteral("framePlots"));
    auto* plotGrid = new QGridLayout(framePlots);
    // Two columns: channels 0, 1, 2, 6 on the left, 3, 4, 5 on the right.
    const std::pair<int, int> place[7] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 0}};
    for (int i = 0; i < 7; ++i) {
        chkPlots[i] = new QCheckBox(this);
        chkPlots[i]->setObjectName(QStringLiteral("chkPlots_%1").arg(i));
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i]->setFixedSize(26, 4);
        // Without this the frame would not paint the palette's window colour, and the legend line
        // would not show it.
        Line1[i]->setAutoFillBackground(true);
        QPalette pal = Line1[i]->palette();
        pal.setColor(QPalette::Window, QColor(kLegendColour[i]));
        Line1[i]->setPalette(pal);
        // Each legend column takes two grid columns, the line and its check box: channel 4, at {1,
        // 1}, lands in row 1, columns 2 and 3.
        plotGrid->addWidget(Line1[i], place[i].first, place[i].second * 2);
        plotGrid->addWidget(chkPlots[i], place[i].first, place[i].second * 2 + 1);
        // clicked answers the user and not setChecked, so code that sets a box must call
        // chkPlots_Click itself.
        connect(chkPlots[i], &QCheckBox::clicked, this, [this, i] { chkPlots_Click(i); });
    }

    auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto onOff = [this](const QString& name) {
        auto* s = new Led(this, Led::Style::Button);
        s->setObjectName(name);
        s->setInteractive(true);
        return s;
    };

    chkPoints = new QCheckBox(this);
    chkPoints->setObjectName(QStringLiteral("chkPoints"));
    chkLogFile = new QCheckBox(QStringLiteral("Log File:"), this);
    chkLogFile->setObjectName(QStringLiteral("chkLogFile"));
    lblAppend = label(QStringLiteral("lblAppend"));
    lblOverwrite = label(QStringLiteral("lblOverwrite"));
    Overwrite = onOff(QStringLiteral("Overwrite"));
    Overwrite->setFixedSize(44, 28);
    cmdStartStop = onOff(QStringLiteral("cmdStartStop"));
    cmdStartStop->setMinimumWidth(140);
    RealData = onOff(QStringLiteral("RealData"));
    RealData->setOnText(QStringLiteral("Real Data"));
    RealData->setOffText(QStringLiteral("Simulated Data"));
    RealData->setMinimumWidth(140);
    lblDataTempo = label(QStringLiteral("lblDataTempo"));
    // A label has no double-click signal; eventFilter catches the event instead.
    lblDataTempo->installEventFilter(this);
    DateTimeLabel = label(QStringLiteral("DateTimeLabel"));
    DateTimeLabel->setFrameShape(QFrame::Box);
    DateTimeLabel->setMinimumWidth(170);
    DateTimeLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setReadOnly(true);
    txtFileName->setMinimumWidth(260);
    cmdSfoglia = button(QStringLiteral("cmdSfoglia"), QStringLiteral("..."));
    cmdViewFile = button(QStringLiteral("cmdViewFile"), QStringLiteral("View Log File"));
    cmdChiudi = button(QStringLiteral("cmdChiudi"), QStringLiteral("&Quit"));
    Timer1 = new VbTimer(this, 0, false);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    auto* switches = new QVBoxLayout;
    switches->addWidget(chkPoints);
    switches->addWidget(chkLogFile);
    auto* mode = new QHBoxLayout;
    mode->addWidget(lblAppend);
    mode->addWidget(Overwrite);
    mode->addWidget(lblOverwrite);
    mode->addStretch(1);
    switches->addLayout(mode);
    switches->addWidget(cmdStartStop);

    auto* file = new QGridLayout;
    file->addWidget(RealData, 0, 0, 1, 2);
    file->addWidget(lblDataTempo, 1, 0);
    file->addWidget(DateTimeLabel, 1, 1);
    file->addWidget(txtFileName, 2, 0, 1, 2);
    file->addWidget(cmdSfoglia, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdViewFile);
    buttons->addStretch(1);
    buttons->addWidget(cmdChiudi);
    file->addLayout(buttons, 3, 0, 1, 3);
    file->setColumnStretch(1, 1);
    file->setRowStretch(4, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(framePlots);
    lower->addLayout(switches);
    lower->addSpacing(16);
    lower->addLayout(file, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CWGraph1, 1);
    layout->addLayout(lower);

    connect(cmdStartStop, &Led::ValoreCambiato, this, &frmDataLogger::cmdStartStop_ValueChanged);
    connect(Timer1, &VbTimer::Timer, this, &frmDataLogger::Timer1_Timer);
    connect(chkPoints, &QCheckBox::clicked, this, &frmDataLogger::chkPoints_Click);
    connect(cmdSfoglia, &QPushButton::clicked, this, &frmDataLogger::cmdSfoglia_Click);
    connect(cmdViewFile, &QPushButton::clicked, this, &frmDataLogger::cmdViewFile_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDataLogger::cmdChiudi_Click);
}

// Covers a window destroyed without passing through closeEvent.
frmDataLogger::~frmDataLogger() { SensTrack = false; }

// Creates one curve and one Y axis per channel over a shared X axis. The axes and curves belong to
// the chart, and the chart to the view, which the window owns.
void frmDataLogger::buildChart()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundBrush(QColor(0x10, 0x10, 0x10));
    chart->setPlotAreaBackgroundBrush(Qt::black);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(12, 6, 12, 6));
    chart->setBackgroundRoundness(0);
    xAxis = new QValueAxis(chart);
    xAxis->setObjectName(QStringLiteral("xAxis"));
    xAxis->setLabelFormat(QStringLiteral("%i"));
    xAxis->setLabelsColor(Qt::lightGray);
    xAxis->setGridLineColor(QColor(0x40, 0x40, 0x40));
    chart->addAxis(xAxis, Qt::AlignBottom);
    for (int i = 0; i < 7; ++i) {
        plots[i] = new QLineSeries(chart);
        plots[i]->setObjectName(QStringLiteral("plot_%1").arg(i));
        QPen pen{QColor(kPlotColour[i])};
        pen.setWidth(2);
        plots[i]->setPen(pen);
        chart->addSeries(plots[i]);
        // Channels 0 and 4 are the injection times and get the axis with its own number format.
        yAxes[i] = (i == 0 || i == 4) ? tempiAxis(chart) : new QValueAxis(chart);
        yAxes[i]->setObjectName(QStringLiteral("yAxis_%1").arg(i));
        yAxes[i]->setLinePenColor(QColor(kPlotColour[i]));
        yAxes[i]->setLabelsColor(QColor(kPlotColour[i]));
        // One grid is enough: those of the other axes, each on its own scale, would cross it at
        // unrelated heights.
        yAxes[i]->setGridLineVisible(i == 0);
        yAxes[i]->setGridLineColor(QColor(0x40, 0x40, 0x40));
        // Even channels have their axis on the left, odd ones on the right.
        chart->addAxis(yAxes[i], i % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        // A curve can be attached only to an axis already in the same chart, so addSeries and
        // addAxis come first.
        plots[i]->attachAxis(xAxis);
        plots[i]->attachAxis(yAxes[i]);
    }
    // Lambda keeps its laid-out range, a tick at each whole volt.
    yAxes[6]->setRange(0, 5);
    // Six ticks over 0..5 make steps of 1. Form_Load gives ranges to channels 0..5 and leaves this
    // one alone.
    yAxes[6]->setTickCount(6);
    CWGraph1 = new QChartView(chart, this);
    CWGraph1->setObjectName(QStringLiteral("CWGraph1"));
    CWGraph1->setRenderHint(QPainter::Antialiasing);
}

// Replaces the constructor's texts with those of the language file. The start switch takes two,
// one for each of its states.
void frmDataLogger::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmDataLogger")));
    lblAppend->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("lblAppend")));
    lblOverwrite->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("lblOverwrite")));
    lblDataTempo->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("lblDataTempo")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("cmdChiudi")));
    cmdViewFile->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("cmdViewFile")));
    cmdStartStop->setOffText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("cmdStart")));
    cmdStartStop->setOnText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("cmdStop")));
    cmdSfoglia->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("cmdSfoglia")));
    chkPoints->setText(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("chkPoints")));
    RealData->setCaption(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("RealData")));
    RealData->setToolTip(RealData->Caption());
    for (int i = 0; i < 7; ++i)
        // language-keys: frmDataLoggerchkPlots{0..6}
        chkPlots[i]->setText(ctx_.languageText(QStringLiteral("frmDataLoggerchkPlots%1").arg(i)));
}

// Brings the window to its starting state from the stored settings. The factory calls it once the
// window is adopted and registered; no run is started here.
void frmDataLogger::Form_Load()
{
    windowFrame(this)->show();
    // 1.
    setCaptions();
    // 2. Real data, the switch hidden.
    RealData->setValue(true);
    // Hidden, the switch still holds true, so a start takes the live branch of
    // cmdStartStop_ValueChanged. A double click on lblDataTempo brings it back.
    RealData->hide();
    // 3., 5. Channels 0, 3 and 6 shown.
    for (int i = 0; i < 7; ++i) {
        chkPlots[i]->setChecked(i == 0 || i == 3 || i == 6);
        // setChecked does not raise clicked, so the curve and its axis are shown or hidden by this
        // call.
        chkPlots_Click(i);
    }
    // 4. Point marking as stored.
    const bool marked = ValInt(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("PointPlot"))) == 1;
    chkPoints->setChecked(marked);
    // Calls the style directly and not chkPoints_Click, which would write the setting just read
    // back to the file.
    setPointStyle(marked);
    // 6.
    ContatoreDemo = 0;
    // 7., 8. Chart length and X range; a value not above 0 takes the other's.
    const std::int32_t mem = ValLng(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("NpuntiAsseXMem")));
    const std::int16_t vis = ValInt(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("NpuntiAsseXVis")));
    // A stored length of 1000 with no visible width gives 1000 for both; a width of 200 with no
    // length gives 200 for both; with neither, both are 500.
    puntiMem_ = mem > 0 ? mem : vis > 0 ? vis : kPuntiPredefiniti;
    // The length is a 32-bit setting and the width a 16-bit one, so a borrowed length is cut to
    // the width's largest value: 40000 becomes 32767.
    puntiVis_ = vis > 0 ? vis : mem > 0 ? static_cast<int>(std::min<std::int32_t>(mem, 32767)) : kPuntiPredefiniti;
    xAxis->setRange(0, puntiVis_);
    // 9. Y ranges of channels 0..5.
    const char* nomi[6] = {"Tbenz", "Pmap", "Rpm", "Prail", "Tgas", "Trail"};
    for (int i = 0; i < 6; ++i) {
        // language-keys: frmDataLoggerMin{Tbenz,Pmap,Rpm,Prail,Tgas,Trail}
        const int lo = ValInt(ctx_.languageText(QStringLiteral("frmDataLoggerMin") + QLatin1String(nomi[i])));
        // language-keys: frmDataLoggerMax{Tbenz,Pmap,Rpm,Prail,Tgas,Trail}
        const int hi = ValInt(ctx_.languageText(QStringLiteral("frmDataLoggerMax") + QLatin1String(nomi[i])));
        // Equal limits, such as 0 and 0, switch the channel to automatic scaling.
        setAxisRange(i, lo, hi);
    }
    // 10.
    chkLogFile->setChecked(true);
    // 11. The stored name: a name there starts a new file.
    const QString stored = ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("FileName"));
    txtFileName->setText(stored);
    txtFileName->setToolTip(stored);
    if (!stored.isEmpty()) NuovoFile = true;
    // 12.
    cmdViewFile->setEnabled(true);
    cmdSfoglia->setEnabled(true);
}

void frmDataLogger::setAxisRange(int channel, int minimum, int maximum)
{
    // No range (both ends equal, or the wrong way round): the axis follows the data.
    yAuto_[channel] = minimum >= maximum;
    // An automatic axis is left as it is until appendToChart has a point to scale it by.
    if (!yAuto_[channel]) yAxes[channel]->setRange(minimum, maximum);
}

void frmDataLogger::setPointStyle(bool marked)
{
    for (QLineSeries* s : plots) s->setPointsVisible(marked);
}

// A bare name is placed in the home folder, while an absolute path passes through filePath
// unchanged. No name gives an empty path, which callers test for.
QString frmDataLogger::logPath() const
{
    const QString name = txtFileName->text();
    if (name.isEmpty()) return {};
    return QDir(QDir::homePath()).filePath(name);
}

// The same seed gives the same simulated values. The generator is shared, so that copies of Rnd
// continue one sequence instead of each repeating it.
void frmDataLogger::Randomize(quint32 seed)
{
    auto generator = std::make_shared<QRandomGenerator>(seed);
    Rnd = [generator] { return belowOne(generator->generateDouble()); };
}

void frmDataLogger::EsecChart()
{
    // The stamp is taken first and once, because the label, the header block and the record all
    // use it.
    DataOra = datalog::stamp(Now());
    DateTimeLabel->setText(DataOra);
    // A failed write stops the run, but the sample in hand is still drawn below.
    if (chkLogFile->isChecked() && !LogData(ctx_.state.DatiLogger)) fileError();
    appendToChart();
}

// Writes one record, preceded by the header block when a new file is due. Both go out in a single
// write, and a failure leaves NuovoFile set, so the next attempt includes the header again.
bool frmDataLogger::LogData(datalog::Channels& ScaledData)
{
    const bool overwrite = Overwrite->Value();
    const CodePage codePage = ctx_.dataCodePage();
    QByteArray bytes;
    if (NuovoFile)
        bytes += datalog::headerBlock(ctx_.caption(QStringLiteral("frmDataLogger")), DataOra, overwrite, codePage);
    bytes += datalog::record(DataOra, ScaledData, codePage);
    // Overwriting is asked for with the first block alone; asked for with later records, it would
    // discard the samples already logged.
    if (!datalog::writeToFile(logPath(), bytes, overwrite && NuovoFile)) return false;
    NuovoFile = false;  // only once its header block is in the file
    return true;
}

void frmDataLogger::appendToChart()
{
    // The sample number advances even when a channel has no value, which keeps the curves aligned
    // with each other in time.
    const auto x = static_cast<double>(campione_++);
    const auto& channels = ctx_.state.DatiLogger;
    for (int i = 0; i < 7; ++i) {
        QLineSeries* s = plots[i];
        // A channel without a number gets no point, and its line later runs straight on to the
        // next value.
        if (const auto y = chartValue(channels[i])) s->append(x, *y);
        // Drops the oldest points beyond the limit: with a limit of 500, the 501st point pushes
        // out the first.
        if (s->count() > puntiMem_) s->removePoints(0, s->count() - puntiMem_);
        // Fixed axes stop here, and so does an automatic one without points, for which lo and hi
        // would keep their extreme starting values.
        if (!yAuto_[i] || s->count() == 0) continue;
        // Opposite extremes, so that the first point replaces both. lowest() is needed for hi
        // because min() is a tiny positive number and would hide negative data.
        double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
        for (const QPointF& p : s->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        // A flat curve would give a range without height; at a constant 5 the axis runs from 4 to
        // 6.
        if (lo == hi) {
            lo -= 1;
            hi += 1;
        }
        yAxes[i]->setRange(lo, hi);
    }
    // The X axis slides over the last points once they pass its width.
    if (x > puntiVis_) xAxis->setRange(x - puntiVis_, x);
}

void frmDataLogger::fileError()
{
    // The run stops first, so that no further sample comes while the message is up.
    endRun();
    const QString path = logPath();
    QString text = ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("msgErrFile"));
    // The path is added only when there is one, so a missing file name leaves the message alone on
    // its line.
    if (!path.isEmpty()) text += QStringLiteral("\n") + QDir::toNativeSeparators(path);
    ctx_.dialogs.MsgBox(text, vbOKOnly | vbExclamation);
}

// Puts the switch back and repeats the steps of the handler's stop branch, so the sources of
// samples are off whether or not setValue raises the change signal.
void frmDataLogger::endRun()
{
    cmdStartStop->setValue(false);
    SensTrack = false;
    Timer1->setEnabled(false);
    Timer1->setInterval(0);
}

// Starts or stops a run. The log box, the file name and the browse button are locked meanwhile, so
// that the target cannot change between two records.
void frmDataLogger::cmdStartStop_ValueChanged(bool Value)
{
    chkLogFile->setEnabled(!Value);
    txtFileName->setEnabled(!Value);
    cmdSfoglia->setEnabled(!Value);
    if (!Value) {
        SensTrack = false;
        Timer1->setEnabled(false);
        Timer1->setInterval(0);
    } else if (RealData->Value()) {
        SensTrack = true;  // samples now come from the live refresh
    } else {
        // The interval is set before the timer is enabled, so it does not start on the 0 left by
        // the last stop.
        Timer1->setInterval(kDemoMs);
        Timer1->setEnabled(true);
        // A simulated run begins with a header block; the live branch leaves the flag alone, so a
        // restart there continues the same log.
        NuovoFile = true;
        SensTrack = false;
    }
}

// One tick of the simulated run. If the switch was turned to real data meanwhile, the values in
// DatiLogger are used as they stand.
void frmDataLogger::Timer1_Timer()
{
    if (!RealData->Value()) {
        const std::int32_t n = ++ContatoreDemo;
        auto& ch = ctx_.state.DatiLogger;
        // One draw per channel that uses one, in the order 0, 3, 4, 5, 6.
        ch[0] = static_cast<double>(Rnd() * 10.0f);
        // Swings between 10 and 90 with a turn of about 20 samples, 4 seconds at 200 ms: n = 5
        // gives nearly 90.
        ch[1] = 40.0 * std::sin(n / 20.0 * kTurn) + 50.0;
        // Swings between 0 and 2000 with a turn of about 16 samples: n = 4 gives nearly 2000.
        ch[2] = 1000.0 * std::sin(n / 16.0 * kTurn) + 1000.0;
        ch[3] = static_cast<double>(Rnd() * 20.0f);
        ch[4] = static_cast<double>(Rnd() * 17.0f);
        ch[5] = static_cast<double>(Rnd() * 18.0f);
        ch[6] = static_cast<double>(Rnd() * 15.0f);
    }
    EsecChart();
}

void frmDataLogger::cmdSfoglia_Click()
{
    const QString filter = fileDialogFilter(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("msgDialog")));
    // The dialog opens in the current log's folder, or in the home folder when there is no name
    // yet.
    const QString folder = logPath().isEmpty() ? QDir::homePath() : QFileInfo(logPath()).absolutePath();
    const QString chosen = ctx_.dialogs.GetSaveFileName(QString(), folder, filter);
    if (chosen.isEmpty()) return;  // cancelled: nothing changes
    // The same file again is no change of name: no new header block, nothing stored.
    if (chosen == txtFileName->text() ||
        QFileInfo(chosen).absoluteFilePath() == QFileInfo(logPath()).absoluteFilePath())
        return;
    txtFileName->setText(chosen);
    // The next record written goes to the new name, and this flag puts the header block in front
    // of it.
    NuovoFile = true;
    cmdViewFile->setEnabled(true);
    ctx_.ini.IniWriteWhereRead(ctx_.state.SezioneLingua, QStringLiteral("frmDataLoggerFileName"), chosen);
    txtFileName->setToolTip(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("FileName")));
}

void frmDataLogger::cmdViewFile_Click()
{
    // Without a name logPath is empty and there is nothing to open.
    if (txtFileName->text().isEmpty()) return;
    // The path as one argument, whatever it holds.
    // The file was written: what failed is opening it, for want of a program set to.
    if (!ctx_.dialogs.OpenDocument(logPath())) {
        ctx_.dialogs.MsgBox(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("msgNoViewer")) +
                                QStringLiteral("\n") + QDir::toNativeSeparators(logPath()),
                            vbOKOnly | vbExclamation);
    }
}

void frmDataLogger::chkPlots_Click(int Index)
{
    // The index goes straight into three arrays of seven.
    if (Index < 0 || Index > 6) return;
    const bool shown = chkPlots[Index]->isChecked();
    // Hiding affects the display alone: appendToChart keeps adding points, so a curve shown again
    // has its history.
    plots[Index]->setVisible(shown);
    yAxes[Index]->setVisible(shown);
}

void frmDataLogger::chkPoints_Click()
{
    const bool marked = chkPoints->isChecked();
    // The choice is stored at once, and Form_Load reads it back at the next opening.
    ctx_.ini.IniWriteWhereRead(ctx_.state.SezioneLingua, QStringLiteral("frmDataLoggerPointPlot"),
                               marked ? QStringLiteral("1") : QStringLiteral("0"));
    setPointStyle(marked);
}

// isHidden tells whether the switch itself was hidden, whereas isVisible would also be false while
// a parent is not on screen.
void frmDataLogger::lblDataTempo_DblClick() { RealData->setVisible(RealData->isHidden()); }

void frmDataLogger::cmdChiudi_Click() { unloadWindow(this); }

// Stops both sources of samples before the base class handles the closing, so that no tick reaches
// a window on its way out.
void frmDataLogger::closeEvent(QCloseEvent* event)
{
    SensTrack = false;
    Timer1->setEnabled(false);
    Timer1->setInterval(0);
    MaximisedWindow::closeEvent(event);
}

bool frmDataLogger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblDataTempo && event->type() == QEvent::MouseButtonDblClick) {
        lblDataTempo_DblClick();
        // The double click is consumed here; other events go on to the base class.
        return true;
    }
    return MaximisedWindow::eventFilter(watched, event);
}

// Registers how the window is made on request. The context is captured by reference and must
// outlive the registration. Form_Load comes last, so the caller receives a window that is already
// adopted, listed and filled in.
void registerDataLogger(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmDataLogger"), [&ctx]() -> QWidget* {
        auto* w = new frmDataLogger(ctx);
        adoptAsMdiChildWithoutControlBox(ctx, w);
        ctx.forms.add(w);
        w->Form_Load();
        return w;
    });
}

}  // namespace velmaro
