/*
 * Feeds arbitrary bytes to the map-set reader as a file and judges the outcome, returning the
 * first broken rule as text. The image starts filled with marker values, so any entry the reader
 * touches without being entitled to shows up afterwards. When the read throws, the reported kind,
 * line and field are compared with the lines themselves and the function ends there. Only a
 * completed read goes on to the checks of counts, lines, image entries and current-set values,
 * each relying on the bounds settled before it.
 */
#include "mapsets/MapSetReadFuzz.h"

#include "mapsets/MapSetReader.h"

#include <QLocale>
#include <cmath>

namespace velmaro {

namespace {

// The image before the read: every entry a value no file line gives by chance.
EcuImage previousImage()
{
    EcuImage im;
    im.ParamValori.fill(-77777);
    im.DiagValori.fill(-77777);
    for (auto& row : im.MappaMolt)
        for (auto& cell : row) cell = {-7, -7, -7};
    for (auto& inj : im.VettMoltInj) inj.fill(7);
    im.VettIntervalliRpm.fill(-7);
    im.VettIntervalliMap.fill(-7);
    // 7.5 is exact in binary, so the later comparisons with != need no tolerance.
    im.VettPrailRpm.fill(7.5f);
    im.VettMoltTrail.fill(7.5f);
    im.VettMoltPrail.fill(7.5f);
    im.VettMoltPortata.fill(7.5f);
    return im;
}

template <typename Array>
bool allFinite(const Array& a)
{
    for (float v : a)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

std::string fuzzMapSetRead(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is nothing to choose by, and size - 1 would wrap around.
    if (size == 0) return {};
    const QLocale locale = data[0] & 1 ? QLocale(QLocale::Italian, QLocale::Italy)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const CodePage codePage = data[0] & 2 ? CodePage::Windows1250 : CodePage::Windows1252;
    const QStringList lines = splitAnsiLines(bytes, codePage);
    const EcuImage before = previousImage();
    EcuImage image = before;
    // Non-default start values let the last checks see whether a set without description resets
    // them.
    CurrentSetValues values{5, 99, true, true, true};
    OB_MappeColl counts;
    try {
        readMapSetLines(lines, image, values, counts, locale);
    } catch (const MapSetError& e) {
        const MapSetProblem& p = e.problem;
        using K = MapSetProblem::Kind;
        // The lines are already in memory, so opening and file size cannot fail here.
        if (p.kind == K::Other || p.kind == K::CannotOpen || p.kind == K::TooLarge)
            return "a reading error of a kind the lines cannot give";
        if (p.line < 1 || p.line > 16) return "a reading error outside lines 1 to 16";
        if (p.kind == K::MissingLine) return p.line == lines.size() + 1 ? "" : "a missing line that is there";
        // Also keeps the at() below within the list.
        if (p.line > lines.size()) return "a reading error on a line the file does not have";
        const QString& line = lines.at(p.line - 1);
        if (p.kind == K::BadCount) return p.line <= 5 ? "" : "a count error on a data line";
        if (p.line <= 5) return "a data-line error on a header line";
        if (p.kind == K::EmptyLine) return line.isEmpty() ? "" : "an empty-line error on a line with text";
        if (p.kind == K::ShortLine) return line.size() < p.limit ? "" : "a short-line error on a line long enough";
        if (p.field < 0) return "a field error without its field";
        // An empty text passes, since every string contains the empty one.
        if (!line.contains(p.text)) return "a field error naming text the line does not hold";
        return {};
    } catch (const std::exception& e) {
        return std::string("an error that is not a reading error: ") + e.what();
    }

    // Read: the header counts lie within the image, and what the counts leave out is as it was.
    const int rows = counts.NRigheMoltRpmMap(), columns = counts.NColMoltRpmMap(), vt = counts.NelemVT();
    const int parameters = counts.NelemParametri(), diagnostics = counts.NelemDiagnosi();
    // Must come first: the counts are starting indexes below, and a negative one would reach
    // before an array.
    if (rows < 1 || rows > 9 || columns < 1 || columns > 11 || vt < 1 || vt > 16 || parameters < 1 ||
        parameters > 39 || diagnostics < 1 || diagnostics > 33)
        return "a header count outside what the image holds was taken";
    // The older layout carries the per-injector words on the map line: one data line less.
    if (lines.size() < 8) return "a set of fewer than 8 lines was read";
    // Each cell takes 10 characters: for 9 rows by 11 columns, a map line of 992 or more means the
    // older layout.
    const int dataLines = lines.at(7).size() > rows * columns * 10 + 1 ? 15 : 16;
    if (lines.size() < dataLines) return "a set without all its data lines was read";
    for (int i = 1; i <= dataLines; ++i)
        if (lines.at(i - 1).isEmpty()) return "an empty data line was read";
    for (int k = 0; k < 39; ++k) {
        // Entries 12, 32 and 33 must stay as they were even when the parameter count covers them.
        const bool kept = k >= parameters || k == 12 || k == 32 || k == 33;
        if (kept && image.ParamValori[k] != before.ParamValori[k]) return "a parameter the file does not give changed";
    }
    for (int k = diagnostics; k < 33; ++k)
        if (image.DiagValori[k] != before.DiagValori[k]) return "a diagnostic value the file does not give changed";
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 11; ++c) {
            const auto& cell = image.MappaMolt[r][c];
            // With 2 rows and 3 columns, cell [1][2] may change, while [1][3] and [2][0] must
            // still hold -7.
            if (r < rows && c < columns) {
                if (cell.Molt < 0 || cell.Molt > 65535) return "a map cell's low half outside 0..65535";
            } else if (cell.Molt != -7 || cell.ParteAlta != -7 || cell.TbenzTarget != -7) {
                return "a map cell beyond the counts changed";
            }
        }
    }
    for (int k = 11; k < 16; ++k)
        if (image.VettPrailRpm[k] != before.VettPrailRpm[k]) return "a Prail-RPM entry beyond 11 changed";
    for (int k = vt; k < 16; ++k)
        if (image.VettMoltTrail[k] != 7.5f || image.VettMoltPrail[k] != 7.5f) return "a vector entry beyond VT changed";
    // Whole arrays can be tested because untouched entries hold the finite 7.5.
    if (!allFinite(image.VettMoltTrail) || !allFinite(image.VettMoltPrail) || !allFinite(image.VettMoltPortata))
        return "a vector holds a value that is not finite";
    // No line after the data lines means no description, so the values must equal a
    // default-constructed set.
    if (lines.size() == dataLines && values != CurrentSetValues{}) return "a set without description kept the current set";
    if (values.TipoUgelloCorrente > 8) return "a nozzle index beyond the list";
    return {};
}

}  // namespace velmaro
