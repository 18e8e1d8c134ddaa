// The saved form of logic conditions: every logic class in Boost text archives, and Serialize.
#include "orvane/core/StandardException.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/logic/LogicFilterActivityInfoEx.h"
#include "orvane/logic/LogicFilterDensityInfoEx.h"
#include "orvane/logic/LogicFilterDiscomfortInfoEx.h"
#include "orvane/logic/LogicFilterDissatisfactionInfoEx.h"
#include "orvane/logic/LogicFilterDistanceInfoEx.h"
#include "orvane/logic/LogicFilterEntityIdInfoEx.h"
#include "orvane/logic/LogicFilterFrustrationInfoEx.h"
#include "orvane/logic/LogicFilterInconvenienceInfoEx.h"
#include "orvane/logic/LogicFilterOriginInfoEx.h"
#include "orvane/logic/LogicFilterSpeedInfoEx.h"
#include "orvane/logic/LogicFilterTargetInfoEx.h"
#include "orvane/logic/LogicFilterTimeInfoEx.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"
#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicClauseConditional.h"
#include "orvane/logic/OrvnLogicClauseEntityFilter.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"
#include "orvane/logic/OrvnLogicParameterLong.h"
#include "orvane/logic/OrvnLogicParameterString.h"
#include "orvane/logic/OrvnLogicParameterUInt64.h"
#include "orvane/logic/OrvnLogicParameterULong.h"
#include "orvane/logic/OrvnLogicValue.h"

// The archives come before the export header: an export instantiates the pointer serializers of
// the archives already declared.
#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/void_cast.hpp>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using SavedDouble = Orvane::Utility::Logic::CLogicParameter<double>;
using SavedLong = Orvane::Utility::Logic::CLogicParameter<std::int32_t>;
using SavedULong = Orvane::Utility::Logic::CLogicParameter<std::uint32_t>;

} // namespace

// The saved classes: class, key, version. One list serves the keys and versions here and the
// registrations further down.
#define ORVANE_LOGIC_SAVED_CLASSES(X)                                                              \
    X(Orvane::Utility::Logic::COrvnLogicConstant, "COrvnLogicConstant", 1)                         \
    X(Orvane::Utility::Logic::COrvnLogicDummyTerm, "COrvnLogicDummyTerm", 1)                       \
    X(Orvane::Utility::Logic::COrvnLogicOperator, "COrvnLogicOperator", 1)                         \
    X(Orvane::Utility::Logic::COrvnLogicBracket, "COrvnLogicBracket", 1)                           \
    X(Orvane::Utility::Logic::COrvnLogicClauseEntityFilter, "COrvnLogicClauseEntityFilter", 1)     \
    X(Orvane::Utility::Logic::COrvnLogicClauseConditional, "COrvnLogicClauseConditional", 2)       \
    X(Orvane::Utility::Logic::COrvnLogicOperation, "COrvnLogicOperation", 1)                       \
    X(Orvane::Utility::Logic::COrvnLogicArithmeticOperation, "COrvnLogicArithmeticOperation", 1)   \
    X(Orvane::Utility::Logic::COrvnLogicValue, "COrvnLogicValue", 3)                               \
    X(Orvane::Utility::Logic::COrvnLogicParameterString, "COrvnLogicParameterString", 1)           \
    X(Orvane::Utility::Logic::COrvnLogicParameterLong, "COrvnLogicParameterLong", 1)               \
    X(Orvane::Utility::Logic::COrvnLogicParameterULong, "COrvnLogicParameterULong", 1)             \
    X(Orvane::Utility::Logic::COrvnLogicParameterUInt64, "COrvnLogicParameterUInt64", 1)           \
    X(Orvane::Utility::Logic::COrvnLogicParameterDouble, "COrvnLogicParameterDouble", 1)           \
    X(SavedDouble, "Orvn::ObjectDatabase::Logic::CLogicParameter<double>", 2)                      \
    X(SavedLong, "Orvn::ObjectDatabase::Logic::CLogicParameter<long>", 2)                          \
    X(SavedULong, "Orvn::ObjectDatabase::Logic::CLogicParameter<unsigned long>", 2)                \
    X(Orvane::Utility::Logic::CLogicFilterActivityInfoEx, "COdbTimeAnalysisFilterActivityInfoEx",  \
      1)                                                                                           \
    X(Orvane::Utility::Logic::CLogicFilterDensityInfoEx, "COdbTimeAnalysisFilterDensityInfoEx", 1) \
    X(Orvane::Utility::Logic::CLogicFilterDiscomfortInfoEx,                                        \
      "COdbTimeAnalysisFilterDiscomfortInfoEx", 1)                                                 \
    X(Orvane::Utility::Logic::CLogicFilterDissatisfactionInfoEx,                                   \
      "COdbTimeAnalysisFilterDissatisfactionInfoEx", 1)                                            \
    X(Orvane::Utility::Logic::CLogicFilterDistanceInfoEx, "COdbTimeAnalysisFilterDistanceInfoEx",  \
      1)                                                                                           \
    X(Orvane::Utility::Logic::CLogicFilterEntityIdInfoEx, "COdbTimeAnalysisFilterEntityIdInfoEx",  \
      1)                                                                                           \
    X(Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx,                                       \
      "Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx", 1)                                  \
    X(CLogicFilterFrustrationInfoExDummy, "COdbTimeAnalysisFilterFrustrationInfoEx", 0)            \
    X(Orvane::Utility::Logic::CLogicFilterInconvenienceInfoEx,                                     \
      "COdbTimeAnalysisFilterInconvenienceInfoEx", 1)                                              \
    X(Orvane::Utility::Logic::CLogicFilterOriginInfoEx, "COdbTimeAnalysisFilterOriginInfoEx", 2)   \
    X(Orvane::Utility::Logic::CLogicFilterSpeedInfoEx, "COdbTimeAnalysisFilterSpeedInfoEx", 1)     \
    X(Orvane::Utility::Logic::CLogicFilterTargetInfoEx, "COdbTimeAnalysisFilterTargetInfoEx", 1)   \
    X(Orvane::Utility::Logic::CLogicFilterTimeInfoEx, "COdbTimeAnalysisFilterTimeInfoEx", 1)       \
    X(Orvane::Utility::Logic::CLogicFilterTypeInfoEx, "COdbTimeAnalysisFilterTypeInfoEx", 1)

