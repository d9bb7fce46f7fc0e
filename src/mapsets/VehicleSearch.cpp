/*
 * Builds a catalogue from the files of a map-set folder and picks the record nearest to a
 * described vehicle. Cerca drives a search: it empties the catalogue and the current path, fills
 * the catalogue through readCatalogue, lets TrovaMappa read the weights and score the records in
 * place, then copies the winner's fields into the shared program state. Conversion failures do not
 * stop a scan; the last one per file, or per reading of the weights, is kept and shown in one box.
 * A record with an empty Percorso is the sign that nothing was chosen.
 */
#include "mapsets/VehicleSearch.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/VehicleDescription.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/SettingValue.h"
#include "ecu_link/EcuImage.h"
#include "platform/Dialogs.h"
#include "platform/VbRound.h"

#include <QDir>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

namespace velmaro {

using namespace mapset;

namespace {

// A run-time failure as the boxes name it.
struct Failure {
    int number = 0;
    QString description;
};

const Failure kPastEnd{62, QStringLiteral("Input past end of file")};
const Failure kTypeMismatch{13, QStringLiteral("Type mismatch")};
const Failure kOverflow{6, QStringLiteral("Overflow")};
const Failure kPermissionDenied{70, QStringLiteral("Permission denied")};

void report(Dialogs& dialogs, const Failure& f)
{
    dialogs.MsgBox(f.description, vbOKOnly | vbCritical, QStringLiteral("Error ") + QString::number(f.number));
}

// The fuel of a set: parameter entry 38 of line 6 (the 39th field of 5 characters),
// when line 6 holds more than one field and line 4 counts at least 39 of them.
std::int32_t fuelOf(const QStringList& lines)
{
    // Needs at least six lines; readCatalogue calls this only after its check against kDataLines
    // (16), so both at() calls stay in range.
    const QString& line6 = lines.at(5);
    if (line6.size() <= kWidthParameters || ValInt(lines.at(3)) <= kParamFuel) return 0;
    const std::int32_t fuel = ValInt(line6.mid(kParamFuel * kWidthParameters, kWidthParameters));
    return fuel == 255 ? 1 : fuel;
}

// Lines 17 to 31 into a record; the failures met, in line order, go to `last`.
void readDescription(const QStringList& lines, SchedaMappa& r, std::optional<Failure>& last)
{
    // Shared by the three readers below through line(), which takes the next index at each call.
    int next = kDataLines;  // index of line 17
    auto line = [&]() -> std::optional<QString> {
        // Moves on past the end too, so a short file runs through all the remaining calls, leaves
        // their fields at the defaults and ends with failure 62.
        const int i = next++;
        if (i < lines.size()) return lines.at(i);
        last = kPastEnd;
        return std::nullopt;
    };
    auto text = [&](QString& field) {
        if (auto l = line()) field = *l;
    };
    // An empty line keeps the default 0 and counts as no failure. The flag reader differs: there
    // an empty line is a type mismatch.
    auto number = [&](std::int16_t& field) {
        const auto l = line();
        if (!l || l->isEmpty()) return;
        try {
            field = wholeLine(*l);
        } catch (const VbError&) {
            last = kTypeMismatch;
        } catch (const VbOverflow&) {
            last = kOverflow;
        }
    };
    auto flag = [&](bool& field) {
        const auto l = line();
        if (!l) return;
        if (const auto v = flagLineOrNone(*l)) field = *v;
        else last = kTypeMismatch;
    };
    text(r.TipoMappa);
    text(r.Marca);
    text(r.Modello);
    text(r.CodMotore);
    number(r.Cilindrata);
    number(r.Potenza);
    number(r.NumCilindri);
    number(r.NumValvole);
    number(r.NumBancate);
    text(r.TipoIniettore);
    text(r.Note);
    number(r.Padre);
    flag(r.AutoTaratura);
    flag(r.TaraturaAvanzata);
    flag(r.TaraturaManuale);
}

// A search entry as a whole number, when it reads as one.
std::optional<std::int16_t> wholeEntry(const QString& entry) { return wholeLineOrNone(entry); }

// |(entry / cylinders - record value / record cylinders) / (entry / cylinders)|, the
// entries' ratio taken in single precision; 0 when an entry is empty, not a whole
// number or 0, or the record has no cylinders.
float perCylinderDifference(const QString& entry, const QString& cylinders, std::int16_t value,
                            std::int16_t recordCylinders)
{
    // The result 0 adds nothing to the score, so an entry left blank does not count for or against
    // a record.
    if (entry.isEmpty() || cylinders.isEmpty() || recordCylinders == 0) return 0.0f;
    const auto v = wholeEntry(entry);
    const auto c = wholeEntry(cylinders);
    if (!v || !c || *v == 0 || *c == 0) return 0.0f;
    // Example: 80 over 4 cylinders gives 20, a record of 60 over 4 gives 15, and the result is |20
    // - 15| / 20 = 0.25. A record of 100 over 5 gives 0. The zero checks above keep both divisions
    // defined.
    const float r = static_cast<float>(static_cast<double>(*v) / static_cast<double>(*c));
    const double recordRatio = static_cast<double>(value) / static_cast<double>(recordCylinders);
    return static_cast<float>(std::fabs((static_cast<double>(r) - recordRatio) / static_cast<double>(r)));
}

// The engine code must equal the record's as a whole, while brand and model need only occur inside
// the record's text; letter case is ignored throughout. The brand decides only when no model is
// given: with both typed, a record of the right brand but another model does not match.
bool nameMatches(const SchedaMappa& r, const SearchEntries& e)
{
    const QString engine = e.CodMotore.toUpper(), brand = e.Marca.toUpper(), model = e.Modello.toUpper();
    if (!engine.isEmpty() && engine == r.CodMotore.toUpper()) return true;
    if (model.isEmpty() && !brand.isEmpty() && r.Marca.toUpper().contains(brand)) return true;
    return !model.isEmpty() && r.Modello.toUpper().contains(model);
}

}  // namespace

SearchEntries SearchEntries::trimmed() const
{
    // Positional initialisation: the order must follow the member declaration of SearchEntries.
    // All members are strings, so a swap would compile and silently mix up the entries.
    return {Potenza.trimmed(),    NumCilindri.trimmed(), Cilindrata.trimmed(), NumValvole.trimmed(),
            NumBancate.trimmed(), Marca.trimmed(),       Modello.trimmed(),    CodMotore.trimmed()};
}

QStringList mapSetFolderFiles(const QString& folder)
{
    // An empty path means there is no folder. QDir would take it as the current directory and list
    // unrelated files.
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList names = dir.entryList(QDir::Files);  // no hidden files, no devices or pipes
    // The second comparison gives names that differ only in case a fixed order, which std::sort
    // alone would not promise. The order matters beyond display: chooseMapSet settles ties by it.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::vector<SchedaMappa> readCatalogue(const QString& folder, const AppContext& ctx)
{
    Dialogs& dialogs = ctx.dialogs;
    std::vector<SchedaMappa> catalogue;
    for (const QString& name : mapSetFolderFiles(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        // Declared inside the loop, so the kind found for one file cannot be taken for that of the
        // next.
        MapSetProblem problem;
        const auto read = readMapSetFile(path, ctx.dataCodePage(), &problem);
        if (!read && problem.kind == MapSetProblem::Kind::TooLarge) {
            // Far larger than any set: said as such, not as a file that cannot be read.
            dialogs.MsgBox(ctx.languageText(QStringLiteral("frmConfigCentralinaFileGrande"))
                               .arg(QDir::toNativeSeparators(path)),
                           vbOKOnly | vbCritical);
            continue;
        }
        if (!read) {  // cannot be read
            report(dialogs, kPermissionDenied);
            continue;
        }
        const QStringList& lines = *read;
        // Sixteen lines or fewer give no record and no box. A file of 17 lines gives a record with
        // TipoMappa alone, and one box for the fourteen lines it lacks.
        if (lines.size() <= kDataLines) continue;  // no description

        SchedaMappa r;
        r.NomeFile = name;
        r.Percorso = path;
        r.Carburante = fuelOf(lines);
        std::optional<Failure> failure;
        readDescription(lines, r, failure);
        // Kept in spite of a failure: fields that did not convert hold their defaults, and the
        // record can still be chosen.
        catalogue.push_back(r);
        if (failure) report(dialogs, *failure);
    }
    return catalogue;
}

SearchWeights readSearchWeights(const ApplicationINI& ini, Dialogs& dialogs)
{
    SearchWeights w;
    std::optional<Failure> failure;
    // Wraps each read on its own, so that a bad weight stays 0 and the following ones are still
    // read.
    auto take = [&](float& weight, const auto& read) {
        try {
            weight = read();
        } catch (const SettingError& e) {
            // A value that parses as a number was refused for its size, so it counts as overflow;
            // other text is a type mismatch.
            failure = parseNumber(e.value) ? kOverflow : kTypeMismatch;
        }
    };
    take(w.KPotenza, [&] { return readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("KPotenza")); });
    take(w.KVolume, [&] { return readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("KVolume")); });
    take(w.KValvole,
         [&] { return readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("KNR°Valvole")); });
    take(w.KBancate,
         [&] { return readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("KNR°Bancate")); });
    if (failure) report(dialogs, *failure);
    return w;
}

