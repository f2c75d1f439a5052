/*
 * Checks whether received bytes may be stored as a receipt, and turns stored receipt bytes into
 * page pictures. ReceiptRefusal runs its checks in a fixed order (empty, over MaxReceiptBytes,
 * unknown type, then a PDF probe or an image decode) and returns the first refusal text it meets.
 * TReceiptDocument keeps its bytes in a private state that is opened lazily by the first query. A
 * PDF is loaded once from a buffer that must outlive the QPdfDocument. An image only has its size
 * and quarter turn read at first, and each RenderPage decodes it again. Every rendered page is
 * flattened onto white.
 */
#include "ReceiptContentUnit.h"

#include "Receipt_Class.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace {

// Appended, with its leading space, to each refusal sentence, so every refusal ends the same way.
const QString NotStored = QStringLiteral(" Kvittot sparades inte.");
// Below this quality Qt's JPEG reader takes libjpeg's fast path, which costs
// nothing visible on a picture that is made smaller anyway.
constexpr int FastJpegQuality = 49;

QString Quoted(const QString& fileName)
{
    // The same closing quotation mark stands on both sides of the name.
    return QStringLiteral("\u201D") + fileName + QStringLiteral("\u201D");
}

// A picture with transparent parts on white paper, as it prints.
QImage OnWhite(QImage image)
{
    // A picture without an alpha channel comes back as it is, so only one that may hold
    // transparent pixels is repainted.
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // Keeping the pixel ratio keeps the flattened picture at the same logical size as the one
    // drawn into it.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QSize Transposed(const QSize& size, bool turned)
{
    // A turned size swaps its sides: a stored 4000x3000 picture shown turned is 3000x4000.
    return turned ? size.transposed() : size;
}

} // namespace

QString ByteSizeText(qint64 bytes)
{
    // One decimal with a comma: 1572864 bytes give "1,5 MB".
    const auto decimal = [](double value) { return QString::number(value, 'f', 1).replace(u'.', u','); };
    if (bytes >= 1024 * 1024)
        return decimal(static_cast<double>(bytes) / (1024 * 1024)) + QStringLiteral(" MB");
    // Kilobytes are rounded to whole numbers (839680 bytes give "820 kB"); anything under 1024 is
    // given in plain bytes.
    if (bytes >= 1024)
        return QString::number(qRound(static_cast<double>(bytes) / 1024)) + QStringLiteral(" kB");
    return QString::number(bytes) + QStringLiteral(" byte");
}

struct TReceiptDocument::TState {
    QByteArray Content;
    QString Type;
    // Open runs its work only once per document, even when the load or the header read fails.
    bool Opened = false;
    // An image: its size as stored and whether it is shown turned a quarter.
    QSize RawSize;
    bool Turned = false;
    // A PDF: the document reads from the buffer as long as it lives.
    QBuffer Buffer;
    // Null until Open has run for a PDF; PdfReady checks both that it exists and that it loaded.
    std::unique_ptr<QPdfDocument> Pdf;

    bool IsPdf() const { return Type == PdfReceiptType; }

    void Open()
    {
        if (Opened)
            return;
        Opened = true;
        if (IsPdf()) {
            // The buffer reads the state's own Content, so Content must stay unchanged while Pdf
            // lives.
            Buffer.setBuffer(&Content);
            Buffer.open(QIODevice::ReadOnly);
            Pdf = std::make_unique<QPdfDocument>();
            Pdf->load(&Buffer);
            return;
        }
        // Only the size and orientation are asked for here; no pixels are read, and RenderPage
        // decodes them each time.
        QBuffer buffer(&Content);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        RawSize = reader.size();
        // Any transformation with the rotate-90 bit counts as turned, mirrored or not; a half turn
        // keeps the size.
        Turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    }

    bool PdfReady() const { return Pdf && Pdf->status() == QPdfDocument::Status::Ready; }
};

TReceiptDocument::TReceiptDocument(const QByteArray& content, const QString& contentType)
    : m_state(std::make_unique<TState>())
{
    m_state->Content = content;
    m_state->Type = contentType;
}

TReceiptDocument::~TReceiptDocument()
{
    // The document stops reading before its buffer goes.
    m_state->Pdf.reset();
}

bool TReceiptDocument::IsPdf() const
{
    return m_state->IsPdf();
}

bool TReceiptDocument::IsReadable() const
{
    m_state->Open();
    if (IsPdf())
        return m_state->PdfReady() && m_state->Pdf->pageCount() > 0;
    // An image counts as readable once its header gives a non-empty size; its pixels are not
    // checked, which is why ReceiptRefusal also renders it.
    return m_state->RawSize.isValid() && !m_state->RawSize.isEmpty();
}

int TReceiptDocument::PageCount() const
{
    m_state->Open();
    if (IsPdf())
        return m_state->PdfReady() ? m_state->Pdf->pageCount() : 0;
    return IsReadable() ? 1 : 0;
}

QSizeF TReceiptDocument::PageSize(int page) const
{
    m_state->Open();
    // PageCount opens the document, and any page outside its range gives an empty size.
    if (page < 0 || page >= PageCount())
        return {};
    if (IsPdf())
        return m_state->Pdf->pagePointSize(page);
    return Transposed(m_state->RawSize, m_state->Turned);
}

