/*
 * Reads the ECU's diagnostic cells into the image and turns the raw numbers into the texts the
 * page shows. LeggiDiagnosi pairs each entry's address and size with its slot in the image and
 * hands the list to readCellsUntilLinkLost, whose count then tells read, unanswered and unreached
 * entries apart. The formatting functions work on plain numbers and do not touch the link, so they
 * can run on values stored earlier.
 */
#include "ecu_pages/Diagnosi.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"

namespace velmaro::diagnosi {

QString TestoTempo(std::int32_t minuti)
{
    // Both parts truncate towards zero: 125 gives "2 h  5 m" and -61 gives "-1 h  -1 m".
    return QStringLiteral("%1 h  %2 m").arg(minuti / 60).arg(minuti % 60);
}

QString FormattaOre(std::int32_t minuti)
{
    return minuti <= 0 ? QString() : TestoTempo(minuti);
}

QString DescriviGuasto(const AppContext& ctx, std::int16_t codice)
{
    static const QString kNessuno = QStringLiteral("////////");
    if (codice == 0) return QString();
    // The letter's place is the code's offset in its block of eight: 12 takes lettere[2], so the
    // key ends in C. The range tests keep the index within 0..7.
    const QString lettere = QStringLiteral("ABCDEFGH");
    // language-keys: frmDiagnosiInjBenzA frmDiagnosiInjBenzB frmDiagnosiInjBenzC frmDiagnosiInjBenzD frmDiagnosiInjBenzE frmDiagnosiInjBenzF frmDiagnosiInjBenzG frmDiagnosiInjBenzH
    if (codice >= 10 && codice <= 17) return ctx.languageText(QStringLiteral("frmDiagnosiInjBenz") + lettere[codice - 10]);
    // language-keys: frmDiagnosiInjGasA frmDiagnosiInjGasB frmDiagnosiInjGasC frmDiagnosiInjGasD frmDiagnosiInjGasE frmDiagnosiInjGasF frmDiagnosiInjGasG frmDiagnosiInjGasH
    if (codice >= 20 && codice <= 27) return ctx.languageText(QStringLiteral("frmDiagnosiInjGas") + lettere[codice - 20]);
    switch (codice) {
    case 30: return ctx.languageText(QStringLiteral("frmDiagnosiMap"));
    case 40: return ctx.languageText(QStringLiteral("frmDiagnosiPrail"));
    case 50: return ctx.languageText(QStringLiteral("frmDiagnosiRid"));
    case 60: return ctx.languageText(QStringLiteral("frmDiagnosiRele"));
    case 70: return ctx.languageText(QStringLiteral("frmDiagnosiTrail"));
    case 80: return ctx.languageText(QStringLiteral("frmDiagnosiTrid"));
    default: return kNessuno;
    }
}

QString TestoVersione(std::int32_t parola)
{
    // 355 (0x163) gives minor 3 and major 352 / 32 - 10 = 1, shown as "1.3".
    const int minore = parola & 0x1F;
    const int maggiore = (parola & 0x3E0) / 32 - 10;
    return QStringLiteral("%1.%2").arg(maggiore).arg(minore);
}

ContatoriIniettore DividiIniettore(std::int32_t valore)
{
    ContatoriIniettore c;
    // 773 gives gas 3 and benzina 5; a value of -1 gives gas 0 and benzina -1.
    c.gas = valore / 256;
    c.benzina = valore - 256 * c.gas;
    return c;
}

std::size_t readCellsUntilLinkLost(ConnSeriale& link, const ProgramState& state, std::span<const CellToRead> cells)
{
    std::size_t stored = 0;
    for (const CellToRead& c : cells) {
        const double letto = link.LeggiIndirizzo(c.cell, c.width);
        // The state is held by reference, so this test sees what the read just did to EcuConnessa.
        // It comes before the store: otherwise -1 would replace the old value of the entry at
        // which the link was lost.
        if (letto == -1 && state.EcuConnessa != 1) break;
        *c.entry = ValLng(letto);
        ++stored;
    }
    return stored;
}

EsitoLettura LeggiDiagnosi(ConnSeriale& link, EcuImage& image, const ProgramState& state)
{
    std::array<CellToRead, NumVoci> cells{};
    for (int k = 0; k < NumVoci; ++k)
        cells[k] = {image.DiagIndirizzi[k], image.DiagDimensioni[k], &image.DiagValori[k]};
    const std::size_t stored = readCellsUntilLinkLost(link, state, cells);
    EsitoLettura esito;
    // A cell the ECU left unanswered (its presence check answered) stores -1: nothing was
    // read for it either (no counter or running time of these ever holds all ones).
    for (std::size_t k = 0; k < stored; ++k) {
        // The loop ends at stored, so entries not reached keep letta false without counting as
        // unanswered.
        esito.letta[k] = image.DiagValori[k] != -1;
        if (!esito.letta[k]) ++esito.senzaRisposta;
    }
    esito.collegamentoPerso = stored < cells.size();
    return esito;
}

}  // namespace velmaro::diagnosi
