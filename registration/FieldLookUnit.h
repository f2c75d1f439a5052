#pragma once

#include <functional>

class QLabel;
class QWidget;
class QString;

// Read-only and disabled entry fields of the registration screens are painted
// with the inactive caption text colour, editable ones with the window colour.
void PaintFieldInactive(QWidget* field, bool inactive);

// The bold key legend before a command button ("F1:").
QLabel* NewKeyLabel(const QString& text, QWidget* parent);

// The action that shows the detailed voucher of an invoice. The printed reports
// lie above the screens, so the program hands it in; without it the preview
// buttons stay disabled.
using TVoucherPreview = std::function<void(int invoiceId)>;
void SetVoucherPreview(TVoucherPreview preview);
const TVoucherPreview& VoucherPreview();
