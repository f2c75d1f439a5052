/*
 * Makes sample receipt files for tests: JPEG and PNG pictures, plain multi-page PDFs, a
 * password-protected PDF and a grainy JPEG sized near a requested byte count. All pictures are
 * drawn by ReceiptPicture and encoded by Encoded. ScannedJpeg adds grain from a seeded generator,
 * so one seed gives the same pixels, and then searches for the JPEG quality. PasswordPdf writes
 * the PDF bytes by hand, with its own RC4 and MD5 helpers.
 */
#include "ReceiptSamples.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

QImage ReceiptPicture(const QSize& size, const QString& text, bool transparent)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    // A transparent picture keeps clear margins of an eighth on each side; at width 800, columns
    // 100 to 699 are white.
    if (transparent)
        painter.fillRect(QRect(QPoint(size.width() / 8, 0), QSize(size.width() * 3 / 4, size.height())), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The title is a tenth of the width high, at least 8 pixels; item lines use 1/24 of the width,
    // at least 6.
    font.setPixelSize(std::max(8, size.width() / 10));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, size.height() / 20, size.width(), size.height() / 6), Qt::AlignCenter, text);
    font.setBold(false);
    font.setPixelSize(std::max(6, size.width() / 24));
    painter.setFont(font);
    const int lineHeight = font.pixelSize() * 3 / 2;
    for (int y = size.height() / 4, line = 1; y + lineHeight < size.height() * 9 / 10; y += lineHeight, ++line)
        painter.drawText(size.width() / 8, y,
                         QStringLiteral("Vara %1 ........ %2,%3 kr").arg(line).arg(line * 17).arg(line % 10 * 10, 2, 10, QChar(u'0')));
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    painter.end();
    return image;
}

QByteArray Encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality -1 leaves the format's default; the result of save is not checked, so a failed save
    // yields empty bytes.
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray Rc4(const QByteArray& key, const QByteArray& data)
{
    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    // The key schedule takes key bytes cyclically through i % key.size(), so the key must not be
    // empty.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(state[i], state[j]);
    }
    QByteArray out(data.size(), '\0');
    // Each output byte is the data byte XOR the next keystream byte, so the same call with the
    // same key also decrypts.
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        out[n] = static_cast<char>(data[n] ^ state[(state[i] + state[j]) & 0xFF]);
    }
    return out;
}

QByteArray Md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

} // namespace

QByteArray SampleJpeg(const QSize& size, const QString& text, int quality)
{
    return Encoded(ReceiptPicture(size, text, false), "JPEG", quality);
}

QByteArray SamplePng(const QSize& size, const QString& text, bool transparent)
{
    return Encoded(ReceiptPicture(size, text, transparent), "PNG", -1);
}

QByteArray SamplePdf(int pages, const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 300 dpi, the width and height used below are in device pixels, not points.
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(28);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        // newPage runs only between pages, because the writer already has a first page open.
        if (page > 1)
            writer.newPage();
        painter.drawText(QRect(0, 200, writer.width(), 400), Qt::AlignCenter,
                         QStringLiteral("%1 sida %2 av %3").arg(text).arg(page).arg(pages));
        painter.drawRect(QRect(100, 700, writer.width() - 200, writer.height() - 900));
    }
    painter.end();
    return bytes;
}

// A one-page PDF whose standard security handler (revision 2) holds a user
// password, so that no reader opens it without the password.
QByteArray PasswordPdf()
{
    const QByteArray padding =
        QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    // Each password is extended with the padding, or cut, to exactly 32 bytes, so an empty
    // password yields the padding alone.
    const auto padded = [&padding](const QByteArray& password) { return (password + padding).left(32); };
    const QByteArray user = "hemligt";
    const QByteArray owner = "agare";
    const QByteArray id = QByteArray::fromHex("0123456789ABCDEF0123456789ABCDEF");
    const qint32 permissions = -44;

    // O entry: the padded user password RC4-encrypted under the first 5 bytes of the MD5 of the
    // padded owner password.
    const QByteArray ownerEntry = Rc4(Md5(padded(owner)).left(5), padded(user));
    QByteArray permissionBytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        permissionBytes[i] = static_cast<char>((static_cast<quint32>(permissions) >> (8 * i)) & 0xFF);
    // The file key hashes the padded user password, O, P and the ID; U is the padding encrypted
    // under that key, which a reader compares against to check a typed password.
    const QByteArray key = Md5(padded(user) + ownerEntry + permissionBytes + id).left(5);
    const QByteArray userEntry = Rc4(key, padding);

    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + ownerEntry.toHex() + "> /U <" + userEntry.toHex() + "> /P "
            + QByteArray::number(permissions) + " >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Each offset is recorded before its "N 0 obj" line is appended, so the cross-reference table
    // points at it; object numbers start at 1.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so the size is the object count plus one.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The trailer names object 4 as the encryption dictionary and repeats the same ID in both
    // places.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Encrypt 4 0 R /ID [<"
           + id.toHex() + "> <" + id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray ScannedJpeg(qint64 bytes, int seed)
{
    // About two bits a pixel at the quality found below; A4 proportions.
    const double pixels = static_cast<double>(bytes) * 4;
    // With bytes 100000 there are 400000 pixels; the width is sqrt(400000/1.414), about 531, and
    // the height 750.
    const int width = std::max(64, static_cast<int>(std::sqrt(pixels / 1.414)));
    const int height = static_cast<int>(width * 1.414);
    QImage image = ReceiptPicture({width, height}, QStringLiteral("Kvitto %1").arg(seed), false)
                       .convertToFormat(QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Grain from 0 to 27 darkens each pixel, and blue sits 6 lower; the noise makes the
            // JPEG size grow with quality.
            const int grain = static_cast<int>(random.bounded(28));
            const int grey = std::max(0, qGray(line[x]) - grain);
            line[x] = qRgb(grey, grey, std::max(0, grey - 6));
        }
    }
    // The quality whose file comes nearest the size.
    int low = 5;
    int high = 100;
    QByteArray best = Encoded(image, "JPEG", 60);
    // Binary search over qualities 5 to 100, starting from the quality 60 file: a file smaller
    // than wanted raises the quality, and the closest file seen is kept.
    while (low <= high) {
        const int quality = (low + high) / 2;
        const QByteArray encoded = Encoded(image, "JPEG", quality);
        if (std::abs(encoded.size() - bytes) < std::abs(best.size() - bytes))
            best = encoded;
        if (encoded.size() < bytes)
            low = quality + 1;
        else
            high = quality - 1;
    }
    return best;
}

bool WriteSample(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
