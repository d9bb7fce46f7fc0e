#pragma once
// The helpers every window and module calls: tolerant conversions that never fail,
// checked conversions of the database layer, value tests, the multiplier display scale,
// the test whether a window is open, the fixed lists of the vehicle description, the
// binary text of the injector-state parameter and the decimal separator handling.
// Number texts follow the user's regional settings (the default QLocale) everywhere.

#include "platform/LooseValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

class QComboBox;

namespace velmaro {

class FormRegistry;

// An error raised to the caller with the program's error number, source and description.
struct VbError : std::runtime_error {
    VbError(int number, QString source, QString description)
        : std::runtime_error(description.toStdString()), number(number),
          source(std::move(source)), description(std::move(description))
    {
    }
    int number;
    QString source;
    QString description;
};

// The checked conversions' failure: number 6223, "Errore di Conversione", source = the function.
struct ConversionError : VbError {
    static constexpr int kNumber = 6223;
    explicit ConversionError(const QString& source)
        : VbError(kNumber, source, QStringLiteral("Errore di Conversione"))
    {
    }
};

// --- number texts in the user's locale ---

// The number a text reads as, whole, under the user's regional settings (blanks at either
// end aside; sign, digits, decimal separator, digit grouping, exponent); nullopt otherwise.
// With Grouping::Rejected a text with a digit group separator is no number.
enum class Grouping { Accepted, Rejected };
std::optional<double> parseNumber(const QString& text, Grouping grouping = Grouping::Accepted);

// A number as the program writes it: the user's decimal separator, no digit grouping,
// up to 15 significant digits ("1,5", "0,3", "1E+20").
QString numberText(double value);

// A number with a fixed count of decimals in the user's locale ("12,50"), no grouping.
QString numberText(double value, int decimals);

// Whether a loose value counts as numeric: a number, a Boolean, the empty value, or a
// text that reads whole as a number. Null, an empty text, dates and other texts do not.
bool IsNumeric(const LooseValue& v);

// The number of a numeric value (true counts as -1, the empty value as 0); nullopt otherwise.
std::optional<double> numericValue(const LooseValue& v);

// --- tolerant conversions: never fail ---
std::int16_t ValInt(const LooseValue& v);  // rounded half-to-even; not numeric or out of range: 0
std::int32_t ValLng(const LooseValue& v);
double ValDbl(const LooseValue& v);
bool ValBool(const LooseValue& v);  // true when numeric and not zero
QString ValStr(const LooseValue& v);  // null: ""; numbers in the user's locale; True/False

// --- checked conversions: Null, Empty and "" give the default; else convert or throw ConversionError ---

// Currency: a 64-bit fixed-point number with four decimals (value = units / 10000).
struct Currency {
    std::int64_t units = 0;
    double toDouble() const { return static_cast<double>(units) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

std::uint8_t CByteExt(const LooseValue& v);
std::int16_t CIntExt(const LooseValue& v);
std::int32_t CLngExt(const LooseValue& v);
float CSngExt(const LooseValue& v);
double CDblExt(const LooseValue& v);
Currency CCurExt(const LooseValue& v);
QString CStrExt(const LooseValue& v);
QDateTime CDateExt(const LooseValue& v);  // default: 31 December 1899, 00:00
QString CBoolExt(const LooseValue& v);    // "Y" or "N"

// The first day of the date scale, the default of CDateExt.
QDateTime dateScaleStart();

// --- value tests: never fail ---
bool HaValore(const LooseValue& v);          // neither null, nor empty, nor ""
bool VerificaNumero(const LooseValue& v);    // null, empty, "" or numeric
bool VerificaBooleano(const LooseValue& v);  // the same test as VerificaNumero
bool VerificaData(const LooseValue& v);      // null, empty, "" or a date (value or text)

// Whether a directory search for path (wildcards * and ? allowed in the file name) finds a
// file that is neither a folder nor hidden. Names match without regard to letter case.
bool FileEsiste(const QString& path);

// --- multiplier display scale ---
// ECU units to display units: unchanged when moltNormale16000, else value / 16 rounded half-to-even.
std::int32_t MoltDaEcu(std::int32_t value, bool moltNormale16000);
// Display units to ECU units: unchanged when moltNormale16000, else value * 16 (VbOverflow outside 32 bits).
std::int32_t MoltVersoEcu(std::int32_t value, bool moltNormale16000);

// --- windows ---
// Whether a window of exactly this name (case-sensitive) is loaded, hidden ones included.
bool FormCaricato(const FormRegistry& forms, const QString& name);

// --- fixed lists of the vehicle description ---
const QStringList& ListaUgelli();       // the nine nozzle names, index 0..8
const QStringList& ListaValvole();      // the six valve counts
void CaricaUgelli(QComboBox* box);      // appends the nozzle names (does not clear)
void CaricaNumeroValvole(QComboBox* box);  // appends the valve counts (does not clear)
std::uint8_t IndiceUgello(const QString& name);  // index in the nozzle list, 0 when absent

// --- binary text of the injector-state parameter ---
QString NumeroABinario(std::int64_t n);  // 5 -> "101", 0 -> "0"
// Sum of digit x 2^(k-1) from the right; a non-digit throws VbError 13 (type mismatch),
// a sum outside 32 bits throws VbOverflow.
std::int32_t BinarioANumero(const QString& text);

// --- decimal separator ---
QString SeparatoreDecimale();  // the user's decimal separator
// Replaces the first foreign separator ("." under a decimal comma, "," under a decimal point)
// by the user's; any other text comes back unchanged.
QString ConvertiSeparatore(const QString& text);

}  // namespace velmaro
