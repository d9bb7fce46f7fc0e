#include "main_window/frmMDImain.h"
#include "main_window/JigCheck.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "main_window/DropFolderUpdate.h"
#include "main_window/LinkPort.h"
#include "main_window/MdiChild.h"
#include "main_window/MenuBarShownEntries.h"
#include "main_window/PageAccessKeys.h"
#include "main_window/PageInTitle.h"
#include "main_window/PollingLoop.h"
#include "widgets/VbColor.h"
#include "main_window/PortSettings.h"
#include "main_window/frmImpostazioni.h"
#include "core/SysyTray.h"
#include "main_window/ProgramEnd.h"
#include "main_window/RestoredFrame.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace velmaro {

namespace {
VbTimer* makeTimer(QObject* owner, const char* name, int intervalMs, bool enabled)
{
    auto* t = new VbTimer(owner, intervalMs, enabled);
    t->setObjectName(QLatin1String(name));
    return t;
}

QAction* makeAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

QAction* makeSeparator(QMenu* menu, const char* name = nullptr)
{
    QAction* a = menu->addSeparator();
    if (name) a->setObjectName(QLatin1String(name));
    return a;
}

QMenu* makeMenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* m = bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

// Pauses during the unload block the thread: no event runs meanwhile.
constexpr int kUnloadPauseMs = 300;
}  // namespace

frmMDImain::frmMDImain(AppContext& ctx, LinkPort& comm1, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), comm1_(comm1)
{
    setObjectName(QStringLiteral("frmMDImain"));
    mdiArea_ = new WorkArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    // A child window larger than the work area scrolls into view instead of making the main
    // window wider than a laptop's screen (without scroll bars the area asks for the room
    // of its largest child).
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each child window keeps its own state: one shown over a maximised page is not
    // maximised with it, and the page below is not restored (the pages that are always
    // maximised see to that themselves). Load-bearing: without it those pages and the area
    // undo each other's state without end (core/MaximisedPage.h).
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(mdiArea_);

    buildMenus();
    // A hidden menu (Finestra; those the load hides) takes no access key from a shown one.
    new MenuBarShownEntries(menuBar());
    buildPanel();
    // The smallest size is this window's own (minimumSizeHint), kept up to date as the bars
    // change, not the layout's, which counts the side bars twice over.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(minimumSizeHint());
    new PageAccessKeys(this, mdiArea_);
    pageInTitle_ = new PageInTitle(this, mdiArea_);

    timerSens = makeTimer(this, "timerSens", 300, false);
    TimerLink = makeTimer(this, "TimerLink", 300, false);
    TimerEventi = makeTimer(this, "TimerEventi", 500, false);
    TimerJig = makeTimer(this, "TimerJig", 1000, false);
    // The drop-folder timers tick from the window's creation for the whole run.
    TimerAggiornamentoManuali = makeTimer(this, "TimerAggiornamentoManuali", 7000, true);
    TimerAggiornamentoMappeCng = makeTimer(this, "TimerAggiornamentoMappeCng", 7000, true);
    TimerAggiornamentoMappeGpl = makeTimer(this, "TimerAggiornamentoMappeGpl", 7000, true);
    new DropFolderUpdates(ctx_, *TimerAggiornamentoManuali, *TimerAggiornamentoMappeCng, *TimerAggiornamentoMappeGpl, this);
    TimerSeriale = makeTimer(this, "TimerSeriale", 0, false);
    // The polling tick and the link check skip their turn while the ECU is not free, where
    // every other timer's tick waits for it.
    timerSens->setHeldWhileTalking(false);
    TimerLink->setHeldWhileTalking(false);

    // The tooltip's version comes from the start-up's version text "Ver. 2.22.0".
    const QStringList version = ctx_.state.VersioneProgramma.section(QLatin1Char(' '), -1).split(QLatin1Char('.'));
    auto part = [&](int i) { return i < version.size() ? version[i].toInt() : 0; };
    tray_ = new SysyTray(ctx_.dialogs, part(0), part(1), part(2), {}, this);

    supervisor_ = std::make_unique<LinkSupervisor>(ctx_, comm1_, *TimerLink, flags_,
                                                   [this](const QString& text) { ComunicazioneSeriale->setText(text); });
    connect(TimerLink, &VbTimer::Timer, this, &frmMDImain::TimerLink_Timer);

    polling_ = std::make_unique<PollingLoop>(
        ctx_, flags_, *TimerLink,
        PollingLoop::Panel{[this] { ResetSensori(); },
                           [this](float unit, int x, int y) { RefreshSensori(unit, x, y); },
                           [this](bool up) { MostraStatoLink(up); }});
    connect(timerSens, &VbTimer::Timer, this, &frmMDImain::timerSens_Timer);
    wireCommands();
    connect(TimerJig, &VbTimer::Timer, this, [this] { velmaro::TimerJig_Timer(ctx_, *this); });
}

