#pragma once
// The loose value the conversion helpers take: a number, a Boolean, a date, a text,
// the empty value or the null value.

#include <QDateTime>
#include <QString>
#include <variant>

namespace velmaro {

class LooseValue {
public:
    struct EmptyT { bool operator==(const EmptyT&) const = default; };
    struct NullT { bool operator==(const NullT&) const = default; };
    enum class Kind { Empty, Null, Number, Boolean, Date, Text };

    LooseValue() : v_(EmptyT{}) {}
    static LooseValue Empty() { return LooseValue(); }
    static LooseValue Null() { LooseValue l; l.v_ = NullT{}; return l; }
    LooseValue(double n) : v_(n) {}
    LooseValue(int n) : v_(static_cast<double>(n)) {}
    LooseValue(long n) : v_(static_cast<double>(n)) {}
    LooseValue(long long n) : v_(static_cast<double>(n)) {}
    LooseValue(unsigned n) : v_(static_cast<double>(n)) {}
    LooseValue(bool b) : v_(b) {}
    LooseValue(const QDateTime& d) : v_(d) {}
    LooseValue(const QString& s) : v_(s) {}
    LooseValue(const char* s) : v_(QString::fromUtf8(s)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isText() const { return kind() == Kind::Text; }

    double number() const { return std::get<double>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    const QDateTime& date() const { return std::get<QDateTime>(v_); }
    const QString& text() const { return std::get<QString>(v_); }

    // Whether two values differ as the program's variant comparison says: a comparison
    // with Null never differs; the empty value equals 0, False and the empty text; numbers,
    // flags (True is -1) and dates (days from 30 December 1899) compare by their number;
    // texts compare exactly; a text never equals a number, a flag or a date.
    static bool differ(const LooseValue& a, const LooseValue& b)
    {
        if (a.isNull() || b.isNull()) return false;
        if (a.isText() || b.isText()) {
            const QString left = a.isEmpty() ? QString() : a.isText() ? a.text() : QString();
            const QString right = b.isEmpty() ? QString() : b.isText() ? b.text() : QString();
            if ((!a.isText() && !a.isEmpty()) || (!b.isText() && !b.isEmpty())) return true;
            return left != right;
        }
        if (a.isDate() && b.isDate()) return a.date() != b.date();
        return a.numberForComparison() != b.numberForComparison();
    }

private:
    double numberForComparison() const
    {
        switch (kind()) {
        case Kind::Number: return number();
        case Kind::Boolean: return boolean() ? -1.0 : 0.0;
        case Kind::Date: {
            static const QDate dayZero(1899, 12, 30);
            return static_cast<double>(dayZero.daysTo(date().date())) +
                   date().time().msecsSinceStartOfDay() / 86400000.0;
        }
        default: return 0.0;  // the empty value
        }
    }

    std::variant<EmptyT, NullT, double, bool, QDateTime, QString> v_;
};

}  // namespace velmaro
