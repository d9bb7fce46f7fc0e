#pragma once
// What the 3-D map chart draws, without the chart itself (no OpenGL needed): the
// multiplier of every cell of the image's map in ECU units (not the editor's display
// units), chart row j = map row j (MAP, 1..9), chart column i = map column i (RPM, 1..11).

#include <QtDataVisualization/QBarDataProxy>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QStringList>
#include <array>

namespace velmaro {

class EcuImage;

namespace grafico {

constexpr int Righe = 9;     // MAP rows
constexpr int Colonne = 11;  // RPM columns

// valori[j - 1][i - 1] = Molt of map cell (j, i).
using Valori = std::array<std::array<double, Colonne>, Righe>;
Valori valoriMappa(const EcuImage& image);

// The bars: one row per map row, one bar per map column.
QBarDataArray* datiBarre(const Valori& valori);
// The surface: x = map column i, z = map row j, y = the multiplier.
QSurfaceDataArray* datiSuperficie(const Valori& valori);

// The axes' labels: the MAP breakpoints of the rows and the RPM breakpoints of the columns.
QStringList etichetteRighe(const EcuImage& image);
QStringList etichetteColonne(const EcuImage& image);

struct Estremi {
    double minimo = 0;
    double massimo = 0;
};
Estremi estremi(const Valori& valori);

}  // namespace grafico
}  // namespace velmaro
