#include "mapsets/frmSalvaConfigurazione.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/VehicleDescription.h"
#include "platform/EventWait.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageCompletion.h"
#include "ecu_link/ImageTransfer.h"
#include "main_window/frmMDImain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace velmaro {

using namespace mapset;

namespace {

constexpr int kIndiceBase = 0, kIndiceRidefinita = 1;
constexpr std::int32_t kBitAutoTaratura = 1, kBitTaraturaAvanzata = 2;

// Limits of the number boxes.
constexpr double kMaxCilindrata = 10000, kMaxPotenza = 10000, kMaxPadre = 10000, kMaxBancate = 2;

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The set's name in a path: the file's name up to its first ".".
QString nameOfSet(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// A check box's state as the file writes it: 0 clear, 1 ticked, 2 greyed.
int boxState(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

}  // namespace

frmSalvaConfigurazione::frmSalvaConfigurazione(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSalvaConfigurazione"));
    auto* root = new QVBoxLayout(this);
    LabelTitolo = named(new QLabel(this), "LabelTitolo");
    QFont big = LabelTitolo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LabelTitolo->setFont(big);
    LabelTitolo->setAlignment(Qt::AlignCenter);
    root->addWidget(LabelTitolo);

    auto* nameRow = new QHBoxLayout;
    Label1 = named(new QLabel(QStringLiteral("Nome Mappa:"), this), "Label1");  // the same in every language
    TextNomeMappa = named(new QLineEdit(this), "TextNomeMappa");
    nameRow->addWidget(Label1);
    nameRow->addWidget(TextNomeMappa, 1);
    root->addLayout(nameRow);

    FrameDatiMappa = named(new QGroupBox(this), "FrameDatiMappa");
    auto* grid = new QGridLayout(FrameDatiMappa);
    int row = 0;
    auto field = [&](QLabel*& label, const char* labelName, QWidget* w, int column) {
        label = named(new QLabel(FrameDatiMappa), labelName);
        grid->addWidget(label, row, column);
        grid->addWidget(w, row, column + 1);
    };
    auto text = [&](QLineEdit*& box, const char* name, int maxLength) {
        box = named(new QLineEdit(FrameDatiMappa), name);
        if (maxLength > 0) box->setMaxLength(maxLength);
        return box;
    };
    auto list = [&](QComboBox*& box, const char* name) {
        box = named(new QComboBox(FrameDatiMappa), name);
        return box;
    };
    field(LabelTipoMappa, "LabelTipoMappa", list(ComboTipoMappa, "ComboTipoMappa"), 0);
    ++row;
    field(LabelMarca, "LabelMarca", text(TextMarca, "TextMarca", 20), 0);
    field(LabelCilindrata, "LabelCilindrata", text(TextCilindrata, "TextCilindrata", 5), 2);
    ++row;
    field(LabelModello, "LabelModello", text(TextModello, "TextModello", 30), 0);
    field(LabelPotenza, "LabelPotenza", text(TextPotenza, "TextPotenza", 3), 2);
    ++row;
    field(LabelCodMotore, "LabelCodMotore", text(TextCodMotore, "TextCodMotore", 30), 0);
    field(LabelNumCilindri, "LabelNumCilindri", list(ComboNumeroCilindri, "ComboNumeroCilindri"), 2);
    ++row;
    field(LabelTipoIniettore, "LabelTipoIniettore", list(ComboTipoIniettore, "ComboTipoIniettore"), 0);
    field(LabelNumValvole, "LabelNumValvole", list(ComboNumeroValvole, "ComboNumeroValvole"), 2);
    ++row;
    field(LabelNote, "LabelNote", text(TextNote, "TextNote", 0), 0);
    field(LabelNumBancate, "LabelNumBancate", text(TextNumBancate, "TextNumBancate", 1), 2);
    ++row;
    field(LabelPadre, "LabelPadre", text(TextPadre, "TextPadre", 0), 0);
    ++row;
    CheckAutoTar = named(new QCheckBox(FrameDatiMappa), "CheckAutoTar");
    CheckTarAv = named(new QCheckBox(FrameDatiMappa), "CheckTarAv");
    CheckTarMan = named(new QCheckBox(FrameDatiMappa), "CheckTarMan");
    grid->addWidget(CheckAutoTar, row, 0, 1, 2);
    grid->addWidget(CheckTarAv, row, 2, 1, 2);
    ++row;
    grid->addWidget(CheckTarMan, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    root->addWidget(FrameDatiMappa, 1);

    auto* buttons = new QHBoxLayout;
    ComSalva = named(new QPushButton(this), "ComSalva");
    cmdEsc = named(new QPushButton(this), "cmdEsc");
    buttons->addStretch(1);
    for (QPushButton* b : {ComSalva, cmdEsc}) {
        b->setMinimumWidth(160);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    // The check boxes and the kind list start locked; /SuperUser frees them at the fill.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckAutoTar, CheckTarAv, CheckTarMan, ComboTipoMappa})
        w->setEnabled(false);
    TextPadre->setReadOnly(true);

    // The input filters.
    connect(TextNomeMappa, &QLineEdit::textChanged, this, [this](const QString& name) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0) return;
        TextNomeMappa->setText(name.left(dot));  // the writer adds ".tab" itself
        TextNomeMappa->setCursorPosition(static_cast<int>(dot));
    });
    filterNumberBox(TextCilindrata, kMaxCilindrata);
    filterNumberBox(TextPotenza, kMaxPotenza);
    filterNumberBox(TextPadre, kMaxPadre);
    filterNumberBox(TextNumBancate, kMaxBancate);

    // Rule B on the kind's changes (once activated), rule K on the boxes' changes.
    connect(ComboTipoMappa, &QComboBox::currentIndexChanged, this, [this] {
        if (Attivata) SincronizzaTipoMappa(true);
    });
    for (QCheckBox* box : {CheckAutoTar, CheckTarAv, CheckTarMan})
        connect(box, &QCheckBox::stateChanged, this, [this] { SincronizzaTipoMappa(false); });

    connect(ComSalva, &QPushButton::clicked, this, &frmSalvaConfigurazione::ComSalva_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmSalvaConfigurazione::cmdEsc_Click);
}

frmSalvaConfigurazione::~frmSalvaConfigurazione() { ctx_.state.LeggiPrimaDiSalvare = false; }

bool frmSalvaConfigurazione::event(QEvent* e)
{
    if (caricata_ && (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)) Attivata = true;
    return MaximisedWindow::event(e);
}

void frmSalvaConfigurazione::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmSalvaConfigurazione")));
    LabelTitolo->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelTitolo")));
    FrameDatiMappa->setTitle(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("FrameDatiMappa")));
    LabelTipoMappa->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelTipoMappa")));
    LabelMarca->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelMarca")));
    LabelModello->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelModello")));
    LabelCodMotore->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelCodMotore")));
    LabelCilindrata->setText(
        ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelCilindrata")));
    LabelPotenza->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelPotenza")));
    LabelNumCilindri->setText(
        ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumCilindri")));
    LabelNumValvole->setText(
        ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumValvole")));
    LabelNumBancate->setText(
        ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumBancate")));
    LabelTipoIniettore->setText(
        ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelTipoIniettore")));
    LabelNote->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNote")));
    LabelPadre->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelPadre")));
    CheckAutoTar->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckAutoTar")));
    CheckTarAv->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckTarAv")));
    CheckTarMan->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckTarMan")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("cmdEsc")));
    ComSalva->setText(ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("ComSalva")));
}

void frmSalvaConfigurazione::Form_Load()
{
    // Its opening writes the calibration marks and may read the whole image.
    const BusyWindow busy(this, cmdEsc);
    ProgramState& st = ctx_.state;
    EcuImage& image = *ctx_.image;
    Attivata = false;
    setCaptions();

    ComboTipoMappa->addItems({kBase, kRedefined});
    ComboTipoMappa->setCurrentIndex(kIndiceBase);
    ComboNumeroCilindri->addItems(ListaCilindri());
    selectEntry(ComboNumeroCilindri, QStringLiteral("4"));
    CaricaNumeroValvole(ComboNumeroValvole);
    ComboNumeroValvole->setCurrentIndex(0);
    CaricaUgelli(ComboTipoIniettore);
    ComboTipoIniettore->setCurrentIndex(0);

    std::optional<QString> tipoMappa;  // line 17 of the current set, when read
    // The calibration marks of the image, and of the ECU when its software keeps them: on
    // top of the ECU's own bits of the cell, read first when the image does not hold them.
    const bool autoTaratura = st.FlagAutoTaratura, taraturaAvanzata = st.FlagTaraturaAvanzata;
    const CalibrationMarks marks{kBitAutoTaratura | kBitTaraturaAvanzata,
                                 (autoTaratura ? kBitAutoTaratura : 0) | (taraturaAvanzata ? kBitTaraturaAvanzata : 0)};
    auto marcaTarature = [&] {
        if (ctx_.link) writeCalibrationMarks(*ctx_.link, image, marks);
        else putCalibrationMarks(image, marks);
    };
    // Marks that could not go into the entry (the ECU did not answer the read of its bits)
    // go once the read below brings them.
    bool marcheInSospeso = false;
    if (!st.PercorsoMappaCorrente.isEmpty()) {
        marcaTarature();
        marcheInSospeso = !image.calibrationMarksKnown;

        setScreenHourglass(true);
        TextNomeMappa->setText(nameOfSet(st.PercorsoMappaCorrente));
        for (QLineEdit* box : {TextMarca, TextModello, TextCodMotore, TextCilindrata, TextPotenza, TextNote}) box->clear();
        TextNumBancate->setText(QStringLiteral("1"));
        TextPadre->setText(QStringLiteral("0"));

        const QStringList lines =
            readMapSetFile(st.PercorsoMappaCorrente, ctx_.dataCodePage()).value_or(QStringList());
        if (lines.size() > kDataLines) {
            // Line n of the file, when it has it.
            auto line = [&](int n) -> std::optional<QString> {
                if (n - 1 < lines.size()) return lines.at(n - 1);
                return std::nullopt;
            };
            auto text = [&](int n, QLineEdit* box) {
                if (const auto l = line(n)) box->setText(*l);
            };
            auto entry = [&](int n, QComboBox* box) {
                if (const auto l = line(n)) selectEntry(box, *l);
            };
            auto check = [&](int n, QCheckBox* box, bool flag) {
                const auto l = line(n);
                const auto v = l ? flagLineOrNone(*l) : std::nullopt;
                if (v) box->setChecked(*v || flag);
            };
            tipoMappa = lines.at(kDataLines);
            ComboTipoMappa->setCurrentIndex(kIndiceRidefinita);
            if (*tipoMappa != kBase) {  // a base set's vehicle names are not proposed
                text(18, TextMarca);
                text(19, TextModello);
                text(20, TextCodMotore);
            }
            text(21, TextCilindrata);
            text(22, TextPotenza);
            entry(23, ComboNumeroCilindri);
            entry(24, ComboNumeroValvole);
            text(25, TextNumBancate);
            entry(26, ComboTipoIniettore);
            text(27, TextNote);
            text(28, TextPadre);
            check(29, CheckAutoTar, st.FlagAutoTaratura);
            check(30, CheckTarAv, st.FlagTaraturaAvanzata);
            check(31, CheckTarMan, st.FlagTaraturaManuale);
        }
        setScreenHourglass(false);
    } else {
        TextNomeMappa->clear();
        ComboTipoMappa->setCurrentIndex(kIndiceRidefinita);
        selectEntry(ComboNumeroCilindri, QStringLiteral("4"));
        ComboNumeroValvole->setCurrentIndex(0);
        ComboTipoIniettore->setCurrentIndex(-1);
        for (QLineEdit* box : {TextMarca, TextModello, TextCodMotore, TextCilindrata, TextPotenza, TextNote}) box->clear();
        TextNumBancate->setText(QStringLiteral("1"));
        TextPadre->setText(QStringLiteral("0"));
    }

    CheckAutoTar->setChecked(st.FlagAutoTaratura);
    CheckTarAv->setChecked(st.FlagTaraturaAvanzata);
    const bool baseSenzaTarature = tipoMappa && *tipoMappa == kBase && !st.FlagAutoTaratura && !st.FlagTaraturaAvanzata;
    CheckTarMan->setChecked(baseSenzaTarature || st.FlagTaraturaManuale);

    if (st.LeggiPrimaDiSalvare && ctx_.link) {
        // What the calibration just put into the ECU: until this read, or a later one,
        // brings it, the image does not hold it and the save refuses.
        ImageTransfer(ctx_).ChiediCaricaDatiECU(false);
        if (marcheInSospeso && image.calibrationMarksKnown) {
            // The read took the marks the ECU held, without the calibration just made: it
            // goes back into the entry, and to the ECU, as when the entry was known before.
            st.FlagAutoTaratura = autoTaratura;
            st.FlagTaraturaAvanzata = taraturaAvanzata;
            marcaTarature();
        }
    }

    const bool expert = st.ModoSuperUser;
    for (QWidget* w : std::initializer_list<QWidget*>{ComboTipoMappa, LabelTipoMappa, LabelPadre, TextPadre,
                                                      CheckAutoTar, CheckTarAv, CheckTarMan})
        w->setVisible(expert);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboTipoMappa, CheckAutoTar, CheckTarAv, CheckTarMan})
        w->setEnabled(expert);
    TextPadre->setReadOnly(!expert);
    caricata_ = true;
}

void frmSalvaConfigurazione::SincronizzaTipoMappa(bool daLista)
{
    if (daLista) {
        // The kind as it changed; the nested changes below may change it again.
        const bool ridefinita = ComboTipoMappa->currentIndex() == kIndiceRidefinita;
        CheckAutoTar->setChecked(false);
        CheckTarAv->setChecked(false);
        CheckTarMan->setChecked(ridefinita);
    } else {
        const bool nessuna = !CheckAutoTar->isChecked() && !CheckTarAv->isChecked() && !CheckTarMan->isChecked();
        ComboTipoMappa->setCurrentIndex(nessuna ? kIndiceBase : kIndiceRidefinita);
    }
}

DatiMappa frmSalvaConfigurazione::datiMappa() const
{
    DatiMappa d;
    d.TipoMappa = ComboTipoMappa->currentText();
    d.Marca = TextMarca->text();
    d.Modello = TextModello->text();
    d.CodMotore = TextCodMotore->text();
    d.Cilindrata = TextCilindrata->text();
    d.Potenza = TextPotenza->text();
    d.NumCilindri = ComboNumeroCilindri->currentText();
    d.NumValvole = ComboNumeroValvole->currentText();
    d.NumBancate = TextNumBancate->text();
    d.TipoIniettore = ComboTipoIniettore->currentText();
    d.Note = TextNote->text();
    d.Padre = TextPadre->text();
    d.AutoTaratura = boxState(CheckAutoTar);
    d.TaraturaAvanzata = boxState(CheckTarAv);
    d.TaraturaManuale = boxState(CheckTarMan);
    return d;
}

void frmSalvaConfigurazione::reportWriteFailure()
{
    ctx_.showMessage(QStringLiteral("MESS_ERR_WRITEMAP"), vbOKOnly | vbCritical, QStringLiteral("INT_ERR_WRITEMAP"));
}

bool frmSalvaConfigurazione::injectorCellsWhole()
{
    // A per-injector cell with one word known has the other read from the ECU first, under
    // the hourglass; one with neither is an injector the ECU lacks, saved as zeros ("not
    // fitted"). Nothing is read while the link is known to be down.
    const EcuImage& image = *ctx_.image;
    if (!ctx_.link || ctx_.state.EcuConnessa == 0) {
        for (int inj = 1; inj <= ecumap::NumIniettori; ++inj)
            for (int p = 1; p <= ecumap::PuntiVettInj; ++p)
                if (image.injectorCellHalfKnown(inj, p)) return false;
        return true;
    }
    const ScreenHourglass clessidra;
    const InjectorCompletion completion = completeInjectorCells(*ctx_.link, *ctx_.image);
    if (!completion.read.empty()) ctx_.forms.call(QStringLiteral("frmVettoriMoltInj"), "RefreshVettoriInj");
    return completion.unreadable.empty();
}

void frmSalvaConfigurazione::ComSalva_Click()
{
    const BusyWindow busy(this, cmdEsc);
    const QString name = TextNomeMappa->text();
    if (name.isEmpty()) return;
    // What the set is made of, taken before any wait for the ECU below.
    const int kind = ComboTipoMappa->currentIndex();
    const DatiMappa descrizione = datiMappa();
    // Refused before anything else, as the download refuses them: a read that missed values
    // (what it missed holds 0, or -1), said first since it says what to do; an image
    // nothing filled since start-up (zeros); values the image does not hold (a read missed
    // them, a shorter map set left them as nobody read them, or a guided calibration changed
    // them in the ECU since). A set saved now would carry them into a car. The window stays
    // open, its description kept, for a save after a whole read.
    const ProgramState& st = ctx_.state;
    const char* rifiuto = st.ImmagineIncompleta                  ? "KoSalvaInc"
                          : !st.imageFilled                      ? "KoSalvaVuota"
                          : !mapset::imageHoldsASet(*ctx_.image) ? "KoSalvaInc"
                          : !injectorCellsWhole()                ? "KoSalvaInc"
                                                                 : nullptr;
    if (rifiuto) {
        // language-keys: KoSalvaInc KoSalvaVuota
        ctx_.dialogs.MsgBox(ctx_.languageText(QString::fromLatin1(rifiuto)), vbOKOnly | vbExclamation);
        return;
    }
    const EcuImage& image = *ctx_.image;
    const auto path = mapSetPath(ctx_.paths, image.ParamValori[kParamFuel], kind, name);
    if (!path) {  // no folder for this fuel, or a name that cannot be a file's
        reportWriteFailure();
        return;
    }
    if (QFileInfo::exists(*path) &&
        ctx_.showMessage(QStringLiteral("MESS_GIAESISTENTE"), vbYesNo | vbQuestion, QStringLiteral("INT_READALL")) !=
            vbYes)
        return;
    try {
        setScreenHourglass(true);
        ScriviFileMappa(ctx_.paths, image, descrizione, kind, name, ctx_.dataCodePage());
        setScreenHourglass(false);
    } catch (const MapSetError& e) {
        setScreenHourglass(false);
        qWarning("Map set not saved: %s", e.what());
        reportWriteFailure();
        return;
    }
    ctx_.state.PercorsoMappaCorrente.clear();
    if (auto* main = qobject_cast<frmMDImain*>(ctx_.mainWindow); main && main->LabelNomeMappa)
        main->LabelNomeMappa->setText(name);
    unloadWindow(this);
}

void frmSalvaConfigurazione::cmdEsc_Click() { unloadWindow(this); }

}  // namespace velmaro
