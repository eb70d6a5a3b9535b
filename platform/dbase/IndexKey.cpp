/*
 * Decides whether an index key is a single column or an expression by comparing the trimmed key
 * with the column names.
 */
#include "platform/dbase/IndexKey.h"

#include "platform/Text.h"

namespace tabscribe::dbase {

TIndexDef MakeIndexDef(const std::string& name, std::string_view expression, TIndexOptions options,
                       const std::vector<TColumn>& columns)
{
    TIndexDef index;
    index.Name = name;
    index.Options = options;
    const std::string_view key = Trimmed(expression);
    for (const TColumn& column : columns) {
        if (SameText(key, column.Name)) {
            // Takes the table's spelling of the name, not the key's; the first match wins.
            index.Fields = column.Name;
            return index;
        }
    }
    // Fields stays empty here; the flag is added to the caller's options.
    index.Options |= ixExpression;
    return index;
}

// The result points into the caller's text.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace tabscribe::dbase
