#pragma once
// Date and time format pictures as the settings file writes them: "yyyy-mm-dd",
// "hh:nn:ss". Letters compare without regard to case: d dd (day), ddd dddd (day name),
// w (weekday, Sunday 1), ww (week of the year; weeks start on Sunday, week 1 holds
// 1 January), m mm (month, or minutes right after an hour), mmm mmmm (month name),
// q (quarter), y (day of the year), yy yyyy (year), h hh (hour), n nn (minutes),
// s ss (seconds); text in double quotes and a character after "\" are copied; any other
// character is copied as it is.

#include <QDateTime>
#include <QString>

namespace velmaro {

QString formatDatePicture(const QDateTime& value, const QString& picture);

}  // namespace velmaro
