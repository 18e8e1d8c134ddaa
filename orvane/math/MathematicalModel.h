// CMathematicalModel: the base of the suite's mathematical models and the one factory that makes
// them by name.
#pragma once

#include "orvane/Export.h"

#include <loki/Factory.h>
#include <loki/Sequence.h>

#include <string>

namespace Orvane::Math
{

/// The abstract base of the mathematical models the suite's modules define, and the owner of
/// the process's one factory through which such models are registered under a name and made by
/// name with one string argument. The library defines, registers and makes no model itself.
/// Thread-compatible; the factory's creation is thread-safe, its use is not.
class ORVANE_API CMathematicalModel
{
public:
    /// Names to creators of models; a creator receives one string.
    using Factory = Loki::Factory<CMathematicalModel, std::string, Loki::Seq<std::string>,
                                  Loki::DefaultFactoryError>;

    CMathematicalModel() = default;
    CMathematicalModel(const CMathematicalModel&) = default;
    CMathematicalModel& operator=(const CMathematicalModel&) = default;
    virtual ~CMathematicalModel();

    /// The model's name.
    virtual std::string GetName() const = 0;
    /// Sets the model up from a text of settings whose form the model defines.
    virtual void Initialize(const std::string& settings) = 0;
    /// The model's value at x.
    virtual double Evaluate(double x) const = 0;
    /// Returns the model to its state before `Initialize`.
    virtual void Reset() = 0;

    /// The process's factory of models, made empty by the first call (thread-safe) and the same
    /// object on every later call. It lives to the end of the process and is never destroyed,
    /// so creators registered by modules never outlive the allocator of their functors at exit.
    /// Its `CreateObject` throws Loki's DefaultFactoryError exception ("Unknown Type") for a
    /// name without a creator.
    static Factory& GetFactory();
};

} // namespace Orvane::Math