frmMDImain::~frmMDImain()
{
    setRefusedWhileTalkingNotice({});
    // Calibration windows still open go with this window: their end must not reach
    // the menus, which are destroyed by then.
    for (const auto& w : finestreTaratura_)
        if (w) disconnect(w, nullptr, this, nullptr);
}

void frmMDImain::buildMenus()
{
    QMenuBar* bar = menuBar();

    mnuFile = makeMenu(bar, "mnuFile", "&File");
    mnuCaricaDB = makeAction(mnuFile, "mnuCaricaDB", "Carica dati da DataBase");
    mnuSalvaDB = makeAction(mnuFile, "mnuSalvaDB", "Salva dati su DataBase");
    mnuDelMappaDB = makeAction(mnuFile, "mnuDelMappaDB", "Elimina mappatura su Database");
    mnuDelMappaDB->setVisible(false);
    makeSeparator(mnuFile);
    mnuConCom = makeAction(mnuFile, "mnuConCom", "Controllo comunicazione");
    mnuConCom->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    mnuTimerSens = makeAction(mnuFile, "mnuTimerSens", "Timer letture periodiche");
    mnuTimerSens->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    mnuResetECU = makeAction(mnuFile, "mnuResetECU", "Reset centralina");
    mnuInterrCom = makeAction(mnuFile, "mnuInterrCom", "Interrompi comunicazione");
    makeSeparator(mnuFile);
    mnuNote = makeAction(mnuFile, "mnuNote", "Annotazioni");
    makeSeparator(mnuFile);
    mnuEsci = makeAction(mnuFile, "mnuEsci", "Esci");
    mnuEsci->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));

    mnuvisualizza = makeMenu(bar, "mnuvisualizza", "&Visualizza");
    mnuAggiungiDettaglio = makeAction(mnuvisualizza, "mnuAggiungiDettaglio", "Aggiungi dettaglio sensori");
    mnuTogliDettaglio = makeAction(mnuvisualizza, "mnuTogliDettaglio", "Togli dettaglio sensori");

    mnuDati = makeMenu(bar, "mnuDati", "&Dati");
    mnuDownloadECU = makeAction(mnuDati, "mnuDownloadECU", "Scarica tutti i dati su ECU");
    mnuUploadECU = makeAction(mnuDati, "mnuUploadECU", "Carica tutti i dati da ECU");
    mnuSepH11 = makeSeparator(mnuDati, "mnuSepH11");
    mnuEsportaMappe = makeAction(mnuDati, "mnuEsportaMappe", "Esporta Mappe");
    mnuSepH12 = makeSeparator(mnuDati, "mnuSepH12");
    mnuSensori = makeAction(mnuDati, "mnuSensori", "Sensori e flags");
    mnuMoltiplicatori = makeAction(mnuDati, "mnuMoltiplicatori", "Moltiplicatori RPM/MAP");
    mnuAltriMolt = makeAction(mnuDati, "mnuAltriMolt", "Altri moltiplicatori");
    mnuParam = makeAction(mnuDati, "mnuParam", "Parametri");

    mnuStrumenti = makeMenu(bar, "mnuStrumenti", "&Strumenti");
    mnuBootLoader = makeAction(mnuStrumenti, "mnuBootLoader", "BootLoader");
    mnuDataLogger = makeAction(mnuStrumenti, "mnuDataLogger", "Data Logger");
    mnuDiagnosi = makeAction(mnuStrumenti, "mnuDiagnosi", "Diagnosi");
    mnuTaratura = makeAction(mnuStrumenti, "mnuTaratura", "Taratura");
    mnuTaraturaAvanzata = makeAction(mnuStrumenti, "mnuTaraturaAvanzata", "Taratura Avanzata");

    mnuImpostazioni = makeMenu(bar, "mnuImpostazioni", "I&mpostazioni");
    mnuParametri = makeAction(mnuImpostazioni, "mnuParametri", "Parametri Tandrel");
    mnuPassword = makeAction(mnuImpostazioni, "mnuPassword", "Gestione utenti/passwords");
    mnuPassword->setVisible(false);

    mnuFinestra = makeMenu(bar, "mnuFinestra", "&Finestra");
    mnuCascata = makeAction(mnuFinestra, "mnuCascata", "Cascata");
    mnuCascata->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    mnuTileHor = makeAction(mnuFinestra, "mnuTileHor", "Affianca orizzontalmente");
    mnuTileVer = makeAction(mnuFinestra, "mnuTileVer", "Affianca verticalmente");
    // Hidden and disabled: its entries and shortcut cannot be reached.
    mnuFinestra->menuAction()->setVisible(false);
    mnuFinestra->menuAction()->setEnabled(false);
    for (QAction* a : {mnuCascata, mnuTileHor, mnuTileVer}) a->setEnabled(false);

    mnuHelp = makeMenu(bar, "mnuHelp", "?");
    mnuGuidaVelmaro = makeAction(mnuHelp, "mnuGuidaVelmaro", "&Guida su VELMARO");
    mnuGuidaVelmaro->setVisible(false);
    mnuManualeInstalQuor = makeAction(mnuHelp, "mnuManualeInstalQuor", "&Manuale di installazione QUOR");
    mnuSepH21 = makeSeparator(mnuHelp, "mnuSepH21");
    mnuInfo = makeAction(mnuHelp, "mnuInfo", "&Informazioni su...");

    // A command on the menu bar itself.
    mnuAggiornaEE = bar->addAction(QStringLiteral("&Aggiorna EEProm"));
    mnuAggiornaEE->setObjectName(QStringLiteral("mnuAggiornaEE"));
}

