/*
 * Builds a fixed-size window of locked controls and fills it from three entries of the parameter
 * image in memory. The constructor makes the controls with built-in texts and names; Form_Load
 * then replaces the texts, fills the nozzle list, copies the values and centres the window, so it
 * has to run before the window is useful. Values go one way, from image to controls, and nothing
 * here follows later changes of the image.
 */
#include "maps/frmStoriaMappa.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

namespace {

// These three are positions in the image's ParamValori. The first holds a bit field, the other two
// hold plain numbers.
constexpr int kParametroMarcature = 12;
constexpr int kParametroPadre = 32;
constexpr int kParametroUgello = 33;
constexpr std::int32_t kNonLetto = -1;  // what a failed read stores

// Declarations without a selector: each user wraps them in its own widget selector, so the list
// and the text box look alike.
const QString kValoreStile = QStringLiteral("color: #000080; font-weight: bold;");

}  // namespace

frmStoriaMappa::frmStoriaMappa(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmStoriaMappa"));
    setWindowTitle(QStringLiteral("Storia Mappa Centralina"));
    // CustomizeWindowHint drops the default title bar set, so the window gets just what is named
    // here: a title and a close button, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modeless: the other windows stay usable while this one is open.
    setModal(false);

    LabelTitolo = new QLabel(QStringLiteral("Dati Storici di Mappatura su ECU"), this);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    QFont big = LabelTitolo->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    LabelTitolo->setFont(big);
    LabelTitolo->setAlignment(Qt::AlignCenter);

    LabelTipoIniettore = new QLabel(QStringLiteral("Tipo Iniettore"), this);
    LabelTipoIniettore->setObjectName(QStringLiteral("LabelTipoIniettore"));
    ComboTipoIniettore = new QComboBox(this);
    ComboTipoIniettore->setObjectName(QStringLiteral("ComboTipoIniettore"));
    // Locked: it takes no input, and shows its text as an active list would.
    ComboTipoIniettore->setStyleSheet(QStringLiteral("QComboBox, QComboBox:disabled { ") + kValoreStile +
                                      QStringLiteral(" }"));
    ComboTipoIniettore->setEnabled(false);

    LabelPadre = new QLabel(QStringLiteral("Padre"), this);
    LabelPadre->setObjectName(QStringLiteral("LabelPadre"));
    TextPadre = new QLineEdit(this);
    TextPadre->setObjectName(QStringLiteral("TextPadre"));
    // Read-only, not disabled, so the number can still be selected and copied.
    TextPadre->setReadOnly(true);
    TextPadre->setAlignment(Qt::AlignCenter);
    TextPadre->setStyleSheet(QStringLiteral("QLineEdit { ") + kValoreStile + QStringLiteral(" }"));

    // Makes one locked mark. The third state is there for a mark whose value is not known, which
    // must not look like a plain "no".
    auto checkBox = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        c->setLayoutDirection(Qt::RightToLeft);  // the text left of the box
        c->setTristate(true);
        c->setEnabled(false);
        return c;
    };
    CheckAutoTar = checkBox("CheckAutoTar", "Auto Taratura");
    CheckTarAv = checkBox("CheckTarAv", "Taratura Avanzata");
    CheckTarMan = checkBox("CheckTarMan", "Taratura Manuale");

    cmdEsc = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdEsc->setObjectName(QStringLiteral("cmdEsc"));
    // A button in a QDialog is an auto-default one unless told otherwise, and Enter would then
    // close the window.
    cmdEsc->setAutoDefault(false);
    connect(cmdEsc, &QPushButton::clicked, this, &frmStoriaMappa::cmdEsc_Click);

    auto* left = new QVBoxLayout;
    left->addWidget(LabelTipoIniettore);
    left->addWidget(ComboTipoIniettore);
    left->addSpacing(8);
    left->addWidget(LabelPadre);
    left->addWidget(TextPadre);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(CheckAutoTar);
    right->addWidget(CheckTarAv);
    right->addWidget(CheckTarMan);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    // Equal stretch: both columns get half of what the gap leaves.
    middle->addLayout(left, 1);
    middle->addSpacing(24);
    middle->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdEsc);
    auto* all = new QVBoxLayout(this);
    all->addWidget(LabelTitolo);
    all->addSpacing(8);
    all->addLayout(middle);
    all->addLayout(bottom);
}

// Captions come first because their lengths decide the size taken at the end.
void frmStoriaMappa::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmStoriaMappa")));
    LabelTitolo->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("LabelTitolo")));
    LabelTipoIniettore->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("LabelTipoIniettore")));
    LabelPadre->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("LabelPadre")));
    CheckAutoTar->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("CheckAutoTar")));
    CheckTarAv->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("CheckTarAv")));
    CheckTarMan->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("CheckTarMan")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmStoriaMappa"), QStringLiteral("cmdEsc")));

    // Emptied first, so that a second load does not start from the old entries.
    ComboTipoIniettore->clear();
    CaricaUgelli(ComboTipoIniettore);
    // Without an image the three values stay at the mark of a failed read, and the window looks
    // the same in both cases.
    std::int32_t ugello = kNonLetto, padre = kNonLetto, marcature = kNonLetto;
    if (ctx_.image) {
        ugello = ctx_.image->ParamValori[kParametroUgello];
        padre = ctx_.image->ParamValori[kParametroPadre];
        marcature = ctx_.image->ParamValori[kParametroMarcature];
    }
    // The nozzle number is used as a position in the list. With 5 entries, 4 selects the last one,
    // while 5 or -1 selects nothing.
    ComboTipoIniettore->setCurrentIndex(ugello >= 0 && ugello < ComboTipoIniettore->count() ? ugello : -1);
    // Just -1 leaves the box empty; a parent of 0 is shown as "0".
    TextPadre->setText(padre == kNonLetto ? QString() : QString::number(padre));
    const std::pair<QCheckBox*, std::int32_t> marche[] = {{CheckAutoTar, 1}, {CheckTarAv, 2}, {CheckTarMan, 4}};
    // Each box tests its own bit: 5 is 1 + 4, so the first and third are checked and the second is
    // not. The test for -1 must come first, since -1 has all bits set and would check all three.
    for (const auto& [box, mask] : marche)
        box->setCheckState(marcature == kNonLetto ? Qt::PartiallyChecked
                                                  : (marcature & mask) ? Qt::Checked : Qt::Unchecked);

    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
    // Centred on the full area of the window's own screen. The area's origin counts with several
    // screens: on one 1920 wide that starts at x = 1920, a 480 wide window goes to 1920 + 720 =
    // 2640.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void frmStoriaMappa::cmdEsc_Click() { close(); }

}  // namespace velmaro
