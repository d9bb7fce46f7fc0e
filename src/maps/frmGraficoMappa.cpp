#include "maps/frmGraficoMappa.h"

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "maps/EditorParts.h"
#include "maps/MapChartData.h"

#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QValue3DAxis>
#include <QtDataVisualization/qutils.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmaro {

namespace {

// The colours of the values, from the lowest (bottom) to the highest (top). The graphs
// colour their value axis, which starts at 0: `da` is where the lowest value lies on it
// (0..1), so that the colours span the map's values as the legend shows them.
QLinearGradient scalaColori(double da = 0.0)
{
    QLinearGradient g;  // the graphs take only its stops, position 0 the lowest value
    const QColor colori[] = {QColor(0x20, 0x40, 0xC0), QColor(0x20, 0xB0, 0x40), QColor(0xF0, 0xD0, 0x20),
                             QColor(0xD0, 0x20, 0x20)};
    const double posizioni[] = {0.0, 0.35, 0.7, 1.0};
    if (da > 0) g.setColorAt(0.0, colori[0]);
    for (int i = 0; i < 4; ++i) g.setColorAt(std::min(1.0, da + (1.0 - da) * posizioni[i]), colori[i]);
    return g;
}

// The legend's colour strip.
class StrisciaColori : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, height(), 0, 0);
        g.setStops(scalaColori().stops());
        p.fillRect(rect(), g);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A graph that draws once for all the exposes that reach it together. Its window is a
// native window inside the work area, and so are the pages around it: every page restored,
// placed or stacked over it exposes it again, piece by piece, and the graph's own handler
// draws the whole scene at once for each piece (nine times for one Cascata), each drawing
// a tenth of a second where GL runs on the processor. An expose asks for one drawing at
// the next update instead, which gathers the exposes and the graph's own requests.
template <class Grafico>
class DisegnoRaccolto final : public Grafico {
public:
    using Grafico::Grafico;

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (this->isExposed()) this->requestUpdate();
    }
};

// The graphs' surface format, decided once for the program run (left to the graphs, each
// opens and closes a GL context to decide it): the graphs' own default, without
// multisampling where GL is drawn by the processor (Mesa's llvmpipe and softpipe), where
// it doubles the time of every drawing.
const QSurfaceFormat& formatoGrafici()
{
    static const QSurfaceFormat formato = [] {
        QSurfaceFormat f = qDefaultSurfaceFormat(true);
        QOffscreenSurface superficie;
        superficie.setFormat(f);
        superficie.create();
        QOpenGLContext contesto;
        contesto.setFormat(f);
        if (contesto.create() && contesto.makeCurrent(&superficie)) {
            const auto* renderer = reinterpret_cast<const char*>(contesto.functions()->glGetString(GL_RENDERER));
            const QByteArray nome = QByteArray(renderer ? renderer : "").toLower();
            if (nome.contains("llvmpipe") || nome.contains("softpipe")) f.setSamples(0);
            contesto.doneCurrent();
        }
        return f;
    }();
    return formato;
}

}  // namespace

frmGraficoMappa::frmGraficoMappa(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmGraficoMappa"));
    setWindowTitle(QStringLiteral("Grafico 3D mappa moltiplicatori"));
    buildControls();
}

