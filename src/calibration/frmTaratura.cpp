/*
 * Builds the guided calibration's window in code and keeps it a plain view of the state machine it
 * owns. Clicks and knob turns go straight to the machine, which decides what happens; its
 * changed() signal comes back to render(), which copies the whole display structure onto the
 * widgets. Nothing is read back from the widgets to decide a step. The order of construction
 * matters: panels first, then texts, then connections, then the machine's load, which may already
 * raise events. The unload is reached from the close event and from the destructor, whichever
 * comes first.
 */
#include "calibration/frmTaratura.h"

#include "core/AppContext.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"
#include "widgets/Slide.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmaro {

namespace {
// Read-only stops typing, not setText(), so render() can still fill the box. The object name is
// the identifier itself, so the widget can be found by it.
QLineEdit* soloLettura(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// Word wrap lets long step texts and translations grow downwards instead of widening the window.
// The name is a QString because many callers build it with an index, such as lblText4.
QLabel* etichetta(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The bar's range is the display's own, so a value of 45 out of 90 shows as 50%. The explicit 0 is
// needed because a new QProgressBar has no value yet and would show no percentage.
QProgressBar* barra(QWidget* parent, const char* name)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, DisplayTaratura::BarraMax);
    b->setValue(0);
    return b;
}

// Both pressure panels use this gauge, so they share one scale. The labels spell out the bounds as
// fixed text: a change of PressioneMax needs the second label changed with it.
Slide* manometro(QWidget* parent, const char* name)
{
    auto* s = new Slide(parent, Qt::Vertical, Slide::Style::Fill);
    s->setObjectName(QLatin1String(name));
    s->setAxis(0, DisplayTaratura::PressioneMax);
    s->setScaleLabels({QStringLiteral("0 KPa"), QStringLiteral("255 KPa")});
    return s;
}
}  // namespace

// The machine is both a member and a QObject child of the window. Members are destroyed before the
// QObject base, so it leaves the child list in time and is not deleted a second time.
frmTaratura::frmTaratura(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx), machine_(ctx, this)
{
    setObjectName(QStringLiteral("frmTaratura"));
    // These members are the machine's own timer objects, not copies: starting or stopping one
    // through the window acts on the calibration itself.
    tmrStep = machine_.tmrStep;
    tmrTimeout = machine_.tmrTimeout;
    tmrToComTar = machine_.tmrToComTar;
    // The panels must come before the texts, because setTexts() writes through the widget pointers
    // that buildPanels() fills in.
    buildPanels();
    setTexts();

    // Connected before Form_Load(), so changes announced during the load are already drawn.
    connect(&machine_, &GuidedCalibration::changed, this, &frmTaratura::render);
    connect(&machine_, &GuidedCalibration::nextFocusRequested, this, [this] {
        // After the presses the technician made meanwhile (a key goes where the focus was when
        // it was pressed), and on the button shown ready: a disabled one takes no focus.
        render();
        afterHeldInput(this, [this] {
            // Tested when the held input has been handled, not when the focus was asked for: one
            // of those presses may have moved the calibration on and disabled Next.
            if (!cmdNext->isEnabled() || !cmdNext->isVisible()) return;
            // Not from under a button the technician holds down: the focus taken from it would
            // drop the press.
            for (const QAbstractButton* b : findChildren<QAbstractButton*>())
                if (b->isDown() && b != cmdNext) return;
            // Reached with no other button held down. Next being held down itself does not prevent
            // it, since the focus then goes where the press already is.
            cmdNext->setFocus();
        });
    });
    // The machine has already unloaded when it asks for this, so the Form_Unload() that the close
    // event calls again does nothing.
    connect(&machine_, &GuidedCalibration::unloadRequested, this, &frmTaratura::closeWindow);
    connect(cmdNext, &QPushButton::clicked, this, &frmTaratura::cmdNext_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmTaratura::cmdChiudi_Click);
    connect(cmdContinua, &QPushButton::clicked, this, &frmTaratura::cmdContinua_Click);
    connect(cmdTronca, &QPushButton::clicked, this, &frmTaratura::cmdTronca_Click);
    // The knob works in doubles and the machine in whole positions. The cast drops any fraction,
    // so it relies on the increment of 1 given to the knob in buildPanels().
    connect(CWFattRPM, &Knob::valueEdited, this,
            [this](double v) { machine_.CWFattRPM_ValoreCambiato(static_cast<int>(v)); });

    // Override cursors form a stack, so this call needs its matching restore below. The restore
    // comes before the load, whose ECU exchange runs the event loop and should not do so under a
    // forced cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every diagnostic starts hidden.
    for (QWidget* w : diagnostica()) w->setVisible(false);
    // Hidden explicitly, like the diagnostics, so that they all start in the same state and one
    // double-click shows them together.
    frameStatoTar->setVisible(false);
    cmdPrec->setEnabled(false);
    cmdPrec->setVisible(false);
    QApplication::restoreOverrideCursor();
    // Given before the load, so the machine knows which window to keep busy and which button to
    // hold from its first advance on.
    machine_.setWindow(this, cmdChiudi);
    // Kept at the end because the load talks to the ECU, and events handled meanwhile can reach
    // the window's slots: every widget and connection they use must exist by now.
    machine_.Form_Load();
    // Draws the loaded state whether or not the load announced all its changes.
    render();
}

