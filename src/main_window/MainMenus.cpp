// The main window's commands: the menu entries, the seven big buttons, the help
// pop-up of the panel's help icons, the update notice, and the lock of the menus
// while a calibration window is open.
#include "main_window/frmMDImain.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/GeneralFunction.h"
#include "core/MaximisedPage.h"
#include "core/Twips.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/LinkState.h"
#include "main_window/FuelSwitch.h"
#include "main_window/LinkPort.h"
#include "main_window/ImageTransferHook.h"
#include "main_window/ProgramEnd.h"
#include "main_window/frmSensori.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace velmaro {

namespace {
// The two calibration windows that lock the menus while they are open.
const char* const kCalibrationWindows[] = {"frmTaratura", "frmTaraturaAvanzata"};

// The frame of a window: its MDI sub-window when it is a child window.
QWidget* frameOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

// A 16-bit value the program keeps in twips: rounded half-to-even, held inside the range.
int twips16(double value)
{
    const double r = roundHalfEven(value);
    if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (r < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<int>(r);
}

int vbButton(Qt::MouseButtons b)
{
    int out = 0;
    if (b & Qt::LeftButton) out |= 1;
    if (b & Qt::RightButton) out |= 2;
    if (b & Qt::MiddleButton) out |= 4;
    return out;
}

int vbShift(Qt::KeyboardModifiers m)
{
    int out = 0;
    if (m & Qt::ShiftModifier) out |= 1;
    if (m & Qt::ControlModifier) out |= 2;
    if (m & Qt::AltModifier) out |= 4;
    return out;
}
}  // namespace

void frmMDImain::wireCommands()
{
    const std::pair<QAction*, void (frmMDImain::*)()> entries[] = {
        {mnuCaricaDB, &frmMDImain::mnuCaricaDB_Click},
        {mnuSalvaDB, &frmMDImain::mnuSalvaDB_Click},
        {mnuDelMappaDB, &frmMDImain::mnuDelMappaDB_Click},
        {mnuConCom, &frmMDImain::mnuConCom_Click},
        {mnuTimerSens, &frmMDImain::mnuTimerSens_Click},
        {mnuResetECU, &frmMDImain::mnuResetECU_Click},
        {mnuInterrCom, &frmMDImain::mnuInterrCom_Click},
        {mnuNote, &frmMDImain::mnuNote_Click},
        {mnuEsci, &frmMDImain::mnuEsci_Click},
        {mnuAggiungiDettaglio, &frmMDImain::mnuAggiungiDettaglio_Click},
        {mnuTogliDettaglio, &frmMDImain::mnuTogliDettaglio_Click},
        {mnuDownloadECU, &frmMDImain::mnuDownloadECU_Click},
        {mnuUploadECU, &frmMDImain::mnuUploadECU_Click},
        {mnuEsportaMappe, &frmMDImain::mnuEsportaMappe_Click},
        {mnuSensori, &frmMDImain::mnuSensori_Click},
        {mnuMoltiplicatori, &frmMDImain::mnuMoltiplicatori_Click},
        {mnuAltriMolt, &frmMDImain::mnuAltriMolt_Click},
        {mnuParam, &frmMDImain::mnuParam_Click},
        {mnuBootLoader, &frmMDImain::mnuBootLoader_Click},
        {mnuDataLogger, &frmMDImain::mnuDataLogger_Click},
        {mnuDiagnosi, &frmMDImain::mnuDiagnosi_Click},
        {mnuTaratura, &frmMDImain::mnuTaratura_Click},
        {mnuTaraturaAvanzata, &frmMDImain::mnuTaraturaAvanzata_Click},
        {mnuParametri, &frmMDImain::mnuParametri_Click},
        {mnuPassword, &frmMDImain::mnuPassword_Click},
        {mnuCascata, &frmMDImain::mnuCascata_Click},
        {mnuTileHor, &frmMDImain::mnuTileHor_Click},
        {mnuTileVer, &frmMDImain::mnuTileVer_Click},
        {mnuGuidaVelmaro, &frmMDImain::mnuGuidaVelmaro_Click},
        {mnuManualeInstalQuor, &frmMDImain::mnuManualeInstalQuor_Click},
        {mnuInfo, &frmMDImain::mnuInfo_Click},
        {mnuAggiornaEE, &frmMDImain::mnuAggiornaEE_Click},
    };
    // While the program talks to the ECU the menus open, but their entries are refused but
    // the exit, which waits for the end of the conversation.
    for (const auto& entry : entries) {
        const bool exit = entry.first == mnuEsci;
        connect(entry.first, &QAction::triggered, this, [this, exit, h = entry.second] {
            if (!refusedWhileTalking(exit, [this, h] { (this->*h)(); })) (this->*h)();
        });
    }
    takesInputWhileTalking(menuBar());
    for (QMenu* menu : findChildren<QMenu*>()) takesInputWhileTalking(menu);
    takesInputWhileTalking(mnuEsci);
    takesInputWhileTalking(PictureButton[6]);
    takesInputWhileTalking(LabelBottoni[6]);
    setRefusedWhileTalkingNotice([this] { sayEcuBusy(); });
    installInputRules();

    for (int i = 0; i < 7; ++i) {
        PictureButton[i]->installEventFilter(this);
        LabelBottoni[i]->installEventFilter(this);
    }
    for (QLabel* icon : PictureHelp) {
        icon->setMouseTracking(true);
        icon->installEventFilter(this);
    }
    mdiArea_->viewport()->setMouseTracking(true);
    mdiArea_->viewport()->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmMDImain::Command1_Click);
    connect(TimerEventi, &VbTimer::Timer, this, &frmMDImain::TimerEventi_Timer);
    applyMenuStates();
}

