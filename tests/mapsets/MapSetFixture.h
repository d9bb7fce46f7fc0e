/*
 * Builds fixed inputs that the map-set tests write out as text and compare with what is read back.
 * An image is filled by index formulas, then chosen entries are overwritten with edge values; a
 * description goes with it. Both are returned by value, so a test may change its own copy, but
 * texts and numbers expected in the tests are worked out from these exact values.
 */
#pragma once
// A filled image and description for the map-set file tests.

#include "mapsets/MapSetFile.h"

#include <QLocale>

namespace velmaro::test {

inline const QLocale kPointLocale(QLocale::English, QLocale::UnitedStates);
inline const QLocale kCommaLocale(QLocale::Italian, QLocale::Italy);

// Every entry different, with negatives, fractions, exponent-sized singles and
// multiplier cells whose high half is used.
inline EcuImage goldenImage()
{
    EcuImage im;
    for (int i = 0; i < 39; ++i) im.ParamValori[i] = i * 7 + 1;
    im.ParamValori[0] = 255;
    im.ParamValori[12] = 5;
    im.ParamValori[18] = -9;      // a signed offset
    im.ParamValori[20] = -1;      // a failed read
    im.ParamValori[32] = 321;
    im.ParamValori[33] = 4;
    im.ParamValori[37] = 40000;
    im.ParamValori[38] = 0;       // LPG
    for (int i = 0; i < 33; ++i) im.DiagValori[i] = i * 1000 + 3;
    im.DiagValori[20] = 99999999;
    im.DiagValori[21] = -1;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 11; ++c) {
            // A written map cell is ParteAlta * 65536 + Molt, so cell [0][0], set to 3 and 16000
            // below, becomes 212608.
            auto& cell = im.MappaMolt[r][c];
            cell.Molt = 16000 + r * 100 + c;
            cell.ParteAlta = (r + c) % 4;
            cell.TbenzTarget = 1000 * r + c;
        }
    }
    im.MappaMolt[0][0].ParteAlta = 3;
    im.MappaMolt[0][0].Molt = 16000;
    im.MappaMolt[8][10].ParteAlta = 0x8001;  // a cell from 2^31 up
    im.MappaMolt[8][10].Molt = 65535;
    for (int i = 0; i < 8; ++i)
        for (int p = 0; p < 11; ++p) im.VettMoltInj[i][p] = static_cast<std::uint16_t>(1000 * i + p);
    im.VettMoltInj[7][10] = 65535;
    im.VettMoltInj[6][10] = 40000;
    for (int k = 0; k < 11; ++k) {
        im.VettIntervalliRpm[k] = static_cast<std::int16_t>(500 + 600 * k);
        im.VettPrailRpm[k] = static_cast<float>(800 + 550 * k);
    }
    // A set holds the first 11 of the 16 points, so 9011 to 9015 must not turn up after a load.
    for (int k = 11; k < 16; ++k) im.VettPrailRpm[k] = static_cast<float>(9000 + k);
    for (int k = 0; k < 9; ++k) im.VettIntervalliMap[k] = static_cast<std::int16_t>(200 + 100 * k);
    const float singles[] = {1.1f, 0.95f, 5e-05f, -0.25f, 1.0f, 0.0f, 123.456f, 1.5e-05f,
                             -7.25e-06f, 2.5f, 1e-3f, 3.14159f, 99999.99f, 0.5f, 1.75f, 2e-07f};
    for (int k = 0; k < 16; ++k) {
        im.VettMoltTrail[k] = singles[k];
        im.VettMoltPrail[k] = singles[15 - k] * 2;
    }
    // The step of 3 modulo 16 picks ten different singles: k = 5 takes entry 15 and k = 6 wraps to
    // entry 2.
    for (int k = 0; k < 10; ++k) im.VettMoltPortata[k] = singles[(k * 3) % 16] + 1;
    return im;
}

inline DatiMappa goldenDescription()
{
    DatiMappa d;
    d.Marca = QStringLiteral("Citroën");
    d.Modello = QStringLiteral("C3 1.4");
    d.CodMotore = QStringLiteral("KFV");
    d.Cilindrata = QStringLiteral("1360");
    d.Potenza = QStringLiteral("54");
    d.NumCilindri = QStringLiteral("4");
    d.NumValvole = QStringLiteral("8");
    d.NumBancate = QStringLiteral("1");
    d.TipoIniettore = QStringLiteral("Ostven 3.2");
    d.Note = QStringLiteral("rifatta dopo il cambio riduttore");
    d.Padre = QStringLiteral("120");
    d.AutoTaratura = 1;
    d.TaraturaAvanzata = 0;
    d.TaraturaManuale = 2;
    return d;
}

}  // namespace velmaro::test