void frmGraficoMappa::buildControls()
{
    Barre = new DisegnoRaccolto<Q3DBars>(&formatoGrafici());
    Barre->setObjectName(QStringLiteral("Barre"));
    Barre->activeTheme()->setType(Q3DTheme::ThemeQt);
    serieBarre = new QBar3DSeries;
    serieBarre->setBaseGradient(scalaColori());
    serieBarre->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    Barre->addSeries(serieBarre);
    Barre->rowAxis()->setTitle(QStringLiteral("MAP"));
    Barre->columnAxis()->setTitle(QStringLiteral("RPM"));
    Barre->rowAxis()->setTitleVisible(true);
    Barre->columnAxis()->setTitleVisible(true);
    Barre->setBarThickness(1.0f);
    Barre->setBarSpacing(QSizeF(0.25, 0.25));
    Barre->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);

    MSChart1 = new QStackedWidget(this);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    contenitoreBarre_ = QWidget::createWindowContainer(Barre, MSChart1);
    MSChart1->addWidget(contenitoreBarre_);

    Legenda = new QWidget(this);
    Legenda->setObjectName(QStringLiteral("Legenda"));
    lblLegendaMassimo = new QLabel(Legenda);
    lblLegendaMassimo->setObjectName(QStringLiteral("lblLegendaMassimo"));
    lblLegendaMinimo = new QLabel(Legenda);
    lblLegendaMinimo->setObjectName(QStringLiteral("lblLegendaMinimo"));
    auto* striscia = new StrisciaColori(Legenda);
    striscia->setFixedWidth(24);
    auto* legendaLayout = new QVBoxLayout(Legenda);
    legendaLayout->addWidget(lblLegendaMassimo, 0, Qt::AlignHCenter);
    legendaLayout->addWidget(striscia, 1, Qt::AlignHCenter);
    legendaLayout->addWidget(lblLegendaMinimo, 0, Qt::AlignHCenter);

    Frame2 = new QGroupBox(QStringLiteral("Opzioni disegno"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* opzioni = new QHBoxLayout(Frame2);
    static const char* const kOpzioni[3] = {"Barre", "Area", "Superfici"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QLatin1String(kOpzioni[i]), Frame2);
        o->setObjectName(QStringLiteral("optTraccia_%1").arg(i));
        opzioni->addWidget(o);
        optTraccia[static_cast<std::size_t>(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { optTraccia_Click(i); });
    }
    cmdDisegna = editorButton(this, QStringLiteral("cmdDisegna"), QStringLiteral("&Disegna"));
    cmdChiudi = editorButton(this, QStringLiteral("cmdChiudi"), QStringLiteral("&Chiudi"));
    connect(cmdDisegna, &QPushButton::clicked, this, &frmGraficoMappa::cmdDisegna_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmGraficoMappa::cmdChiudi_Click);

    auto* grafico = new QHBoxLayout;
    grafico->addWidget(MSChart1, 1);
    grafico->addWidget(Legenda);
    auto* riga = new QHBoxLayout;
    riga->addWidget(Frame2);
    riga->addStretch(1);
    riga->addWidget(cmdDisegna);
    riga->addWidget(cmdChiudi);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(grafico, 1);
    tutto->addLayout(riga);
    setMinimumSize(640, 480);
}

// The surface graph, made the first time an option needs it: a graph costs a GL context
// and its shaders, and most charts are looked at as bars only.
void frmGraficoMappa::creaSuperficie()
{
    if (Superficie) return;
    Superficie = new DisegnoRaccolto<Q3DSurface>(&formatoGrafici());
    Superficie->setObjectName(QStringLiteral("Superficie"));
    Superficie->activeTheme()->setType(Q3DTheme::ThemeQt);
    serieSuperficie = new QSurface3DSeries;
    serieSuperficie->setBaseGradient(scalaColori());
    serieSuperficie->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    serieSuperficie->setFlatShadingEnabled(false);
    Superficie->addSeries(serieSuperficie);
    Superficie->axisX()->setTitle(QStringLiteral("RPM"));
    Superficie->axisZ()->setTitle(QStringLiteral("MAP"));
    Superficie->axisX()->setTitleVisible(true);
    Superficie->axisZ()->setTitleVisible(true);
    Superficie->axisX()->setRange(1, grafico::Colonne);
    Superficie->axisZ()->setRange(1, grafico::Righe);
    Superficie->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);

    contenitoreSuperficie_ = QWidget::createWindowContainer(Superficie, MSChart1);
    MSChart1->addWidget(contenitoreSuperficie_);
}

void frmGraficoMappa::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmGraficoMappa")));
    if (QWidget* frame = windowFrame(this); frame != this) frame->setWindowTitle(windowTitle());
    optTraccia[0]->setText(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("optTraccia0")));
    optTraccia[1]->setText(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("optTraccia1")));
    optTraccia[2]->setText(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("optTraccia2")));
    Frame2->setTitle(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("Frame2")));
    cmdDisegna->setText(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("cmdDisegna")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("cmdChiudi")));
    optTraccia[0]->setChecked(true);
    cmdDisegna_Click();
}

void frmGraficoMappa::cmdDisegna_Click()
{
    if (optTraccia[0]->isChecked()) tipo_ = Barre3D;
    else if (optTraccia[1]->isChecked()) tipo_ = Area3D;
    else if (optTraccia[2]->isChecked()) tipo_ = Linee3D;

    const EcuImage vuota;
    const EcuImage& image = ctx_.image ? *ctx_.image : vuota;
    const grafico::Valori valori = grafico::valoriMappa(image);
    if (tipo_ == Barre3D) {
        serieBarre->dataProxy()->resetArray(grafico::datiBarre(valori), grafico::etichetteRighe(image),
                                            grafico::etichetteColonne(image));
        MSChart1->setCurrentWidget(contenitoreBarre_);
    } else {
        creaSuperficie();
        serieSuperficie->dataProxy()->resetArray(grafico::datiSuperficie(valori));
        // The area is the filled surface; the lines are its wireframe alone.
        serieSuperficie->setDrawMode(tipo_ == Area3D ? QSurface3DSeries::DrawSurface : QSurface3DSeries::DrawWireframe);
        MSChart1->setCurrentWidget(contenitoreSuperficie_);
    }
    // The value axis from 0, so that a flat map shows as flat and a peak stands out.
    const grafico::Estremi e = grafico::estremi(valori);
    const double basso = std::min(0.0, e.minimo), alto = std::max(1.0, e.massimo);
    Barre->valueAxis()->setRange(float(basso), float(alto));
    const QLinearGradient colori = scalaColori((e.minimo - basso) / (alto - basso));
    serieBarre->setBaseGradient(colori);
    if (Superficie) {
        Superficie->axisY()->setRange(float(basso), float(alto));
        serieSuperficie->setBaseGradient(colori);
    }
    lblLegendaMassimo->setText(QString::number(e.massimo, 'f', 0));
    lblLegendaMinimo->setText(QString::number(e.minimo, 'f', 0));
}

void frmGraficoMappa::optTraccia_Click(int /*Index*/) { cmdDisegna_Click(); }

void frmGraficoMappa::cmdChiudi_Click() { unloadWindow(this); }

}  // namespace velmaro
