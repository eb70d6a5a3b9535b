/*
 * Translates error policies to and from their names through kErrorPolicies, and sorts failures by
 * exception type into those a policy may pass over and the rest.
 */
#include "export/ErrorPolicy.h"

#include "export/NameMapping.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace tabscribe {

const char* ErrorPolicyName(TErrorPolicy policy)
{
    for (const TErrorPolicyName& entry : kErrorPolicies)
        if (entry.Policy == policy)
            return entry.Name;
    // A value without a row reads as the first row, "stop".
    return kErrorPolicies[0].Name;
}

std::optional<TErrorPolicy> ErrorPolicyFromName(std::string_view name)
{
    for (const TErrorPolicyName& entry : kErrorPolicies)
        if (SameText(entry.Name, name))
            return entry.Policy;
    return std::nullopt;
}

bool IsSourceFailure(const std::exception& failure)
{
    // Tested first, so a name failure ends the run even if its class derives from one of those
    // below.
    if (dynamic_cast<const ENameError*>(&failure) != nullptr)
        return false;
    return dynamic_cast<const EDatabaseError*>(&failure) != nullptr
        || dynamic_cast<const EConvertError*>(&failure) != nullptr;
}

} // namespace tabscribe
