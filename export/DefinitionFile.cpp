#include "export/DefinitionFile.h"

#include "export/ExportOptions.h"
#include "platform/Text.h"
#include "profile/ProfileText.h"

#include <algorithm>
#include <optional>

namespace tabscribe {

namespace {

// The position of the first item equal to the text without regard to case.
std::optional<std::size_t> FindItem(const std::vector<std::string>& items, const std::string& text)
{
    const auto found
        = std::find_if(items.begin(), items.end(), [&](const std::string& item) { return SameText(item, text); });
    if (found == items.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - items.begin());
}

// The line position a key names for the list ("HEADER12" -> 12): the list
// name, then decimal digits without leading zeros; nothing for other keys.
std::optional<std::size_t> LinePosition(std::string_view key, const std::string& listName)
{
    const std::size_t digits = key.find_last_not_of("0123456789") + 1;
    const std::string_view number = key.substr(digits);
    if (number.empty() || number.size() > 9 || (number.size() > 1 && number.front() == '0'))
        return std::nullopt;
    if (!SameText(key.substr(0, digits), listName))
        return std::nullopt;
    std::size_t position = 0;
    for (char c : number)
        position = position * 10 + static_cast<std::size_t>(c - '0');
    return position;
}

void SelectAlias(TExportChoices& choices, const TDefinitionLists& lists, const std::string& alias)
{
    if (const auto index = FindItem(lists.Aliases, alias))
        choices.Alias = lists.Aliases[*index];
}

void SelectTarget(TExportChoices& choices, const TDefinitionLists& lists, const std::string& target)
{
    if (const auto index = FindItem(lists.TargetDescriptions, target)) {
        choices.TargetDescription = lists.TargetDescriptions[*index];
        choices.TargetPath = *index < lists.TargetPaths.size() ? lists.TargetPaths[*index] : std::string();
    }
}

} // namespace

void LoadDefinitions(const std::string& fileName, TExportChoices& choices, const TDefinitionLists& lists)
{
    const TIniFile file(fileName);
    SelectAlias(choices, lists, file.ReadString(kDefinitionSection, "ALIAS", ""));
    SelectTarget(choices, lists, file.ReadString(kDefinitionSection, "TARGET", ""));
    for (const TFlagOption& flag : kFlagOptions)
        choices.*flag.Member = file.ReadBool(kDefinitionSection, flag.Key, choices.*flag.Member);
    for (const TChoiceOption& option : kChoiceOptions)
        choices.*option.Member
            = ErrorPolicyFromName(file.ReadString(kDefinitionSection, option.Key, "")).value_or(option.Default);
    for (const TListOption& list : kListOptions)
        ReadList(file, choices.*list.Member, list.Key);
}

void SaveDefinitions(const std::string& fileName, const TExportChoices& choices)
{
    TIniFile file(fileName);
    TIniFileUpdate update(file);
    file.WriteString(kDefinitionSection, "ALIAS", choices.Alias);
    file.WriteString(kDefinitionSection, "TARGET", choices.TargetDescription);
    for (const TFlagOption& flag : kFlagOptions)
        file.WriteBool(kDefinitionSection, flag.Key, choices.*flag.Member);
    for (const TChoiceOption& option : kChoiceOptions)
        file.WriteString(kDefinitionSection, option.Key, ErrorPolicyName(choices.*option.Member));
    for (const TListOption& list : kListOptions)
        WriteList(file, choices.*list.Member, list.Key);
    update.Commit();
}

// Reads the file once and places each line key of the list, instead of one
// file read per line.
void ReadList(const TIniFile& file, TLines& lines, const std::string& listName)
{
    lines.clear();
    const auto text = file.Snapshot();
    const int32_t count
        = ParseProfileInteger(text->Find(kDefinitionSection, listName + "COUNT").value_or(std::string()), 0);
    if (count <= 0)
        return;
    lines.resize(static_cast<std::size_t>(std::min(count, kMaxListLines)));
    std::vector<bool> placed(lines.size(), false);
    text->ForEachKey(kDefinitionSection, [&](std::string_view key, std::string value) {
        const auto position = LinePosition(key, listName);
        if (position && *position < lines.size() && !placed[*position]) {
            lines[*position] = std::move(value);
            placed[*position] = true;
        }
    });
}

void WriteList(TIniFile& file, const TLines& lines, const std::string& listName)
{
    file.WriteInteger(kDefinitionSection, listName + "COUNT", static_cast<int32_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        file.WriteString(kDefinitionSection, listName + std::to_string(i), lines[i]);
}

} // namespace tabscribe