// Sums four weighted differences. With weights of 2 for power and 1 for banks, a power difference
// of 0.25 and a bank difference of 1 give 2 * 0.25 + 1 * 1 = 1.5.
float scoreOf(const SchedaMappa& r, const SearchEntries& e, const SearchWeights& w)
{
    const float dP = perCylinderDifference(e.Potenza, e.NumCilindri, r.Potenza, r.NumCilindri);
    const float dV = perCylinderDifference(e.Cilindrata, e.NumCilindri, r.Cilindrata, r.NumCilindri);
    const float dVal = perCylinderDifference(e.NumValvole, e.NumCilindri, r.NumValvole, r.NumCilindri);
    float dB = 0.0f;
    if (!e.NumBancate.isEmpty() && !e.NumCilindri.isEmpty()) {
        // Banks are compared directly, not per cylinder: entry 1 against a record of 2 gives |1 -
        // 2| / 1 = 1. Entry 0 is left out because it is the divisor.
        if (const auto b = wholeEntry(e.NumBancate); b && *b != 0)
            dB = static_cast<float>(std::fabs(static_cast<double>(*b - r.NumBancate) / static_cast<double>(*b)));
    }
    return dP * w.KPotenza + dV * w.KVolume + dVal * w.KValvole + dB * w.KBancate;
}

