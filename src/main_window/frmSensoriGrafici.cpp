// The frame "Grafici" of the sensors window: the fuel switch, the four lamps, the slide
// gauges beside their titles, Chiudi, the RPM knob and the step box. Kept apart from the window's
// other code, which measures the window in twips with the core's rounding, while the
// instruments bring the widgets' own.
#include "main_window/frmSensori.h"

#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/Slide.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace velmaro {

namespace {
// The fuel switch's picture: the two arrows of the main panel's switch, drawn without a caption.
QIcon fuelSwitchPicture()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = QApplication::font();
    f.setPixelSize(28);
    p.setFont(f);
    p.setPen(QApplication::palette().color(QPalette::ButtonText));
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("\u21c4"));
    p.end();
    return QIcon(picture);
}
}  // namespace

void frmSensori::buildGrafici()
{
    QGroupBox* f = FrameGrafici;
    auto* g = new QGridLayout(f);

    // First row: the fuel switch (a picture, its tooltip from the language file) and the lamps.
    auto* lamps = new QHBoxLayout;
    CmdCommuta = new QPushButton(f);
    CmdCommuta->setObjectName(QStringLiteral("CmdCommuta"));
    CmdCommuta->setIcon(fuelSwitchPicture());
    CmdCommuta->setIconSize(QSize(28, 28));
    CmdCommuta->setFixedSize(44, 38);
    lamps->addWidget(CmdCommuta);
    lamps->addSpacing(8);
    const std::pair<Led**, const char*> leds[] = {{&LedSensOk, "LedSensOk"}, {&LedCutoff, "LedCutoff"},
                                                  {&LedGas, "LedGas"},       {&LedSafety, "LedSafety"}};
    for (const auto& [led, name] : leds) {
        auto* l = new Led(f, Led::Style::Round);
        l->setObjectName(QLatin1String(name));
        l->setOnColor(vbGreen);
        l->setOffColor(0x004000);
        l->setFixedSize(16, 16);
        *led = l;
        lamps->addWidget(l);
        lamps->addWidget(label(f, QByteArray("lbl").append(name).constData(), QString()));
        lamps->addSpacing(6);
    }
    lamps->addStretch(1);
    g->addLayout(lamps, 0, 0, 1, 3);

    // One row a slide gauge, beside its title; the RPM knob and the step box on the right.
    const struct {
        Slide** gauge;
        const char* name;
        const char* title;
        double minimum, maximum;
    } slides[] = {
        {&GaugePmap, "GaugePmap", "lblDescPmap", 0, 255},
        {&GaugeTrid, "GaugeTrid", "lblDescTrid", 0, 120},
        {&GaugeTBenzina, "GaugeTBenzina", "lblDescTempoBenzina", 0, 50},
        {&GaugeLevel, "GaugeLevel", "lblDescLevel", 0, 4},
        {&GaugeTrail, "GaugeTrail", "lblDescTrail", -20, 120},
        {&GaugePrail, "GaugePrail", "lblDescPrail", 0, 255},
        {&GaugeLambda, "GaugeLambda", "lblDescLambda", 0, 1},
        {&GaugeSfasamento, "GaugeSfasamento", "lblSfasamento", -50, 50},
    };
    int row = 1;
    for (const auto& r : slides) {
        g->addWidget(label(f, r.title, QString()), row, 0);
        auto* s = new Slide(f, Qt::Horizontal, Slide::Style::Fill);
        s->setObjectName(QLatin1String(r.name));
        s->setAxis(r.minimum, r.maximum);
        s->setValue(r.minimum);
        s->setFillColor(vbGreen);
        s->setScaleLabels({QString::number(r.minimum), QString::number(r.maximum)});
        s->setMinimumSize(130, 34);
        *r.gauge = s;
        g->addWidget(s, row++, 1);
    }
    KnobRPM = new Knob(f);
    KnobRPM->setObjectName(QStringLiteral("KnobRPM"));
    KnobRPM->setAxis(0, 8000);
    KnobRPM->setScaleLabels({QStringLiteral("0"), QStringLiteral("8000")});
    KnobRPM->setReadOnly(true);
    KnobRPM->setFixedSize(110, 110);
    // Chiudi on the right of the first gauge, under the lamps: the window has no close box,
    // and the detail entries may make it as low as this row.
    cmdChiudi = new QPushButton(f);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    g->addWidget(cmdChiudi, 1, 2);
    g->addWidget(KnobRPM, 2, 2, 4, 1, Qt::AlignHCenter | Qt::AlignTop);
    g->addWidget(label(f, "lblRPMKnob", QStringLiteral("RPM")), 6, 2, Qt::AlignHCenter);
    txtPassi1 = valueBox(f, "txtPassi1");
    txtPassi1->setFixedWidth(64);
    g->addWidget(txtPassi1, 7, 2, Qt::AlignHCenter);

    g->setColumnStretch(1, 1);
    g->setRowStretch(row, 1);
}

}  // namespace velmaro