// Covers a window destroyed without a close event. The child widgets are deleted later, by the
// base destructor, so a render set off by the unload still finds them.
frmTaratura::~frmTaratura() { machine_.Form_Unload(); }

// Works in two passes: the loop gives each panel its page, frame, layout and text label, then the
// blocks below add the controls of single panels. Panel 0 and panels 12 to 18 get nothing beyond
// their text.
void frmTaratura::buildPanels()
{
    auto* root = new QHBoxLayout(this);
    pannelli = new QStackedWidget(this);
    pannelli->setObjectName(QStringLiteral("pannelli"));
    root->addWidget(pannelli, 1);

    for (int i = 0; i < DisplayTaratura::NumPannelli; ++i) {
        picStep[i] = new QWidget(pannelli);
        picStep[i]->setObjectName(QStringLiteral("picStep%1").arg(i));
        auto* lay = new QVBoxLayout(picStep[i]);
        // Panel 1 holds frame 2 and panel 2 frame 1; every other panel the frame of its index.
        const int frame = i == 1 ? 2 : i == 2 ? 1 : i;
        // frmStep is indexed by frame, while picStep and lblText are indexed by panel: lblText[1]
        // therefore sits inside frmStep[2], on page picStep[1].
        frmStep[frame] = new QGroupBox(picStep[i]);
        frmStep[frame]->setObjectName(QStringLiteral("frmStep%1").arg(frame));
        // A group box has no double-click signal, so the window watches its events to catch the
        // gesture that shows the diagnostics.
        frmStep[frame]->installEventFilter(this);
        lay->addWidget(frmStep[frame]);
        auto* inner = new QVBoxLayout(frmStep[frame]);
        lblText[i] = etichetta(frmStep[frame], QStringLiteral("lblText%1").arg(i));
        inner->addWidget(lblText[i]);
        pannelli->addWidget(picStep[i]);
    }
    // The selector names the page, so the yellow stays on it and does not spread to the controls
    // inside. It depends on the object name picStep1 set in the loop.
    picStep[1]->setStyleSheet(QStringLiteral("#picStep1 { background: #FFFF80; }"));
    // The page render() falls back to when the machine has no panel on display.
    pannelloVuoto_ = new QWidget(pannelli);
    pannelli->addWidget(pannelloVuoto_);

    // Takes a panel number and returns the layout of the frame on it: box(1) gives that of
    // frmStep[2], box(4) that of frmStep[4]. The static_cast holds because the loop gave each
    // frame a QVBoxLayout. The blocks below also use frmStep directly, and there the index is the
    // frame's.
    auto box = [this](int panel) { return static_cast<QVBoxLayout*>(frmStep[panel == 1 ? 2 : panel == 2 ? 1 : panel]->layout()); };

    // Panel 1: reducer temperature.
    {
        QWidget* f = frmStep[2];
        auto* row = new QHBoxLayout;
        // The two lamps are separate widgets that stay lit for good; the light changes by showing
        // one and hiding the other in render().
        pctSemRosso = new Led(f);
        pctSemRosso->setObjectName(QStringLiteral("pctSemRosso"));
        pctSemRosso->setOnColor(vbRed);
        pctSemRosso->setValue(true);
        pctSemVerde = new Led(f);
        pctSemVerde->setObjectName(QStringLiteral("pctSemVerde"));
        pctSemVerde->setOnColor(vbGreen);
        pctSemVerde->setValue(true);
        CWTermometro = new Slide(f, Qt::Vertical, Slide::Style::Thermometer);
        CWTermometro->setObjectName(QStringLiteral("CWTermometro"));
        CWTermometro->setAxis(DisplayTaratura::TermometroMin, DisplayTaratura::TermometroMax);
        CWTermometro->setScaleLabels({QStringLiteral("0"), QStringLiteral("120")});
        CWTermometro->setPointerValue(2, DisplayTaratura::TermometroMin);
        CWTermometro->setPointerColor(2, vbBlue);
        txtTrid = soloLettura(f, "txtTrid");
        lblTridOk = etichetta(f, QStringLiteral("lblTridOk"));
        row->addWidget(pctSemRosso);
        row->addWidget(pctSemVerde);
        row->addWidget(CWTermometro);
        row->addWidget(new QLabel(QStringLiteral("Trid:"), f));
        row->addWidget(txtTrid);
        row->addWidget(new QLabel(QStringLiteral("\u00B0C"), f));
        box(1)->addLayout(row);
        box(1)->addWidget(lblTridOk);
    }
    // Panel 2: injectors.
    {
        QWidget* f = frmStep[1];
        auto* grid = new QGridLayout;
        // Each injector is one column of the grid: caption, lamp, group caption and group box from
        // top to bottom.
        for (int i = 0; i < 8; ++i) {
            CWledInjActive[i] = new Led(f);
            CWledInjActive[i]->setObjectName(QStringLiteral("CWledInjActive%1").arg(i));
            lblInjActive[i] = etichetta(f, QStringLiteral("lblInjActive%1").arg(i));
            txtGroup_inj[i] = new QLineEdit(f);
            txtGroup_inj[i]->setObjectName(QStringLiteral("txtGroup_inj%1").arg(i));
            txtGroup_inj[i]->setReadOnly(true);
            lblGroupInj[i] = etichetta(f, QStringLiteral("lblGroupInj%1").arg(i));
            grid->addWidget(lblInjActive[i], 0, i);
            grid->addWidget(CWledInjActive[i], 1, i);
            grid->addWidget(lblGroupInj[i], 2, i);
            grid->addWidget(txtGroup_inj[i], 3, i);
        }
        box(2)->addLayout(grid);
    }
    // Panel 3: RPM factor.
    {
        QWidget* f = frmStep[3];
        auto* row = new QHBoxLayout;
        lblRPM = etichetta(f, QStringLiteral("lblRPM"));
        GrafRPM = new Knob(f);
        GrafRPM->setObjectName(QStringLiteral("GrafRPM"));
        GrafRPM->setAxis(0, 8000);
        GrafRPM->setReadOnly(true);
        CWFattRPM = new Knob(f);
        CWFattRPM->setObjectName(QStringLiteral("CWFattRPM"));
        CWFattRPM->setIncrement(1);
        // A starting range only: render() sets the upper end again from the display each time.
        CWFattRPM->setAxis(1, 5);
        lblFattRPM = etichetta(f, QStringLiteral("lblFattRPM"));
        row->addWidget(lblRPM);
        row->addWidget(GrafRPM);
        row->addWidget(lblFattRPM);
        row->addWidget(CWFattRPM);
        box(3)->addLayout(row);
    }
    // A caption and its read-only box, one under the other.
    auto coppia = [](QWidget* f, QVBoxLayout* lay, QLabel*& lbl, const char* lblName, const char* txtName) {
        // lbl refers to the window's own member, so the caption is stored there while the box is
        // handed back to the caller. Both are needed later, by setTexts(), render() and
        // diagnostica().
        lbl = etichetta(f, QLatin1String(lblName));
        QLineEdit* txt = soloLettura(f, txtName);
        lay->addWidget(lbl);
        lay->addWidget(txt);
        return txt;
    };
    // Panel 4: first timed phase.
    lblBarra1 = etichetta(frmStep[4], QStringLiteral("lblBarra1"));
    PrgBarCamp1 = barra(frmStep[4], "PrgBarCamp1");
    box(4)->addWidget(lblBarra1);
    box(4)->addWidget(PrgBarCamp1);
    txtTbenzMinS5 = coppia(frmStep[4], box(4), lblTbenzMinS5, "lblTbenzMinS5", "txtTbenzMinS5");
    // Panel 5: minimum phase.
    txtTbenzMinS6 = coppia(frmStep[5], box(5), lblTbenzMinS6, "lblTbenzMinS6", "txtTbenzMinS6");
    txtTbenzGasMinS6 = coppia(frmStep[5], box(5), lblTbenzGasMinS6, "lblTbenzGasMinS6", "txtTbenzGasMinS6");
    txtCorDiretto = coppia(frmStep[5], box(5), lblCorDirettoS6, "lblCorDirettoS6", "txtCorDiretto");
    // Panels 6 and 7: rail pressure checks.
    {
        lblPressS7 = etichetta(frmStep[6], QStringLiteral("lblPressS7"));
        lblIndPressS7 = etichetta(frmStep[6], QStringLiteral("lblIndPressS7"));
        GaugePressS7 = manometro(frmStep[6], "GaugePressS7");
        lblPressS8 = etichetta(frmStep[7], QStringLiteral("lblPressS8"));
        lblIndPressS8 = etichetta(frmStep[7], QStringLiteral("lblIndPressS8"));
        GaugePressS8 = manometro(frmStep[7], "GaugePressS8");
        for (QWidget* w : std::initializer_list<QWidget*>{lblPressS7, lblIndPressS7, GaugePressS7}) box(6)->addWidget(w);
        for (QWidget* w : std::initializer_list<QWidget*>{lblPressS8, lblIndPressS8, GaugePressS8}) box(7)->addWidget(w);
    }
    // Panel 8: second timed phase.
    lblBarra2 = etichetta(frmStep[8], QStringLiteral("lblBarra2"));
    PrgBarCamp2 = barra(frmStep[8], "PrgBarCamp2");
    box(8)->addWidget(lblBarra2);
    box(8)->addWidget(PrgBarCamp2);
    txtTbenzMinS9 = coppia(frmStep[8], box(8), lblTbenzMinS9, "lblTbenzMinS9", "txtTbenzMinS9");
    txtTbenzGasMinS9 = coppia(frmStep[8], box(8), lblTbenzGasMinS9, "lblTbenzGasMinS9", "txtTbenzGasMinS9");
    txtCorDirettoS9 = coppia(frmStep[8], box(8), lblCorDirettoS9, "lblCorDirettoS9", "txtCorDirettoS9");
    // Panel 9: map type (the bar and the two choice frames are never shown).
    {
        QWidget* f = frmStep[9];
        lblBarra3 = etichetta(f, QStringLiteral("lblBarra3"));
        PrgBarCamp3 = barra(f, "PrgBarCamp3");
        // The choice controls are children of this one widget, so hiding it hides them all. They
        // must still exist: setTexts() and render() write to several of them without a test.
        auto* scelta = new QWidget(f);
        scelta->setObjectName(QStringLiteral("frameTipoMappa"));
        auto* lay = new QHBoxLayout(scelta);
        cmdTipoMappaMolt = new QPushButton(scelta);
        cmdTipoMappaMolt->setObjectName(QStringLiteral("cmdTipoMappaMolt"));
        cmdTipoMappaOffs = new QPushButton(scelta);
        cmdTipoMappaOffs->setObjectName(QStringLiteral("cmdTipoMappaOffs"));
        CWledMolt = new Led(scelta);
        CWledMolt->setObjectName(QStringLiteral("CWledMolt"));
        CWledOffset = new Led(scelta);
        CWledOffset->setObjectName(QStringLiteral("CWledOffset"));
        CWRipart = new NumEdit(scelta);
        CWRipart->setObjectName(QStringLiteral("CWRipart"));
        CWRipart->SetMinMax(0, 255);
        lblFattRipart = etichetta(scelta, QStringLiteral("lblFattRipart"));
        for (QWidget* w : std::initializer_list<QWidget*>{cmdTipoMappaMolt, CWledMolt, cmdTipoMappaOffs, CWledOffset,
                                                          lblFattRipart, CWRipart})
            lay->addWidget(w);
        for (QWidget* w : std::initializer_list<QWidget*>{lblBarra3, PrgBarCamp3, scelta}) {
            box(9)->addWidget(w);
            w->setVisible(false);
        }
    }
    // Panel 10: the end.
    {
        lblTextInjNonCollegati = etichetta(frmStep[10], QStringLiteral("lblTextInjNonCollegati"));
        box(10)->addWidget(lblTextInjNonCollegati);
        cmdVisMappa = new QPushButton(frmStep[10]);
        cmdVisMappa->setObjectName(QStringLiteral("cmdVisMappa"));
        cmdVisMappa->setVisible(false);
        box(10)->addWidget(cmdVisMappa);
    }
    // Panel 11: interrupted.
    {
        // render() neither enables nor disables these two buttons; they are within reach only
        // while page 11 is the current one.
        cmdContinua = new QPushButton(frmStep[11]);
        cmdContinua->setObjectName(QStringLiteral("cmdContinua"));
        cmdTronca = new QPushButton(frmStep[11]);
        cmdTronca->setObjectName(QStringLiteral("cmdTronca"));
        box(11)->addWidget(cmdContinua);
        box(11)->addWidget(cmdTronca);
    }
    // Must follow everything added above: the stretch takes the spare height and keeps the
    // controls at the top, and a widget added after it would land at the bottom.
    for (int i = 0; i < DisplayTaratura::NumPannelli; ++i) box(i)->addStretch(1);

    // The buttons at the right edge, the state frame and the hidden test button.
    auto* side = new QVBoxLayout;
    root->addLayout(side);
    frameStatoTar = new QGroupBox(QStringLiteral("Stato taratura"), this);
    frameStatoTar->setObjectName(QStringLiteral("frameStatoTar"));
    auto* statoLay = new QVBoxLayout(frameStatoTar);
    lblStatoTar = etichetta(frameStatoTar, QStringLiteral("lblStatoTar"));
    statoLay->addWidget(lblStatoTar);
    side->addWidget(frameStatoTar);
    // Pushes the buttons to the lower end of the column, wherever the state frame above is shown
    // or hidden.
    side->addStretch(1);
    cmdPrec = new QPushButton(this);
    cmdPrec->setObjectName(QStringLiteral("cmdPrec"));
    cmdNext = new QPushButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdTestTar = new QPushButton(QStringLiteral("Test"), this);
    cmdTestTar->setObjectName(QStringLiteral("cmdTestTar"));
    cmdTestTar->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrec, cmdNext, cmdChiudi}) side->addWidget(w);
}