bool frmMDImain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The help pop-up goes when the mouse leaves its icon, or the pop-up itself, for
    // anywhere but the pop-up or an icon: it never stays over an open page.
    if (type == QEvent::Leave) {
        const bool fromIcon = std::find(PictureHelp.begin(), PictureHelp.end(), watched) != PictureHelp.end();
        if (fromIcon || watched == ctx_.forms.find(QStringLiteral("frmHelp"))) {
            if (!pointerOverHelp()) closeForm(ctx_, QStringLiteral("frmHelp"));
            return false;
        }
    }
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QMainWindow::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const QPointF twips = me->position() * TwipsPerPixel;
    const int button = vbButton(type == QEvent::MouseMove ? me->buttons() : me->button());
    const int shift = vbShift(me->modifiers());

    if (widget == mdiArea_->viewport()) {
        if (type == QEvent::MouseMove) MDIForm_MouseMove(button, shift, twips.x(), twips.y());
        return false;
    }
    for (int i = 0; i < static_cast<int>(PictureHelp.size()); ++i) {
        if (widget != PictureHelp[i]) continue;
        if (type == QEvent::MouseMove) PictureHelp_MouseMove(i, button, shift, twips.x(), twips.y());
        else if (type == QEvent::MouseButtonPress) PictureHelp_MouseDown(i, button, shift, twips.x(), twips.y());
        else PictureHelp_MouseUp(i, button, shift, twips.x(), twips.y());
        return false;
    }
    // A big button's press ends there: it does not go on to the bar around it, where the
    // exit's press, taken during a conversation, would be said to be refused.
    if (type == QEvent::MouseButtonPress && widget) {
        for (int i = 0; i < 7; ++i)
            if (widget == PictureButton[i] || widget == LabelBottoni[i]) return true;
    }
    // A click is a left button released over the button; a disabled button takes none.
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && widget && widget->isEnabled()
        && widget->rect().contains(me->position().toPoint())) {
        for (int i = 0; i < 7; ++i) {
            if (widget == PictureButton[i]) {
                PictureButton_Click(i);
                return true;
            }
            if (widget == LabelBottoni[i]) {
                LabelBottoni_Click(i);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDImain::applyMenuStates()
{
    // An entry fires only while its menu is both visible and enabled.
    for (QMenu* menu : {mnuFile, mnuvisualizza, mnuDati, mnuStrumenti, mnuImpostazioni, mnuFinestra, mnuHelp}) {
        const bool usable = menu->menuAction()->isVisible() && menu->menuAction()->isEnabled();
        menu->setEnabled(menu->menuAction()->isEnabled());
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) a->setEnabled(usable);
    }
}

// ---------------- File ----------------

void frmMDImain::mnuCaricaDB_Click()
{
    if (ctx_.state.transferRunning()) return;  // the load would be dropped: no file asked for
    QString folder = cartellaDialogoMappe_;
    // The fuel parameter picks the folder; any other value keeps the last one.
    const std::int32_t carburante = ctx_.image ? ctx_.image->ParamValori[38] : -1;
    if (carburante == 0) folder = ctx_.paths.resolve(QStringLiteral("\\GPLMaps\\"));
    else if (carburante == 1) folder = ctx_.paths.resolve(QStringLiteral("\\CNGMaps\\"));
    cartellaDialogoMappe_ = folder;

    const QString path = ctx_.dialogs.GetOpenFileName(ctx_.languageText(QStringLiteral("CaricaMappeDaDB")), folder,
                                                      QStringLiteral("Program (*.tab)"));
    if (path.isEmpty()) return;
    if (ctx_.AggiornaFileMappa) ctx_.AggiornaFileMappa(path);
    // The label names the set only once it is loaded: a failed load leaves the image,
    // and so the label, as they were.
    if (ctx_.CaricaFileMappa && ctx_.CaricaFileMappa(path)) LabelNomeMappa->setText(QFileInfo(path).fileName());
}

void frmMDImain::mnuSalvaDB_Click()
{
    ctx_.state.EventoPendente = 2;
    TimerEventi->setEnabled(true);
}

void frmMDImain::mnuDelMappaDB_Click() { ctx_.forms.show(QStringLiteral("frmDelMappatura")); }

void frmMDImain::mnuConCom_Click()
{
    bool risponde = false;
    {
        const EcuConversation conversazione;  // the program's exit waits for its end
        risponde = comm1_.InviaComando(0, 2);
    }
    // The line checked by hand: the adapter may have moved to another car meanwhile (with
    // the polling paused nothing saw the link go).
    forgetTheEcuOnTheLine(ctx_.image);
    if (risponde) {
        setEcuConnessa(ctx_.state, ctx_.image, true);
        ComunicazioneSeriale->setText(ctx_.message(QStringLiteral("iniMESS_OKCOMSER")));
    } else {
        setEcuConnessa(ctx_.state, ctx_.image, false);
        ComunicazioneSeriale->setText(ctx_.message(QStringLiteral("iniINT_ERR_SER1")) + QStringLiteral(". ")
                                      + ctx_.message(QStringLiteral("iniMESS_ERR_SER1")));
    }
}

void frmMDImain::mnuTimerSens_Click()
{
    timerSens->setEnabled(false);
    timerSens->setInterval(500);
    timerSens->setEnabled(true);
}

void frmMDImain::mnuResetECU_Click() { ctx_.forms.show(QStringLiteral("frmResetECU")); }

void frmMDImain::mnuInterrCom_Click() { setEcuConnessa(ctx_.state, ctx_.image, false); }

void frmMDImain::mnuNote_Click() { ctx_.forms.show(QStringLiteral("frmAnnotazioni")); }

void frmMDImain::mnuEsci_Click()
{
    if (ctx_.showMessage(QStringLiteral("MESS_EXIT"), vbYesNo | vbQuestion, QStringLiteral("INT_EXIT")) == vbYes)
        close();
}

// ---------------- View ----------------

void frmMDImain::mnuAggiungiDettaglio_Click()
{
    if (QWidget* sensori = ctx_.forms.find(QStringLiteral("frmSensori"))) {
        QWidget* frame = frameOf(sensori);
        frame->resize(frame->width(), twipsToPixels(6645));
    }
}

void frmMDImain::mnuTogliDettaglio_Click()
{
    if (QWidget* sensori = ctx_.forms.find(QStringLiteral("frmSensori"))) {
        QWidget* frame = frameOf(sensori);
        frame->resize(frame->width(), twipsToPixels(2540));
    }
}

// ---------------- Data ----------------

void frmMDImain::mnuDownloadECU_Click() { scaricaDatiEcu(ctx_); }

void frmMDImain::mnuUploadECU_Click() { chiediCaricaDatiEcu(ctx_); }

void frmMDImain::mnuEsportaMappe_Click() { ctx_.forms.show(QStringLiteral("frmExportData")); }

void frmMDImain::mnuSensori_Click() { ctx_.forms.show(QStringLiteral("frmSensori")); }

void frmMDImain::mnuMoltiplicatori_Click() { ctx_.forms.show(QStringLiteral("frmMappe")); }

void frmMDImain::mnuAltriMolt_Click() { ctx_.forms.show(QStringLiteral("frmVettori")); }

void frmMDImain::mnuParam_Click() { ctx_.forms.show(QStringLiteral("frmParametriECU")); }

// ---------------- Tools ----------------

void frmMDImain::mnuBootLoader_Click() { ctx_.forms.show(QStringLiteral("frmBootLoader")); }

void frmMDImain::mnuDataLogger_Click() { ctx_.forms.show(QStringLiteral("frmDataLogger")); }

void frmMDImain::mnuDiagnosi_Click() { ctx_.forms.show(QStringLiteral("frmDiagnosi")); }

void frmMDImain::mnuTaratura_Click()
{
    if (ValInt(ctx_.ini.IniRead(QStringLiteral("Generale"), QStringLiteral("tstr"))) == 1)
        ctx_.forms.show(QStringLiteral("frmTestTaratura"));
    // The vehicle window opens (or comes to the front) and learns which calibration to start.
    ctx_.forms.show(QStringLiteral("frmConfigCentralina"));
    ctx_.forms.setProperty(QStringLiteral("frmConfigCentralina"), "Tag", QStringLiteral("1"));
}

void frmMDImain::mnuTaraturaAvanzata_Click()
{
    ctx_.forms.show(QStringLiteral("frmConfigCentralina"));
    ctx_.forms.setProperty(QStringLiteral("frmConfigCentralina"), "Tag", QStringLiteral("3"));
}

// ---------------- Settings and windows ----------------

void frmMDImain::mnuParametri_Click() { ctx_.forms.show(QStringLiteral("frmImpostazioni")); }

void frmMDImain::mnuPassword_Click() { ctx_.forms.show(QStringLiteral("frmPassword")); }

void frmMDImain::mnuCascata_Click() { arrangePages(&QMdiArea::cascadeSubWindows); }

void frmMDImain::mnuTileHor_Click() { arrangePages(&QMdiArea::tileSubWindows); }

void frmMDImain::mnuTileVer_Click() { arrangePages(&QMdiArea::tileSubWindows); }

void frmMDImain::arrangePages(void (QMdiArea::*arrange)())
{
    // The work area restores each page to place it, which makes each in turn the active
    // page; the pages maximise themselves again afterwards (told by pagesPlaced, since a
    // placed page may still say maximised), and the page that was in front stays there. A window of a fixed size (the sensors window, whose border the user
    // cannot drag either) is placed, not resized.
    const QPointer<QMdiSubWindow> current = mdiArea_->currentSubWindow();
    std::vector<std::pair<QPointer<QMdiSubWindow>, QSize>> fixedSize;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        if (sub->isVisible() && !sub->isMaximized() && !sub->isMinimized() && !dynamic_cast<MaximisedWindow*>(sub->widget()))
            fixedSize.emplace_back(sub, sub->size());
    (mdiArea_->*arrange)();
    pagesPlaced(mdiArea_);
    for (const auto& [sub, size] : fixedSize)
        if (sub) sub->resize(size);
    if (current && current->isVisible()) mdiArea_->setActiveSubWindow(current);
}

// ---------------- Help ----------------

void frmMDImain::mnuGuidaVelmaro_Click() { ctx_.dialogs.OpenDocument(ctx_.paths.resolve(QStringLiteral("\\Velmaro.chm"))); }

QString frmMDImain::codiceManuale(const QString& sezioneLingua)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"Italiano", "ITA"}, {"Inglese", "ENG"},  {"Francese", "FRE"},  {"Spagnolo", "SPA"},
        {"Polacco", "POL"},  {"Portoghese", "POR"}, {"Ungherese", "HUN"}, {"Tedesco", "GER"},
    };
    for (const auto& [section, code] : codes)
        if (sezioneLingua == QLatin1String(section)) return QLatin1String(code);
    return {};
}

