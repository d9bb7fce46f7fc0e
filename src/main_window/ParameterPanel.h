#pragma once
// The five boxes of the main window's right panel that show ECU parameters: changeover
// type, RPM threshold, changeover delay, reducer-temperature threshold and injector type.
// They show what the ECU holds, whoever learnt it: the parameter page after a read or a
// write the ECU acknowledged, the whole-image transfers after a read or a download that
// wrote every cell. Their texts come from the image by the parameter page's own rules (the
// combos' item texts included), so the panel reads the same whichever path filled it.

#include <QString>
#include <array>
#include <optional>

class QWidget;

namespace velmaro {

struct AppContext;

struct ParameterPanelBox {
    const char* name;  // the box of the main window
    int entry;         // the parameter entry it shows
};

// The boxes, top to bottom.
inline constexpr std::array<ParameterPanelBox, 5> kParameterPanelBoxes{{
    {"TXTTipoDiCambio", 9},
    {"TextSogliaRPM", 17},
    {"TextRitardoCambio", 15},
    {"TextSogliaTrid", 16},
    {"TextTipoIniettori", 26},
}};

// The text a box shows for the image's value of its entry (9, 15, 16, 17 or 26), as the
// parameter page shows it: "" for a failed read (-1); nullopt for a changeover type the
// list does not have, which leaves the box (like the page's combo) as it is. The injector
// type is the item of the list of the ECU software the version word says and of the mode.
std::optional<QString> parameterPanelText(AppContext& ctx, int entry);

// Puts the text of that entry (all five when entry is -1) into its box of `mainWindow`'s
// panel, found by name; nothing without a main window.
void showParametersOnPanel(AppContext& ctx, QWidget* mainWindow, int entry = -1);

// Empties the five boxes: the ECU holds values the program does not know.
void blankParameterPanel(QWidget* mainWindow);

}  // namespace velmaro
