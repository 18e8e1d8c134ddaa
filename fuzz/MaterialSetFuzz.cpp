// Fuzz target: a material-set file of arbitrary bytes, written to a file in the target's own
// temporary folder and read. A read either completes or throws the file exception or
// bad_lexical_cast; a completed read hands out sets that all share one name list.
#include "orvane/core/StandardException.h"
#include "orvane/imported/AimsunMaterialSetReader.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/support/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Orvane::Fuzz::FuzzFile file("orvane-msfuzz-", "set.xml");
    file.Write(data, size);
    try
    {
        const CAimsunMaterialSetReader reader(file.Path());
        const CAimsunMaterialSetReader copy(reader);
        const auto& sets = copy.GetMaterialSetArray();
        const auto* names = sets.empty() ? nullptr : sets.begin()->second->m_materialNames.get();
        for (const auto& entry : sets)
        {
            if (!entry.second || entry.second->m_materialNames.get() != names)
                std::abort(); // every set shares the reader's one name list
            for (const auto& material : entry.second->m_materials)
                if (material.m_ambient[3] != 1.0f || material.m_writeMask != 0xFFFFFFFFu)
                    std::abort();
        }
        (void)(copy.GetRotationX() + copy.GetRotationY() + copy.GetRotationZ());
    }
    catch (const Orvane::Exception::FileException&)
    {
        // Not loadable as XML.
    }
    catch (const boost::bad_lexical_cast&)
    {
        // A share, colour or rotation that is not a number of its type.
    }
    return 0;
}