// Keys and versions first: every serializer instantiated below reads them. The four abstract
// classes are never the class of a saved object, so no valid archive names them; their keys are
// not registered, since the serialization library follows a registered key of a class without a
// pointer loader into a null dereference instead of raising its exception.
#define ORVANE_LOGIC_SAVED_KEY(Class, Key, Version)                                                \
    BOOST_CLASS_VERSION(Class, Version)                                                            \
    BOOST_CLASS_EXPORT_KEY2(Class, Key)
BOOST_CLASS_VERSION(Orvane::Utility::Logic::COrvnLogicTerm, 1)
BOOST_CLASS_VERSION(Orvane::Utility::Logic::COrvnLogicClause, 1)
BOOST_CLASS_VERSION(Orvane::Utility::Logic::CArithmeticOperand, 2)
BOOST_CLASS_VERSION(Orvane::Utility::Logic::COrvnLogicParameter, 1)
ORVANE_LOGIC_SAVED_CLASSES(ORVANE_LOGIC_SAVED_KEY)
#undef ORVANE_LOGIC_SAVED_KEY

namespace Orvane::Utility::Logic
{

namespace
{

// A saved object that its class never holds empty (a term of a list, the parts of a clause) is
// refused as a malformed archive rather than handed on to crash at evaluation.
template <class T>
void RequireObject(const boost::shared_ptr<T>& object)
{
    if (!object)
    {
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::other_exception,
                                              "empty pointer in a saved logic condition"));
    }
}

// The serialization library leaves an object it created for a pointer to the loader's care when
// reading that object's content fails: nothing owns it yet. While Serialize reads a list, every
// object created for a pointer is noted here until a shared pointer of ours holds it, so that a
// failed read deletes the ones still unowned.
struct PendingObject
{
    const void* object;
    void (*destroy)(const void*);
};
thread_local std::vector<PendingObject>* t_pendingObjects = nullptr;

