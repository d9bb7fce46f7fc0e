/*
 * Turns the PC-side image into tab-separated lines of text and leaves the image as it was. The
 * file number picks the builder: both map files share one row loop and differ only in the function
 * that formats a cell, the three vectors become a single line, and the injector rows are put
 * together in place.
 */
#include "mapsets/MapExport.h"

#include "core/FormattaCampo.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

namespace {

const QChar kTab = QLatin1Char('\t');

// An empty field, then the RPM breakpoints.
QString header(const EcuImage& image)
{
    QString line;
    // The tab goes before each breakpoint, so the line starts with an empty field that stands
    // above the row labels.
    for (const auto rpm : image.VettIntervalliRpm) line += kTab + QString::number(rpm);
    return line;
}

template <typename Array>
QString vectorLine(const Array& values, QChar sep)
{
    QStringList fields;
    for (const float v : values) fields << formatOneOrTwoDecimals(static_cast<double>(v), sep);
    return fields.join(kTab);
}

// The header and one line per map row, each cell's field made by `cell`.
template <typename Cell>
QStringList mapLines(const EcuImage& image, Cell cell)
{
    QStringList lines{header(image)};
    for (int r = 1; r <= ecumap::RigheMappa; ++r) {
        // Mappa counts rows and columns from 1, the breakpoint array from 0, hence r - 1.
        QString line = QString::number(image.VettIntervalliMap[static_cast<std::size_t>(r - 1)]);
        for (int c = 1; c <= ecumap::ColonneMappa; ++c) line += kTab + cell(image.Mappa(r, c));
        lines << line;
    }
    return lines;
}

}  // namespace

QStringList exportLines(int whatData, const EcuImage& image, float unitaTempo, QChar sep)
{
    switch (whatData) {
    case 1:
        return mapLines(image, [&](const CellaMappaMolt& cell) {
            // With a unit of 2 microseconds, a count of 2500 gives 5000 / 1000 = 5 ms, written
            // "5.0".
            return formatOneOrTwoDecimals(static_cast<double>(unitaTempo) * cell.TbenzTarget / 1000.0, sep);
        });
    case 2:
        return mapLines(image, [](const CellaMappaMolt& cell) { return QString::number(cell.Molt); });
    case 3: return {vectorLine(image.VettMoltPrail, sep)};
    case 4: return {vectorLine(image.VettMoltTrail, sep)};
    case 5: return {vectorLine(image.VettMoltPortata, sep)};
    case 6: {
        QStringList lines{header(image)};
        for (int inj = 1; inj <= ecumap::NumIniettori; ++inj) {
            QString line = QStringLiteral("Inj") + QString::number(inj);
            // Each word as the signed 16-bit value it stands for, as the map-set files write it.
            for (const auto v : image.VettMoltInj[static_cast<std::size_t>(inj - 1)])
                line += kTab + QString::number(WordConSegno(v));
            lines << line;
        }
        return lines;
    }
    default: return {};
    }
}

}  // namespace velmaro
