/*
 * Maps one imported statement file to its row in ImportedFiles. LoadFromQuery reads the file's
 * columns after the base class has read its own, and AddFieldValues queues them for the base class
 * to write. FindBySHA256 looks a file up by its digest and loads the whole record through
 * LoadById, so a file already on record can be recognised before it is imported again.
 */
#include "ImportedFile_Class.h"

TImportedFile::TImportedFile(QObject* owner)
    : TValdrona(QStringLiteral("ImportedFiles"), QStringLiteral("ImportedFile_ID"), owner)
{
}

bool TImportedFile::CanDelete()
{
    return false;
}

void TImportedFile::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    FileName = query.FieldAsText(QStringLiteral("FileName"));
    FileKind = query.FieldAsText(QStringLiteral("FileKind"));
    FileSHA256 = query.FieldAsText(QStringLiteral("FileSHA256"));
    ImportTime = query.FieldByName(QStringLiteral("ImportTime")).toDateTime();
    fkPersonID = query.FieldAsInteger(QStringLiteral("fkPersonID"));
}

void TImportedFile::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("FileName"), FileName);
    query.AddValue(table, QStringLiteral("FileKind"), FileKind);
    query.AddValue(table, QStringLiteral("FileSHA256"), FileSHA256);
    // Whole seconds in ISO form, which both engines read as a moment.
    query.AddValue(table, QStringLiteral("ImportTime"),
                   ImportTime.isValid() ? QVariant(ImportTime.toString(Qt::ISODate)) : QVariant());
    query.AddValue(table, QStringLiteral("fkPersonID"), fkPersonID);
}

QString TImportedFile::GetDisplayText()
{
    return FileName;
}

int TImportedFile::FindBySHA256(const QString& sha256)
{
    TValdrona_ADOQuery query;
    // Only the key is selected; LoadById then reads the full row, and its return value becomes the
    // method's result.
    query.OpenPrepared(QStringLiteral("select ImportedFile_ID from expense_ImportedFiles where FileSHA256 = ?"), {sha256});
    if (query.IsEmpty())
        return 0;
    return LoadById(TValdrona_ADOQuery::VariantAsInteger(query.Field(0)));
}