// Sets the captions that stay the same for the window's life. The Next button's caption and the
// step texts are absent because they change with the step and come from the display.
void frmTaratura::setTexts()
{
    setWindowTitle(ctx_.caption("frmTaratura"));
    cmdPrec->setText(ctx_.caption("frmTaratura", "cmdPrec"));
    for (int i = 0; i < DisplayTaratura::NumPannelli; ++i) {
        // Frames 12 to 17 are left without a title. The index counts frames, so panel 1 shows the
        // title of frmTaraturafrmStep2 and panel 2 that of frmTaraturafrmStep1.
        if (i >= 12 && i <= 17) continue;
        // language-keys: frmTaraturafrmStep{0..11} frmTaraturafrmStep18
        frmStep[i]->setTitle(ctx_.languageText(QStringLiteral("frmTaraturafrmStep") + QString::number(i)));
    }
    cmdChiudi->setText(ctx_.caption("frmTaratura", "cmdChiudi"));
    lblFattRPM->setText(ctx_.caption("frmTaratura", "lblFattRPM"));
    lblBarra1->setText(ctx_.caption("frmTaratura", "lblBarra1"));
    lblPressS7->setText(ctx_.caption("frmTaratura", "lblPressione"));
    lblPressS8->setText(ctx_.caption("frmTaratura", "lblPressione"));
    lblBarra2->setText(ctx_.caption("frmTaratura", "lblBarra2"));
    lblBarra3->setText(ctx_.caption("frmTaratura", "lblBarra3"));
    lblCorDirettoS6->setText(ctx_.caption("frmTaratura", "lblCorDirettoS6"));
    lblCorDirettoS9->setText(ctx_.caption("frmTaratura", "lblCorDirettoS9"));
    lblTbenzMinS5->setText(ctx_.caption("frmTaratura", "lblTbenzMinS5"));
    lblTbenzMinS6->setText(ctx_.caption("frmTaratura", "lblTbenzMinS6"));
    lblTbenzMinS9->setText(ctx_.caption("frmTaratura", "lblTbenzMinS9"));
    lblTbenzGasMinS6->setText(ctx_.caption("frmTaratura", "lblTbenzGasMinS6"));
    lblTbenzGasMinS9->setText(ctx_.caption("frmTaratura", "lblTbenzGasMinS9"));
    for (int i = 0; i < 8; ++i) {
        // language-keys: frmTaraturalblInjActive{0..7}
        lblInjActive[i]->setText(ctx_.languageText(QStringLiteral("frmTaraturalblInjActive") + QString::number(i)));
        // language-keys: frmTaraturalblGroupInj{0..7}
        lblGroupInj[i]->setText(ctx_.languageText(QStringLiteral("frmTaraturalblGroupInj") + QString::number(i)));
    }
    lblFattRipart->setText(ctx_.caption("frmTaratura", "lblFattRipart"));
    cmdContinua->setText(ctx_.caption("frmTaratura", "cmdContinua"));
    cmdTronca->setText(ctx_.caption("frmTaratura", "cmdTronca"));
    cmdTipoMappaMolt->setText(ctx_.caption("frmTaratura", "cmdTipoMappaMolt"));
    cmdTipoMappaOffs->setText(ctx_.caption("frmTaratura", "cmdTipoMappaOffs"));
}

