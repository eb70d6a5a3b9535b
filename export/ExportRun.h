#pragma once
// One export run: lists the alias's tables, creates the script file, reads
// the dialect settings and writes header, structure section, data section
// and footer, opening every table in turn.

#include "export/ExportChoices.h"
#include "export/OutputGuard.h"
#include "export/Progress.h"
#include "export/RunReport.h"
#include "format/RegionalSettings.h"
#include "session/Session.h"
#include "session/Table.h"

#include <string>
#include <vector>

namespace tabscribe {

class TExportRun {
public:
    TExportRun(TSession& session, TProgress& progress, const TRegionalSettings& regional)
        : FSession(session)
        , FProgress(progress)
        , FRegional(regional)
    {
    }

    // Runs the whole export. Every failure leaves as an exception, after the
    // script file is closed, the dialect file released, the progress hidden
    // and the table closed; the script keeps what was written before it.
    // The script takes the old one's place only when the run succeeds; a
    // failed run keeps what it wrote in PartialScriptName(script) and its
    // message says so. A script that is a file the run reads (a table, the
    // database, the dialect, an aliases file, or one of otherInputs) is
    // refused before anything is written.
    void Execute(const TExportChoices& choices);
    // The same run, filling the report on every path: how it ended, what
    // it wrote and what it passed over under the choices' error policy.
    void Execute(const TExportChoices& choices, TRunReport& report);
    // Files the front end read for this run (definition, header, footer
    // and list files) that the script may not replace.
    void SetOtherInputs(std::vector<TRunInput> otherInputs) { FOtherInputs = std::move(otherInputs); }

private:
    void Run(const TExportChoices& choices, TRunReport& report);

    std::vector<TRunInput> FOtherInputs;
    std::string FPartialScript; // set when a failed run kept its script
    TSession& FSession;
    TProgress& FProgress;
    const TRegionalSettings& FRegional;
};

// Opens one table of the alias with its field and index definitions
// freshly read, closing whatever the table object held before. A table
// left open by a failure here is closed by the next call or when the table
// object goes.
void OpenSourceTable(TTable& table, const std::string& alias, const std::string& name,
                     const TTableOpening& opening = {});

// The text shown for a failure: the message with a full stop appended when
// its last character sorts after ".".
std::string MessageForUser(const std::string& message);

} // namespace tabscribe
