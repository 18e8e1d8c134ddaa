// Fuzz target: an entity-filter text run through the parse driver in both modes, against a
// definition that offers two numeric attributes of its own.
#include "orvane/entity_filters/ExpressionParsingException.h"
#include "orvane/entity_filters/ParseFilterExpression.h"

#include <boost/make_shared.hpp>
#include <boost/xpressive/regex_error.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

class Attribute : public Orvane::Simulator::IEntityAttribute
{
public:
    explicit Attribute(std::string name) : m_name(std::move(name)) {}
    const std::string& GetDisplayName() const override { return m_name; }
    std::uint32_t GetIdentifier() const override { return 1; }
    const std::string& GetName() const override { return m_name; }
    int GetTypeCode() const override { return 1; }
    std::uint32_t GetFlags() const override { return 0x40000; }
    bool IsSuppressed() const override { return false; }

private:
    std::string m_name;
};

class Definition : public Orvane::Simulator::IEntityAttributeDefinition
{
public:
    Definition()
        : m_attributes{boost::make_shared<Attribute>("Stress"),
                       boost::make_shared<Attribute>("TRUEFactor")}
    {
    }
    const std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>>&
    GetAttributes() const override
    {
        return m_attributes;
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(std::uint32_t) const override
    {
        return {};
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(const std::string&) const override
    {
        return {};
    }

private:
    std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>> m_attributes;
};

// 0 parsed, 1 not a filter, 2 the stack error.
int Outcome(Orvane::Utility::EntityFilter::EntityFilterGrammar& grammar, const std::string& text,
            bool syntaxCheck, std::uint32_t& position)
{
    try
    {
        Orvane::Utility::EntityFilter::ParseFilterExpression(grammar, text, syntaxCheck);
        return 0;
    }
    catch (const Orvane::Exception::ExpressionParsingException& e)
    {
        // The position never lies past the text.
        if (e.m_errorPosition > text.size())
            std::abort();
        position = e.m_errorPosition;
        return 1;
    }
    catch (const boost::xpressive::regex_error&)
    {
        return 2;
    }
}

constexpr std::size_t kMaxLength = 640;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The search for the error place costs one match per beginning of the text, so its time
    // grows with the square of the length; the unit tests cover very long texts.
    if (size > kMaxLength)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const boost::shared_ptr<Definition> definition = boost::make_shared<Definition>();
    Orvane::Utility::EntityFilter::EntityFilterGrammar grammar(definition);
    std::uint32_t creationPosition = 0;
    std::uint32_t checkPosition = 0;
    const int creation = Outcome(grammar, text, false, creationPosition);
    const int check = Outcome(grammar, text, true, checkPosition);
    // The syntax check accepts exactly what creation accepts, and places errors alike.
    if (creation != check || creationPosition != checkPosition)
        std::abort();
    return 0;
}
