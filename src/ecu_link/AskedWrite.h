#pragma once
// A value the technician asked to write to the ECU: what became of it, and how he is told
// when it did not get there.
//
// Every write the technician asks for ends written or with a box. A write the ECU did not
// acknowledge, and one not sent because the link is known to be down (only the image took
// the value, for a later write or download), both show "iniMESS_ERR_SER1" titled
// "iniINT_ERR_SER1", once for the press or the save, however many cells it wrote.

namespace velmaro {

struct AppContext;

// How a write ended.
enum class EsitoScrittura {
    SoloImmagine,  // the link is down: the image changed, nothing was sent
    Scritto,       // the ECU acknowledged
    Fallito,       // the ECU did not acknowledge
};

// Writes the value to the cell while the link is up (EcuConnessa 1); with the link known to
// be down (or no link at all) nothing is sent. The caller keeps the value in the image.
EsitoScrittura scriviSeCollegata(const AppContext& ctx, int cell, int width, double value);

// The outcomes of one press or save, said once at its end.
class EsitoPressione {
public:
    void aggiungi(EsitoScrittura esito)
    {
        if (esito != EsitoScrittura::Scritto) nonArrivata_ = true;
    }
    void aggiungi(bool scritto)
    {
        if (!scritto) nonArrivata_ = true;
    }
    bool tuttoScritto() const { return !nonArrivata_; }

private:
    bool nonArrivata_ = false;
};

// Tells the technician that what he asked to write did not reach the ECU.
void segnalaNonScritto(const AppContext& ctx);

// Says it when the write (or any write of the press) did not reach the ECU; true when it did.
bool segnalaSeNonScritto(const AppContext& ctx, EsitoScrittura esito);
bool segnalaSeNonScritto(const AppContext& ctx, const EsitoPressione& esito);

}  // namespace velmaro