// Every object created for a pointer during Serialize, by address, with its class: the library
// resolves a reference to an object already read by the class the archive claims for it, and
// converts the pointer by that class, so a crafted reference would otherwise hand on a pointer
// to an object of another class.
using CreatedObjects = std::map<const void*, const boost::serialization::extended_type_info*>;
thread_local CreatedObjects* t_createdObjects = nullptr;

template <class T>
void NoteCreated(const T* object)
{
    if (t_createdObjects != nullptr)
    {
        (*t_createdObjects)[object] = &boost::serialization::singleton<
            typename boost::serialization::type_info_implementation<T>::type>::get_const_instance();
    }
}

template <class T>
void Owned(const boost::shared_ptr<T>& object)
{
    if (t_pendingObjects == nullptr || !object)
    {
        return;
    }
    const void* address = dynamic_cast<const void*>(object.get());
    auto& pending = *t_pendingObjects;
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        if (it->object == address)
        {
            pending.erase(std::next(it).base());
            return;
        }
    }
}

// Saves or loads a shared pointer; a loaded object is then owned.
template <class Archive, class T>
void Pointer(Archive& archive, boost::shared_ptr<T>& object)
{
    if constexpr (Archive::is_saving::value)
    {
        archive << object;
    }
    else
    {
        archive >> object;
        Owned(object);
    }
}

// Base-object calls need an lvalue; the helper keeps the class bodies readable.
template <class BaseClass, class Archive, class Derived>
void Base(Archive& archive, Derived& object)
{
    archive& boost::serialization::base_object<BaseClass>(object);
}

template <class Archive, class T>
void SaveOptional(Archive& archive, const std::unique_ptr<T>& value)
{
    int present = value ? 1 : 0;
    archive << present;
    if (value)
    {
        archive << *value;
    }
}

template <class Archive, class T>
void LoadOptional(Archive& archive, std::unique_ptr<T>& value)
{
    int present = 0;
    archive >> present;
    if (present != 0)
    {
        auto loaded = std::make_unique<T>();
        archive >> *loaded;
        value = std::move(loaded);
    }
    else
    {
        value.reset();
    }
}

} // namespace

// Creates an object for a pointer being loaded, as the library would, and notes it.
template <class Archive, class T>
void load_construct_data(Archive&, T* object, const boost::serialization::version_type)
{
    boost::serialization::access::construct(object);
    NoteCreated(object);
    if (t_pendingObjects != nullptr)
    {
        t_pendingObjects->push_back(
            {object, [](const void* created) { delete static_cast<const T*>(created); }});
    }
}

// The library's shared-pointer loading, with the pointer checked before a shared pointer takes
// it: while Serialize reads, it must be an object created for a pointer of this archive, of the
// class the archive names for it.
template <class Archive, class T>
void LoadShared(Archive& archive, boost::shared_ptr<T>& object, const unsigned int version)
{
    if (version < 1)
    {
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_class_version));
    }
    // The library's own pointer loading, with the class checked before the pointer is converted.
    using Loader = boost::archive::detail::load_pointer_type<Archive>;
    T* typed = nullptr;
    const auto* declared = Loader::register_type(archive, typed);
    void* raw = nullptr;
    const auto* loaded = archive.load_pointer(raw, declared, Loader::find);
    if (raw != nullptr && t_createdObjects != nullptr)
    {
        const auto found = t_createdObjects->find(raw);
        if (found == t_createdObjects->end() || !(*found->second == loaded->get_eti()))
        {
            boost::serialization::throw_exception(boost::archive::archive_exception(
                boost::archive::archive_exception::unregistered_cast));
        }
    }
    if (raw != nullptr && loaded != declared)
    {
        void* upcast = const_cast<void*>(boost::serialization::void_upcast(
            loaded->get_eti(),
            boost::serialization::singleton<typename boost::serialization::type_info_implementation<
                T>::type>::get_const_instance(),
            raw));
        if (upcast == nullptr)
        {
            boost::serialization::throw_exception(boost::archive::archive_exception(
                boost::archive::archive_exception::unregistered_class));
        }
        typed = static_cast<T*>(upcast);
    }
    else
    {
        typed = static_cast<T*>(raw);
    }
    auto& helper =
        archive.template get_helper<boost::serialization::shared_ptr_helper<boost::shared_ptr>>(
            boost::serialization::shared_ptr_helper_id);
    helper.reset(object, typed);
}

