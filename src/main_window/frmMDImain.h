#pragma once
// The main window: the MDI parent of every editing window, with the menus, the seven
// big buttons and the instrument panel in four bars around the client area. It owns
// the ECU link's port ("Comm1") and the program's timers; its load prepares texts,
// menus, the port and the timers, its unload closes the ECU session and ends the program.

#include <QMainWindow>
#include <array>
#include <memory>

#include "main_window/LinkSupervisor.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;

namespace velmaro {

struct AppContext;
class Led;
class SysyTray;
class LinkPort;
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
    std::array<QLabel*, 9> PictureHelp{};
    QPushButton* Command1 = nullptr;
    QListWidget* FileList = nullptr;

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The unload: timers off, sensors window and data logger closed, end-of-session
    // command while the ECU answers, port closed, tray icon removed, program ended.
    void MDIForm_Unload();
    void buildMenus();
    void buildPanel();
    void setCaptions();
    bool openLinkPort(bool configured);

    AppContext& ctx_;
    LinkPort& comm1_;
    QMdiArea* mdiArea_ = nullptr;
    MainWindowFlags flags_;
    std::unique_ptr<LinkSupervisor> supervisor_;
    SysyTray* tray_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace velmaro