void frmMDImain::setCaptions()
{
    pageInTitle_->setCaption(ctx_.caption(QStringLiteral("frmMDImain")));

    // Menu captions, in this order; each key is the entry's own name except "mnuVisualizza".
    const std::pair<const char*, QAction*> menus[] = {
        {"mnuAggiungiDettaglio", mnuAggiungiDettaglio},
        {"mnuTogliDettaglio", mnuTogliDettaglio},
        {"mnuFile", mnuFile->menuAction()},
        {"mnuVisualizza", mnuvisualizza->menuAction()},
        {"mnuCaricaDB", mnuCaricaDB},
        {"mnuSalvaDB", mnuSalvaDB},
        {"mnuConCom", mnuConCom},
        {"mnuInterrCom", mnuInterrCom},
        {"mnuTimerSens", mnuTimerSens},
        {"mnuNote", mnuNote},
        {"mnuEsci", mnuEsci},
        {"mnuDati", mnuDati->menuAction()},
        {"mnuDownloadECU", mnuDownloadECU},
        {"mnuUploadECU", mnuUploadECU},
        {"mnuEsportaMappe", mnuEsportaMappe},
        {"mnuStrumenti", mnuStrumenti->menuAction()},
        {"mnuSensori", mnuSensori},
        {"mnuMoltiplicatori", mnuMoltiplicatori},
        {"mnuAltriMolt", mnuAltriMolt},
        {"mnuParam", mnuParam},
        {"mnuBootLoader", mnuBootLoader},
        {"mnuDataLogger", mnuDataLogger},
        {"mnuDiagnosi", mnuDiagnosi},
        {"mnuTaratura", mnuTaratura},
        {"mnuTaraturaAvanzata", mnuTaraturaAvanzata},
        {"mnuImpostazioni", mnuImpostazioni->menuAction()},
        {"mnuParametri", mnuParametri},
        {"mnuPassword", mnuPassword},
        {"mnuFinestra", mnuFinestra->menuAction()},
        {"mnuCascata", mnuCascata},
        {"mnuTileHor", mnuTileHor},
        {"mnuTileVer", mnuTileVer},
        {"mnuInfo", mnuInfo},
        {"mnuGuidaVelmaro", mnuGuidaVelmaro},
        {"mnuManualeInstalQuor", mnuManualeInstalQuor},
    };
    // language-keys: mnu{AggiungiDettaglio,TogliDettaglio,File,Visualizza,CaricaDB,SalvaDB,ConCom,InterrCom,TimerSens,Note,Esci,Dati,DownloadECU,UploadECU,EsportaMappe,Strumenti,Sensori,Moltiplicatori,AltriMolt,Param,BootLoader,DataLogger,Diagnosi,Taratura,TaraturaAvanzata,Impostazioni,Parametri,Password,Finestra,Cascata,TileHor,TileVer,Info,GuidaVelmaro,ManualeInstalQuor}
    for (const auto& [key, action] : menus) action->setText(ctx_.languageText(QLatin1String(key)));
}

