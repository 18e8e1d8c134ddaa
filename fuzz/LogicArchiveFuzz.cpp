// Fuzz target: a logic condition read from a Boost text archive whose body is arbitrary bytes,
// then rendered, copied and saved again. The archive's own header is fixed: the serialization
// library reads it before any of ours runs.
#include "orvane/core/StandardException.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicTerm.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Orvane::Utility::Logic::COrvnLogicManager;
    std::istringstream stream("22 serialization::archive 18 " +
                              std::string(reinterpret_cast<const char*>(data), size));
    Orvane::Utility::Logic::TermVector terms;
    try
    {
        boost::archive::text_iarchive archive(stream);
        COrvnLogicManager::Serialize(archive, terms);
    }
    catch (const boost::archive::archive_exception&)
    {
        // The documented failure of a bad archive.
        return 0;
    }
    // Whatever loaded renders, copies and saves again.
    std::string text;
    COrvnLogicManager::GetInstance()->Filter2String(terms, text);
    Orvane::Utility::Logic::TermVector copy;
    COrvnLogicManager::GetInstance()->CloneFilter(terms, copy);
    std::ostringstream saved;
    try
    {
        boost::archive::text_oarchive archive(saved);
        COrvnLogicManager::Serialize(archive, copy);
    }
    catch (const Orvane::Exception::StandardException&)
    {
        // A value that is not finite is refused at the save.
    }
    return 0;
}
