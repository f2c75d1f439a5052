/*
 * Field appearance helpers, plus one process-wide voucher-preview callback in a function-local
 * static, written by SetVoucherPreview and read by VoucherPreview.
 */
#include "FieldLookUnit.h"

#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace {

// The classic inactive-caption-text grey.
const QColor InactiveFieldColour(212, 208, 200);

TVoucherPreview& PreviewAction()
{
    static TVoucherPreview action;
    return action;
}

} // namespace

void PaintFieldInactive(QWidget* field, bool inactive)
{
    QPalette palette = field->palette();
    // Reactivating restores the style's standard base colour, not an earlier palette, so a custom
    // base colour is lost.
    palette.setColor(QPalette::Base, inactive ? InactiveFieldColour : field->style()->standardPalette().color(QPalette::Base));
    field->setPalette(palette);
}

QLabel* NewKeyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void SetVoucherPreview(TVoucherPreview preview)
{
    PreviewAction() = std::move(preview);
}

const TVoucherPreview& VoucherPreview()
{
    return PreviewAction();
}