void frmMDImain::mnuManualeInstalQuor_Click()
{
    const QString file = ctx_.paths.resolve(QStringLiteral("\\Manuals\\QUOR_MAN_")
                                            + codiceManuale(ctx_.state.SezioneLingua) + QStringLiteral(".pdf"));
    // A missing manual is said, with the file looked for.
    if (!QFileInfo::exists(file)) {
        // The file is named even where the language's text is missing.
        const QString shown = QDir::toNativeSeparators(file);
        const QString text = ctx_.languageText(QStringLiteral("frmMDImainManualeNonTrovato"));
        ctx_.dialogs.MsgBox(text.contains(QLatin1String("%1")) ? text.arg(shown) : (text + QLatin1Char(' ') + shown).trimmed(),
                            vbOKOnly | vbExclamation);
        return;
    }
    ctx_.dialogs.OpenDocument(file);
}

void frmMDImain::mnuInfo_Click() { ctx_.forms.show(QStringLiteral("frmAbout")); }

void frmMDImain::mnuAggiornaEE_Click()
{
    bool ok = false;
    {
        const EcuConversation conversazione;  // with the wait cursor over the program
        ok = comm1_.InviaComando(0, 11);
    }
    if (!ok)
        ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbOKOnly | vbExclamation, QStringLiteral("INT_ERR_SER1"));
}

