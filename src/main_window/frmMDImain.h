#pragma once
// The main window: the MDI parent of every editing window, with the menus, the seven
// big buttons and the instrument panel in four bars around the client area. It owns
// the ECU link's port ("Comm1") and the program's timers; its load prepares texts,
// menus, the port and the timers, its unload closes the ECU session and ends the program.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "main_window/LinkSupervisor.h"
#include "main_window/WorkArea.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;

namespace velmaro {

struct AppContext;
class Led;
class SysyTray;
class LinkPort;
class PageInTitle;
class PollingLoop;
class RpmBar;
class Slide;
class VbTimer;

class frmMDImain : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int myX MEMBER myX)
    Q_PROPERTY(int myY MEMBER myY)
    Q_PROPERTY(bool AnnullaGener MEMBER AnnullaGener)
public:
    frmMDImain(AppContext& ctx, LinkPort& comm1, QWidget* parent = nullptr);
    ~frmMDImain() override;

    // The load: texts, menus of the command-line modes, the port, the sensors window
    // and the timers. Run once, before the window is first shown.
    void MDIForm_Load();
    // Texts of the panel controls shared with the sensors window.
    Q_INVOKABLE void LinguaOperatori();

    LinkPort& Comm1() { return comm1_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    MainWindowFlags& flags() { return flags_; }
    // The program's icon in the notification area (removed at exit).
    SysyTray& tray() { return *tray_; }
    LinkSupervisor& supervisor() { return *supervisor_; }
    PollingLoop& polling() { return *polling_; }

    // --- menus (entries named as the program has always named them) ---
    QMenu *mnuFile, *mnuvisualizza, *mnuDati, *mnuStrumenti, *mnuImpostazioni, *mnuFinestra, *mnuHelp;
    QAction *mnuCaricaDB, *mnuSalvaDB, *mnuDelMappaDB, *mnuConCom, *mnuTimerSens, *mnuResetECU, *mnuInterrCom,
        *mnuNote, *mnuEsci;
    QAction *mnuAggiungiDettaglio, *mnuTogliDettaglio;
    QAction *mnuDownloadECU, *mnuUploadECU, *mnuSepH11, *mnuEsportaMappe, *mnuSepH12, *mnuSensori,
        *mnuMoltiplicatori, *mnuAltriMolt, *mnuParam;
    QAction *mnuBootLoader, *mnuDataLogger, *mnuDiagnosi, *mnuTaratura, *mnuTaraturaAvanzata;
    QAction *mnuParametri, *mnuPassword;
    QAction *mnuCascata, *mnuTileHor, *mnuTileVer;
    QAction *mnuGuidaVelmaro, *mnuManualeInstalQuor, *mnuSepH21, *mnuInfo;
    QAction* mnuAggiornaEE;

    // --- bars ---
    QToolBar *Toolbar3, *Toolbar2_0, *Toolbar2_1, *Toolbar4;

    // top bar
    std::array<QWidget*, 7> PictureButton{};
    std::array<QLabel*, 7> LabelBottoni{};
    QLineEdit* txtRPM = nullptr;
    RpmBar* PictureRPM = nullptr;  // the RPM bar of 65 segments
    QPushButton* Command1 = nullptr;
    QListWidget* FileList = nullptr;

    // help icons beside the value boxes of the side bars: icon i shows help topic i
    // (0 rail temperature .. 5 gas time on the left, 6 level, 7 lambda, 8 multiplier on the right)
    std::array<QLabel*, 9> PictureHelp{};
    // the short names over the value boxes, from the language file (lblNomeCasella_0..9:
    // the six boxes of the left bar, level, lambda, multiplier, engine speed)
    std::array<QLabel*, 10> lblNomeCasella{};

    // left bar
    QLineEdit *txtTrail = nullptr, *txtTrid = nullptr, *txtPrail = nullptr, *txtPmap = nullptr,
              *txtTbenz = nullptr, *txtTgas = nullptr;
    Slide *GaugeTrail = nullptr, *GaugeTrid = nullptr, *GaugePrail = nullptr, *GaugePmap = nullptr,
          *GaugeTBenzina = nullptr;
    std::array<QLabel*, 15> LabelScritteLivelliSensori{};

    // right bar
    QLineEdit *txtLevel = nullptr, *txtLambda = nullptr, *txtMolt = nullptr;
    QLineEdit *TXTTipoDiCambio = nullptr, *TextSogliaRPM = nullptr, *TextRitardoCambio = nullptr,
              *TextSogliaTrid = nullptr, *TextTipoIniettori = nullptr;

    // bottom bar
    QCheckBox* chkAbilDiag = nullptr;
    QPushButton* CmdCommuta = nullptr;
    Led *LedGas = nullptr, *LedCutoff = nullptr, *LedSafety = nullptr, *LedSensOk = nullptr;
    QLabel *lblLedGas = nullptr, *lblLedCutoff = nullptr, *lblLedSafety = nullptr, *lblLedSensOk = nullptr;
    Led* PictureLedComunicazioneSeriale = nullptr;  // the link lamp
    QLabel* ComunicazioneSeriale = nullptr;
    QLabel* LabelNomeMappa = nullptr;
    QLabel* Bluethoot = nullptr;

    // --- timers ---
    VbTimer *timerSens, *TimerLink, *TimerEventi, *TimerJig, *TimerAggiornamentoManuali,
        *TimerAggiornamentoMappeCng, *TimerAggiornamentoMappeGpl, *TimerSeriale;

    int myX = 0;
    int myY = 0;
    bool AnnullaGener = false;

public slots:
    void TimerLink_Timer();

    // --- the polling loop and the live-value panel ---
    // One tick of timerSens (also called directly by the calibration test tool).
    void timerSens_Timer();
    // The panel refresh the polling loop calls; passes its arguments to RefreshSensoriNuovo.
    void RefreshSensori(float vMoltQuoz2, int X, int Y);
    // Shows the live values of the image (time unit, and the map cell X + 1, Y + 1 the
    // tick follows) and feeds the map editor, the advanced calibration and the data logger.
    void RefreshSensoriNuovo(float vMoltQuoz2, int X, int Y);
    // Sets the 17 live sensor values of the image to 0.
    void ResetSensori();
    // --- menu commands (MainMenus.cpp) ---
    void mnuCaricaDB_Click();
    void mnuSalvaDB_Click();
    void mnuDelMappaDB_Click();
    void mnuConCom_Click();
    void mnuTimerSens_Click();
    void mnuResetECU_Click();
    void mnuInterrCom_Click();
    void mnuNote_Click();
    void mnuEsci_Click();
    void mnuAggiungiDettaglio_Click();
    void mnuTogliDettaglio_Click();
    void mnuDownloadECU_Click();
    void mnuUploadECU_Click();
    void mnuEsportaMappe_Click();
    void mnuSensori_Click();
    void mnuMoltiplicatori_Click();
    void mnuAltriMolt_Click();
    void mnuParam_Click();
    void mnuBootLoader_Click();
    void mnuDataLogger_Click();
    void mnuDiagnosi_Click();
    void mnuTaratura_Click();
    void mnuTaraturaAvanzata_Click();
    void mnuParametri_Click();
    void mnuPassword_Click();
    void mnuCascata_Click();
    void mnuTileHor_Click();
    void mnuTileVer_Click();
    void mnuGuidaVelmaro_Click();
    void mnuManualeInstalQuor_Click();
    void mnuInfo_Click();
    void mnuAggiornaEE_Click();

    // The seven big buttons; a click on the caption label does what a click on the picture does.
    void PictureButton_Click(int Index);
    void LabelBottoni_Click(int Index);
    // Slides in the update notice.
    void Command1_Click();
    // The panel's fuel switch: as the sensors window's (petrol on gas, gas on petrol).
    void CmdCommuta_Click();

    // The five parameter boxes of the right panel (ParameterPanel.h): the image's values, by
    // the parameter page's rules, once the ECU holds them (a whole read, a download that wrote
    // every cell); empty when the ECU holds values the program does not know (a download
    // that failed part-way).
    void showEcuParameters();
    void blankEcuParameters();

    // The help pop-up of the panel's help icons (X and Y in twips).
    void MDIForm_MouseMove(int Button, int Shift, double X, double Y);
    void PictureHelp_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void PictureHelp_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void PictureHelp_MouseUp(int Index, int Button, int Shift, double X, double Y);

    // Locks the big buttons 0..5 and the top menus while a calibration window is open,
    // and unlocks them when the last one closes. Called by the calibration windows on
    // their load and their unload.
    void BloccaMenu();
    void SbloccaMenu();
    bool menuBloccato() const { return menuBloccato_; }

public:
    // The manual language code of a language section ("Tedesco" -> "GER", any other -> "").
    static QString codiceManuale(const QString& sezioneLingua);

    // The smallest size at which every bar shows whole: the top and bottom bars span the
    // whole width, and the side bars stand between them, beside the work area.
    QSize minimumSizeHint() const override;

public slots:

    // The pending-event dispatcher: opens the window of the request in EventoPendente.
    void TimerEventi_Timer();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The unload: timers off, sensors window and data logger closed, end-of-session
    // command while the ECU answers, port closed, tray icon removed, program ended.
    void MDIForm_Unload();
    void buildMenus();
    void buildPanel();
    void setCaptions();
    bool openLinkPort(bool configured);
    // The link lamp and its label: green with the OK text, red with the failure text.
    void MostraStatoLink(bool linkUp);
    void FeedDataLogger();
    // The wait notice: the progress window with a full bar while the ECU is busy.
    void AvvisoAttesa(bool busy);
    // Connects the menu entries, the big buttons, the help icons and Command1 to their handlers.
    void wireCommands();
    // Whether the mouse pointer is over the help pop-up or over one of the help icons.
    bool pointerOverHelp() const;
    // Enables or disables the entries of the top menus so that a hidden or disabled
    // menu fires no shortcut.
    void applyMenuStates();
    void setMenuLock(bool locked);
    // A Window menu arrangement of the work area's pages (cascade, tiles).
    void arrangePages(void (QMdiArea::*arrange)());
    void forgetCalibrationWindow(QObject* window);
    // While the program talks to the ECU: the technician's request is refused and the link
    // line says that the ECU is busy, or, for the program's exit, held until the
    // conversation is over. False when nothing talks and the request goes on now.
    bool refusedWhileTalking(bool exit, std::function<void()> again);
    void sayEcuBusy();

    AppContext& ctx_;
    LinkPort& comm1_;
    WorkArea* mdiArea_ = nullptr;
    MainWindowFlags flags_;
    std::unique_ptr<LinkSupervisor> supervisor_;
    std::unique_ptr<PollingLoop> polling_;
    SysyTray* tray_ = nullptr;
    // The title: the caption, and the active page's title after it.
    PageInTitle* pageInTitle_ = nullptr;
    bool unloaded_ = false;

    // The calibration windows that locked the menus and are still open.
    std::vector<QPointer<QObject>> finestreTaratura_;
    bool menuBloccato_ = false;
    bool dispatchInCorso_ = false;  // a pending-event tick runs
    bool avvisoEcuOccupata_ = false;  // the link line says the ECU is busy
    bool uscitaInAttesa_ = false;     // the exit waits for the end of a conversation with the ECU
    bool uscitaRifiutata_ = false;    // that exit was just answered No: a close held with it goes too
    QString testoPrimaDellAvviso_;    // what the link line said before the busy notice
    // The settings window the load showed for a port that failed, to bring over this window
    // once this window is up.
    QPointer<QWidget> impostazioniDaPortareAvanti_;
    // The folder the map-set open dialog starts in ("" the system's default).
    QString cartellaDialogoMappe_;
};

}  // namespace velmaro
