/*
 * Runs the window in which a map set is searched for or picked from a list, shown, and sent to the
 * ECU. The constructor builds the tabs, Form_Load sets the captions and opens the search tab, and
 * each tab change refills that tab through SSTabConfCen_Click. The search tab passes its result on
 * as PercorsoMappaCorrente in the program state, while a list tab builds the path from the
 * selected name and the fuel of the ECU image; ComCarica_Click takes either path to
 * loadAndDownload. Showing a redefined set also writes its flags, nozzle and parent into that
 * shared state. The lists and the search need ctx_.image to be present.
 */
#include "mapsets/frmConfigCentralina.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetLoading.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/VehicleDescription.h"
#include "platform/EventWait.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageTransfer.h"
#include "main_window/MdiChild.h"
#include "platform/VbTimer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmaro {

using namespace mapset;

namespace {

// These numbers are tab positions, indices into the control arrays and suffixes of the object
// names at once. Arrays of two elements cover only the two display tabs, so the search tab must
// keep the highest number.
constexpr int kTabBase = 0, kTabRidefinite = 1, kTabRicerca = 2;

// Limits of the number entries of the search tab.
constexpr double kMaxCilindrata = 10000, kMaxPotenza = 10000, kMaxBancate = 2;

// Returns the widget in its own type, so that creation, naming and assignment fit in one
// expression: "TextMarca" with index 2 becomes "TextMarca2".
template <typename W>
W* named(W* w, const QString& name, int index)
{
    w->setObjectName(name + QString::number(index));
    return w;
}

// The lines of a map-set file, or none when it cannot be read or is too large for a set.
std::optional<QStringList> readLines(const QString& path, CodePage codePage) { return readMapSetFile(path, codePage); }

}  // namespace

// Creates the controls without texts; setCaptions supplies those later. The tab builders must run
// before the connections, because they create ComTrova and ComboMappeRidefinite.
frmConfigCentralina::frmConfigCentralina(AppContext& ctx, QWidget* parent)
    : MaximisedWindow(parent), ricerca(ctx), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmConfigCentralina"));
    auto* root = new QVBoxLayout(this);

    LabelTitolo = new QLabel(this);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    QFont big = LabelTitolo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LabelTitolo->setFont(big);
    LabelTitolo->setAlignment(Qt::AlignCenter);
    root->addWidget(LabelTitolo);

    SSTabConfCen = new QTabWidget(this);
    SSTabConfCen->setObjectName(QStringLiteral("SSTabConfCen"));
    // Pages get their index from the order of these calls, which therefore has to follow kTabBase,
    // kTabRidefinite, kTabRicerca.
    SSTabConfCen->addTab(buildDisplayTab(kTabBase), QString());
    SSTabConfCen->addTab(buildDisplayTab(kTabRidefinite), QString());
    SSTabConfCen->addTab(buildSearchTab(), QString());
    root->addWidget(SSTabConfCen, 1);

    auto* buttons = new QHBoxLayout;
    ComCarica = new QPushButton(this);
    ComCarica->setObjectName(QStringLiteral("ComCarica"));
    ComScarica = new QPushButton(this);
    ComScarica->setObjectName(QStringLiteral("ComScarica"));
    cmdEsc = new QPushButton(this);
    cmdEsc->setObjectName(QStringLiteral("cmdEsc"));
    buttons->addStretch(1);
    for (QPushButton* b : {ComCarica, ComScarica, cmdEsc}) {
        b->setMinimumWidth(160);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    TimerRitardo = new VbTimer(this, 800, false);
    TimerRitardo->setObjectName(QStringLiteral("TimerRitardo"));

    connect(ComTrova, &QPushButton::clicked, this, &frmConfigCentralina::ComTrova_Click);
    connect(ComCarica, &QPushButton::clicked, this, &frmConfigCentralina::ComCarica_Click);
    connect(ComScarica, &QPushButton::clicked, this, &frmConfigCentralina::ComScarica_Click);
    connect(cmdEsc, &QPushButton::clicked, this, &frmConfigCentralina::cmdEsc_Click);
    connect(TimerRitardo, &VbTimer::Timer, this, &frmConfigCentralina::TimerRitardo_Timer);
    // Index -1 reports that nothing is selected, so there is no file to show. Only the redefined
    // list shows its set on a change of selection.
    connect(ComboMappeRidefinite, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) MostraDatiMappa();
    });
    // Lets eventFilter see when this button loses the focus.
    ComScarica->installEventFilter(this);
}

