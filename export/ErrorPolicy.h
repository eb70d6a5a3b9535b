#pragma once
// What a run does with a value, record or table it cannot read: stop (the
// first failure ends the run), write NULL in the value's place, or leave the
// record out. Under either of the last two a table that cannot be opened or
// read at all is left out and the run goes on with the next one.

#include <optional>
#include <stdexcept>
#include <string_view>

namespace tabscribe {

enum class TErrorPolicy { Stop, Null, SkipRecord };

struct TErrorPolicyName {
    TErrorPolicy Policy;
    const char* Name;    // in definition files, on the command line and in the report
    const char* Caption; // in the window
};

inline constexpr TErrorPolicyName kErrorPolicies[] = {
    {TErrorPolicy::Stop, "stop", "Stop the export"},
    {TErrorPolicy::Null, "null", "Write NULL and go on"},
    {TErrorPolicy::SkipRecord, "skip-record", "Leave the record out and go on"},
};

const char* ErrorPolicyName(TErrorPolicy policy);
// The policy of a name, letter case ignored; nothing for an unknown name.
std::optional<TErrorPolicy> ErrorPolicyFromName(std::string_view name);

// Whether the failure is one of reading the source (a value, a record, a
// table), which a policy other than stop may pass over. Failures to write
// the script and cancelling always end the run.
bool IsSourceFailure(const std::exception& failure);

} // namespace tabscribe