// ---------------- Big buttons, notice, help pop-up ----------------

bool frmMDImain::refusedWhileTalking(bool exit, std::function<void()> again)
{
    if (!talkingToTheEcu()) return false;
    if (!exit) {
        sayEcuBusy();
    } else if (!uscitaInAttesa_) {
        // Asked once, however often the exit was chosen meanwhile, and once with a close of
        // the main window's frame held with it: its answer stands for both.
        uscitaInAttesa_ = true;
        whenTheEcuIsFree(this, [this, again = std::move(again)] {
            uscitaInAttesa_ = false;
            const QPointer<frmMDImain> self(this);
            again();
            if (!self || unloaded_) return;
            uscitaRifiutata_ = true;
            QMetaObject::invokeMethod(this, [this] { uscitaRifiutata_ = false; }, Qt::QueuedConnection);
        });
    }
    return true;
}

void frmMDImain::sayEcuBusy()
{
    if (!ComunicazioneSeriale) return;
    const QString avviso = ctx_.languageText(QStringLiteral("EcuOccupata"));
    if (!avvisoEcuOccupata_) {
        // The line says again what it said once the conversation is over, also while the
        // polling (which shows the link's state at every tick) is stopped.
        testoPrimaDellAvviso_ = ComunicazioneSeriale->text();
        whenTheEcuIsFree(this, [this, avviso] {
            if (!avvisoEcuOccupata_) return;
            avvisoEcuOccupata_ = false;
            if (ComunicazioneSeriale->text() == avviso) ComunicazioneSeriale->setText(testoPrimaDellAvviso_);
        });
    }
    avvisoEcuOccupata_ = true;
    ComunicazioneSeriale->setText(avviso);
}

