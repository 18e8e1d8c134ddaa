// CDistribution: name and key of a profile distribution.
#include "orvane/math/Distribution.h"

// Holds a name and a key and leaves all parsing to the key, which GetFunction asks anew on each
// call, so a key replaced or re-read through SetKey shows in the next answer.
CDistribution::CDistribution() = default;

CDistribution::CDistribution(const std::string& name, const std::string& keyString)
    : m_name(name), m_key(keyString)
{
}

CDistribution::~CDistribution() = default;

const char* CDistribution::GetName() const
{
    return m_name.c_str();
}

void CDistribution::SetName(const std::string& name)
{
    m_name = name;
}

const CDistributionKey& CDistribution::GetKey() const
{
    return m_key;
}

void CDistribution::SetKey(const CDistributionKey& key)
{
    m_key = key;
}

void CDistribution::SetKey(const std::string& keyString)
{
    m_key.FromKeyString(keyString);
}

std::string CDistribution::GetFunction() const
{
    return m_key.GetFunction();
}
