#pragma once

// Receipts for the tests and the benchmarks, made with Qt on the spot: JPEG
// and PNG pictures of a till receipt, PDF files of some pages, and a PDF that
// asks for a password (the standard security handler, 40-bit RC4).
#include <QByteArray>
#include <QSize>
#include <QString>

// A till receipt: a white slip with lines of text, the number large at the top.
QByteArray SampleJpeg(const QSize& size = QSize(600, 900), const QString& text = QStringLiteral("Kvitto 1"),
                      int quality = 85);
QByteArray SamplePng(const QSize& size = QSize(400, 600), const QString& text = QStringLiteral("Kvitto 1"),
                     bool transparent = false);
// Pages of A4, each with its number and the text.
QByteArray SamplePdf(int pages = 1, const QString& text = QStringLiteral("Faktura"));
// A PDF that opens only with the password "hemligt".
QByteArray PasswordPdf();
// A JPEG of about the given size: a scanned receipt with the grain of paper,
// as a camera or scanner gives it. Its size is within a few per cent.
QByteArray ScannedJpeg(qint64 bytes, int seed = 1);
// Writes the bytes into the file; false when it cannot.
bool WriteSample(const QString& path, const QByteArray& bytes);
