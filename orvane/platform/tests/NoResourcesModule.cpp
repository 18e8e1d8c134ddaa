// A test module without a resource table of its own; it uses the library, which has one.
#include "orvane/Export.h"
#include "orvane/platform/LanguageId.h"

ORVANE_EXTERN_C ORVANE_API int orvane_test_language()
{
    return Orvane::Platform::GetUserDefaultLangID();
}
