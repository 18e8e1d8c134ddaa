// CBooleanExpression: a condition over a registry's named values, compiled once, evaluated often.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IConditionalExpressionDataRegistry.h"
#include "orvane/logic/OrvnLogicTerm.h"

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Orvane::Utility::Logic
{

/// A boolean condition whose clauses compare sums and differences of the registry's named values
/// and of numbers, for example "[a + b - c < d] AND [e > 5]". The text is compiled when the
/// expression is built; every `Evaluate` then reads the registry's current values through the
/// parameters the registry handed over, without compiling again.
///
/// The registry must also be a COrvnLogicDataProvider, and it must outlive the expression's
/// parameters (the expression keeps it alive through its shared pointer). Copies share the
/// registry and the terms, so they share the parameters' bindings too.
/// Not thread-safe: one expression evaluates on one thread at a time, and the registry's values
/// must not change during an evaluation.
class ORVANE_API CBooleanExpression
{
public:
    /// Compiles `expression` against `registry`.
    /// \throws Orvane::Exception::StandardException (location "CBooleanExpression
    /// Construction", level 0, flag set) with the message "Unable to compile conditional
    /// expression: '<expression>'" when the text is not accepted, with the message "the registry
    /// of a conditional expression is null" for a null registry and "the registry of a
    /// conditional expression is not a COrvnLogicDataProvider" for one that is not a provider.
    /// Whatever the registry's names or the clause parser throw passes through.
    CBooleanExpression(boost::shared_ptr<IConditionalExpressionDataRegistry> registry,
                       const std::string& expression);
    /// Shares the registry and the terms of `other`.
    CBooleanExpression(const CBooleanExpression& other);
    CBooleanExpression& operator=(const CBooleanExpression& other);
    virtual ~CBooleanExpression();

    /// The condition's value for the registry's current values. Never throws for an expression
    /// compiled against a registry that still lives.
    virtual bool Evaluate();
    /// Does nothing.
    virtual void Reset();

    /// Whether `expression` compiles against `registry`; nothing is kept. On failure `error`
    /// becomes "Error: " followed by the part of the text where reading stopped; on success it
    /// is left as it was.
    /// \throws Orvane::Exception::StandardException (location "CBooleanExpression SyntaxCheck",
    /// level 0, flag set; messages as for the constructor) for a null registry or one that is
    /// not a COrvnLogicDataProvider. Whatever the registry's names or the clause parser throw
    /// passes through.
    static bool SyntaxCheck(const boost::shared_ptr<IConditionalExpressionDataRegistry>& registry,
                            const std::string& expression, std::string& error);

private:
    CBooleanExpression();

    boost::shared_ptr<IConditionalExpressionDataRegistry> m_registry;
    TermVector m_infix;
    TermVector m_rpn;
    // The entity every evaluation hands to the clauses, which do not look at it; built once so
    // that an evaluation allocates nothing.
    boost::any m_entity;
};

} // namespace Orvane::Utility::Logic
