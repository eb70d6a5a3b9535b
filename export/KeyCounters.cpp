/*
 * Writes the statements that set a target's key counters past the keys a script has inserted.
 * NoteLiteral follows the largest key among the written literals, NextKey combines it with the
 * stored counter, and WriteKeyCounters fills the dialect's restart form for each counter that
 * needs one. It belongs after the data, when the largest keys are known.
 */
#include "export/KeyCounters.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace tabscribe {

namespace {

// The search resumes behind the inserted text, so doubling a quote ends instead of finding its own
// output again. The token must not be empty.
std::string ReplaceAll(std::string text, const std::string& token, const std::string& with)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
    return text;
}

// A name as the script writes it, without the quotes the dialect put
// around it, as a string literal: how a target's catalog holds it.
std::string NameLiteral(const TDialect& dialect, const std::string& name)
{
    std::string bare = name;
    const std::string& begin = dialect.FIdentQuoteBegin;
    const std::string& end = dialect.FIdentQuoteEnd;
    // The length test keeps a lone quote sign, which both starts and ends with itself, from being
    // cut to a negative length.
    if (!begin.empty() && !end.empty() && bare.size() >= begin.size() + end.size() && bare.starts_with(begin)
        && bare.ends_with(end)) {
        bare = bare.substr(begin.size(), bare.size() - begin.size() - end.size());
        bare = ReplaceAll(bare, end + end, end);
    }
    const std::string& delimiter = dialect.FStrDelim;
    return delimiter + (delimiter.empty() ? bare : ReplaceAll(bare, delimiter, delimiter + delimiter)) + delimiter;
}

} // namespace

void TKeyCounter::NoteLiteral(std::string_view literal)
{
    int64_t key = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), key);
    // The whole literal has to be an integer in range: 12.5, NULL or a quoted number leaves the
    // counter unchanged.
    if (error != std::errc() || end != literal.data() + literal.size())
        return;
    Largest = Written ? std::max(Largest, key) : key;
    Written = true;
}

int64_t TKeyCounter::NextKey() const
{
    int64_t next = StoredNext;
    // Adding 1 to INT64_MAX would overflow, so the stored value then stands alone. Stored 5 and
    // largest 9 give 10; a result of 1 or less becomes 0, which tells WriteKeyCounters to skip the
    // counter.
    if (Written && Largest < INT64_MAX)
        next = std::max(next, Largest + 1);
    return next > 1 ? next : 0;
}

TKeyCounter* TKeyCounters::Find(const std::string& rawTable)
{
    for (TKeyCounter& counter : FCounters)
        if (counter.RawTable == rawTable)
            return &counter;
    return nullptr;
}

std::string TableStatement(const TDialect& dialect, const std::string& statement, const std::string& table)
{
    return ReplaceAll(ReplaceAll(statement, "%TABLENAME%", NameLiteral(dialect, table)), "%TABLE%", table);
}

bool WriteKeyCounters(TScriptWriter& script, const TDialect& dialect, const TKeyCounters& counters)
{
    if (dialect.FAutoIncRestart.empty())
        return false;
    bool any = false;
    for (const TKeyCounter& counter : counters.Counters()) {
        const int64_t next = counter.NextKey();
        if (next == 0)
            continue;
        if (!any && !dialect.FCommentBegin.empty()) {
            script.WriteLine(dialect.FCommentBegin + "  KEY COUNTERS " + dialect.FCommentEnd);
            script.WriteLine("");
        }
        if (!any && !dialect.FAfterData.empty()) {
            script.BeginStatement();
            script.WriteLine(dialect.FAfterData + dialect.FScriptTerm);
            script.EndStatement();
        }
        std::string statement = ReplaceAll(dialect.FAutoIncRestart, "%FIELD%", counter.Field);
        statement = ReplaceAll(statement, "%NEXT%", std::to_string(next));
        statement = ReplaceAll(statement, "%LAST%", std::to_string(next - 1));
        script.BeginStatement();
        script.WriteLine(TableStatement(dialect, statement, counter.Table) + dialect.FScriptTerm);
        script.EndStatement();
        any = true;
    }
    if (any)
        script.WriteLine("");
    // True only if the after-data statement was written here, which is what
    // TForeignKeys::WriteAfterData expects in afterData.
    return any && !dialect.FAfterData.empty();
}

} // namespace tabscribe
