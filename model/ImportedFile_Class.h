#pragma once

#include "Valdrona_Class.h"

#include <QDateTime>

// One statement file imported into the company, kept so that the same file
// (the same SHA-256) is never imported twice. Its vouchers and purchases carry
// its key in fkImportedFileID.
class TImportedFile : public TValdrona {
    Q_OBJECT
public:
    explicit TImportedFile(QObject* owner = nullptr);

    QString FileName;      // without its folder
    QString FileKind;      // ImportedInvoiceKind, ImportedCreditNoteKind or ImportedCsvKind
    QString FileSHA256;    // 64 lower-case hex digits
    QDateTime ImportTime;  // whole seconds
    int fkPersonID = 0;    // who imported it

    bool CanDelete() override;   // never: the record is what refuses the file again
    void LoadFromQuery(TValdrona_ADOQuery& query) override;
    void AddFieldValues() override;
    QString GetDisplayText() override;   // the file name

    // Loads the record of the file with that SHA-256; its key, or 0 (entity unchanged).
    int FindBySHA256(const QString& sha256);
};

inline const QString ImportedInvoiceKind = QStringLiteral("INVOICE");
inline const QString ImportedCreditNoteKind = QStringLiteral("CREDITNOTE");
inline const QString ImportedCsvKind = QStringLiteral("CSV");
