#include "platform/Driver.h"

#include "platform/Text.h"

namespace tabscribe {

std::string TAliasDefinition::Key(const std::string& name, const std::string& fallback) const
{
    for (const auto& [key, value] : Keys)
        if (SameText(key, name))
            return value;
    return fallback;
}

} // namespace tabscribe