void frmMDImain::MDIForm_Load()
{
    const ProgramState& st = ctx_.state;

    // 1. Shown maximised, with a normal geometry of its own inside the screen for when the
    // user restores it; it fills the screen with a window manager or without one.
    readyToShowMaximised(*this);

    // 2-3. Window and menu captions.
    setCaptions();
    // 4.
    mnuAggiornaEE->setVisible(st.ModoCollaudo);
    // 5-6. Big buttons: captions, then the same tooltip on label and picture.
    static const char* const kButtonKeys[7] = {"butMappe",    "butVettori", "butParametriECU", "butDataLogger",
                                               "butDiagnosi", "butTaratura", "butUscita"};
    static const char* const kTipKeys[7] = {"ToolTipMappe",    "ToolTipVettori", "ToolTipParametriECU",
                                            "ToolTipDataLogger", "ToolTipDiagnosi", "ToolTipTaratura",
                                            "ToolTipUscita"};
    // language-keys: butMappe butVettori butParametriECU butDataLogger butDiagnosi butTaratura butUscita
    for (int i = 0; i < 7; ++i) LabelBottoni[i]->setText(ctx_.languageText(QLatin1String(kButtonKeys[i])));
    // language-keys: ToolTip{Mappe,Vettori,ParametriECU,DataLogger,Diagnosi,Taratura,Uscita}
    for (int i = 0; i < 7; ++i) LabelBottoni[i]->setToolTip(ctx_.languageText(QLatin1String(kTipKeys[i])));
    for (int i = 0; i < 7; ++i) PictureButton[i]->setToolTip(LabelBottoni[i]->toolTip());
    // 7.
    mnuSepH11->setVisible(st.ModoSuperUser);
    mnuEsportaMappe->setVisible(st.ModoSuperUser);
    mnuCaricaDB->setVisible(st.ModoSuperUser);

    // 8. Port number and speed from the settings file (text that is not a number gives 0).
    ctx_.state.NumPortaCom = static_cast<std::int16_t>(
        ValInt(ctx_.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("PortaSeriale"))));
    ctx_.state.IndiceBaudRate = static_cast<std::int16_t>(
        ValInt(ctx_.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("BaudRate"))));
    // 9. A port number or speed the port refuses counts as a port that could not be opened.
    bool configured = comm1_.setCommPort(st.NumPortaCom);
    configured = comm1_.setSettings(portSettingsText(st.IndiceBaudRate)) && configured;
    // 10.
    comm1_.resetReceive();

    // 11. The sensors window exists from now on, hidden outside test-jig mode.
    if (QWidget* sensori = ctx_.forms.load(QStringLiteral("frmSensori"))) {
        if (st.ModoJig) ctx_.forms.show(QStringLiteral("frmSensori"));
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(sensori->parentWidget())) sub->hide();
        else sensori->hide();
    }
    // 12.
    LinguaOperatori();

    // 13. Open the port; from here on a failing step is skipped.
    if (openLinkPort(configured)) {
        TimerLink->setEnabled(true);
    } else {
        showPortNotOpen(ctx_, QStringLiteral("COM%1").arg(st.NumPortaCom));
        ctx_.state.PortaNonAperta = true;
        // Shown now, before this window: once this window is up, it comes to the front, active.
        impostazioniDaPortareAvanti_ = ctx_.forms.show(QStringLiteral("frmImpostazioni"));
    }
    // 14.
    timerSens->setInterval(500);
    timerSens->setEnabled(true);
    // 15.
    flags_.VersioneSegnalata = false;
    // 16. Test-jig mode: only the settings menu is left.
    if (st.ModoJig) {
        TimerJig->setEnabled(true);
        for (QWidget* b : PictureButton) b->hide();
        for (QMenu* m : {mnuFile, mnuvisualizza, mnuDati, mnuStrumenti, mnuFinestra, mnuHelp})
            m->menuAction()->setVisible(false);
        mnuAggiornaEE->setVisible(false);
    }
    // 17.
    flags_.VerificaLinkInCorso = false;
    // The entries of the menus hidden above fire no shortcut.
    applyMenuStates();
}