void frmMDImain::PictureButton_Click(int Index)
{
    if (Index < 0 || Index > 6) return;
    if (refusedWhileTalking(Index == 6, [this, Index] { PictureButton_Click(Index); })) return;
    auto* button = static_cast<QFrame*>(PictureButton[Index]);
    QPointer<QFrame> guard(button);
    // Pressed look while the command runs.
    button->setFrameShape(QFrame::NoFrame);
    switch (Index) {
    case 0: mnuMoltiplicatori_Click(); break;
    case 1: mnuAltriMolt_Click(); break;
    case 2: mnuParam_Click(); break;
    case 3: mnuDataLogger_Click(); break;
    case 4: mnuDiagnosi_Click(); break;
    case 5: mnuTaratura_Click(); break;
    case 6: mnuEsci_Click(); break;
    }
    if (!guard) return;  // the program ended
    DoEvents();
    if (guard) guard->setFrameShape(QFrame::Panel);
}

void frmMDImain::LabelBottoni_Click(int Index) { PictureButton_Click(Index); }

void frmMDImain::Command1_Click()
{
    ctx_.forms.load(QStringLiteral("frmUpGrade"));
    ctx_.forms.call(QStringLiteral("frmUpGrade"), "slideIn");
}

void frmMDImain::MDIForm_MouseMove(int, int, double X, double Y)
{
    myX = twips16(X);
    myY = twips16(Y);
    closeForm(ctx_, QStringLiteral("frmHelp"));
}