// Builds tab 0 or 1 and stores its controls at that index of the arrays. Other indices would run
// past the arrays of two. The page is created without a parent and passes to the tab widget when
// the constructor adds it.
QWidget* frmConfigCentralina::buildDisplayTab(int i)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QComboBox* list = new QComboBox(page);
    list->setObjectName(i == kTabBase ? QStringLiteral("ComboMappeBase") : QStringLiteral("ComboMappeRidefinite"));
    list->setMinimumWidth(320);
    (i == kTabBase ? ComboMappeBase : ComboMappeRidefinite) = list;
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list);
    listRow->addStretch(1);
    layout->addLayout(listRow);

    QGroupBox* frame = named(new QGroupBox(page), QStringLiteral("FrameDatiMappa"), i);
    FrameDatiMappa[i] = frame;
    auto* grid = new QGridLayout(frame);
    int row = 0;
    // Puts a label at the given column and its field in the next one, so a row holds two pairs, at
    // columns 0 and 2. The current row is captured by reference: each ++row below moves the
    // following calls down.
    auto add = [&](QLabel*& label, const QString& labelName, QWidget* field, int column) {
        label = named(new QLabel(frame), labelName, i);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    // Read-only rather than disabled, so the text can still be selected and copied. The combo
    // boxes have no such state and are disabled instead.
    auto text = [&](std::array<QLineEdit*, 3>& box, const QString& name) {
        box[i] = named(new QLineEdit(frame), name, i);
        box[i]->setReadOnly(true);
        return box[i];
    };
    // Same work as list3, for the fields that exist only on the two display tabs; the two differ
    // just in the array size they accept.
    auto list2 = [&](std::array<QComboBox*, 2>& box, const QString& name) {
        box[i] = named(new QComboBox(frame), name, i);
        box[i]->setEnabled(false);
        return box[i];
    };
    auto list3 = [&](std::array<QComboBox*, 3>& box, const QString& name) {
        box[i] = named(new QComboBox(frame), name, i);
        box[i]->setEnabled(false);
        return box[i];
    };

    add(LabelTipoMappa[i], QStringLiteral("LabelTipoMappa"), list2(ComboTipoMappa, QStringLiteral("ComboTipoMappa")), 0);
    ++row;
    add(LabelMarca[i], QStringLiteral("LabelMarca"), text(TextMarca, QStringLiteral("TextMarca")), 0);
    add(LabelCilindrata[i], QStringLiteral("LabelCilindrata"), text(TextCilindrata, QStringLiteral("TextCilindrata")), 2);
    ++row;
    add(LabelModello[i], QStringLiteral("LabelModello"), text(TextModello, QStringLiteral("TextModello")), 0);
    add(LabelPotenza[i], QStringLiteral("LabelPotenza"), text(TextPotenza, QStringLiteral("TextPotenza")), 2);
    ++row;
    add(LabelCodMotore[i], QStringLiteral("LabelCodMotore"), text(TextCodMotore, QStringLiteral("TextCodMotore")), 0);
    add(LabelNumCilindri[i], QStringLiteral("LabelNumCilindri"),
        list3(ComboNumeroCilindri, QStringLiteral("ComboNumeroCilindri")), 2);
    ++row;
    add(LabelTipoIniettore[i], QStringLiteral("LabelTipoIniettore"),
        list2(ComboTipoIniettore, QStringLiteral("ComboTipoIniettore")), 0);
    add(LabelNumValvole[i], QStringLiteral("LabelNumValvole"),
        list3(ComboNumeroValvole, QStringLiteral("ComboNumeroValvole")), 2);
    ++row;
    TextNote[i] = named(new QLineEdit(frame), QStringLiteral("TextNote"), i);
    TextNote[i]->setReadOnly(true);
    add(LabelNote[i], QStringLiteral("LabelNote"), TextNote[i], 0);
    add(LabelNumBancate[i], QStringLiteral("LabelNumBancate"), text(TextNumBancate, QStringLiteral("TextNumBancate")), 2);
    ++row;
    TextPadre[i] = named(new QLineEdit(frame), QStringLiteral("TextPadre"), i);
    TextPadre[i]->setReadOnly(true);
    add(LabelPadre[i], QStringLiteral("LabelPadre"), TextPadre[i], 0);
    ++row;
    // Spans two columns because a check box carries its own caption and needs no label beside it.
    auto check = [&](std::array<QCheckBox*, 2>& box, const QString& name, int column) {
        box[i] = named(new QCheckBox(frame), name, i);
        box[i]->setEnabled(false);
        grid->addWidget(box[i], row, column, 1, 2);
    };
    check(CheckAutoTar, QStringLiteral("CheckAutoTar"), 0);
    check(CheckTarAv, QStringLiteral("CheckTarAv"), 2);
    ++row;
    check(CheckTarMan, QStringLiteral("CheckTarMan"), 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The empty row after the last check box takes the spare height, which keeps the fields
    // together at the top.
    grid->setRowStretch(row + 1, 1);
    layout->addWidget(frame, 1);

    if (i == kTabRidefinite) {  // the kind of a redefined set goes without saying
        // Hidden, not left out: fillSetList, clearDisplay and MostraDatiMappa go on writing to
        // this combo box.
        ComboTipoMappa[i]->hide();
        LabelTipoMappa[i]->hide();
    }
    return page;
}

// Fills the third element of the arrays shared with the display tabs, here with controls the user
// can edit. The fields that only describe a stored set, such as nozzle, notes and parent, have no
// counterpart on this tab.
QWidget* frmConfigCentralina::buildSearchTab()
{
    constexpr int i = kTabRicerca;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    FrameParametri = new QGroupBox(page);
    FrameParametri->setObjectName(QStringLiteral("FrameParametri"));
    auto* grid = new QGridLayout(FrameParametri);
    int row = 0;
    // Takes arrays of three only, the ones that have a place for the search tab. Like its
    // counterpart for the display tabs, it works on the current row by reference.
    auto entry = [&](std::array<QLineEdit*, 3>& box, std::array<QLabel*, 3>& label, const QString& name,
                     const QString& labelName, int maxLength, int column) {
        label[i] = named(new QLabel(FrameParametri), labelName, i);
        box[i] = named(new QLineEdit(FrameParametri), name, i);
        if (maxLength > 0) box[i]->setMaxLength(maxLength);  // 0: no limit of its own
        grid->addWidget(label[i], row, column);
        grid->addWidget(box[i], row, column + 1);
    };
    auto list = [&](std::array<QComboBox*, 3>& box, std::array<QLabel*, 3>& label, const QString& name,
                    const QString& labelName, int column) {
        label[i] = named(new QLabel(FrameParametri), labelName, i);
        box[i] = named(new QComboBox(FrameParametri), name, i);
        grid->addWidget(label[i], row, column);
        grid->addWidget(box[i], row, column + 1);
    };
    entry(TextMarca, LabelMarca, QStringLiteral("TextMarca"), QStringLiteral("LabelMarca"), 20, 0);
    // Five characters are just enough for the highest displacement the filter below lets through,
    // 10000.
    entry(TextCilindrata, LabelCilindrata, QStringLiteral("TextCilindrata"), QStringLiteral("LabelCilindrata"), 5, 2);
    ++row;
    entry(TextModello, LabelModello, QStringLiteral("TextModello"), QStringLiteral("LabelModello"), 30, 0);
    entry(TextPotenza, LabelPotenza, QStringLiteral("TextPotenza"), QStringLiteral("LabelPotenza"), 3, 2);
    ++row;
    entry(TextCodMotore, LabelCodMotore, QStringLiteral("TextCodMotore"), QStringLiteral("LabelCodMotore"), 30, 0);
    list(ComboNumeroCilindri, LabelNumCilindri, QStringLiteral("ComboNumeroCilindri"),
         QStringLiteral("LabelNumCilindri"), 2);
    ++row;
    // No length limit here: the filter below bounds the number itself, to at most 2.
    entry(TextNumBancate, LabelNumBancate, QStringLiteral("TextNumBancate"), QStringLiteral("LabelNumBancate"), 0, 0);
    list(ComboNumeroValvole, LabelNumValvole, QStringLiteral("ComboNumeroValvole"), QStringLiteral("LabelNumValvole"),
         2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(FrameParametri);

    // Only the search entries are filtered: the display boxes show the files' values as they are.
    filterNumberBox(TextCilindrata[i], kMaxCilindrata);
    filterNumberBox(TextPotenza[i], kMaxPotenza);
    filterNumberBox(TextNumBancate[i], kMaxBancate);

    ComTrova = new QPushButton(page);
    ComTrova->setObjectName(QStringLiteral("ComTrova"));
    ComTrova->setMinimumWidth(160);
    auto* findRow = new QHBoxLayout;
    findRow->addStretch(1);
    findRow->addWidget(ComTrova);
    findRow->addStretch(1);
    layout->addLayout(findRow);

    FrameRisultato = new QGroupBox(page);
    FrameRisultato->setObjectName(QStringLiteral("FrameRisultato"));
    auto* resultLayout = new QVBoxLayout(FrameRisultato);
    TextRisultato = new QPlainTextEdit(FrameRisultato);
    TextRisultato->setObjectName(QStringLiteral("TextRisultato"));
    TextRisultato->setReadOnly(true);
    resultLayout->addWidget(TextRisultato);
    layout->addWidget(FrameRisultato, 1);
    return page;
}

// Follows the pointers of all three tabs, so it can run only after the constructor has built them.
void frmConfigCentralina::setCaptions()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmConfigCentralina")));
    LabelTitolo->setText(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("LabelTitolo")));
    SSTabConfCen->setTabText(kTabBase, ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("Tab0")));
    SSTabConfCen->setTabText(kTabRidefinite,
                             ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("Tab1")));
    SSTabConfCen->setTabText(kTabRicerca, ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("Tab2")));
    FrameDatiMappa[0]->setTitle(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("FrameDatiMappa0")));
    FrameDatiMappa[1]->setTitle(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("FrameDatiMappa1")));
    FrameParametri->setTitle(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("FrameParametri")));
    ComTrova->setText(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("ComTrova")));
    FrameRisultato->setTitle(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("FrameRisultato")));
    cmdEsc->setText(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("cmdEsc")));
    ComScarica->setText(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("ComScarica")));
    ComCarica->setText(ctx_.caption(QStringLiteral("frmConfigCentralina"), QStringLiteral("ComCarica")));

    // The vehicle fields carry the save window's captions, on every tab that has them.
    auto setAll = [](auto& controls, const QString& text) {
        // Generic over the array type, as some fields exist on two tabs and others on three. Each
        // element must already point to a control.
        for (auto* c : controls) c->setText(text);
    };
    setAll(LabelMarca, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelMarca")));
    setAll(LabelModello, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelModello")));
    setAll(LabelCodMotore, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelCodMotore")));
    setAll(LabelCilindrata, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelCilindrata")));
    setAll(LabelPotenza, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelPotenza")));
    setAll(LabelNumCilindri,
           ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumCilindri")));
    setAll(LabelNumValvole, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumValvole")));
    setAll(LabelNumBancate, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNumBancate")));
    setAll(LabelTipoMappa, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelTipoMappa")));
    setAll(LabelTipoIniettore,
           ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelTipoIniettore")));
    setAll(LabelNote, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelNote")));
    setAll(LabelPadre, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("LabelPadre")));
    setAll(CheckAutoTar, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckAutoTar")));
    setAll(CheckTarAv, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckTarAv")));
    setAll(CheckTarMan, ctx_.caption(QStringLiteral("frmSalvaConfigurazione"), QStringLiteral("CheckTarMan")));
}

// Brings the window to its starting state: captions, no set marked as just loaded, the search tab
// in front and prepared. The steps allow for being run again on the same window.
void frmConfigCentralina::Form_Load()
{
    setCaptions();
    ctx_.state.MappaAppenaCaricata = false;
    {
        // Keeps the tab change from running SSTabConfCen_Click, which is called once by hand at
        // the end. On a repeated load the connection below already exists and would otherwise
        // prepare the tab twice.
        const QSignalBlocker quiet(SSTabConfCen);
        // Done before the base tab is hidden: hiding the tab in front would make the tab widget
        // choose another one by itself.
        SSTabConfCen->setCurrentIndex(kTabRicerca);
        SSTabConfCen->setTabVisible(kTabBase, false);
    }
    // A second load adds no second connection, so one tab change causes one refill. Qt can tell
    // duplicates only for member functions, so a lambda would not do here.
    connect(SSTabConfCen, &QTabWidget::currentChanged, this, &frmConfigCentralina::SSTabConfCen_Click,
            Qt::UniqueConnection);
    // Called directly because the signals were blocked above, and because no change is signalled
    // when the search tab was already in front.
    SSTabConfCen_Click(SSTabConfCen->currentIndex());
}

// Each visit prepares the tab anew: the lists are read from disk again, and entries typed on the
// search tab are lost. Index -1, sent when no page is current, falls to the default and does
// nothing.
void frmConfigCentralina::SSTabConfCen_Click(int tab)
{
    switch (tab) {
    case kTabBase: CaricaListaBase(); break;
    case kTabRidefinite: CaricaListaRidefinite(); break;
    case kTabRicerca: PreparaRicerca(); break;
    default: break;
    }
}

// Sets the search tab to its defaults: 4 cylinders, the first valve count, 1 bank and the other
// entries empty. None of these defaults is a name, a power or a displacement, so a search started
// at once finds no set.
void frmConfigCentralina::PreparaRicerca()
{
    constexpr int i = kTabRicerca;
    setScreenHourglass(true);
    // The records of an earlier search go along with the entries that produced them.
    ricerca.MappeTrovate.clear();
    ComboNumeroCilindri[i]->clear();
    ComboNumeroCilindri[i]->addItems(ListaCilindri());
    // Selected by text, not by position: adding entries to an empty combo box selects the first,
    // "3".
    selectEntry(ComboNumeroCilindri[i], QStringLiteral("4"));
    ComboNumeroValvole[i]->clear();
    CaricaNumeroValvole(ComboNumeroValvole[i]);
    ComboNumeroValvole[i]->setCurrentIndex(0);
    for (QLineEdit* box : {TextMarca[i], TextModello[i], TextCodMotore[i], TextCilindrata[i], TextPotenza[i]})
        box->clear();
    TextNumBancate[i]->setText(QStringLiteral("1"));
    setScreenHourglass(false);
}

// Joins the folder for the image's present fuel with the selected name. It does not check the
// selection: with nothing selected the result would be the folder and a bare separator, so callers
// must make sure an entry is selected.
std::optional<QString> frmConfigCentralina::chosenSetPath(QComboBox* list, bool baseSets) const
{
    const auto folder = mapSetFolder(ctx_.paths, ctx_.image->ParamValori[kParamFuel], baseSets);
    if (!folder) return std::nullopt;
    return *folder + QLatin1Char('/') + list->currentText();
}

void frmConfigCentralina::fillSetList(int i, QComboBox* list, const std::optional<QString>& folder,
                                      const QString& kind, bool withoutKind)
{
    setScreenHourglass(true);
    // The choices have to be in place before a set is shown, because selectEntry can only select
    // an entry that already exists.
    ComboTipoMappa[i]->clear();
    ComboTipoMappa[i]->addItems({kBase, kRedefined});
    ComboTipoMappa[i]->setCurrentIndex(0);
    ComboNumeroCilindri[i]->clear();
    ComboNumeroCilindri[i]->addItems(ListaCilindri());
    selectEntry(ComboNumeroCilindri[i], QStringLiteral("4"));
    ComboNumeroValvole[i]->clear();
    CaricaNumeroValvole(ComboNumeroValvole[i]);
    ComboNumeroValvole[i]->setCurrentIndex(0);
    ComboTipoIniettore[i]->clear();
    CaricaUgelli(ComboTipoIniettore[i]);
    ComboTipoIniettore[i]->setCurrentIndex(0);

    {
        // Adding the first name to an empty combo box already changes its index. Unblocked, the
        // redefined list would show a set in the middle of the filling.
        const QSignalBlocker quiet(list);
        list->clear();
        // Without a folder the empty name yields no files, so the body never runs and *folder is
        // read only when it holds a value.
        for (const QString& name : mapSetFolderFiles(folder.value_or(QString()))) {
            const auto lines = readLines(*folder + QLatin1Char('/') + name, ctx_.dataCodePage());
            if (!lines) continue;
            const bool listed = lines->size() > kDataLines ? lines->at(kDataLines) == kind : withoutKind;
            if (listed) list->addItem(name);
        }
        if (list->count() > 0) list->setCurrentIndex(0);
    }
    // Takes the place of the blocked signal: an empty list clears the fields, so that no earlier
    // set stays on view, and a filled redefined list shows its first set once.
    if (list->count() == 0) clearDisplay(i);
    else if (i == kTabRidefinite) MostraDatiMappa();

    // Looked up at every filling, so a change of the mode shows at the next visit to the tab. Only
    // visibility changes; the hidden controls are still filled.
    const bool expert = ctx_.state.ModoSuperUser;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelPadre[i], TextPadre[i], CheckAutoTar[i], CheckTarAv[i],
                                                      CheckTarMan[i]})
        w->setVisible(expert);
    setScreenHourglass(false);
}

// Leaves the combo boxes with their entries but without a selection, which shows as blank. Valid
// for the two display tabs only, as some of these arrays have no third element. The program state
// is not touched.
void frmConfigCentralina::clearDisplay(int i)
{
    for (QComboBox* box : {ComboTipoMappa[i], ComboNumeroCilindri[i], ComboNumeroValvole[i], ComboTipoIniettore[i]})
        box->setCurrentIndex(-1);
    for (QLineEdit* box : {TextMarca[i], TextModello[i], TextCodMotore[i], TextCilindrata[i], TextPotenza[i],
                           TextNumBancate[i], TextNote[i], TextPadre[i]})
        box->clear();
    for (QCheckBox* box : {CheckAutoTar[i], CheckTarAv[i], CheckTarMan[i]}) box->setChecked(false);
}

void frmConfigCentralina::CaricaListaRidefinite()
{
    fillSetList(kTabRidefinite, ComboMappeRidefinite,
                mapSetFolder(ctx_.paths, ctx_.image->ParamValori[kParamFuel], false), kRedefined, false);
}

void frmConfigCentralina::CaricaListaBase()
{
    fillSetList(kTabBase, ComboMappeBase, mapSetFolder(ctx_.paths, ctx_.image->ParamValori[kParamFuel], true),
                kBase, ctx_.state.ModoSuperUser);
    update();
}

// Reads the selected file again, shows its description and copies flags, nozzle and parent into
// the program state. Selecting a set is therefore enough to change that state, before anything is
// loaded. A line that is missing or does not convert leaves its control and its state value as
// they were.
void frmConfigCentralina::MostraDatiMappa()
{
    constexpr int i = kTabRidefinite;
    const auto path = chosenSetPath(ComboMappeRidefinite, false);
    if (!path) return;
    const auto lines = readLines(*path, ctx_.dataCodePage());
    if (!lines || lines->size() <= kDataLines) return;
    ProgramState& st = ctx_.state;

    // Line n of the description, when the file has it.
    auto line = [&](int n) -> std::optional<QString> {
        if (n - 1 < lines->size()) return lines->at(n - 1);
        return std::nullopt;
    };
    auto text = [&](int n, QLineEdit* box) {
        if (const auto l = line(n)) box->setText(*l);
    };
    auto entry = [&](int n, QComboBox* box) {
        if (const auto l = line(n)) selectEntry(box, *l);
    };
    // Box and state value change together or not at all. The optional keeps a line that reads
    // false apart from one that cannot be read.
    auto flag = [&](int n, QCheckBox* box, bool& global) {
        const auto l = line(n);
        const auto v = l ? flagLineOrNone(*l) : std::nullopt;
        if (!v) return;
        box->setChecked(*v);
        global = *v;
    };

    entry(17, ComboTipoMappa[i]);
    text(18, TextMarca[i]);
    text(19, TextModello[i]);
    text(20, TextCodMotore[i]);
    text(21, TextCilindrata[i]);
    text(22, TextPotenza[i]);
    entry(23, ComboNumeroCilindri[i]);
    entry(24, ComboNumeroValvole[i]);
    text(25, TextNumBancate[i]);
    if (line(26)) {
        entry(26, ComboTipoIniettore[i]);  // an unknown nozzle keeps the one selected before
        // The state holds the nozzle as its position in the list. The check keeps -1, no
        // selection, from turning into 255 in the unsigned 8-bit value.
        if (ComboTipoIniettore[i]->currentIndex() >= 0)
            st.TipoUgelloCorrente = static_cast<std::uint8_t>(ComboTipoIniettore[i]->currentIndex());
    }
    text(27, TextNote[i]);
    if (const auto l = line(28))
        if (const auto parent = wholeLineOrNone(*l)) {
            // The box shows the line as written while the state takes the rounded number: a line
            // of two and a half stays so on view and is stored as 2.
            TextPadre[i]->setText(*l);
            st.MappaPadre = *parent;
        }
    flag(29, CheckAutoTar[i], st.FlagAutoTaratura);
    flag(30, CheckTarAv[i], st.FlagTaraturaAvanzata);
    flag(31, CheckTarMan[i], st.FlagTaraturaManuale);
}

// Collects the entries and shows what Cerca returns, either a description or the text for no
// result. The path that Cerca leaves in the state is what ComCarica_Click loads afterwards.
void frmConfigCentralina::ComTrova_Click()
{
    constexpr int i = kTabRicerca;
    setScreenHourglass(true);
    SearchEntries typed;
    // Passed on untrimmed: Cerca trims a copy for the search, but noResultKey has to see
    // displacement and power as typed.
    typed.Potenza = TextPotenza[i]->text();
    typed.NumCilindri = ComboNumeroCilindri[i]->currentText();
    typed.Cilindrata = TextCilindrata[i]->text();
    typed.NumValvole = ComboNumeroValvole[i]->currentText();
    typed.NumBancate = TextNumBancate[i]->text();
    typed.Marca = TextMarca[i]->text();
    typed.Modello = TextModello[i]->text();
    typed.CodMotore = TextCodMotore[i]->text();
    TextRisultato->setPlainText(ricerca.Cerca(typed));
    setScreenHourglass(false);
}

// Loads a set into the image and then sends the image to the ECU; true only when both steps
// succeed.
bool frmConfigCentralina::loadAndDownload(const QString& path)
{
    // A set that fails to load leaves the image as it was: nothing goes to the ECU.
    if (!CaricaFileMappa(ctx_, path)) return false;
    // Set once the load has succeeded and before the transfer, so it names the loaded set even
    // when the transfer fails. The search tab passes this very string, in which case the
    // assignment changes nothing.
    ctx_.state.PercorsoMappaCorrente = path;
    return ImageTransfer(ctx_).ScaricaDatiECU(false);
}

// Loads the set of the tab in front and sends it to the ECU.
void frmConfigCentralina::ComCarica_Click()
{
    // Lives to the end of the function, so the early returns below release it as well.
    const BusyWindow busy(this, cmdEsc);
    ProgramState& st = ctx_.state;
    // Set again only once a set was loaded and the whole image reached the ECU.
    st.MappaAppenaCaricata = false;
    const int tab = SSTabConfCen->currentIndex();
    if (tab == kTabRicerca) {
        // The search tab has no list to read: the path in the state is the selection, and an empty
        // one means that there is nothing to load.
        if (!st.PercorsoMappaCorrente.isEmpty()) st.MappaAppenaCaricata = loadAndDownload(st.PercorsoMappaCorrente);
        return;
    }
    QComboBox* list = tab == kTabBase ? ComboMappeBase : ComboMappeRidefinite;
    // An empty list or no selection ends here, before chosenSetPath could build a path without a
    // file name.
    if (list->currentText().isEmpty()) return;
    if (const auto path = chosenSetPath(list, tab == kTabBase))
        st.MappaAppenaCaricata = loadAndDownload(*path);
    else
        ImageTransfer(ctx_).ScaricaDatiECU(false);  // no folder for this fuel: the image as it is
}

// Leaves the window, posts the follow-up event asked for through Tag and resets nozzle and parent.
// cmdEsc_Click closes without these steps.
void frmConfigCentralina::ComScarica_Click()
{
    // While this is set, eventFilter does not send the focus on to the close button.
    AvvioInCorso = true;
    bool ok = false;
    const int request = Tag.trimmed().toInt(&ok);
    // Only 1 and 3 are posted. An empty or non-numeric Tag leaves ok false and posts nothing.
    if (ok && (request == 1 || request == 3)) postPendingEvent(ctx_, static_cast<std::int16_t>(request));
    ctx_.state.TipoUgelloCorrente = 0;
    ctx_.state.MappaPadre = 0;
    AvvioInCorso = false;
    unloadWindow(this);
}

void frmConfigCentralina::cmdEsc_Click() { unloadWindow(this); }

// Offers once to read the ECU's data; any answer but Yes leaves everything as it is.
void frmConfigCentralina::TimerRitardo_Timer()
{
    const BusyWindow busy(this, cmdEsc);  // the read it offers is this window's conversation
    // Off before the question: the upload lets events run, and the offer comes once.
    TimerRitardo->setEnabled(false);
    if (ctx_.dialogs.MsgBox(ctx_.message(QStringLiteral("MESS_LOADMAPECU1")), vbYesNo | vbQuestion) == vbYes)
        ImageTransfer(ctx_).ChiediCaricaDatiECU(false);
}

bool frmConfigCentralina::eventFilter(QObject* watched, QEvent* event)
{
    // ComScarica_LostFocus: on the search tab the focus goes on to the close button.
    if (watched == ComScarica && event->type() == QEvent::FocusOut) {
        // The cast is valid because a FocusOut event is a QFocusEvent. Switching to another window
        // or opening a popup takes the focus only for a while, so the focus is not redirected
        // then.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            SSTabConfCen->currentIndex() == kTabRicerca && !AvvioInCorso)
            cmdEsc->setFocus();
    }
    // The event is only watched, never consumed, so the button still handles its own loss of
    // focus.
    return MaximisedWindow::eventFilter(watched, event);
}

}  // namespace velmaro