#define ORVANE_LOGIC_LOAD_SHARED(Pointee)                                                          \
    template <class Archive>                                                                       \
    void load(Archive& archive, boost::shared_ptr<Pointee>& object, const unsigned int version)    \
    {                                                                                              \
        LoadShared(archive, object, version);                                                      \
    }

ORVANE_LOGIC_LOAD_SHARED(COrvnLogicTerm)
ORVANE_LOGIC_LOAD_SHARED(COrvnLogicParameter)
ORVANE_LOGIC_LOAD_SHARED(COrvnLogicOperation)
ORVANE_LOGIC_LOAD_SHARED(COrvnLogicValue)
ORVANE_LOGIC_LOAD_SHARED(CArithmeticOperand)
ORVANE_LOGIC_LOAD_SHARED(COrvnLogicArithmeticOperation)

#undef ORVANE_LOGIC_LOAD_SHARED

// The layout of the library's standard-vector support (count, item version, items), with a
// loader that grows the list item by item: a crafted count runs out of archive long before it
// could exhaust memory.
template <class Archive, class T>
void serialize(Archive& archive, std::vector<boost::shared_ptr<T>>& items, const unsigned int)
{
    if constexpr (Archive::is_saving::value)
    {
        const boost::serialization::collection_size_type count(items.size());
        archive << count;
        const boost::serialization::item_version_type itemVersion(
            boost::serialization::version<boost::shared_ptr<T>>::value);
        archive << itemVersion;
        for (const auto& item : items)
        {
            archive << item;
        }
    }
    else
    {
        boost::serialization::collection_size_type count(0);
        archive >> count;
        if (boost::archive::library_version_type(3) < archive.get_library_version())
        {
            boost::serialization::item_version_type itemVersion(0);
            archive >> itemVersion;
        }
        std::vector<boost::shared_ptr<T>> loaded;
        for (std::size_t index = 0; index < count; ++index)
        {
            boost::shared_ptr<T> item;
            archive >> item;
            Owned(item);
            RequireObject(item);
            loaded.push_back(item);
        }
        items.swap(loaded);
    }
}

template <class Archive>
void serialize(Archive&, COrvnLogicTerm&, const unsigned int)
{
}

template <class Archive>
void COrvnLogicConstant::serialize(Archive& archive, unsigned int)
{
    Base<COrvnLogicTerm>(archive, *this);
    archive& m_value;
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicDummyTerm& term, const unsigned int)
{
    Base<COrvnLogicTerm>(archive, term);
}

template <class Archive>
void COrvnLogicOperator::serialize(Archive& archive, unsigned int)
{
    Base<COrvnLogicTerm>(archive, *this);
    int type = static_cast<int>(m_type);
    archive& type;
    m_type = static_cast<COrvnLogicOperationTypes::Type>(type);
}

template <class Archive>
void COrvnLogicBracket::serialize(Archive& archive, unsigned int)
{
    Base<COrvnLogicTerm>(archive, *this);
    archive& m_opening;
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicClause& clause, const unsigned int)
{
    Base<COrvnLogicTerm>(archive, clause);
}

template <class Archive>
void COrvnLogicClauseEntityFilter::serialize(Archive& archive, unsigned int)
{
    Base<COrvnLogicClause>(archive, *this);
    Pointer(archive, m_parameter);
    Pointer(archive, m_operation);
    Pointer(archive, m_value);
    if constexpr (Archive::is_loading::value)
    {
        RequireObject(m_parameter);
        RequireObject(m_operation);
        RequireObject(m_value);
    }
}

