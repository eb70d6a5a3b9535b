/*
 * Fills a new TExportChoices from the option tables and words the help of a flag.
 */
#include "export/ExportOptions.h"

namespace tabscribe {

TExportChoices::TExportChoices()
{
    // Member is a pointer to member, so a row added to a table is set here without further code.
    for (const TFlagOption& option : kFlagOptions)
        this->*option.Member = option.Default;
    for (const TChoiceOption& option : kChoiceOptions)
        this->*option.Member = option.Default;
    for (const TNumberOption& option : kNumberOptions)
        this->*option.Member = option.Default;
}

std::string FlagHelp(const TFlagOption& option)
{
    return std::string(option.Caption) + (option.Default ? " (default on)" : " (default off)");
}

} // namespace tabscribe