bool frmMDImain::openLinkPort(bool configured)
{
    if (!configured) return false;
    return comm1_.setPortOpen(true);
}

void frmMDImain::LinguaOperatori()
{
    lblLedCutoff->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lblLedCutoff")));
    lblLedGas->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lblLedGas")));
    lblLedSafety->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lblLedSafety")));
    lblLedSensOk->setText(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("lblLedSensOk")));
    CmdCommuta->setToolTip(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("CmdCommuta")));
    chkAbilDiag->setText(ctx_.caption(QStringLiteral("frmDiagFlags"), QStringLiteral("chkAbilDiag_2")));
    for (int i = 0; i < static_cast<int>(lblNomeCasella.size()); ++i)
        // language-keys: frmMDImainlblNomeCasella{0..9}
        lblNomeCasella[i]->setText(ctx_.caption(QStringLiteral("frmMDImain"), QStringLiteral("lblNomeCasella%1").arg(i)));
    chkAbilDiag->setToolTip(ctx_.caption(QStringLiteral("frmSensori"), QStringLiteral("chkAbilDiag")));
    if (ctx_.state.ModoJig) {
        txtMolt->hide();
        if (QWidget* sensori = ctx_.forms.find(QStringLiteral("frmSensori"))) {
            QWidget* frame = qobject_cast<QMdiSubWindow*>(sensori->parentWidget()) ? sensori->parentWidget() : sensori;
            frame->resize(frame->width(), twipsToPixels(7345));
        }
    }
    txtMolt->setVisible(ctx_.state.ModoSuperUser && !ctx_.state.ModoJig);
    // The multiplier's name and help icon go with its box: beside nothing they would name
    // and help with nothing.
    PictureHelp[8]->setVisible(!txtMolt->isHidden());
    lblNomeCasella[8]->setVisible(!txtMolt->isHidden());
}

