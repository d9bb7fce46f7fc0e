#pragma once
// The test-jig check: nine live values of the main panel against the limits read at
// start-up, both limits included. Plain logic; TimerJig_Timer applies it to the windows.

#include <QString>
#include <array>

class QWidget;

namespace velmaro {

struct AppContext;
struct ProgramState;

constexpr int NumControlliJig = 9;

// One check: the main window's value box it reads and the sensors window's label it colours.
struct RigaJig {
    const char* box;
    const char* label;
    bool single;  // compared in single precision (lambda)
};
extern const std::array<RigaJig, NumControlliJig> RigheJig;

enum class EsitoRiga { Invariato, Passa, Fallisce };

struct EsitoJig {
    bool ok = true;
    std::array<EsitoRiga, NumControlliJig> righe{};
};

// Judges the panel's texts (in the user's locale). An empty text fails and leaves its
// label alone. When the panel's values are not live (link down, panel not refreshed)
// they may be frozen: every row fails.
EsitoJig ValutaJig(const ProgramState& st, const std::array<QString, NumControlliJig>& testi, bool valoriVivi);

// One tick of the main window's TimerJig: reads the panel (the main window's value boxes), colours the sensors
// window's labels and writes its result label. Nothing happens while the sensors
// window is not open (its labels and result live there, and the panel is then not
// refreshed anyway).
void TimerJig_Timer(AppContext& ctx, const QWidget& pannello);

}  // namespace velmaro
