#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

// What a receipt's bytes hold, without the database: whether they may be
// stored (a readable JPEG or PNG image, or a PDF that opens without a
// password, within the limit), and their pages as pictures of any size. An
// image has one page; a PDF has its own, rendered with Qt's PDF module.

// Why the bytes cannot be stored as a receipt, in a sentence for the user that
// names the file and ends "Kvittot sparades inte."; empty when they can.
QString ReceiptRefusal(const QString& fileName, const QByteArray& content);

// The refusal of a file of that size, over the limit.
QString TooLargeReceiptText(const QString& fileName, qint64 bytes);

// "1,5 MB", "820 kB", "12 byte".
QString ByteSizeText(qint64 bytes);

// The pages of one receipt. It keeps its own copy of the bytes.
class TReceiptDocument {
public:
    // The type as stored (ReceiptContentType); the bytes are read when needed.
    TReceiptDocument(const QByteArray& content, const QString& contentType);
    ~TReceiptDocument();
    TReceiptDocument(const TReceiptDocument&) = delete;
    TReceiptDocument& operator=(const TReceiptDocument&) = delete;

    // The bytes could be opened: an image with a size, a PDF with pages.
    bool IsReadable() const;
    bool IsPdf() const;
    // 1 for an image; a PDF's pages (0 when it cannot be read).
    int PageCount() const;
    // The page's size as it is shown (an image turned as its camera noted):
    // an image's pixels, a PDF page's points. Only its proportions count.
    QSizeF PageSize(int page) const;
    // The page fitted within `bound`, its proportions kept, on white. An image
    // comes no larger than it was taken, and may come up to twice as large as
    // the bound where that spares decoding it whole; the caller draws it into
    // its place. A null image when the page cannot be read.
    QImage RenderPage(int page, const QSize& bound) const;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
