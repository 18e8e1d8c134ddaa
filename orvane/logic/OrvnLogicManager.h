// COrvnLogicManager: the service that turns the text of a logic condition into terms and back.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicTerm.h"
#include "orvane/platform/CString.h"

#include <string>

namespace boost::archive
{
class text_iarchive;
class text_oarchive;
} // namespace boost::archive

namespace Orvane::Utility::Logic
{

/// The stateless service over term lists: reads the written form of a condition into a list in
/// written order, writes a list back as text and copies lists. It holds no data and stores
/// nothing between calls; its one instance exists from the loading of the library.
/// Thread-safe (calls on different lists may run at once; one list must not be changed while
/// another call reads it).
class ORVANE_API COrvnLogicManager
{
public:
    /// Does nothing: the manager has no data.
    COrvnLogicManager& operator=(const COrvnLogicManager& other);

    /// The one instance, `m_instance`. Never throws.
    /// Thread-safe.
    static COrvnLogicManager* GetInstance();

    /// Reads `text` into `terms` (cleared first), in written order and closed by an end marker.
    /// The text is a boolean expression over TRUE, FALSE, AND, OR and NOT (in any letter case),
    /// parentheses and clauses in square brackets; tokens are separated by blanks, line feeds,
    /// carriage returns and tabs, and "(" and ")" may stand in front of a token's rest. The text
    /// between a clause's brackets is handed, untrimmed, to `parser`, which builds the clause; its
    /// "]" is looked for only after the token that opened the clause, so a clause must hold a
    /// delimiter.
    /// Returns true when the whole text was read; `error` is then left as it was. On failure the
    /// list is empty, `error` becomes "Error: " followed by the part of the text where reading
    /// stopped (replacing anything the parser wrote), and false is returned.
    /// Raises nothing of its own for malformed text; an exception from `parser` passes through
    /// and leaves in `terms` the terms read before the clause.
    /// Thread-safe.
    static bool String2Filter(const COrvnLogicClauseParser& parser, TermVector& terms,
                              const CString& text, CString& error);

    /// Replaces `text` with the texts of the terms of `terms` in list order, with nothing between
    /// them ("TRUE And \nFALSE\n" for TRUE AND FALSE with its end marker). This is display text:
    /// a constant in front of ")" is written without a blank and would not be read back.
    /// Every term must be non-null. Throws what a term's text throws (std::bad_alloc).
    /// Thread-safe.
    void Filter2String(const TermVector& terms, std::string& text) const;

    /// Makes `destination` a deep copy of `source`: a clone of each term, in order, each owned by
    /// its own new pointer, so the two lists share no term. `source` and `destination` may be the
    /// same list. Every term must be non-null. Throws what a term's clone throws
    /// (std::bad_alloc); `destination` is then unchanged.
    /// Thread-safe.
    void CloneFilter(const TermVector& source, TermVector& destination) const;

    /// Replaces `rpn` with the terms of the written-order list `infix` in reverse-Polish order
    /// (operands and operators only, shared with `infix`): NOT before AND before OR, AND and OR
    /// associating to the left, successive NOTs following their operand, brackets grouping.
    /// The list's end marker flushes the terms still waiting: without it they are lost.
    /// Raises nothing of its own. Thread-safe.
    void Convert2RPN(const TermVector& infix, TermVector& rpn) const;
    /// The truth of the reverse-Polish list `rpn` for `entity`, which is handed unchanged to every
    /// operand's `Evaluate` (every operand is evaluated: there is no short cut). An empty list is
    /// false, and an operator short of an operand takes false for it. Throws what an operand
    /// throws (boost::bad_any_cast from an entity-filter clause given another kind of entity).
    /// Not thread-safe for one list (its clauses refresh their parameters); thread-safe for
    /// different lists.
    bool Evaluate(const TermVector& rpn, boost::any& entity) const;

    /// Runs the quality check of every term of `terms`, in list order, each with its own copy of
    /// `reference` and with the same `statuses`. Findings are the terms' error reports; their
    /// results are not combined. Returns 0. Raises nothing of its own; what a term raises passes
    /// through.
    /// Not thread-safe for one list (its clauses refresh their parameters); thread-safe for
    /// different lists.
    int QA(const TermVector& terms,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const;
    /// Hands `command` to the terms of the written-order list `terms`: a delete command
    /// (COrvnLogicCommandDeleteAnaName) removes the clauses that use its name (mode 0: as a
    /// parameter source, mode 1: as a metric, other modes: none) together with their NOTs and
    /// one neighbouring operator, then removes brackets left empty the same way, so that the
    /// list stays well-formed; a list left without operands becomes empty. Any other command
    /// (renames, reference queries) goes to every term's HandleCommand in list order.
    /// Raises nothing of its own; what a term raises passes through.
    /// Not thread-safe for one list; thread-safe for different lists.
    void HandleCommand(TermVector& terms, COrvnLogicCommand& command);

    /// Writes `terms` to `archive` as one object, every term under its class key and version.
    /// Throws `StandardException` (level 2) "A logic value holding a number that is not finite
    /// cannot be saved" when a value holds NaN or an infinity, and what the archive throws.
    /// Not thread-safe (one archive, one list).
    static void Serialize(boost::archive::text_oarchive& archive, const TermVector& terms);
    /// Reads a list written by the other overload (archives of library version 17 and 18) and
    /// replaces the content of `terms` with it; `terms` is unchanged when reading fails.
    /// Throws `boost::archive::archive_exception` on a malformed or truncated archive, an
    /// unregistered class key, an empty term or part of a clause, or a count the archive does not
    /// hold.
    /// Not thread-safe (one archive, one list).
    static void Serialize(boost::archive::text_iarchive& archive, TermVector& terms);

private:
    // The repair behind a delete command (the elaborated type declares the command class in
    // this namespace, so the header needs no further include).
    void HandleDeleteAnalysisCommand(TermVector& terms,
                                     const class COrvnLogicCommandDeleteAnaName& command);

    // Trivial, so the instance is ready before any dynamic initialiser of the library or of a
    // host that builds conditions in its own static initialisers.
    COrvnLogicManager() = default;
    COrvnLogicManager(const COrvnLogicManager&) = default;
    ~COrvnLogicManager() = default;

    static COrvnLogicManager m_instance;
};

} // namespace Orvane::Utility::Logic
