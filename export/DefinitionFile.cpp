/*
 * Loads and saves a set of export choices as the keys of one profile section. A load reads the
 * file once, fills a copy of the caller's choices from the parsed text and moves the copy back as
 * its last step, so an exception on the way leaves the caller's choices as they were. Names that
 * match nothing are collected and returned instead of thrown. A save sends its writes through one
 * update and commits it last. The option tables drive both directions, so a key added to a table
 * is loaded and saved without a change to the loops here.
 */
#include "export/DefinitionFile.h"

#include "export/ExportOptions.h"
#include "platform/Text.h"
#include "profile/FileReplace.h"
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
    // For "HEADER12" this is 6, which leaves "12" as the number. A key of digits alone finds npos,
    // and npos + 1 wraps to 0, so the whole key is the number and the name before it is empty.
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

// Stores the list's spelling of the alias, not the file's. The result is false only for a name
// worth reporting: an empty one without a match leaves the choice alone and still counts as
// success.
bool SelectAlias(TExportChoices& choices, const TDefinitionLists& lists, const std::string& alias)
{
    const auto index = FindItem(lists.Aliases, alias);
    if (index)
        choices.Alias = lists.Aliases[*index];
    return index || alias.empty();
}

bool SelectTarget(TExportChoices& choices, const TDefinitionLists& lists, const std::string& target)
{
    const auto index = FindItem(lists.TargetDescriptions, target);
    if (index) {
        choices.TargetDescription = lists.TargetDescriptions[*index];
        // Descriptions and paths belong together by index. Where the path list is shorter, the
        // target gets an empty path instead of a read past the end.
        choices.TargetPath = *index < lists.TargetPaths.size() ? lists.TargetPaths[*index] : std::string();
    }
    return index || target.empty();
}

// The lines of the list as ReadList places them, from a text read before.
void ReadListFrom(const TProfileText& text, TLines& lines, const std::string& listName)
{
    lines.clear();
    const int32_t count
        = ParseProfileInteger(text.Find(kDefinitionSection, listName + "COUNT").value_or(std::string()), 0);
    if (count <= 0)
        return;
    // The cap applies before memory is taken: a count of 2000000 makes 1000000 lines.
    lines.resize(static_cast<std::size_t>(std::min(count, kMaxListLines)));
    std::vector<bool> placed(lines.size(), false);
    text.ForEachKey(kDefinitionSection, [&](std::string_view key, std::string value) {
        const auto position = LinePosition(key, listName);
        // Keys at or past the count are ignored, which hides leftovers of a longer list. If a
        // position comes twice, the first value stays; the flags are needed because an empty line
        // may also be a stored value.
        if (position && *position < lines.size() && !placed[*position]) {
            lines[*position] = std::move(value);
            placed[*position] = true;
        }
    });
}

} // namespace

bool IsProfileText(std::string_view content)
{
    return std::none_of(content.begin(), content.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, would count
        // as below 0x20, and text with accented letters would be refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1A;
    });
}

std::vector<TDefinitionMismatch> LoadDefinitions(const std::string& fileName, TExportChoices& choices,
                                                 const TDefinitionLists& lists)
{
    const std::string content = ReadExistingFile(fileName).value_or(std::string());
    if (!IsProfileText(content))
        throw ENotADefinitionFile("Cannot load " + fileName + ": not an export definition file");
    const TProfileText text(content);
    const auto read = [&text](const char* key) {
        return text.Find(kDefinitionSection, key).value_or(std::string());
    };
    std::vector<TDefinitionMismatch> mismatches;
    TExportChoices loaded = choices;
    if (const std::string alias = read("ALIAS"); !SelectAlias(loaded, lists, alias))
        mismatches.push_back({"ALIAS", alias});
    if (const std::string target = read("TARGET"); !SelectTarget(loaded, lists, target))
        mismatches.push_back({"TARGET", target});
    // Looks the key up directly because a missing flag must differ from an empty one. The current
    // state is also the fallback for a value that is no integer; any integer but 0 switches the
    // flag on.
    for (const TFlagOption& flag : kFlagOptions)
        if (const auto value = text.Find(kDefinitionSection, flag.Key))
            loaded.*flag.Member = ParseProfileInteger(*value, loaded.*flag.Member ? 1 : 0) != 0;
    for (const TChoiceOption& option : kChoiceOptions) {
        const std::string name = read(option.Key);
        const auto policy = ErrorPolicyFromName(name);
        if (!policy && !name.empty())
            mismatches.push_back({option.Key, name});
        loaded.*option.Member = policy.value_or(option.Default);
    }
    // A number outside its range moves to the nearer bound and is not reported as a mismatch.
    for (const TNumberOption& option : kNumberOptions)
        loaded.*option.Member
            = std::clamp<int>(ParseProfileInteger(read(option.Key), option.Default), option.Minimum, option.Maximum);
    for (const TListOption& list : kListOptions)
        ReadListFrom(text, loaded.*list.Member, list.Key);
    // A file without these keys empties the lists, so patterns from an earlier load do not carry
    // over.
    for (const TTableList& list : kTableLists)
        ReadListFrom(text, loaded.*list.Member, list.Key);
    choices = std::move(loaded);
    return mismatches;
}

std::string MismatchText(const TDefinitionMismatch& mismatch)
{
    if (mismatch.Key == "ALIAS")
        return "names alias '" + mismatch.Value + "', which no aliases file defines";
    if (mismatch.Key == "TARGET")
        return "names target '" + mismatch.Value + "', which no dialect file describes";
    std::string known;
    // The separator goes before each name but the first, when the text is still empty.
    for (const TErrorPolicyName& policy : kErrorPolicies)
        known += std::string(known.empty() ? "" : ", ") + policy.Name;
    return "gives " + mismatch.Key + "=" + mismatch.Value + ", which is none of " + known;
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
    for (const TNumberOption& option : kNumberOptions)
        file.WriteInteger(kDefinitionSection, option.Key, choices.*option.Member);
    for (const TListOption& list : kListOptions)
        WriteList(file, choices.*list.Member, list.Key);
    // Written when there is something to say or to clear: a definition of
    // every table gets no keys of these lists.
    const auto stored = file.Snapshot();
    // A list that was emptied since the last save still has its count key, so it is written again
    // with count 0. Skipping it would bring the old patterns back at the next load.
    for (const TTableList& list : kTableLists)
        if (!(choices.*list.Member).empty() || stored->Find(kDefinitionSection, std::string(list.Key) + "COUNT"))
            WriteList(file, choices.*list.Member, list.Key);
    update.Commit();
}

// Reads the file once and places each line key of the list, instead of one
// file read per line.
void ReadList(const TIniFile& file, TLines& lines, const std::string& listName)
{
    ReadListFrom(*file.Snapshot(), lines, listName);
}

void WriteList(TIniFile& file, const TLines& lines, const std::string& listName)
{
    // The count is what shortens a list: going from five lines to two leaves the keys 2 to 4 in
    // the file, and a read passes over them.
    file.WriteInteger(kDefinitionSection, listName + "COUNT", static_cast<int32_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        file.WriteString(kDefinitionSection, listName + std::to_string(i), lines[i]);
}

} // namespace tabscribe
