/*
 * Adds the place of the kept script to the message of a failure that is already being handled.
 * With no active exception the bare throw would terminate the program.
 */
#include "export/RunFailure.h"

#include "export/ExportRun.h"
#include "platform/Errors.h"

namespace tabscribe {

namespace {

std::string WithNote(const char* message, const std::string& partialScript)
{
    return MessageForUser(message) + " The script written so far is kept in " + partialScript;
}

} // namespace

void RethrowNamingPartialScript(const std::string& partialScript)
{
    if (partialScript.empty())
        throw;
    // Throwing again inside a try lets the handlers sort the current exception by type. A type
    // none of them names leaves this function unchanged.
    try {
        throw;
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(WithNote(e.what(), partialScript));
    } catch (const EInOutError& e) {
        throw EInOutError(WithNote(e.what(), partialScript));
    } catch (const EConvertError& e) {
        throw EConvertError(WithNote(e.what(), partialScript));
    } catch (const EIniFileException& e) {
        throw EIniFileException(WithNote(e.what(), partialScript));
    }
}

} // namespace tabscribe
