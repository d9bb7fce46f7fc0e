#pragma once
// The frame tester ("Tester collegamento seriale"): builds one request frame from a
// cell number, a command number and up to three data bytes, shows its bytes, sends it,
// waits for the reply and shows the reply's bytes. A service window for checking the
// serial link by hand; no menu opens it, only its name.

#include "core/MaximisedPage.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class ConnSeriale;

// What the tester sends: the cell, the command and the data bytes typed.
struct RichiestaDiagSer {
    int cella = 0;
    int comando = 0;
    QByteArray dati;
    bool operator==(const RichiestaDiagSer&) const = default;
};

// Reads the boxes. An empty cell or command box counts as 0, an empty data box adds no
// data byte. Numbers are rounded half to even. Text that is not a number is refused when
// `rigorosa` (Costruisci) and counts as 0 otherwise (Invia). A cell above 1023, a command
// above 31, a data value above 255 or a negative number is refused either way: it would
// not fit the frame. nullopt when refused.
std::optional<RichiestaDiagSer> LeggiRichiestaDiagSer(const QString& codice, const QString& tipo,
                                                      const QString (&dato)[3], bool rigorosa);

class frmDiagSer : public MaximisedWindow {
    Q_OBJECT
public:
    frmDiagSer(AppContext& ctx, ConnSeriale& link, QWidget* parent = nullptr);

    QLineEdit* txtCodice = nullptr;
    QLineEdit* txtTipoMsg = nullptr;
    QLineEdit* txtDato[3] = {};   // txtDato1 .. txtDato3
    QLineEdit* txtByte[16] = {};  // txtByte1 .. txtByte16
    QLineEdit* txtMessTX = nullptr;
    QLineEdit* txtMessRX = nullptr;
    QLineEdit* txtStatus = nullptr;
    QPushButton* cmdBuild = nullptr;
    QPushButton* cmdInvia = nullptr;
    QPushButton* cmdRicevi = nullptr;
    QPushButton* cmdScomp = nullptr;
    QPushButton* cmdChiudi = nullptr;

public slots:
    void cmdBuild_Click();
    void cmdInvia_Click();
    void cmdRicevi_Click();
    void cmdScomp_Click();
    void cmdChiudi_Click();

private:
    // The request in the boxes, or nullopt after the out-of-range message.
    std::optional<RichiestaDiagSer> leggiIngressi(bool rigorosa);
    // Empties the byte boxes and shows elements 0..10 of a frame in txtByte1..txtByte11.
    template <typename Frame> void mostraFrame(const Frame& frame);

    AppContext& ctx_;
    ConnSeriale& link_;
};

// Registers "frmDiagSer" by name; the window talks over ctx.link.
void registerFrameTester(AppContext& ctx);

}  // namespace velmaro
