#pragma once
// The vehicle configuration window: before a calibration the technician picks the
// vehicle's map set (a redefined set from the list of tab 1, or a base set found by the
// vehicle search of tab 2), loads it into the image and the ECU ("load"), and starts
// the calibration the main window's menu asked for ("start"). Tab 0, the list of base
// sets, is hidden from the start.
//
// Reached by name ("frmConfigCentralina"): the property Tag ("1" guided, "3" advanced
// calibration, set by the menus), the slot ComScarica_Click and the one-shot VbTimer
// child "TimerRitardo" (the re-read offer after the link comes back).
//
// The vehicle fields are arrays by tab: index 0 the base display, 1 the redefined
// display, 2 the search entries.

#include "core/MaximisedPage.h"
#include "mapsets/VehicleSearch.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velmaro {

struct AppContext;
class VbTimer;

class frmConfigCentralina : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)
public:
    explicit frmConfigCentralina(AppContext& ctx, QWidget* parent = nullptr);

    // The load: captions, MappaAppenaCaricata cleared, the search tab shown and prepared.
    void Form_Load();

    QString Tag;              // "1" guided, "3" advanced calibration
    bool AvvioInCorso = false;  // true only while the start button's click runs
    VehicleSearch ricerca;      // the search and its catalogue (MappeTrovate)

    // --- controls ---
    QLabel* LabelTitolo;
    QTabWidget* SSTabConfCen;
    QComboBox *ComboMappeBase, *ComboMappeRidefinite;
    std::array<QGroupBox*, 2> FrameDatiMappa{};
    QGroupBox *FrameParametri, *FrameRisultato;
    QPlainTextEdit* TextRisultato;
    QPushButton *ComTrova, *ComCarica, *ComScarica, *cmdEsc;
    VbTimer* TimerRitardo;

    std::array<QLineEdit*, 3> TextMarca{}, TextModello{}, TextCodMotore{}, TextCilindrata{}, TextPotenza{},
        TextNumBancate{};
    std::array<QComboBox*, 3> ComboNumeroCilindri{}, ComboNumeroValvole{};
    std::array<QLabel*, 3> LabelMarca{}, LabelModello{}, LabelCodMotore{}, LabelCilindrata{}, LabelPotenza{},
        LabelNumCilindri{}, LabelNumValvole{}, LabelNumBancate{};
    std::array<QComboBox*, 2> ComboTipoMappa{}, ComboTipoIniettore{};
    std::array<QLineEdit*, 2> TextNote{}, TextPadre{};
    std::array<QCheckBox*, 2> CheckAutoTar{}, CheckTarAv{}, CheckTarMan{};
    std::array<QLabel*, 2> LabelTipoMappa{}, LabelTipoIniettore{}, LabelNote{}, LabelPadre{};

public slots:
    void SSTabConfCen_Click(int tab);
    void ComTrova_Click();
    void ComCarica_Click();
    void ComScarica_Click();
    void cmdEsc_Click();
    void TimerRitardo_Timer();

    // The operations of the tabs.
    void PreparaRicerca();
    void CaricaListaRidefinite();
    void CaricaListaBase();
    void MostraDatiMappa();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDisplayTab(int i);
    QWidget* buildSearchTab();
    void setCaptions();
    // Refills the lists of a display frame and lists the sets of the folder whose
    // line 17 is `kind` (and, when `withoutKind`, those that end after line 16).
    void fillSetList(int i, QComboBox* list, const std::optional<QString>& folder, const QString& kind,
                     bool withoutKind);
    void clearDisplay(int i);
    // Loads the set at `path` and sends the image to the ECU; true when both went through.
    bool loadAndDownload(const QString& path);
    // The path of the entry chosen in a list, in the fuel's folder of that kind.
    std::optional<QString> chosenSetPath(QComboBox* list, bool baseSets) const;

    AppContext& ctx_;
};

}  // namespace velmaro
