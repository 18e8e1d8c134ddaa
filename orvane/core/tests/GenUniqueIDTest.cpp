// Tests of Orvane::Utility::CGenUniqueID: construction and the running-up count, the order,
// the GUID text checked by Python's uuid module, and the text-archive form.
#include "orvane/core/GenUniqueID.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace
{

using Orvane::Utility::CGenUniqueID;

const char* const kZeroText = "{00000000-0000-0000-0000-000000000000}";

// A fixed GUID whose fields all differ, so that a swapped field or byte shows in the text and
// archive tests.
GUID SampleGuid()
{
    return GUID{0x12345678u, 0x9ABCu, 0x4DEFu, {0x8A, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}};
}

std::string Write(const CGenUniqueID& id)
{
    std::ostringstream stream;
    {
        // The inner scope destroys the archive before the text is taken, so that whatever its
        // destructor still writes is included.
        boost::archive::text_oarchive archive(stream);
        archive << id;
    }
    return stream.str();
}

CGenUniqueID Read(const std::string& text)
{
    std::istringstream stream(text);
    boost::archive::text_iarchive archive(stream);
    // Only a target for the read, which replaces the flag, number and GUID. Exceptions from the
    // archive pass to the caller, which the test of damaged archives relies on.
    CGenUniqueID id(0, false);
    archive >> id;
    return id;
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::istringstream stream(text);
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

TEST(GenUniqueID, IdFromANumber)
{
    const CGenUniqueID user(7, true);
    EXPECT_TRUE(user.IsUserAssigned());
    EXPECT_TRUE(user == 7u);
    EXPECT_FALSE(user == 8u);
    EXPECT_EQ(user.AsString(), kZeroText);

    const CGenUniqueID notUser(7, false);
    EXPECT_FALSE(notUser.IsUserAssigned());
    // Comparison with a plain number also requires the user-assigned flag, so the same 7 does not
    // match here.
    EXPECT_FALSE(notUser == 7u);
    EXPECT_FALSE(notUser == user);
}

TEST(GenUniqueID, RunningUpCount)
{
    const CGenUniqueID first(3, true);
    const CGenUniqueID second(3, true);
    EXPECT_TRUE(first == second);
    // The count comes from one counter shared by the constructors and is not part of equality: the
    // two ids are equal although their counts differ by one.
    EXPECT_EQ(second.GetRunningUpCountId(), first.GetRunningUpCountId() + 1);

    const CGenUniqueID copy(second);
    EXPECT_TRUE(copy == second);
    EXPECT_EQ(copy.GetRunningUpCountId(), second.GetRunningUpCountId());
    // Takes a count of its own, which the assignment below then replaces with that of `first`. The
    // value is saved before that to check the counter afterwards.
    CGenUniqueID assigned(9, false);
    const std::uint32_t assignedCount = assigned.GetRunningUpCountId();
    assigned = first;
    EXPECT_EQ(assigned.GetRunningUpCountId(), first.GetRunningUpCountId());
    // Neither the copy nor the assignment moved the counter.
    const CGenUniqueID next(SampleGuid(), false, 1);
    // Holds only while no other thread creates ids in this process.
    EXPECT_EQ(next.GetRunningUpCountId(), assignedCount + 1);
}

TEST(GenUniqueID, DefaultIdsDiffer)
{
    const CGenUniqueID a;
    const CGenUniqueID b;
    EXPECT_FALSE(a.IsUserAssigned());
    EXPECT_FALSE(b.IsUserAssigned());
    // Default construction makes a new GUID each time, so the ids differ in their text and not
    // only in their count.
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.AsString(), b.AsString());
    EXPECT_NE(a.GetRunningUpCountId(), b.GetRunningUpCountId());
}

TEST(GenUniqueID, GuidConstructorAndText)
{
    const CGenUniqueID id(SampleGuid(), true, 42);
    EXPECT_TRUE(id.IsUserAssigned());
    EXPECT_TRUE(id == 42u);
    EXPECT_EQ(id.AsString(), "{12345678-9ABC-4DEF-8A01-23456789ABCD}");
    EXPECT_FALSE(id == CGenUniqueID(42, true)); // the GUIDs differ
}

TEST(GenUniqueID, Order)
{
    const CGenUniqueID user3(3, true);
    const CGenUniqueID user10(10, true);
    const CGenUniqueID userWithGuid(SampleGuid(), true, 3);
    const CGenUniqueID fromNumber(5, false);
    const CGenUniqueID random;
    const CGenUniqueID randomGuidCopy(SampleGuid(), false, 0);

    // User-assigned ids come before the others whatever their GUID and number. Both directions are
    // tested, because an order that says yes both ways breaks std::sort and std::set.
    EXPECT_TRUE(user3 < random);
    EXPECT_FALSE(random < user3);
    EXPECT_TRUE(user3 < fromNumber);
    // An id made from a number has the all-zero GUID, which sorts before a generated one.
    EXPECT_FALSE(random < fromNumber);
    // Numbers compare as numbers; as text, "10" would come before "3".
    EXPECT_TRUE(user3 < user10);
    EXPECT_FALSE(user10 < user3);
    // A user-assigned id with a GUID is still before every other id, and the other way round
    // is never also true.
    EXPECT_TRUE(userWithGuid < random);
    EXPECT_FALSE(random < userWithGuid);
    EXPECT_TRUE(userWithGuid < randomGuidCopy);
    EXPECT_FALSE(randomGuidCopy < userWithGuid);
    // The same number orders by GUID, so ids that differ are never equivalent.
    EXPECT_TRUE(user3 < userWithGuid);
    EXPECT_FALSE(userWithGuid < user3);
    // Ids that are not user-assigned order by GUID, then number.
    EXPECT_TRUE(CGenUniqueID(1, false) < CGenUniqueID(2, false));
    // The GUID decides before the number: 9 is greater than 0, but the all-zero GUID is smaller
    // than the sample.
    EXPECT_TRUE(CGenUniqueID(9, false) < randomGuidCopy);
    // Equal ids are equivalent.
    EXPECT_FALSE(CGenUniqueID(4, true) < CGenUniqueID(4, true));
}

TEST(GenUniqueID, SortedUnderCheckedOrder)
{
    // The helper is built with the standard library's debug mode and checks the order's
    // axioms on a random mix of every kind of id.
    const auto result = Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/GenUniqueIDOrderHelper"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The text is printed only after the last check, so an exit code of 0 without it does not
    // count as success.
    EXPECT_NE(result.out.find("order checked"), std::string::npos) << result.out;
}

TEST(GenUniqueID, DefaultIdsAreUniqueVersion4Uuids)
{
    constexpr int kCount = 100000;
    std::vector<std::string> texts;
    texts.reserve(kCount);
    std::set<std::uint32_t> counts;
    for (int i = 0; i < kCount; ++i)
    {
        const CGenUniqueID id;
        texts.push_back(id.AsString());
        counts.insert(id.GetRunningUpCountId());
    }
    // The set drops duplicates, so a size equal to the number of ids means that no count was
    // repeated.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(),
              static_cast<std::size_t>(kCount));

    Orvane::Test::TempDir dir;
    std::string lines;
    for (const std::string& text : texts)
        lines += text + "\n";
    // At 39 bytes a line the list is about 3.9 MB, too long for a command-line argument, so it
    // goes through a file.
    Orvane::Test::WriteFile(dir.File("ids.txt"), lines);
    // Python's parser also accepts text without braces or in lower case. The script therefore
    // rebuilds the expected form from the parsed value and compares it with the original. It
    // prints at most four rejected texts.
    const std::string script = R"(
import sys, uuid
bad = 0
n = 0
for line in open(sys.argv[1]):
    text = line.rstrip('\n')
    n += 1
    u = uuid.UUID(text)
    if (len(text) != 38 or u.version != 4 or u.variant != uuid.RFC_4122
            or '{' + str(u).upper() + '}' != text):
        bad += 1
        if bad < 5:
            print('rejected', text)
print('checked', n, 'bad', bad)
)";
    const auto result =
        Orvane::Test::RunProcess({"/usr/bin/python3", "-c", script, dir.File("ids.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "checked 100000 bad 0\n");
}

TEST(GenUniqueID, CountIdsUniqueAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 100000;
    // Sized before the threads start, so the outer vector never moves. Each thread appends only to
    // its own element, and no lock is needed.
    std::vector<std::vector<std::uint32_t>> counts(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back(
            [&counts, t]
            {
                counts[t].reserve(kPerThread);
                for (int i = 0; i < kPerThread; ++i)
                    counts[t].push_back(
                        CGenUniqueID(static_cast<std::uint32_t>(i), true).GetRunningUpCountId());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::uint32_t> all;
    for (const auto& part : counts)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    // After sorting, equal counts would be neighbours, so one pass finds any duplicate.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // No increment was lost: the counts form one unbroken run.
    EXPECT_EQ(all.back() - all.front(), static_cast<std::uint32_t>(kThreads * kPerThread - 1));
}

TEST(GenUniqueIDArchive, ThirteenTokensAfterTheHeader)
{
    const CGenUniqueID id(SampleGuid(), true, 4242);
    const std::string text = Write(id);
    const std::vector<std::string> tokens = Tokens(text);
    // Archive header (3 tokens), the class information the archive adds for a top-level
    // object (tracking, class version), then the id's own 13 items.
    ASSERT_EQ(tokens.size(), 3u + 2u + 13u) << text;
    EXPECT_EQ(tokens[1], "serialization::archive");
    // Skips the 3 header tokens and the 2 of class information.
    const std::vector<std::string> items(tokens.begin() + 5, tokens.end());
    // The order is flag, number, Data1, Data2, Data3 and the eight bytes of Data4, in decimal:
    // 305419896 is 0x12345678 and 138 is 0x8A. The bytes are written as numbers and not as
    // characters.
    const std::vector<std::string> expected = {"1",   "4242", "305419896", "39612", "19951",
                                               "138", "1",    "35",        "69",    "103",
                                               "137", "171",  "205"};
    EXPECT_EQ(items, expected);
}

TEST(GenUniqueIDArchive, RoundTripKeepsTheReadersCount)
{
    const CGenUniqueID source;
    std::istringstream stream(Write(source));
    boost::archive::text_iarchive archive(stream);
    // Starts with a different flag and number, so the comparison below proves that the read
    // replaced them.
    CGenUniqueID target(1, true);
    const std::uint32_t targetCount = target.GetRunningUpCountId();
    archive >> target;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.AsString(), source.AsString());
    // The count belongs to the object in this process and is not in the archive, so reading leaves
    // it alone.
    EXPECT_EQ(target.GetRunningUpCountId(), targetCount);
}

TEST(GenUniqueIDArchive, ReadsAnArchiveOfLibraryVersion17)
{
    const std::string text =
        Orvane::Test::ReadFile(ORVANE_TEST_DATA_DIR "/genuniqueid-boost170.txt");
    // Makes sure that the stored file really carries archive version 17, since the test would
    // prove nothing with a newer one.
    ASSERT_NE(text.find("serialization::archive 17 "), std::string::npos);
    const CGenUniqueID id = Read(text);
    EXPECT_TRUE(id.IsUserAssigned());
    EXPECT_TRUE(id == 4242u);
    EXPECT_EQ(id.AsString(), "{12345678-9ABC-4DEF-8A01-23456789ABCD}");
    EXPECT_TRUE(id == CGenUniqueID(SampleGuid(), true, 4242));
}

TEST(GenUniqueIDArchive, DamagedArchivesRaise)
{
    const std::string good = Write(CGenUniqueID(SampleGuid(), true, 4242));
    // The damage is done on single tokens of a valid archive, so each case has one fault. Index 5
    // is the flag, 6 the number and 7 Data1.
    const std::vector<std::string> tokens = Tokens(good);
    const auto join = [](const std::vector<std::string>& parts)
    {
        std::string text;
        for (const std::string& part : parts)
            text += part + " ";
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
    };
    std::vector<std::string> truncated(tokens.begin(), tokens.end() - 1);
    std::vector<std::string> tooLargeByte = tokens;
    // One above the largest byte. Narrowing it without a check would store 0.
    tooLargeByte.back() = "256";
    std::vector<std::string> badFlag = tokens;
    badFlag[5] = "2";
    std::vector<std::string> letters = tokens;
    letters[7] = "x";
    std::vector<std::string> tooLargeNumber = tokens;
    // 2^32, one above the largest 32-bit number.
    tooLargeNumber[6] = "4294967296";
    // Cutting after 9 tokens keeps the flag, the number, Data1 and Data2, so the input ends in the
    // middle of the GUID.
    const Case cases[] = {
        {"last byte missing", join(truncated)},
        {"cut inside the items", join({tokens.begin(), tokens.begin() + 9})},
        {"byte above 255", join(tooLargeByte)},
        {"flag not 0 or 1", join(badFlag)},
        {"letters for Data1", join(letters)},
        {"number above 32 bits", join(tooLargeNumber)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(c.text), boost::archive::archive_exception);
    }
}

} // namespace
