/*
 * Turns a date and time into text by walking the picture from left to right: each step takes a
 * quoted text, an escaped character or a run of one repeated character, appends its result and
 * moves past it. The length of a run picks the form of the field. One flag carried between steps
 * decides whether an "m" gives minutes or the month. Names come from the default QLocale, while
 * numbers are written in plain digits.
 */
#include "archive/DatePicture.h"

#include <QLocale>

namespace velmaro {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Week of the year: weeks start on Sunday and week 1 is the week of 1 January.
int weekOfYear(const QDate& d)
{
    const int jan1 = QDate(d.year(), 1, 1).dayOfWeek() % 7;  // Sunday 0 .. Saturday 6
    // In a year that starts on a Wednesday jan1 is 3: 4 January gives (3 + 3) / 7 + 1 = 1, and
    // Sunday 5 January gives (4 + 3) / 7 + 1 = 2.
    return (d.dayOfYear() - 1 + jan1) / 7 + 1;
}

}  // namespace

QString formatDatePicture(const QDateTime& value, const QString& picture)
{
    const QDate d = value.date();
    const QTime t = value.time();
    const QLocale locale;
    QString out;
    bool afterHour = false;  // an "m" right after an hour means minutes
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture[i];
        if (c == QLatin1Char('"')) {
            const qsizetype close = picture.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed takes the rest of the picture as text, and i then lands
            // past the end, which stops the loop.
            const qsizetype end = close < 0 ? picture.size() : close;
            out += picture.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < picture.size()) out += picture[i + 1];
            i += 2;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == lower) ++run;
        switch (lower.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += twoDigits(d.day());
            else if (run == 3) out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
            break;
        case 'w':
            // Qt counts Monday 1 to Sunday 7, so the remainder makes Sunday 1 and Saturday 7.
            if (run == 1) out += QString::number(d.dayOfWeek() % 7 + 1);
            else out += QString::number(weekOfYear(d));
            afterHour = false;
            break;
        case 'm':
            // In "hh:mm mm" the first "mm" gives minutes and clears the flag, so the second gives
            // the month; "mmm" gives a month name even after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += twoDigits(d.month());
            } else if (run == 3) {
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += locale.monthName(d.month(), QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case 'q':
            out += QString::number((d.month() - 1) / 3 + 1);
            afterHour = false;
            break;
        case 'y':
            if (run == 1) out += QString::number(d.dayOfYear());
            else if (run <= 3) out += twoDigits(d.year() % 100);
            else out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            afterHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : twoDigits(t.second());
            afterHour = false;
            break;
        default:
            out += picture.mid(i, run);  // separators keep an hour's "m" as minutes
            break;
        }
        i += run;
    }
    return out;
}

}  // namespace velmaro
