#include "export/StructureWriter.h"

#include "platform/Table.h"

namespace tabscribe {

std::string TableCommentLine(const TDialect& dialect, const TNameMapper& names,
                             const std::string& rawName, const std::string& mappedName)
{
    return dialect.FCommentBegin + "  TABLE: " + names.CommentSafe(dialect.FTableAppend + rawName) + " ["
         + names.CommentSafe(mappedName) + "] " + dialect.FCommentEnd;
}

void TStructureWriter::ExportTableStructure(const TTable& table)
{
    const std::string mappedName = FNames.MapTableName(table.TableName());
    const std::string qualifiedName = FDialect.FTableAppend + mappedName;
    if (!FDialect.FCommentBegin.empty()) {
        FScript.WriteLine(TableCommentLine(FDialect, FNames, table.TableName(), mappedName));
        FScript.WriteLine("");
    }
    if (FChoices.Drop) {
        FScript.WriteLine("DROP TABLE " + qualifiedName + FDialect.FScriptTerm);
        FScript.WriteLine("");
    }
    const std::string primaryKey = FChoices.PrimaryIndex ? GetPrimaryKeyClause(table) : std::string();
    FScript.WriteLine("CREATE TABLE " + qualifiedName + " (");
    WriteColumns(table, primaryKey);
    if (!primaryKey.empty())
        FScript.WriteLine(primaryKey);
    FScript.WriteLine(")" + FDialect.FScriptTerm);
    FScript.WriteLine("");
    if (FChoices.Indexes)
        WriteIndexes(table, qualifiedName);
}

void TStructureWriter::WriteColumns(const TTable& table, const std::string& primaryKey)
{
    const auto& defs = table.FieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        const TFieldDef& def = defs[i];
        std::string typeText = FDialect.ColumnType(def.DataType, def.Size, def.Precision);
        std::string lead = "  ", tail;
        if (typeText.empty()) {
            if (FDialect.FCommentBegin.empty())
                continue;
            lead = FDialect.FCommentBegin + "  ";
            tail = FDialect.FCommentEnd;
            typeText = "???";
        }
        const std::string notNull = FChoices.NotNull && IsNotNullField(table, def.Name) ? " NOT NULL" : "";
        const std::string comma = i + 1 < defs.size() || !primaryKey.empty() ? "," : "";
        std::string name = FNames.MapFieldName(def.Name);
        if (!tail.empty() || lead != "  ")
            name = FNames.CommentSafe(name);
        FScript.WriteLine(lead + name + " " + typeText + notNull + comma + tail);
    }
}

void TStructureWriter::WriteIndexes(const TTable& table, const std::string& qualifiedName)
{
    for (const TIndexDef& index : table.IndexDefs()) {
        if (index.Options & (ixPrimary | ixExpression))
            continue;
        const std::string fields = FNames.GetIndexFieldNames(table, index.Fields);
        const std::string name = FNames.MapIndexName(index.Name);
        std::string words = " ";
        if (index.Options & ixUnique)
            words += "UNIQUE ";
        if (index.Options & ixDescending)
            words += "DESC ";
        FScript.WriteLine("CREATE" + words + "INDEX " + name + " ON " + qualifiedName + " (" + fields + ")"
                          + FDialect.FScriptTerm);
    }
    FScript.WriteLine("");
}

std::string TStructureWriter::GetPrimaryKeyClause(const TTable& table) const
{
    for (const TIndexDef& index : table.IndexDefs())
        if (index.Options & ixPrimary)
            return "  PRIMARY KEY (" + FNames.GetIndexFieldNames(table, index.Fields) + ")";
    return {};
}

bool TStructureWriter::IsNotNullField(const TTable& table, const std::string& fieldName) const
{
    try {
        for (const TIndexDef& index : table.IndexDefs()) {
            if (index.Options & ixExpression)
                continue;
            if (FChoices.NotNullIndex && !(index.Options & (ixPrimary | ixUnique)))
                continue;
            for (const TField& field : table.GetFieldList(index.Fields))
                if (field.FieldName() == fieldName)
                    return true;
        }
    } catch (const std::exception&) {
        // An index that names a missing field makes no field NOT NULL.
    }
    return false;
}

} // namespace tabscribe