QSize frmMDImain::minimumSizeHint() const
{
    // The main window's own layout adds the widths of the side bars to the widest of the
    // top bar, the bottom bar and the work area, as if the top and bottom bars stood between
    // the side bars: a window 400 pixels wider than it needs, wider than a 1024-pixel screen.
    const QSize layoutMinimum = QMainWindow::minimumSizeHint();
    auto across = [](const QToolBar* bar, bool vertical) {
        if (!bar || bar->isHidden()) return 0;
        // A side bar is as wide as it asks to be; a top or bottom bar shrinks to its minimum.
        return vertical ? bar->sizeHint().width() : bar->minimumSizeHint().width();
    };
    const int work = centralWidget() ? centralWidget()->minimumSizeHint().width() : 0;
    const int width = std::max({across(Toolbar3, false), across(Toolbar4, false),
                                across(Toolbar2_0, true) + work + across(Toolbar2_1, true)});
    return {std::min(width, layoutMinimum.width()), layoutMinimum.height()};
}

bool frmMDImain::event(QEvent* e)
{
    // Everything that needs this object is decided before the base class runs: on
    // DeferredDelete the base class deletes it.
    const QEvent::Type type = e->type();
    // The settings window of a port that failed at start was shown during the load, before
    // this window: when this window shows and takes the focus, the settings window is put
    // over it and given the focus instead, once.
    const bool portaAvanti = impostazioniDaPortareAvanti_ && (type == QEvent::Show || type == QEvent::WindowActivate);
    const bool result = QMainWindow::event(e);
    // The bars' contents changed (a caption, a language): the smallest size follows them.
    if (type == QEvent::LayoutRequest) setMinimumSize(minimumSizeHint());
    if (portaAvanti) {
        const bool ultima = type == QEvent::WindowActivate;
        QTimer::singleShot(0, this, [this, ultima] {
            QWidget* impostazioni = impostazioniDaPortareAvanti_;
            if (!impostazioni) return;
            if (ultima) impostazioniDaPortareAvanti_.clear();
            impostazioni->show();
            impostazioni->raise();
            impostazioni->activateWindow();
        });
    }
    return result;
}

void frmMDImain::TimerLink_Timer() { supervisor_->TimerLink_Timer(); }

void frmMDImain::timerSens_Timer() { polling_->timerSens_Timer(); }

void frmMDImain::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    // A close of the frame held during a conversation together with the exit: the exit's
    // question decides for both (asked still, or just answered No).
    if (uscitaInAttesa_ || uscitaRifiutata_) {
        event->ignore();
        return;
    }
    // The child windows close first; the sensors window and the data logger are
    // closed by the unload itself, in that order.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        const QString name = sub->widget() ? sub->widget()->objectName() : QString();
        if (name == QLatin1String("frmSensori") || name == QLatin1String("frmDataLogger")) continue;
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    MDIForm_Unload();
    event->accept();
}

void frmMDImain::MDIForm_Unload()
{
    unloaded_ = true;
    ctx_.state.programEnding = true;
    // 1.
    for (VbTimer* t : {timerSens, TimerLink, TimerSeriale}) {
        t->setEnabled(false);
        t->setInterval(0);
    }
    // 2.
    if (ctx_.forms.isLoaded(QStringLiteral("frmSensori"))) {
        ctx_.forms.setProperty(QStringLiteral("frmSensori"), "ChiusuraConsentita", true);
        closeForm(ctx_, QStringLiteral("frmSensori"));
    }
    if (ctx_.forms.isLoaded(QStringLiteral("frmDataLogger"))) closeForm(ctx_, QStringLiteral("frmDataLogger"));
    // 3-5. End of session, only while the ECU answers; its result is not used.
    Sleep(kUnloadPauseMs);
    if (ctx_.state.EcuConnessa == 1) comm1_.InviaComando(0, 3);
    Sleep(kUnloadPauseMs);
    // 6.
    if (comm1_.PortOpen()) comm1_.setPortOpen(false);
    // 7.
    tray_->ShellTrayRemove();
    tray_->SganciaProcFinestra();
    // 8.
    endProgram(ctx_);
}

}  // namespace velmaro
