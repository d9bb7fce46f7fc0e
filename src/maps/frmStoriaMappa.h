#pragma once
// The map history view: a small read-only dialog of its own (not a child of the main
// window) showing what the PC-side parameter image records about the map set in the
// ECU: the nozzle type (parameter 33), the parent map set (32) and the calibration marks
// (12: 1 automatic, 2 advanced, 4 by hand). It takes the values once, when it opens.
//
// A parameter that the last upload could not read holds -1: the parent box then stays
// empty and the three marks show as unknown (partially checked).

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmStoriaMappa : public QDialog {
    Q_OBJECT
public:
    explicit frmStoriaMappa(AppContext& ctx, QWidget* parent = nullptr);

    // The load: centred, captions, the nozzle list, the values of the image.
    void Form_Load();

    QLabel* LabelTitolo = nullptr;
    QLabel* LabelTipoIniettore = nullptr;
    QComboBox* ComboTipoIniettore = nullptr;
    QLabel* LabelPadre = nullptr;
    QLineEdit* TextPadre = nullptr;
    QCheckBox* CheckAutoTar = nullptr;
    QCheckBox* CheckTarAv = nullptr;
    QCheckBox* CheckTarMan = nullptr;
    QPushButton* cmdEsc = nullptr;

public slots:
    void cmdEsc_Click();

private:
    AppContext& ctx_;
};

}  // namespace velmaro
