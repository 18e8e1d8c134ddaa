// COleDateTime: a date and time as a day count from 30 December 1899, with a status and its text.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

/// A date and time as a day count (whole days from 30 December 1899, the fraction the time of
/// day; before that day the fraction still counts forward from midnight) with a status.
/// Thread-compatible.
class ORVANE_API COleDateTime
{
public:
    enum DateTimeStatus : std::int32_t
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    /// Day 0 (30 December 1899, midnight), valid.
    COleDateTime() = default;
    /// The day count, valid.
    explicit COleDateTime(double dayCount) : m_dt(dayCount) {}

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    /// The text in the user's default locale: the locale's date and time ("%x %X"), the date
    /// alone at midnight and the time alone on day 0. A null date gives "", an invalid one or one
    /// outside the years 100 to 9999 "Invalid DateTime". Throws nothing.
    std::string Format() const;

    /// The day count.
    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
