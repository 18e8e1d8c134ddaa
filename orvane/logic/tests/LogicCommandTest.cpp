// Tests of the logic commands: they keep the caller's names by reference, refuse temporaries,
// keep their modes (values outside 0 and 1 included) and start a reference query unanswered.
#include "orvane/logic/OrvnLogicCommand.h"
#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/platform/CString.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace
{

using namespace Orvane::Utility::Logic;
using Delete = COrvnLogicCommandDeleteAnaName;
using Update = COrvnLogicCommandUpdateAnaName;
using Referrals = COrvnLogicCommandReferrals;

// A command keeps a reference to its names, so a temporary (const or not) would dangle at once:
// none of these may compile.
static_assert(std::is_constructible_v<Delete, const CString&, Delete::DeleteMode>);
static_assert(std::is_constructible_v<Delete, CString&, Delete::DeleteMode>);
// The type trait treats a plain CString and CString&& alike, as an rvalue, so this line and the
// next ask the same question in two spellings.
static_assert(!std::is_constructible_v<Delete, CString&&, Delete::DeleteMode>);
static_assert(!std::is_constructible_v<Delete, CString, Delete::DeleteMode>);
// A const rvalue cannot bind to CString&& but does bind to const CString&. Deleting only the
// CString&& overload would therefore let this case through; the refusal has to cover const
// CString&& too.
static_assert(!std::is_constructible_v<Delete, const CString, Delete::DeleteMode>);
static_assert(!std::is_constructible_v<Delete, const CString&&, Delete::DeleteMode>);
// A char pointer or a std::string could reach the constructor only through a CString made for the
// call, which would be gone once the full expression ends. The reference kept by the command would
// then refer to nothing.
static_assert(!std::is_constructible_v<Delete, const char*, Delete::DeleteMode>);
static_assert(!std::is_constructible_v<Delete, std::string, Delete::DeleteMode>);

// Two names mean two places where a temporary can slip in. The mixed rows below pair one lasting
// string with one temporary, so that refusing temporaries in only one position, or only when both
// are temporaries, is not enough to pass.
static_assert(std::is_constructible_v<Update, const CString&, const CString&, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, CString, const CString&, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString&, CString, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, CString, CString, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString, const CString&, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString&, const CString, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString, const CString, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const char*, const CString&, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString&, const char*, Update::UpdateMode>);
static_assert(!std::is_constructible_v<Update, const CString&, std::string, Update::UpdateMode>);

static_assert(std::is_constructible_v<Referrals, const CString&, Referrals::ReferenceMode>);
static_assert(!std::is_constructible_v<Referrals, CString, Referrals::ReferenceMode>);
static_assert(!std::is_constructible_v<Referrals, const CString, Referrals::ReferenceMode>);
static_assert(!std::is_constructible_v<Referrals, const char*, Referrals::ReferenceMode>);
static_assert(!std::is_constructible_v<Referrals, std::string, Referrals::ReferenceMode>);

// A mode is not an integer: 0 and 1 are written by their names.
static_assert(!std::is_constructible_v<Delete, const CString&, int>);

// Copy assignment is asked of the base only. A class that holds a reference member gets no usable
// implicit assignment, because a reference cannot be bound again, so for the three derived
// commands just copy construction is required.
static_assert(std::is_copy_constructible_v<COrvnLogicCommand> &&
              std::is_copy_assignable_v<COrvnLogicCommand>);
static_assert(std::is_copy_constructible_v<Delete> && std::is_copy_constructible_v<Update> &&
              std::is_copy_constructible_v<Referrals>);

// The modes are 32-bit and their values are fixed.
static_assert(sizeof(Delete::DeleteMode) == 4 && sizeof(Update::UpdateMode) == 4 &&
              sizeof(Referrals::ReferenceMode) == 4);
// The comparison with plain integers compiles because an enumerator converts to int by itself; the
// opposite direction, from int to a mode, is the one refused above.
static_assert(Delete::DeleteParameterSource == 0 && Delete::DeleteMetric == 1);
static_assert(Update::UpdateAnalysis == 0 && Update::UpdateStatistic == 1);
static_assert(Referrals::ReferenceAnalysis == 0 && Referrals::ReferenceStatistic == 1);

TEST(LogicCommand, CommandsKeepTheCallersNamesByReference)
{
    // Both strings are declared before the commands and so outlive them, which any user of a
    // command has to ensure.
    CString oldName("Flow");
    CString newName("Flow B");
    const Update update(oldName, newName, Update::UpdateStatistic);
    // Addresses are compared, not text: a command that stored its own copy would hold an equal
    // string and still fail here.
    EXPECT_EQ(&update.GetOldName(), &oldName);
    EXPECT_EQ(&update.GetNewName(), &newName);
    EXPECT_EQ(update.GetUpdateMode(), Update::UpdateStatistic);

    const Delete deletion(oldName, Delete::DeleteMetric);
    EXPECT_EQ(&deletion.GetDeleteName(), &oldName);
    EXPECT_EQ(deletion.GetDeleteMode(), Delete::DeleteMetric);

    const Referrals query(newName, Referrals::ReferenceAnalysis);
    EXPECT_EQ(&query.GetObjectName(), &newName);
    EXPECT_EQ(query.GetReferenceMode(), Referrals::ReferenceAnalysis);

    // A change of the caller's string shows through every command built from it.
    oldName = "Density";
    // The assignment changes the string in place and its address stays the same, so both commands
    // built from oldName now read "Density" without being touched.
    EXPECT_EQ(update.GetOldName().ToStdString(), "Density");
    EXPECT_EQ(deletion.GetDeleteName().ToStdString(), "Density");
}

TEST(LogicCommand, ModesOutsideZeroAndOneAreKept)
{
    const CString name("Flow");
    // The argument serves only to pick the enum type: decltype(mode) is the type of the parameter,
    // so two(Delete::DeleteMetric) gives the DeleteMode with value 2, not a value derived from
    // DeleteMetric.
    const auto two = [](auto mode) { return static_cast<decltype(mode)>(2); };
    // The mode is read from a temporary command within one expression, while name is a lasting
    // string as the constructor demands. The cast makes the comparison numeric: a getter that
    // turned 2 into 0 or 1 would fail.
    EXPECT_EQ(static_cast<std::uint32_t>(Delete(name, two(Delete::DeleteMetric)).GetDeleteMode()),
              2u);
    EXPECT_EQ(
        static_cast<std::uint32_t>(Update(name, name, two(Update::UpdateAnalysis)).GetUpdateMode()),
        2u);
    EXPECT_EQ(static_cast<std::uint32_t>(
                  Referrals(name, two(Referrals::ReferenceAnalysis)).GetReferenceMode()),
              2u);
}

TEST(LogicCommand, ReferenceQueryStartsFalseAndCopiesItsFlag)
{
    const CString name("Count");
    // The constructor takes no answer, only the name and the mode; the flag is filled in later
    // through SetReferring.
    Referrals query(name, Referrals::ReferenceStatistic);
    EXPECT_FALSE(query.IsReferring());

    query.SetReferring(true);
    EXPECT_TRUE(query.IsReferring());
    const Referrals copy(query);
    EXPECT_TRUE(copy.IsReferring());
    EXPECT_EQ(&copy.GetObjectName(), &name);
    EXPECT_EQ(copy.GetReferenceMode(), Referrals::ReferenceStatistic);

    // The name is shared between copies but the flag is not: clearing it in the query must leave
    // the copy, taken while it was true, unchanged.
    query.SetReferring(false);
    EXPECT_FALSE(query.IsReferring());
    EXPECT_TRUE(copy.IsReferring());
}

TEST(LogicCommand, CopiesShareTheNamesAndTheMode)
{
    const CString oldName("A");
    const CString newName("B");
    const Update update(oldName, newName, Update::UpdateAnalysis);
    const Update updateCopy(update);
    // A copy refers to the caller's strings directly, not to the command it was copied from, so it
    // depends on the lifetime of those strings alone.
    EXPECT_EQ(&updateCopy.GetOldName(), &oldName);
    EXPECT_EQ(&updateCopy.GetNewName(), &newName);
    EXPECT_EQ(updateCopy.GetUpdateMode(), Update::UpdateAnalysis);

    const Delete deletion(oldName, Delete::DeleteParameterSource);
    const Delete deletionCopy(deletion);
    EXPECT_EQ(&deletionCopy.GetDeleteName(), &oldName);
    EXPECT_EQ(deletionCopy.GetDeleteMode(), Delete::DeleteParameterSource);
}

TEST(LogicCommand, KindsAreToldApartByDynamicType)
{
    const CString name("Flow");
    Delete deletion(name, Delete::DeleteParameterSource);
    Update update(name, name, Update::UpdateAnalysis);
    Referrals query(name, Referrals::ReferenceAnalysis);
    COrvnLogicCommand plain;

    // One row per kind with the expected outcome of each of the three casts. The plain base row
    // expects three failures, which shows that a base command is not taken for any of the derived
    // kinds.
    struct Case
    {
        const char* name;
        COrvnLogicCommand* command;
        bool isDelete;
        bool isUpdate;
        bool isReferrals;
    };
    const Case cases[] = {
        {"delete", &deletion, true, false, false},
        {"update", &update, false, true, false},
        {"referrals", &query, false, false, true},
        {"base", &plain, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each cast is compared with its flag, so a row checks the two kinds the object is not as
        // well as the one it is.
        EXPECT_EQ(dynamic_cast<Delete*>(c.command) != nullptr, c.isDelete);
        EXPECT_EQ(dynamic_cast<Update*>(c.command) != nullptr, c.isUpdate);
        EXPECT_EQ(dynamic_cast<Referrals*>(c.command) != nullptr, c.isReferrals);
    }
}

} // namespace
