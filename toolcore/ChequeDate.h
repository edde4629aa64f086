#pragma once
// A cheque's date in capitals, written so that it cannot be altered: 零 before the months
// 1 to 10 and before the days 1 to 10, 20 and 30, 壹拾 for 10 to 19 (零壹月, 壹拾壹月,
// 零壹拾日, 壹拾伍日, 零贰拾日). Qt-free; texts are UTF-8.

#include "Exceptions.h"

#include <string>
#include <string_view>

namespace metrivo {

// A text that is not a date, or names a day the calendar does not have.
class EBadDate : public Exception {
public:
    using Exception::Exception;
    std::string_view ClassName() const noexcept override { return "EBadDate"; }
};

struct CalendarDate {
    int year = 0; // 1 to 9999
    int month = 0;
    int day = 0;
};

// Whether the Gregorian calendar has this day (years 1 to 9999).
bool IsCalendarDate(const CalendarDate &date);

// Reads a typed date: a four-digit year, a month and a day of one or two digits, either
// as 2026-12-14 (or with "/" or "." between) or as 2026年12月14日 (the 日 may be left out);
// full-width digits and blanks around the text are allowed. Throws EBadDate with a Chinese
// message for any other text and for a day the calendar does not have (2026-02-30).
CalendarDate ReadDate(std::string_view typed);

// The date in capitals: the year digit by digit (贰零贰陆年), then the month and the day
// as above. The date must be a calendar date.
std::string DateToCapitals(const CalendarDate &date);

// ReadDate, then DateToCapitals.
std::string TypedDateToCapitals(std::string_view typed);

} // namespace metrivo
