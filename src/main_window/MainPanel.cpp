// The instrument panel of the main window: four bars docked to its edges.
#include "main_window/frmMDImain.h"

#include "widgets/ElidingLabel.h"
#include "widgets/Led.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"
#include "widgets/VbColor.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmaro {

namespace {
QToolBar* makeBar(QMainWindow* w, const char* name, Qt::ToolBarArea area)
{
    auto* bar = new QToolBar(w);
    bar->setObjectName(QLatin1String(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    w->addToolBar(area, bar);
    return bar;
}

// The picture box that fills a bar and carries its controls.
QWidget* makePicture(QToolBar* bar, const char* name)
{
    auto* pic = new QWidget(bar);
    pic->setObjectName(QLatin1String(name));
    pic->setAttribute(Qt::WA_StyledBackground);
    pic->setStyleSheet(QStringLiteral("#%1 { background: #20242c; } QLabel { color: white; }")
                           .arg(QLatin1String(name)));
    bar->addWidget(pic);
    return pic;
}

// Locked value box, green on black.
QLineEdit* makeValueBox(QWidget* parent, const char* name, const QString& design, bool segmentStyle)
{
    auto* e = new QLineEdit(design, parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f(segmentStyle ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPointSize(segmentStyle ? 14 : 10);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: #00ff00; background: black; border: 1px solid #404040; }"));
    e->setMinimumWidth(segmentStyle ? 90 : 110);
    return e;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// The short name over a value box (its text comes from the language file).
QLabel* makeBoxName(QWidget* parent, int index)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblNomeCasella_%1").arg(index));
    QFont f = l->font();
    f.setPointSize(8);
    l->setFont(f);
    return l;
}

QLabel* makeHelpIcon(QWidget* parent, int index)
{
    auto* l = new QLabel(QStringLiteral("?"), parent);
    l->setObjectName(QStringLiteral("PictureHelp_%1").arg(index));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(18, 18);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #1d5fbf; border-radius: 9px; font-weight: bold; }"));
    return l;
}
}  // namespace

void frmMDImain::buildPanel()
{
    // ---- top bar: big buttons, engine speed, RPM bar, Command1 ----
    Toolbar3 = makeBar(this, "Toolbar3", Qt::TopToolBarArea);
    QWidget* top = makePicture(Toolbar3, "PictureToolbar3");
    // A big button locked during a calibration looks so: its caption greys and its frame sinks.
    top->setStyleSheet(top->styleSheet() + QStringLiteral(" QLabel:disabled { color: #8c919a; }"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < 7; ++i) {
        auto* button = new QFrame(top);
        button->setObjectName(QStringLiteral("PictureButton_%1").arg(i));
        button->setFrameShape(QFrame::Panel);
        button->setFrameShadow(QFrame::Raised);
        button->setLineWidth(2);
        // As narrow as its caption's words allow (the captions wrap), so that the whole
        // panel fits a 1024-pixel screen.
        button->setMinimumHeight(54);
        auto* inner = new QVBoxLayout(button);
        inner->setContentsMargins(2, 2, 2, 2);
        auto* label = new QLabel(button);
        label->setObjectName(QStringLiteral("LabelBottoni_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        inner->addWidget(label);
        PictureButton[i] = button;
        LabelBottoni[i] = label;
        topRow->addWidget(button);
    }
    topRow->addSpacing(6);
    auto* rpmColumn = new QVBoxLayout;
    txtRPM = makeValueBox(top, "txtRPM", QStringLiteral("0000"), true);
    PictureRPM = new RpmBar(top);
    PictureRPM->setObjectName(QStringLiteral("PictureRPM"));
    // Two pixels a segment at least (one lit, one gap): it grows with the room there is.
    PictureRPM->setMinimumSize(RpmBar::kSegments * 2, 18);
    lblNomeCasella[9] = makeBoxName(top, 9);
    rpmColumn->addWidget(lblNomeCasella[9]);
    rpmColumn->addWidget(txtRPM);
    rpmColumn->addWidget(PictureRPM);
    // No help icon beside the engine speed: the help has no topic for it.
    topRow->addLayout(rpmColumn);
    Command1 = new QPushButton(QStringLiteral("Command1"), top);
    Command1->setObjectName(QStringLiteral("Command1"));
    topRow->addWidget(Command1);
    FileList = new QListWidget(top);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->hide();
    topRow->addStretch(1);

    // ---- left bar: six value boxes with their help icons (topics 0..5), five slide
    // gauges with their scale labels ----
    Toolbar2_0 = makeBar(this, "Toolbar2_0", Qt::LeftToolBarArea);
    QWidget* left = makePicture(Toolbar2_0, "PictureToolbar2_0");
    // A side bar is as wide as it asks to be (its width is not shrunk): narrow enough, with
    // the top bar between the two, for a 1366-pixel screen.
    left->setMaximumWidth(200);
    auto* leftGrid = new QGridLayout(left);
    struct LeftRow {
        const char* box;
        QLineEdit** target;
        Slide** gauge;
        const char* gaugeName;
        const char* low;
        const char* high;
        double minimum, maximum;
    };
    const LeftRow rows[] = {
        {"txtTrail", &txtTrail, &GaugeTrail, "GaugeTrail", "-20", "120", -20, 120},
        {"txtTrid", &txtTrid, &GaugeTrid, "GaugeTrid", "0", "120", 0, 120},
        {"txtPrail", &txtPrail, &GaugePrail, "GaugePrail", "0", "255", 0, 255},
        {"txtPmap", &txtPmap, &GaugePmap, "GaugePmap", "0", "255", 0, 255},
        {"txtTbenz", &txtTbenz, &GaugeTBenzina, "GaugeTBenzina", "0", "50", 0, 50},
        {"txtTgas", &txtTgas, nullptr, nullptr, nullptr, nullptr, 0, 0},
    };
    int row = 0;
    int scaleLabel = 0;
    for (int i = 0; i < 6; ++i) {
        const LeftRow& r = rows[i];
        lblNomeCasella[i] = makeBoxName(left, i);
        leftGrid->addWidget(lblNomeCasella[i], row++, 0, 1, 4);
        *r.target = makeValueBox(left, r.box, QString(), true);
        leftGrid->addWidget(*r.target, row, 0, 1, 3);
        PictureHelp[i] = makeHelpIcon(left, i);
        leftGrid->addWidget(PictureHelp[i], row, 3);
        ++row;
        if (r.gauge) {
            auto* g = new Slide(left, Qt::Horizontal, Slide::Style::Fill);
            g->setObjectName(QLatin1String(r.gaugeName));
            g->setAxis(r.minimum, r.maximum);
            g->setValue(r.minimum);
            g->setFillColor(vbGreen);
            g->setMinimumSize(100, 26);
            // The scale texts are the labels on either side.
            g->setScaleLabels({QString(), QString()});
            *r.gauge = g;
            LabelScritteLivelliSensori[scaleLabel] =
                makeLabel(left, nullptr, QLatin1String(r.low));
            LabelScritteLivelliSensori[scaleLabel]->setObjectName(
                QStringLiteral("LabelScritteLivelliSensori_%1").arg(scaleLabel));
            LabelScritteLivelliSensori[scaleLabel + 1] = makeLabel(left, nullptr, QLatin1String(r.high));
            LabelScritteLivelliSensori[scaleLabel + 1]->setObjectName(
                QStringLiteral("LabelScritteLivelliSensori_%1").arg(scaleLabel + 1));
            LabelScritteLivelliSensori[scaleLabel]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            LabelScritteLivelliSensori[scaleLabel + 1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            leftGrid->addWidget(LabelScritteLivelliSensori[scaleLabel], row, 0);
            leftGrid->addWidget(g, row, 1);
            leftGrid->addWidget(LabelScritteLivelliSensori[scaleLabel + 1], row, 2, 1, 2);
            scaleLabel += 2;
            ++row;
        }
    }
    leftGrid->setRowStretch(row, 1);

    // ---- right bar: level, lambda, multiplier (help topics 6..8); the five parameter boxes ----
    Toolbar2_1 = makeBar(this, "Toolbar2_1", Qt::RightToolBarArea);
    QWidget* right = makePicture(Toolbar2_1, "PictureToolbar2_1");
    right->setMaximumWidth(180);
    auto* rightGrid = new QGridLayout(right);
    txtLevel = makeValueBox(right, "txtLevel", QString(), true);
    txtLambda = makeValueBox(right, "txtLambda", QString(), true);
    txtMolt = makeValueBox(right, "txtMolt", QString(), true);
    row = 0;
    int help = 6;
    for (QLineEdit* box : {txtLevel, txtLambda, txtMolt}) {
        lblNomeCasella[help] = makeBoxName(right, help);
        rightGrid->addWidget(lblNomeCasella[help], row++, 0, 1, 2);
        rightGrid->addWidget(box, row, 0);
        PictureHelp[help] = makeHelpIcon(right, help);
        rightGrid->addWidget(PictureHelp[help], row, 1);
        ++help;
        ++row;
    }
    struct ParamRow {
        const char* box;
        QLineEdit** target;
        const char* caption;
    };
    const ParamRow params[] = {
        {"TXTTipoDiCambio", &TXTTipoDiCambio, "TIPO DI CAMBIO:"},
        {"TextSogliaRPM", &TextSogliaRPM, "SOGLIA RPM"},
        {"TextRitardoCambio", &TextRitardoCambio, "RITARDO CAMBIO"},
        {"TextSogliaTrid", &TextSogliaTrid, "SOGLIA TRID"},
        {"TextTipoIniettori", &TextTipoIniettori, "TIPO INIETTORI"},
    };
    for (int i = 0; i < 5; ++i) {
        const int index = 10 + i;
        LabelScritteLivelliSensori[index] = makeLabel(right, nullptr, QLatin1String(params[i].caption));
        LabelScritteLivelliSensori[index]->setObjectName(QStringLiteral("LabelScritteLivelliSensori_%1").arg(index));
        rightGrid->addWidget(LabelScritteLivelliSensori[index], row++, 0, 1, 2);
        *params[i].target = makeValueBox(right, params[i].box, QString(), false);
        rightGrid->addWidget(*params[i].target, row++, 0, 1, 2);
    }
    rightGrid->setRowStretch(row, 1);

    // ---- bottom bar: diagnosis box, fuel switch, LEDs, link lamp, map-set name ----
    Toolbar4 = makeBar(this, "Toolbar4", Qt::BottomToolBarArea);
    QWidget* bottom = makePicture(Toolbar4, "PictureToolbar4");
    auto* bottomRow = new QHBoxLayout(bottom);
    // Close together, so that the link's text has room for its whole message on a 1366-pixel screen.
    bottomRow->setSpacing(4);
    chkAbilDiag = new QCheckBox(bottom);
    chkAbilDiag->setObjectName(QStringLiteral("chkAbilDiag"));
    // White text on the dark bar, and a black tick in a white box (a style sheet's text
    // colour would paint the tick white on white too).
    QPalette checkColours = chkAbilDiag->palette();
    checkColours.setColor(QPalette::WindowText, Qt::white);
    checkColours.setColor(QPalette::Text, Qt::black);
    checkColours.setColor(QPalette::Base, Qt::white);
    chkAbilDiag->setPalette(checkColours);
    bottomRow->addWidget(chkAbilDiag);
    CmdCommuta = new QPushButton(QStringLiteral("\u21c4"), bottom);
    CmdCommuta->setObjectName(QStringLiteral("CmdCommuta"));
    CmdCommuta->setToolTip(QStringLiteral("Commuta"));
    CmdCommuta->setFixedWidth(40);  // an arrow: no room of a worded button
    connect(CmdCommuta, &QPushButton::clicked, this, &frmMDImain::CmdCommuta_Click);
    bottomRow->addWidget(CmdCommuta);
    auto addLed = [&](Led** led, const char* ledName, QLabel** label, const char* labelName) {
        auto* l = new Led(bottom, Led::Style::Round);
        l->setObjectName(QLatin1String(ledName));
        l->setOnColor(vbGreen);
        l->setOffColor(0x004000);
        l->setFixedSize(20, 20);
        *led = l;
        *label = makeLabel(bottom, labelName, QString());
        bottomRow->addWidget(l);
        bottomRow->addWidget(*label);
    };
    addLed(&LedGas, "LedGas", &lblLedGas, "lblLedGas");
    addLed(&LedCutoff, "LedCutoff", &lblLedCutoff, "lblLedCutoff");
    addLed(&LedSafety, "LedSafety", &lblLedSafety, "lblLedSafety");
    addLed(&LedSensOk, "LedSensOk", &lblLedSensOk, "lblLedSensOk");
    bottomRow->addSpacing(10);
    PictureLedComunicazioneSeriale = new Led(bottom, Led::Style::Square);
    PictureLedComunicazioneSeriale->setObjectName(QStringLiteral("PictureLedComunicazioneSeriale"));
    PictureLedComunicazioneSeriale->setBackColor(vbRed);  // red until the polling shows the link
    PictureLedComunicazioneSeriale->setFixedSize(20, 20);
    bottomRow->addWidget(PictureLedComunicazioneSeriale);
    // The link's text may be long (a failure, its cause and what to check): it takes all the
    // room the bar has left, and shortens only when even that is not enough, rather than
    // widen the window.
    ComunicazioneSeriale = new ElidingLabel(bottom);
    ComunicazioneSeriale->setObjectName(QStringLiteral("ComunicazioneSeriale"));
    bottomRow->addWidget(ComunicazioneSeriale, 1);
    LabelNomeMappa = new ElidingLabel(bottom);
    LabelNomeMappa->setObjectName(QStringLiteral("LabelNomeMappa"));
    LabelNomeMappa->setText(QStringLiteral("MAPA NON CARICATA"));
    LabelNomeMappa->setStyleSheet(QStringLiteral("QLabel { color: yellow; background: black; padding: 2px 8px; }"));
    bottomRow->addWidget(LabelNomeMappa);
    auto* square = new QLabel(bottom);
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("QLabel { background: red; }"));
    bottomRow->addWidget(square);
    Bluethoot = makeLabel(bottom, "Bluethoot", QStringLiteral("BLUETHOOT"));
    bottomRow->addWidget(Bluethoot);
}

}  // namespace velmaro