QImage TReceiptDocument::RenderPage(int page, const QSize& bound) const
{
    m_state->Open();
    if (page < 0 || page >= PageCount() || bound.isEmpty())
        return {};
    if (IsPdf()) {
        // The page's point size scaled into the bound becomes the pixel size: an A4 page of
        // 595x842 points in a 300x300 bound renders at about 212x300.
        const QSize pixels = m_state->Pdf->pagePointSize(page).scaled(bound, Qt::KeepAspectRatio).toSize();
        if (pixels.isEmpty())
            return {};
        return OnWhite(m_state->Pdf->render(page, pixels));
    }
    const QSize shown = Transposed(m_state->RawSize, m_state->Turned);
    // The shown size fitted into the bound: shown 3000x4000 in 600x600 gives 450x600.
    QSize fitted = shown.scaled(bound, Qt::KeepAspectRatio);
    // A picture smaller than the bound is not enlarged. Comparing the widths is enough, as the
    // proportions are kept.
    if (fitted.width() > shown.width())
        fitted = shown;
    // Keeps a very thin picture from fitting to a zero side.
    fitted = fitted.expandedTo({1, 1});
    const QSize raw = m_state->RawSize;
    // The fraction is compared with the stored size, so the fitted size is turned back to the
    // stored orientation.
    const QSize wanted = Transposed(fitted, m_state->Turned);

    QBuffer buffer(&m_state->Content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (m_state->Type == JpegReceiptType) {
        // A JPEG is decoded at a half, a quarter or an eighth of its size at
        // little cost; the largest such fraction that still covers the bound.
        int divisor = 1;
        // Stored 4000x3000 with wanted 600x450: halving gives 2000x1500, which covers it, so the
        // divisor is 2; quartering gives 1000x750, which covers it, so it is 4; an eighth would
        // give 500, under 600, so the loop stops at 4.
        while (divisor < 8 && raw.width() / (divisor * 2) >= wanted.width()
               && raw.height() / (divisor * 2) >= wanted.height())
            divisor *= 2;
        if (divisor > 1) {
            // Rounding up keeps the decoded size no smaller than the true fraction, so it still
            // covers the wanted size.
            reader.setScaledSize({(raw.width() + divisor - 1) / divisor, (raw.height() + divisor - 1) / divisor});
            reader.setQuality(FastJpegQuality);
        }
        // A JPEG comes back at its decoded size, up to twice the bound, and is not scaled again.
        return OnWhite(reader.read());
    }
    // Other images are decoded whole. They are scaled down only when they are more than twice the
    // fitted size on a side, so up to twice the fitted size can come back.
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > 2 * fitted.width() || image.height() > 2 * fitted.height()))
        image = image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return OnWhite(image);
}

QString TooLargeReceiptText(const QString& fileName, qint64 bytes)
{
    return QStringLiteral("Filen %1 är %2 stor. Ett kvitto får vara högst %3.")
               .arg(Quoted(fileName), ByteSizeText(bytes), ByteSizeText(MaxReceiptBytes))
           + NotStored;
}

QString ReceiptRefusal(const QString& fileName, const QByteArray& content)
{
    const QString name = Quoted(fileName);
    // An empty file is refused first, so the size and type checks never see zero bytes.
    if (content.isEmpty())
        return QStringLiteral("Filen %1 är tom.").arg(name) + NotStored;
    if (content.size() > MaxReceiptBytes)
        return TooLargeReceiptText(fileName, content.size());
    const QString type = ReceiptContentType(content);
    if (type.isEmpty())
        return QStringLiteral("Filen %1 är varken en bild (JPEG eller PNG) eller en PDF-fil.").arg(name) + NotStored;
    if (type == PdfReceiptType) {
        QPdfDocument probe;
        // QBuffer needs an array it may point at without const, hence the local array for the
        // probe.
        QByteArray bytes = content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        probe.load(&buffer);
        const QPdfDocument::Error error = probe.error();
        // A password or unsupported security scheme is told apart from damage by the load error,
        // before the status is looked at.
        if (error == QPdfDocument::Error::IncorrectPassword || error == QPdfDocument::Error::UnsupportedSecurityScheme)
            return QStringLiteral("PDF-filen %1 är skyddad med lösenord och kan varken visas eller skrivas ut. "
                                  "Spara den utan lösenord och bifoga den igen.")
                       .arg(name)
                   + NotStored;
        if (probe.status() != QPdfDocument::Status::Ready)
            return QStringLiteral("PDF-filen %1 går inte att läsa; den är skadad eller ofullständig.").arg(name)
                   + NotStored;
        if (probe.pageCount() <= 0)
            return QStringLiteral("PDF-filen %1 har inga sidor.").arg(name) + NotStored;
        // A small render of the first page shows that the PDF can be drawn and not only parsed.
        if (probe.render(0, QSize(32, 32)).isNull())
            return QStringLiteral("PDF-filen %1 går inte att visa; den är skadad eller ofullständig.").arg(name)
                   + NotStored;
        return {};
    }
    const TReceiptDocument document(content, type);
    // Images are checked with the same class the viewer uses; the small render decodes the pixels,
    // which IsReadable leaves unread.
    if (!document.IsReadable() || document.RenderPage(0, QSize(64, 64)).isNull())
        return QStringLiteral("Bilden i filen %1 går inte att läsa; den är skadad eller ofullständig.").arg(name)
               + NotStored;
    return {};
}