template <class Archive>
void COrvnLogicClauseConditional::serialize(Archive& archive, unsigned int version)
{
    if constexpr (Archive::is_loading::value)
    {
        if (version < 2)
        {
            // The older clause held one parameter, one comparison and one value.
            m_leftOperands.clear();
            m_rightOperands.clear();
            Base<COrvnLogicClause>(archive, *this);
            boost::shared_ptr<COrvnLogicParameter> parameter;
            Pointer(archive, parameter);
            RequireObject(parameter);
            CArithmeticOperand* left = nullptr;
            if (auto* real = dynamic_cast<CLogicParameter<double>*>(parameter.get()))
            {
                left = static_cast<CLogicParameter<double>*>(real->Clone());
            }
            else if (auto* signedLong =
                         dynamic_cast<CLogicParameter<std::int32_t>*>(parameter.get()))
            {
                left = static_cast<CLogicParameter<std::int32_t>*>(signedLong->Clone());
            }
            else if (auto* unsignedLong =
                         dynamic_cast<CLogicParameter<std::uint32_t>*>(parameter.get()))
            {
                left = static_cast<CLogicParameter<std::uint32_t>*>(unsignedLong->Clone());
            }
            if (left != nullptr)
            {
                m_leftOperands.push_back(boost::shared_ptr<CArithmeticOperand>(left));
            }
            boost::shared_ptr<COrvnLogicOperation> operation;
            Pointer(archive, operation);
            RequireObject(operation);
            m_operation = boost::shared_ptr<COrvnLogicOperation>(
                new COrvnLogicOperation(operation->GetOperationId()));
            boost::shared_ptr<COrvnLogicValue> value;
            Pointer(archive, value);
            RequireObject(value);
            m_rightOperands.push_back(boost::shared_ptr<CArithmeticOperand>(value->MakeClone()));
            return;
        }
    }
    Base<COrvnLogicClause>(archive, *this);
    Pointer(archive, m_operation);
    archive& m_leftOperands;
    archive& m_rightOperands;
    if constexpr (Archive::is_loading::value)
    {
        RequireObject(m_operation);
    }
}

template <class Archive>
void COrvnLogicOperation::serialize(Archive& archive, unsigned int)
{
    int id = static_cast<int>(m_id);
    archive& id;
    m_id = static_cast<_operationId>(id);
}

template <class Archive>
void COrvnLogicArithmeticOperation::serialize(Archive& archive, unsigned int)
{
    int operation = static_cast<int>(m_operation);
    archive& operation;
    m_operation = static_cast<Operation>(operation);
}

template <class Archive>
void CArithmeticOperand::serialize(Archive& archive, unsigned int version)
{
    // Older operands had no sign; they keep the plus they were built with.
    if (Archive::is_saving::value || version >= 2)
    {
        Pointer(archive, m_prefixOperation);
        if constexpr (Archive::is_loading::value)
        {
            RequireObject(m_prefixOperation);
        }
    }
}

template <class Archive>
void COrvnLogicValue::serialize(Archive& archive, unsigned int version)
{
    if constexpr (Archive::is_saving::value)
    {
        // A text archive writes "nan" or "inf" but cannot read either back: refuse it here, at
        // the save, rather than leave an archive that no longer loads.
        if (m_double && !std::isfinite(*m_double))
        {
            throw Orvane::Exception::StandardException(
                "COrvnLogicValue::serialize",
                "A logic value holding a number that is not finite cannot be saved", 2, false);
        }
        SaveOptional(archive, m_long);
        SaveOptional(archive, m_unsignedLong);
        SaveOptional(archive, m_double);
        int present = m_text ? 1 : 0;
        archive << present;
        if (m_text)
        {
            const std::string text = m_text->ToStdString();
            archive << text;
        }
        SaveOptional(archive, m_unsigned64);
        Base<CArithmeticOperand>(archive, *this);
    }
    else
    {
        LoadOptional(archive, m_long);
        LoadOptional(archive, m_unsignedLong);
        LoadOptional(archive, m_double);
        int present = 0;
        archive >> present;
        if (present != 0)
        {
            std::string text;
            archive >> text;
            m_text = std::make_unique<CString>(text);
        }
        else
        {
            m_text.reset();
        }
        if (version >= 3)
        {
            LoadOptional(archive, m_unsigned64);
        }
        if (version != 1)
        {
            Base<CArithmeticOperand>(archive, *this);
        }
    }
}

template <class Archive>
void serialize(Archive&, COrvnLogicParameter&, const unsigned int)
{
    // The data providers are the host's and are not saved.
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicParameterString& parameter, const unsigned int)
{
    Base<COrvnLogicParameter>(archive, parameter);
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicParameterLong& parameter, const unsigned int)
{
    Base<COrvnLogicParameter>(archive, parameter);
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicParameterULong& parameter, const unsigned int)
{
    Base<COrvnLogicParameter>(archive, parameter);
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicParameterUInt64& parameter, const unsigned int)
{
    Base<COrvnLogicParameter>(archive, parameter);
}