int chooseMapSet(std::vector<SchedaMappa>& catalogue, const SearchEntries& e, std::int32_t fuel,
                 const SearchWeights& w)
{
    // A negative index also means that there is no best score yet; it is tested first, so the
    // starting 0 of best is never compared with a score.
    int chosen = -1;
    float best = 0.0f;
    // One pass over the records of the fuel; true when it found a candidate.
    auto pass = [&](bool byName) {
        bool found = false;
        for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
            SchedaMappa& r = catalogue[static_cast<std::size_t>(i)];
            if (r.Carburante != fuel || (byName && !nameMatches(r, e))) continue;
            found = true;
            r.Punteggio = scoreOf(r, e, w);
            // The strict comparison keeps the earlier record on a tie: scores 0.5, 0.2, 0.2 choose
            // index 1.
            if (chosen < 0 || r.Punteggio < best) {
                chosen = i;
                best = r.Punteggio;
            }
        }
        return found;
    };
    // Only these two groups start a pass. Cylinders, valves or banks alone choose nothing, though
    // they take part in the score.
    const bool names = !e.Marca.isEmpty() || !e.Modello.isEmpty() || !e.CodMotore.isEmpty();
    const bool sizes = !e.Potenza.isEmpty() || !e.Cilindrata.isEmpty();
    if (names) {
        // The second pass runs only when the first took no record, so chosen is still -1 and no
        // score carries over.
        if (!pass(true) && sizes) pass(false);
    } else if (sizes) {
        pass(false);
    }
    return chosen;
}

