// ISubject and CAnalysisStatisticSubject: what the host's observed objects hand to their observers.
#pragma once

#include "orvane/Export.h"

#include <string>
#include <utility>

namespace Orvane::Utility::Delegation
{

/// Something the host observes and hands to its observers' `Update` when it changes. Observers
/// find out what kind of subject they were given by a dynamic cast.
/// Thread safety is the host's.
class ORVANE_API ISubject
{
public:
    virtual ~ISubject() = default;

protected:
    ISubject() = default;
    ISubject(const ISubject&) = default;
    ISubject& operator=(const ISubject&) = default;
};

/// A statistic of an analysis that the host has just computed: its name and its current value.
/// Never throws except std::bad_alloc when the name is copied.
/// Thread-compatible.
class ORVANE_API CAnalysisStatisticSubject : public ISubject
{
public:
    CAnalysisStatisticSubject(std::string name, double value)
        : m_name(std::move(name)), m_value(value)
    {
    }

    const std::string& GetName() const noexcept { return m_name; }
    double GetValue() const noexcept { return m_value; }
    void SetValue(double value) noexcept { m_value = value; }

private:
    std::string m_name;
    double m_value;
};

} // namespace Orvane::Utility::Delegation