// The seven boxes made by coppia() and their seven captions. A pair added there belongs here too,
// with the array size raised, or it would be visible from the start and ignore the double-click.
std::array<QWidget*, 14> frmTaratura::diagnostica() const
{
    return {txtTbenzMinS5, txtTbenzMinS6, txtTbenzMinS9, txtTbenzGasMinS6, txtTbenzGasMinS9, txtCorDiretto,
            txtCorDirettoS9, lblTbenzMinS5, lblTbenzMinS6, lblTbenzMinS9, lblTbenzGasMinS6, lblTbenzGasMinS9,
            lblCorDirettoS6, lblCorDirettoS9};
}

// Copies everything on each call, including controls on panels not in view, so it can run at any
// time and as often as needed. A value set directly on one of these widgets lasts only until the
// next call; a lasting one must go into the display.
void frmTaratura::render()
{
    const DisplayTaratura& d = machine_.display;
    // Any number outside 0 to 18, such as the -1 for no panel, selects the empty page instead of
    // indexing past picStep.
    pannelli->setCurrentWidget(d.pannello >= 0 && d.pannello < DisplayTaratura::NumPannelli ? picStep[d.pannello]
                                                                                            : pannelloVuoto_);
    cmdNext->setEnabled(d.nextEnabled);
    cmdNext->setText(d.nextCaption);
    // The plain button colour is turned into an empty style sheet, which gives Next its native
    // look back. Any other colour, such as the green, becomes a background rule.
    cmdNext->setStyleSheet(d.nextColor == GuidedCalibration::ColoreBottone
                               ? QString()
                               : QStringLiteral("background-color: %1;").arg(toQColor(d.nextColor).name()));
    cmdChiudi->setEnabled(d.chiudiEnabled);
    for (int i = 0; i < DisplayTaratura::NumPannelli; ++i) lblText[i]->setText(d.lblText[i]);
    lblStatoTar->setText(d.lblStatoTar);
    lblTextInjNonCollegati->setText(d.lblTextInjNonCollegati);
    for (QWidget* w : std::initializer_list<QWidget*>{PrgBarCamp1, lblBarra1, PrgBarCamp2, lblBarra2})
        w->setVisible(d.barreVisibili);
    // One value drives the three bars, though the third stays hidden. QProgressBar ignores a value
    // outside its range and keeps the old position, so the display has to stay within 0 to 90.
    for (QProgressBar* b : {PrgBarCamp1, PrgBarCamp2, PrgBarCamp3}) b->setValue(d.barre);
    // Both lamps follow the same flag, one of them negated, so exactly one is shown.
    pctSemVerde->setVisible(d.semaforoVerde);
    pctSemRosso->setVisible(!d.semaforoVerde);
    lblTridOk->setText(d.lblTridOk);
    txtTrid->setText(d.txtTrid);
    CWTermometro->setValue(d.termometro);
    CWTermometro->setPointerValue(2, d.sogliaTermometro);
    for (int i = 0; i < 8; ++i) {
        CWledInjActive[i]->setValue(d.ledInjActive[i]);
        txtGroup_inj[i]->setText(d.txtGroupInj[i]);
    }
    lblRPM->setText(d.lblRPM);
    GrafRPM->setValue(d.grafRPM);
    // The range goes first so that the position is set on the scale it belongs to: if the maximum
    // grows from 5 to 8, position 7 exists only after this line. A turn by the technician survives
    // the next render only if display.fattRPM holds it.
    CWFattRPM->setAxis(1, d.fattRPMMax);
    CWFattRPM->setValue(d.fattRPM);
    txtTbenzMinS5->setText(d.txtTbenzMinS5);
    txtTbenzMinS6->setText(d.txtTbenzMinS6);
    txtTbenzGasMinS6->setText(d.txtTbenzGasMinS6);
    txtCorDiretto->setText(d.txtCorDiretto);
    txtTbenzMinS9->setText(d.txtTbenzMinS9);
    txtTbenzGasMinS9->setText(d.txtTbenzGasMinS9);
    txtCorDirettoS9->setText(d.txtCorDirettoS9);
    lblIndPressS7->setText(d.lblIndPressS7);
    lblIndPressS8->setText(d.lblIndPressS8);
    GaugePressS7->setValue(d.gaugePressS7);
    GaugePressS8->setValue(d.gaugePressS8);
    CWRipart->setValue(d.ripart);
}

