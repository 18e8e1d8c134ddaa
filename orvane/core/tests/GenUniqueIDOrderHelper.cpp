// Sorts a random mix of unique ids with the standard library's debug mode on and checks the
// axioms of a strict weak order on them; prints "order checked" and exits 0 when all hold.
// Debug mode changes the layout of the standard containers, so nothing here passes one to the
// library.
#define _GLIBCXX_DEBUG 1

#include "orvane/core/GenUniqueID.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

namespace
{

using Orvane::Utility::CGenUniqueID;

int s_failures = 0;

void Fail(const char* what, const CGenUniqueID& a, const CGenUniqueID& b)
{
    if (++s_failures <= 5)
        std::printf("%s: %s %d vs %s %d\n", what, a.AsString().c_str(), a.IsUserAssigned() ? 1 : 0,
                    b.AsString().c_str(), b.IsUserAssigned() ? 1 : 0);
}

std::vector<CGenUniqueID> RandomMix(std::mt19937& random)
{
    // A few GUIDs and numbers shared between ids, so that ties on one field happen often.
    std::vector<GUID> guids = {GUID{}};
    for (int i = 0; i < 4; ++i)
        guids.push_back(Orvane::Platform::CreateGuid());
    std::vector<CGenUniqueID> ids;
    for (int i = 0; i < 300; ++i)
    {
        const auto number = static_cast<std::uint32_t>(random() % 5);
        const bool user = random() % 2 == 0;
        switch (random() % 4)
        {
        case 0:
            ids.emplace_back();
            break;
        case 1:
            ids.emplace_back(number, user);
            break;
        default:
            ids.emplace_back(guids[random() % guids.size()], user, number);
            break;
        }
    }
    return ids;
}

} // namespace

int main()
{
    std::mt19937 random(7u);
    for (int round = 0; round < 5; ++round)
    {
        std::vector<CGenUniqueID> ids = RandomMix(random);
        for (const CGenUniqueID& a : ids)
        {
            if (a < a)
                Fail("irreflexive", a, a);
            for (const CGenUniqueID& b : ids)
            {
                const bool ab = a < b;
                const bool ba = b < a;
                if (ab && ba)
                    Fail("asymmetric", a, b);
                if (!ab && !ba && !(a == b))
                    Fail("equivalent but unequal", a, b);
            }
        }
        // Transitivity on a sample of triples.
        for (int k = 0; k < 200000; ++k)
        {
            const CGenUniqueID& a = ids[random() % ids.size()];
            const CGenUniqueID& b = ids[random() % ids.size()];
            const CGenUniqueID& c = ids[random() % ids.size()];
            if (a < b && b < c && !(a < c))
                Fail("transitive", a, c);
        }
        std::sort(ids.begin(), ids.end());
        if (!std::is_sorted(ids.begin(), ids.end()))
            Fail("sorted", ids.front(), ids.back());
        // Debug-mode searches check that the range is partitioned by the order.
        for (const CGenUniqueID& id : ids)
        {
            const auto found = std::lower_bound(ids.begin(), ids.end(), id);
            if (found == ids.end() || !(*found == id))
                Fail("lower_bound", id, id);
        }
        std::set<CGenUniqueID> unique(ids.begin(), ids.end());
        for (const CGenUniqueID& id : ids)
            if (unique.count(id) != 1)
                Fail("set", id, id);
    }
    if (s_failures != 0)
        return 1;
    std::printf("order checked\n");
    return 0;
}
