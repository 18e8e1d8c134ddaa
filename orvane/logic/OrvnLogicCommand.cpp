// The logic commands: construction only; the terms act on them.
#include "orvane/logic/OrvnLogicCommand.h"

#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"

namespace Orvane::Utility::Logic
{

// Defines the commands' constructors and destructors, which do no work on conditions themselves: a
// command only carries its names and mode to the code that reads them through the getters.
COrvnLogicCommand::~COrvnLogicCommand() = default;

// The initialiser binds m_name to the caller's string and copies no text, so a later change to
// that string shows in GetDeleteName.
COrvnLogicCommandDeleteAnaName::COrvnLogicCommandDeleteAnaName(const CString& name, DeleteMode mode)
    : m_name(name), m_mode(mode)
{
}

COrvnLogicCommandDeleteAnaName::~COrvnLogicCommandDeleteAnaName() = default;

COrvnLogicCommandUpdateAnaName::COrvnLogicCommandUpdateAnaName(const CString& oldName,
                                                               const CString& newName,
                                                               UpdateMode mode)
    : m_oldName(oldName), m_newName(newName), m_mode(mode)
{
}

COrvnLogicCommandUpdateAnaName::~COrvnLogicCommandUpdateAnaName() = default;

// The flag has to start false because a term without a match leaves it alone.
COrvnLogicCommandReferrals::COrvnLogicCommandReferrals(const CString& objectName,
                                                       ReferenceMode mode)
    : m_objectName(objectName), m_referring(false), m_mode(mode)
{
}

COrvnLogicCommandReferrals::~COrvnLogicCommandReferrals() = default;

} // namespace Orvane::Utility::Logic
