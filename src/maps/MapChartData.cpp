/*
 * Copies the map's multipliers into a plain table and turns that table into the arrays and labels
 * the chart draws. valoriMappa comes first: the bars, the surface and the extremes are all built
 * from its result, so they agree even if the image changes meanwhile.
 */
#include "maps/MapChartData.h"

#include "ecu_link/EcuImage.h"

#include <algorithm>

namespace velmaro::grafico {

Valori valoriMappa(const EcuImage& image)
{
    Valori v{};
    for (int j = 1; j <= Righe; ++j)
        for (int i = 1; i <= Colonne; ++i)
            v[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)] = image.Mappa(j, i).Molt;
    return v;
}

// The array and its rows are allocated here and pass to the caller; a Qt data proxy takes
// ownership once it is given the array.
QBarDataArray* datiBarre(const Valori& valori)
{
    auto* array = new QBarDataArray;
    array->reserve(Righe);
    for (const auto& riga : valori) {
        auto* row = new QBarDataRow(Colonne);
        for (int i = 0; i < Colonne; ++i) (*row)[i].setValue(static_cast<float>(riga[static_cast<std::size_t>(i)]));
        array->append(row);
    }
    return array;
}

QSurfaceDataArray* datiSuperficie(const Valori& valori)
{
    auto* array = new QSurfaceDataArray;
    array->reserve(Righe);
    for (int j = 0; j < Righe; ++j) {
        // Positions count from 1 like the map's indices, so the first point lies at x = 1, z = 1.
        auto* row = new QSurfaceDataRow(Colonne);
        for (int i = 0; i < Colonne; ++i)
            (*row)[i].setPosition(QVector3D(float(i + 1), float(valori[std::size_t(j)][std::size_t(i)]), float(j + 1)));
        array->append(row);
    }
    return array;
}

QStringList etichetteRighe(const EcuImage& image)
{
    QStringList out;
    for (std::int16_t v : image.VettIntervalliMap) out << QString::number(v);
    return out;
}

QStringList etichetteColonne(const EcuImage& image)
{
    QStringList out;
    for (std::int16_t v : image.VettIntervalliRpm) out << QString::number(v);
    return out;
}

Estremi estremi(const Valori& valori)
{
    // Starts from a real cell, since a start at 0 would hold the minimum at 0 for a map of
    // positive values.
    Estremi e{valori[0][0], valori[0][0]};
    for (const auto& riga : valori)
        for (double v : riga) {
            e.minimo = std::min(e.minimo, v);
            e.massimo = std::max(e.massimo, v);
        }
    return e;
}

}  // namespace velmaro::grafico