template <class Archive>
void serialize(Archive& archive, COrvnLogicParameterDouble& parameter, const unsigned int)
{
    Base<COrvnLogicParameter>(archive, parameter);
}

template <class T>
template <class Archive>
void CLogicParameter<T>::serialize(Archive& archive, unsigned int version)
{
    Base<COrvnLogicParameter>(archive, *this);
    archive& m_dataIdentifier;
    archive& m_name;
    if (Archive::is_saving::value || version >= 2)
    {
        Base<CArithmeticOperand>(archive, *this);
    }
}

// The analysis filters read the same content whatever version is stored.
#define ORVANE_LOGIC_FILTER_SERIALIZE(Filter, Kind)                                                \
    template <class Archive>                                                                       \
    void serialize(Archive& archive, Filter& filter, const unsigned int)                           \
    {                                                                                              \
        Base<Kind>(archive, filter);                                                               \
    }

ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterActivityInfoEx, COrvnLogicParameterULong)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterDensityInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterDiscomfortInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterDissatisfactionInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterDistanceInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterEntityIdInfoEx, COrvnLogicParameterULong)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterFrustrationInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterInconvenienceInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterSpeedInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterTimeInfoEx, COrvnLogicParameterDouble)
ORVANE_LOGIC_FILTER_SERIALIZE(CLogicFilterTypeInfoEx, COrvnLogicParameterString)

#undef ORVANE_LOGIC_FILTER_SERIALIZE

// Origin and target reach their shared parameter base through both kinds, unsigned first.
template <class Archive>
void serialize(Archive& archive, CLogicFilterOriginInfoEx& filter, const unsigned int)
{
    Base<COrvnLogicParameterULong>(archive, filter);
    Base<COrvnLogicParameterString>(archive, filter);
}

template <class Archive>
void serialize(Archive& archive, CLogicFilterTargetInfoEx& filter, const unsigned int)
{
    Base<COrvnLogicParameterULong>(archive, filter);
    Base<COrvnLogicParameterString>(archive, filter);
}

void COrvnLogicManager::Serialize(boost::archive::text_oarchive& archive, const TermVector& terms)
{
    archive << terms;
}

void COrvnLogicManager::Serialize(boost::archive::text_iarchive& archive, TermVector& terms)
{
    std::vector<PendingObject> pending;
    std::vector<PendingObject>* const outer = t_pendingObjects;
    t_pendingObjects = &pending;
    CreatedObjects created;
    auto* const outerCreated = t_createdObjects;
    t_createdObjects = &created;
    TermVector loaded;
    try
    {
        archive >> loaded;
    }
    catch (...)
    {
        t_pendingObjects = outer;
        t_createdObjects = outerCreated;
        for (const auto& object : pending)
        {
            object.destroy(object.object);
        }
        throw;
    }
    t_pendingObjects = outer;
    t_createdObjects = outerCreated;
    terms.swap(loaded);
}

} // namespace Orvane::Utility::Logic

// The Dummy carries the frustration filter's content under its older key: no base object of the
// frustration filter is written, so its derivation is registered by hand below.
template <class Archive>
void serialize(Archive& archive, CLogicFilterFrustrationInfoExDummy& filter,
               const unsigned int version)
{
    Orvane::Utility::Logic::serialize(
        archive, static_cast<Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx&>(filter),
        version);
}

namespace
{

const struct DummyCastRegistration
{
    DummyCastRegistration()
    {
        boost::serialization::void_cast_register(
            static_cast<CLogicFilterFrustrationInfoExDummy*>(nullptr),
            static_cast<Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx*>(nullptr));
    }
} s_dummyCastRegistration;

} // namespace

// The registrations, made at load of the library.
#define ORVANE_LOGIC_SAVED_IMPLEMENT(Class, Key, Version) BOOST_CLASS_EXPORT_IMPLEMENT(Class)
ORVANE_LOGIC_SAVED_CLASSES(ORVANE_LOGIC_SAVED_IMPLEMENT)
#undef ORVANE_LOGIC_SAVED_IMPLEMENT
#undef ORVANE_LOGIC_SAVED_CLASSES
