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

private:
    std::variant<EmptyT, NullT, double, bool, QDateTime, QString> v_;
};

}  // namespace velmaro