void frmTaratura::ControllaStatoTaratura() { machine_.ControllaStatoTaratura(); }
// No state is tested in these forwards: whether a click runs now, waits or lapses is decided in
// the machine, which knows what is running.
void frmTaratura::cmdNext_Click() { machine_.cmdNext_Click(); }
void frmTaratura::cmdChiudi_Click() { machine_.cmdChiudi_Click(); }
void frmTaratura::cmdContinua_Click() { machine_.cmdContinua_Click(); }
void frmTaratura::cmdTronca_Click() { machine_.cmdTronca_Click(); }

void frmTaratura::frmStep_DblClick()
{
    // isHidden() reads the widget's own flag, whereas isVisible() is also false when the page
    // around it is not on display. With panel 0 in view, a diagnostic switched on in panel 5 has
    // isVisible() false, and a toggle based on that could never switch it off again.
    frameStatoTar->setVisible(frameStatoTar->isHidden());
    for (QWidget* w : diagnostica()) w->setVisible(w->isHidden());
}

bool frmTaratura::eventFilter(QObject* watched, QEvent* event)
{
    // The event is observed, not consumed: the base class's answer is returned, so the frame still
    // gets its double-click.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QGroupBox*>(watched)) frmStep_DblClick();
    return QWidget::eventFilter(watched, event);
}

void frmTaratura::closeWindow()
{
    // Inside an MDI area the window is the content of a subwindow. Closing that frame also closes
    // the content, through closeEvent() below, and leaves no empty frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frmTaratura::closeEvent(QCloseEvent* event)
{
    // Catches a close that did not come through the machine, such as one from the window frame.
    // After a close the machine asked for, it has no effect.
    machine_.Form_Unload();
    // The close is accepted unconditionally: the question whether to interrupt belongs to the
    // Chiudi button, not to this handler.
    event->accept();
}

}  // namespace velmaro