void frmMDImain::PictureHelp_MouseMove(int Index, int, int, double, double)
{
    QWidget* help = ctx_.forms.load(QStringLiteral("frmHelp"));
    if (!help) return;
    // Placed before it shows: it never appears over the icon first. Left: myX x 0,75 + 1000;
    // top: myY + 500, a 16-bit sum held inside its range.
    const double left = myX * 0.75 + 1000.0;
    const int top = twips16(static_cast<double>(myY) + 500.0);
    QPoint place(static_cast<int>(left / TwipsPerPixel), top / TwipsPerPixel);
    // Moved just enough to lie wholly on the screen's free area: near its lower or right
    // edge the pop-up would otherwise run off it.
    QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen) screen = this->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Before its first show Qt answers a frame one pixel short: a borderless pop-up's
        // frame is its size.
        const QSize size = help->isVisible() ? help->frameGeometry().size() : help->size();
        place = frameInside(QRect(place, size), area).topLeft();
    }
    help->move(place);
    help->installEventFilter(this);  // its Leave closes it like the icon's
    help->show();
    QMetaObject::invokeMethod(help, "CaricaHelp", Qt::DirectConnection, Q_ARG(int, Index));
}

bool frmMDImain::pointerOverHelp() const
{
    const QPoint pointer = QCursor::pos();
    QWidget* help = ctx_.forms.find(QStringLiteral("frmHelp"));
    if (help && help->isVisible() && help->frameGeometry().contains(pointer)) return true;
    for (QLabel* icon : PictureHelp)
        if (icon->isVisible() && QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()).contains(pointer)) return true;
    return false;
}

void frmMDImain::PictureHelp_MouseDown(int, int, int, double, double) { closeForm(ctx_, QStringLiteral("frmHelp")); }

void frmMDImain::PictureHelp_MouseUp(int, int, int, double, double) { closeForm(ctx_, QStringLiteral("frmHelp")); }

// ---------------- Menu lock ----------------

void frmMDImain::setMenuLock(bool locked)
{
    menuBloccato_ = locked;
    for (int i = 0; i <= 5; ++i) {
        PictureButton[i]->setEnabled(!locked);
        if (auto* frame = qobject_cast<QFrame*>(PictureButton[i])) frame->setFrameShadow(locked ? QFrame::Plain : QFrame::Raised);
    }
    // A fuel switch would interfere with a running calibration: the panel's button and the
    // sensors window's, which runs the same switch, are locked together.
    CmdCommuta->setEnabled(!locked);
    if (auto* sensori = qobject_cast<frmSensori*>(ctx_.forms.find(QStringLiteral("frmSensori"))))
        sensori->CmdCommuta->setEnabled(!locked);
    for (QMenu* menu : {mnuFile, mnuvisualizza, mnuDati, mnuStrumenti, mnuImpostazioni, mnuFinestra, mnuHelp})
        menu->menuAction()->setEnabled(!locked);
    mnuAggiornaEE->setEnabled(!locked);
    // Nor do the work area's keys bring another page over the calibration.
    mdiArea_->setPageSwitchingLocked(locked);
    applyMenuStates();
}

void frmMDImain::CmdCommuta_Click()
{
    const EcuConversation conversazione;  // the program's exit waits for its end
    switchFuel(ctx_);
}

void frmMDImain::BloccaMenu()
{
    // The calibration window that calls is in its load: it exists by name, although it
    // may not be registered as open yet.
    for (QWidget* w : QApplication::allWidgets()) {
        bool calibration = false;
        for (const char* name : kCalibrationWindows) calibration = calibration || w->objectName() == QLatin1String(name);
        if (!calibration) continue;
        bool known = false;
        for (const auto& p : finestreTaratura_) known = known || p == w;
        if (known) continue;
        finestreTaratura_.emplace_back(w);
        connect(w, &QObject::destroyed, this, [this](QObject* gone) { forgetCalibrationWindow(gone); });
    }
    setMenuLock(true);
}

void frmMDImain::SbloccaMenu()
{
    std::erase_if(finestreTaratura_, [](const QPointer<QObject>& p) { return p.isNull(); });
    // The calling window is still open during its own unload. When it is the only one,
    // the menus unlock now; when another calibration window is open too, they stay
    // locked until the windows are gone but one.
    if (finestreTaratura_.size() > 1) return;
    for (const auto& p : finestreTaratura_)
        if (p) disconnect(p, &QObject::destroyed, this, nullptr);
    finestreTaratura_.clear();
    setMenuLock(false);
}

void frmMDImain::forgetCalibrationWindow(QObject* window)
{
    const auto before = finestreTaratura_.size();
    std::erase_if(finestreTaratura_, [window](const QPointer<QObject>& p) { return p.isNull() || p == window; });
    if (before != 0 && finestreTaratura_.empty() && menuBloccato_) setMenuLock(false);
}

}  // namespace velmaro
