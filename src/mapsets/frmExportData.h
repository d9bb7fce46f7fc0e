#pragma once
// The export window: six rows, one per export file (petrol-time map in milliseconds,
// multiplier map, the Molt_Prail, Molt_Trail and Molt_Portata vectors, the per-injector
// multipliers), each with its path, a browse button that chooses a path and exports at
// once, an export button and a view button; an export-all and a close button.
//
// The paths start from the language texts (a relative one under the program folder),
// or from the path last browsed for that row: stored in the settings file when its
// characters fit the ANSI code page, kept for the rest of the run otherwise. The
// petrol-time unit is read once, at opening (cell 399 while the ECU is linked, else 16).
//
// Reached by name ("frmExportData"): the public operation ExportData(1..6).

#include "core/MaximisedPage.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmExportData : public MaximisedWindow {
    Q_OBJECT
public:
    explicit frmExportData(AppContext& ctx, QWidget* parent = nullptr);

    // The opening: captions, paths, the petrol-time unit.
    void Form_Load();

    float UnitaTempo = 16.0f;  // microseconds per count of the petrol-time targets

    // --- controls, by row (WhatData - 1) ---
    QGroupBox* Frame1;
    std::array<QLineEdit*, 6> txtFile{};    // txtFileMappaBenz .. txtFileMoltInj
    std::array<QLabel*, 6> lblDesc{};       // lblDescMappaBenz .. lblDescMoltInj
    std::array<QPushButton*, 6> cmdSfoglia{};
    std::array<QPushButton*, 6> cmdEsporta{};  // cmdEsportaBenz .. cmdEsportaMoltInj
    std::array<QPushButton*, 6> cmdVis{};      // cmdVisBenz .. cmdVisMoltInj
    QPushButton *cmdEsportaTutto, *cmdChiudi;

public slots:
    // Writes export file WhatData (1 to 6) at its row's path; a failure (an empty path
    // included) shows one box naming the path.
    void ExportData(int WhatData);
    void cmdSfoglia_Click(int Index);
    void cmdEsportaTutto_Click();
    void cmdChiudi_Click();
    // The view button of a row: the file opens in the desktop's text viewer.
    void cmdVis_Click(int Index);

private:
    // Writes the file of a row; false when it could not be written (nothing is written
    // for an empty path).
    bool write(int index);
    void reportFailures(const QStringList& paths);
    void setPath(int index, const QString& path);
    // The path a row starts from.
    QString initialPath(int index);

    AppContext& ctx_;
    QString lastChosen_;  // the name last chosen in the browse dialog, while open
};

}  // namespace velmaro
