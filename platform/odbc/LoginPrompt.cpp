/*
 * Keeps one login prompt for the whole process in a function-local static, empty until
 * SetLoginPrompt replaces it.
 */
#include "platform/odbc/LoginPrompt.h"

namespace tabscribe {

namespace {

TLoginPrompt& Installed()
{
    static TLoginPrompt prompt;
    return prompt;
}

} // namespace

void SetLoginPrompt(TLoginPrompt prompt)
{
    Installed() = std::move(prompt);
}

const TLoginPrompt& LoginPrompt()
{
    return Installed();
}

} // namespace tabscribe
