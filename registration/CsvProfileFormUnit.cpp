/*
 * Dialog that maps the columns of a CSV table to the statement fields under a profile name. The
 * constructor gives each field a combo box of the file's columns, preselected from the proposal,
 * and shows the first rows read-only. Profile() reads the controls back. accept() refuses an empty
 * name or an unmapped required field, and EditCsvProfile saves the profile only after OK.
 */
#include "CsvProfileFormUnit.h"

#include "PromptUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The most file rows the preview table shows.
constexpr int ShownRows = 5;
// Entry 0 of every column box; Profile() treats index 0 as no column.
const QString NoColumn = QStringLiteral("(ingen)");

QString Caption(TCsvField field)
{
    QString name = CsvFieldName(field);
    // Capitalises the first letter and adds " *:" to a required field's caption, ":" to the
    // others.
    name[0] = name[0].toUpper();
    return name + (IsRequiredCsvField(field) ? QStringLiteral(" *:") : QStringLiteral(":"));
}

} // namespace

TCsvProfileForm::TCsvProfileForm(const TCsvTable& table, const TCsvProfile& proposal, QWidget* parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("CsvProfileForm"));
    setWindowTitle(QStringLiteral("Kortutdrag (CSV)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ange vilken kolumn i filen som innehåller vad. Profilen sparas under "
                                                "sitt namn och används för nästa fil med samma kolumner.\nFilen är "
                                                "läst som %1, med %2 mellan fälten och decimal%3.")
                                     .arg(table.Encoding, DelimiterName(table.Delimiter),
                                          table.DecimalComma ? QStringLiteral("komma") : QStringLiteral("punkt")),
                                 this));
    auto* form = new QFormLayout;
    NameEdit = new QLineEdit(proposal.Name, this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    form->addRow(QStringLiteral("Profilens namn *:"), NameEdit);
    for (const TCsvField field : CsvFields) {
        auto* box = new QComboBox(this);
        box->addItem(NoColumn);
        box->addItems(table.Columns);
        // Matching ignores case; a column the proposal names but the file lacks gives -1, and max
        // falls back to the no-column entry.
        const int chosen = box->findText(proposal.Column(field), Qt::MatchFixedString);
        box->setCurrentIndex(std::max(0, chosen));
        ColumnBoxes[field] = box;
        form->addRow(Caption(field), box);
    }
    NegativeBox = new QCheckBox(QStringLiteral("Köp står som negativa belopp i filen"), this);
    NegativeBox->setObjectName(QStringLiteral("NegativeBox"));
    NegativeBox->setChecked(proposal.NegativePurchases);
    form->addRow(QString(), NegativeBox);
    layout->addLayout(form);

    // Row count is min(5, file rows), so a 3-row file shows 3 rows. value(column) gives an empty
    // cell where a row is shorter than the header.
    auto* rows = new QTableWidget(std::min<int>(ShownRows, int(table.Rows.size())), int(table.Columns.size()), this);
    rows->setObjectName(QStringLiteral("RowsTable"));
    rows->setHorizontalHeaderLabels(table.Columns);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < rows->rowCount(); ++row) {
        for (int column = 0; column < rows->columnCount(); ++column)
            rows->setItem(row, column, new QTableWidgetItem(table.Rows[size_t(row)].value(column)));
    }
    rows->resizeColumnsToContents();
    rows->setMinimumHeight(140);
    layout->addWidget(rows, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Avbryt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 520);
}

TCsvProfile TCsvProfileForm::Profile() const
{
    TCsvProfile profile;
    profile.Name = NameEdit->text().trimmed();
    // An unmapped field gets no entry in Columns at all.
    for (const auto& [field, box] : ColumnBoxes) {
        if (box->currentIndex() > 0)
            profile.Columns[field] = box->currentText();
    }
    profile.NegativePurchases = NegativeBox->isChecked();
    return profile;
}

void TCsvProfileForm::accept()
{
    const TCsvProfile profile = Profile();
    // Returning without QDialog::accept keeps the dialog open with the user's choices intact after
    // the error.
    if (profile.Name.isEmpty()) {
        ShowError(QStringLiteral("Ge profilen ett namn."));
        return;
    }
    for (const TCsvField field : CsvFields) {
        if (IsRequiredCsvField(field) && profile.Column(field).isEmpty()) {
            ShowError(QStringLiteral("Välj kolumnen för %1.").arg(CsvFieldName(field)));
            return;
        }
    }
    QDialog::accept();
}

std::optional<TCsvProfile> EditCsvProfile(const TCsvTable& table, QWidget* parent)
{
    TCsvProfile proposal = ProposeCsvProfile(table);
    TCsvProfileForm form(table, proposal, parent);
    // Cancel returns none and stores nothing; the profile is saved only once accept() has passed
    // its checks.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    const TCsvProfile profile = form.Profile();
    SaveCsvProfile(profile);
    return profile;
}
