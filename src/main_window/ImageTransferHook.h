#pragma once
// The whole-image transfers as the main window's data menu starts them: each asks its
// own confirmation question first.

namespace velmaro {

struct AppContext;

// Writes the whole PC-side image to the ECU ("Scarica tutti i dati su ECU").
void scaricaDatiEcu(AppContext& ctx);
// Reads the whole image from the ECU ("Carica tutti i dati da ECU").
void chiediCaricaDatiEcu(AppContext& ctx);

}  // namespace velmaro
