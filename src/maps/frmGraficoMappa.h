#pragma once
// The 3-D chart of the multiplier map of the image, in ECU units: as bars ("Barre"), as
// a filled surface ("Area") or as the surface's lines ("Superfici"), with a legend of its
// colours from the lowest to the highest value. It only shows: it never changes the
// image or talks to the ECU. The map editor's edits and suggestion call the public
// cmdDisegna_Click() by name while this window is loaded.

#include "core/MaximisedPage.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class Q3DBars;
class Q3DSurface;
class QBar3DSeries;
class QSurface3DSeries;

namespace velmaro {

struct AppContext;

class frmGraficoMappa : public MaximisedWindow {
    Q_OBJECT
public:
    // The chart types as numbered by the chart control: bars, area, lines.
    enum Tipo { Barre3D = 0, Linee3D = 2, Area3D = 4 };

    explicit frmGraficoMappa(AppContext& ctx, QWidget* parent = nullptr);

    // The load: captions, option 0 chosen, the chart drawn.
    void Form_Load();

    int TipoGrafico() const { return tipo_; }

    QStackedWidget* MSChart1 = nullptr;  // shows the graph of the chosen type
    Q3DBars* Barre = nullptr;
    Q3DSurface* Superficie = nullptr;  // made the first time an option needs it
    QBar3DSeries* serieBarre = nullptr;
    QSurface3DSeries* serieSuperficie = nullptr;
    QWidget* Legenda = nullptr;  // the colour scale
    QLabel* lblLegendaMassimo = nullptr;
    QLabel* lblLegendaMinimo = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 3> optTraccia{};
    QPushButton* cmdDisegna = nullptr;
    QPushButton* cmdChiudi = nullptr;

public slots:
    void cmdDisegna_Click();
    void optTraccia_Click(int Index);
    void cmdChiudi_Click();

private:
    void buildControls();
    void creaSuperficie();

    AppContext& ctx_;
    int tipo_ = Barre3D;
    QWidget* contenitoreBarre_ = nullptr;
    QWidget* contenitoreSuperficie_ = nullptr;
};

}  // namespace velmaro
