/*
 * Groups data statements into transactions: BeforeStatement opens one when needed, AfterStatement
 * closes a full one, and Close commits what is open. An empty begin or commit text writes nothing,
 * yet FOpen still changes.
 */
#include "export/DataTransaction.h"

namespace tabscribe {

void TDataTransaction::WriteStatement(const std::string& line)
{
    if (line.empty())
        return;
    FScript.BeginStatement();
    FScript.WriteLine(line);
    FScript.EndStatement();
}

void TDataTransaction::BeforeStatement()
{
    if (FOpen || !Used())
        return;
    WriteStatement(FDialect.FDataBegin);
    FOpen = true;
    FRows = 0;
}

void TDataTransaction::AfterStatement()
{
    if (Full())
        Close();
}

void TDataTransaction::Close()
{
    if (!FOpen)
        return;
    FOpen = false;
    WriteStatement(FDialect.FDataCommit);
}

} // namespace tabscribe