QString noResultKey(const SearchEntries& typed)
{
    const SearchEntries e = typed.trimmed();
    auto reads = [](const QString& entry, double value) {
        const auto n = parseNumber(entry);
        return n && *n == value;
    };
    const bool names = !e.Marca.isEmpty() || !e.Modello.isEmpty() || !e.CodMotore.isEmpty();
    // The names are judged after trimming, but displacement and power as typed: a box holding just
    // a blank is not empty here and leads to the general text.
    if (reads(e.NumCilindri, 4) && reads(e.NumValvole, 8) && reads(e.NumBancate, 1) && names &&
        typed.Cilindrata.isEmpty() && typed.Potenza.isEmpty())
        return QStringLiteral("frmConfigCentralinaAltriParametri");
    return QStringLiteral("frmConfigCentralinaNoRisultato");
}

// Expects trimmed entries, as the emptiness tests below it take a lone blank for an entry. The
// scores are written into MappeTrovate; the result is a copy.
SchedaMappa VehicleSearch::TrovaMappa(const SearchEntries& entries, std::int32_t fuel)
{
    const SearchWeights weights = readSearchWeights(ctx_.ini, ctx_.dialogs);
    const int chosen = chooseMapSet(MappeTrovate, entries, fuel, weights);
    return chosen < 0 ? SchedaMappa{} : MappeTrovate[static_cast<std::size_t>(chosen)];
}

QString VehicleSearch::DescriviMappa(const SchedaMappa& r) const
{
    // The search is case-sensitive and takes the first hit: "a.tab.tab" becomes "a", while "a.TAB"
    // stays whole.
    const qsizetype cut = r.NomeFile.indexOf(QLatin1String(".tab"));
    const QString name = cut < 0 ? r.NomeFile : r.NomeFile.left(cut);
    const QChar sp = QLatin1Char(' ');
    return name + sp + ctx_.languageText(QStringLiteral("frmConfigCentralina---Cilindrata:")) +
           QString::number(r.Cilindrata) + sp + ctx_.languageText(QStringLiteral("frmConfigCentralina---Potenza:")) +
           QString::number(r.Potenza) + sp +
           ctx_.languageText(QStringLiteral("frmConfigCentralina---Numero Cilindri:")) +
           QString::number(r.NumCilindri) + sp +
           ctx_.languageText(QStringLiteral("frmConfigCentralina---Numero Valvole:")) +
           QString::number(r.NumValvole) + sp +
           ctx_.languageText(QStringLiteral("frmConfigCentralina---Numero Bancate:")) +
           QString::number(r.NumBancate) + sp +
           ctx_.languageText(QStringLiteral("frmConfigCentralina---Tipo Iniettore:")) + r.TipoIniettore;
}

QString VehicleSearch::Cerca(const SearchEntries& typed)
{
    assert(ctx_.image);
    ProgramState& st = ctx_.state;
    MappeTrovate.clear();
    // Emptied before the search, so that a search without a result leaves no earlier set for the
    // window's load button to send.
    st.PercorsoMappaCorrente.clear();
    const std::int32_t fuel = ctx_.image->ParamValori[kParamFuel];
    // Without a folder the catalogue stays empty and the search goes on to the text for no result.
    if (const auto folder = mapSetFolder(ctx_.paths, fuel, true))
        MappeTrovate = readCatalogue(*folder, ctx_);

    const SchedaMappa found = TrovaMappa(typed.trimmed(), fuel);
    if (found.Percorso.isEmpty()) {
        // language-keys: frmConfigCentralinaAltriParametri frmConfigCentralinaNoRisultato
        return ctx_.languageText(noResultKey(typed));
    }
    // Written only on a find. The flags, nozzle and parent then belong to the same record as the
    // path.
    st.PercorsoMappaCorrente = found.Percorso;
    st.FlagAutoTaratura = found.AutoTaratura;
    st.FlagTaraturaAvanzata = found.TaraturaAvanzata;
    st.FlagTaraturaManuale = found.TaraturaManuale;
    st.TipoUgelloCorrente = IndiceUgello(found.TipoIniettore);
    st.MappaPadre = found.Padre;
    return DescriviMappa(found);
}

}  // namespace velmaro
