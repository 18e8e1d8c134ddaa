// CDistribution: a named profile distribution with its key.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/DistributionKey.h"

#include <string>

/// A named distribution with a CDistributionKey.
/// Thread-compatible.
class ORVANE_API CDistribution
{
public:
    /// Empty name, default key.
    CDistribution();
    /// The key is built from `keyString` (its source is then SourceText).
    CDistribution(const std::string& name, const std::string& keyString);
    CDistribution(const CDistribution&) = default;
    CDistribution& operator=(const CDistribution&) = default;
    virtual ~CDistribution();

    /// The name's text, valid until the name changes or the distribution is destroyed.
    virtual const char* GetName() const;
    virtual void SetName(const std::string& name);
    virtual const CDistributionKey& GetKey() const;
    virtual void SetKey(const CDistributionKey& key);
    /// Reads the key string into the held key (CDistributionKey::FromKeyString): an empty text
    /// changes nothing.
    virtual void SetKey(const std::string& keyString);
    /// The key's Function field.
    virtual std::string GetFunction() const;

private:
    std::string m_name;
    CDistributionKey m_key;
};
