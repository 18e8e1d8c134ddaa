// Fuzz target: numbers read from arbitrary text by the locale-aware number parser, with the items
// of several locales and through the writers' GetNumber in the calling thread's locale.
#include "orvane/io/OrvnFileWriterBase.h"
#include "orvane/platform/VariantNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(const std::string& text, const Orvane::Platform::SVariantNumberSeparators& separators)
{
    double value = 0.25;
    const std::int32_t result = Orvane::Platform::ParseVariantNumber(text, separators, &value);
    if (result != Orvane::Platform::eVariantNumberOk &&
        result != Orvane::Platform::eVariantNumberTypeMismatch &&
        result != Orvane::Platform::eVariantNumberOverflow)
        std::abort();
    // A failure stores nothing; a success stores a finite number.
    if (result != Orvane::Platform::eVariantNumberOk && value != 0.25)
        std::abort();
    if (result == Orvane::Platform::eVariantNumberOk && !std::isfinite(value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Orvane::Platform::SVariantNumberSeparators plain;
    Check(text, plain);
    Orvane::Platform::SVariantNumberSeparators english;
    english.thousands = ",";
    english.currency = "$";
    Check(text, english);
    Orvane::Platform::SVariantNumberSeparators german;
    german.decimal = ",";
    german.thousands = ".";
    german.currency = "\xE2\x82\xAC";
    Check(text, german);
    Orvane::Platform::SVariantNumberSeparators finnish;
    finnish.decimal = ",";
    finnish.thousands = "\xE2\x80\xAF";
    finnish.currency = "\xE2\x82\xAC";
    Check(text, finnish);
    double value = 0.0;
    (void)COrvnFileWriterBase::GetNumber(CString(text), &value);
    return 0;
}
