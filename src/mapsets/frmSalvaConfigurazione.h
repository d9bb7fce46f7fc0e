#pragma once
// The save configuration window: saves the PC-side image with a vehicle description as
// a map set. It opens (through the main window's pending event 2) after a guided
// calibration, after an advanced calibration and from the save menu item, proposes the
// description of the current set, records in three check boxes which calibrations the
// image went through (and marks them in parameter 12), and writes the file.
//
// The map kind and the three boxes keep each other consistent: a box that changes sets
// the kind ("BASE" when none is ticked, else "REDEFINED"); once the window has been
// activated, a kind that changes resets the boxes (only "edited by hand" ticked for
// "REDEFINED", none for "BASE").
//
// The save writes no set from values the program does not hold: an image nothing filled
// ("KoSalvaVuota"), one the last upload read in part, or one with values it does not hold
// (EcuImage::known: a read missed them, a shorter map set did not hold them, or a guided
// calibration changed them in the ECU since; "KoSalvaInc", until a whole read brings
// them), is refused with one box and the window stays; a per-injector word not known
// beside a known partner is read from the ECU first (not while the link is known to be
// down), and refused the same way when it cannot be read.

#include "core/MaximisedPage.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
struct DatiMappa;

class frmSalvaConfigurazione : public MaximisedWindow {
    Q_OBJECT
public:
    explicit frmSalvaConfigurazione(AppContext& ctx, QWidget* parent = nullptr);
    ~frmSalvaConfigurazione() override;  // every close clears LeggiPrimaDiSalvare

    // The fill: captions, lists, the current set's description, the calibration marks
    // (parameter 12, written to the ECU behind the version gate on top of the ECU's own bits
    // of the cell, read first when the image does not hold them; marks that could not go
    // into the entry go once the whole-image read brings it), the whole-image read when
    // LeggiPrimaDiSalvare asks for it. Run once, before the first show.
    void Form_Load();

    bool Attivata = false;  // from the first activation after the fill on

    // The description as the fields hold it, for the writer.
    DatiMappa datiMappa() const;

    // --- controls ---
    QLabel *LabelTitolo, *Label1;
    QGroupBox* FrameDatiMappa;
    QLineEdit* TextNomeMappa;
    QComboBox *ComboTipoMappa, *ComboNumeroCilindri, *ComboNumeroValvole, *ComboTipoIniettore;
    QLineEdit *TextMarca, *TextModello, *TextCodMotore, *TextCilindrata, *TextPotenza, *TextNumBancate, *TextNote,
        *TextPadre;
    QCheckBox *CheckAutoTar, *CheckTarAv, *CheckTarMan;
    QLabel *LabelTipoMappa, *LabelMarca, *LabelModello, *LabelCodMotore, *LabelCilindrata, *LabelPotenza,
        *LabelNumCilindri, *LabelNumValvole, *LabelNumBancate, *LabelTipoIniettore, *LabelNote, *LabelPadre;
    QPushButton *ComSalva, *cmdEsc;

public slots:
    void ComSalva_Click();
    void cmdEsc_Click();

protected:
    bool event(QEvent* event) override;

private:
    void setCaptions();
    void fillFromCurrentSet();
    // Rule B (true: the boxes from the kind) or rule K (false: the kind from the boxes).
    void SincronizzaTipoMappa(bool daLista);
    void reportWriteFailure();
    // Every per-injector cell has both words known or neither: the unknown word beside a
    // known one is read from the ECU now. False when the ECU does not answer such a read.
    bool injectorCellsWhole();

    AppContext& ctx_;
    bool caricata_ = false;  // the fill has run
};

}  // namespace velmaro
