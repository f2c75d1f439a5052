#pragma once

#include "Receipt_Class.h"

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QToolButton;
class TCommandKeys;
class TReceiptDocument;
template <typename T>
class QFutureWatcher;

// The file dialog's choices for a receipt: pictures and PDF files, or any file.
QString ReceiptFileFilter();
// Receipts a window may take: files dropped or pasted, or a picture from the
// clipboard. True when the data holds a file or a picture.
bool HoldsReceipts(const QMimeData* data);
// The paths of the local files the data holds.
QStringList ReceiptFilePaths(const QMimeData* data);
// Whether the clipboard holds a picture and no text, so that Ctrl+V attaches
// it rather than pasting into a field.
bool ClipboardHoldsPicture();
// Attaches what the data holds (files, or else a picture) to the purchase as
// the person's; the number of receipts attached.
int AttachReceiptData(int purchaseId, const QMimeData* data, int personId);

// Takes files and pictures dropped anywhere on the window, on its fields too,
// as receipts: while `canTake` holds a drop is accepted, and `purchase` names
// the purchase it goes to when it lands (0: none, nothing is attached).
class TReceiptDrops : public QObject {
    Q_OBJECT
public:
    TReceiptDrops(QWidget* window, std::function<bool()> canTake, std::function<int()> purchase, int personId);
    ~TReceiptDrops() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<bool()> m_canTake;
    std::function<int()> m_purchase;
    int m_personId;
};

// The receipts of one purchase, as a pane of the coding window: one page at a
// time (an image, or one page of a PDF) fitted to the pane or zoomed, with
// commands to attach, page through, zoom and take off, and their keys in the
// window (AddKeys). Receipts attached or taken off anywhere in the program
// show at once. A picture is made on another thread, so that the window opens
// before a large receipt is decoded.
class TReceiptPane : public QFrame {
    Q_OBJECT
public:
    TReceiptPane(int purchaseId, int personId, QWidget* parent = nullptr);
    ~TReceiptPane() override;

    // The window's keys: F3 attach, Ctrl+V a picture from the clipboard,
    // Ctrl+PgDn / Ctrl+PgUp next and previous page, Ctrl++ / Ctrl+- / Ctrl+0
    // zoom in, out and to the pane, Ctrl+Del take the receipt off.
    void AddKeys(TCommandKeys& keys);
    // A voucher that may not change keeps its receipts: the command to take one off is off.
    void SetRemovable(bool removable);

    // Reads the purchase's receipts again, staying on the receipt shown when it is still there.
    void Reload();
    void ShowNext();
    void ShowPrevious();
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    // Asks for a file (through the prompt) and attaches it.
    void AttachFromDialog();
    void AttachFromClipboard();
    // Takes the receipt shown off after asking.
    void RemoveShown();

    int ReceiptCount() const { return static_cast<int>(m_receipts.size()); }
    int ReceiptIndex() const { return m_receipt; }   // -1 when there is none
    int PageIndex() const { return m_page; }
    int PageCount() const;
    // 1 when the page fits the pane; above 1 zoomed in.
    double Zoom() const { return m_zoom; }
    // The line above the picture: "Kvitto 1 av 2 – kvitto.jpg (1,2 MB), sida 1 av 3".
    QString PositionText() const;
    // The picture shown now; null while it is being made or when there is none.
    QPixmap ShownPicture() const;
    // Whether a picture is still being made.
    bool IsRendering() const;

signals:
    // After the picture of the page shown has been put in the pane.
    void PictureShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildPane();
    // Opens the receipt at the index on the page (-1: its last page).
    void ShowReceipt(int index, int page);
    void ShowPage();
    void RenderPage();
    void TakeRendered(int ticket, const QImage& image);
    void UpdateCommands();
    QSize FitSize() const;

    const int m_purchaseId;
    const int m_personId;
    std::vector<TReceiptInfo> m_receipts;
    int m_receipt = -1;
    int m_page = 0;
    double m_zoom = 1;
    bool m_removable = true;
    bool m_loaded = false;
    QByteArray m_content;                           // of the receipt shown
    std::unique_ptr<TReceiptDocument> m_document;   // its pages; the thread drawing one opens its own
    int m_ticket = 0;                               // of the picture wanted now
    bool m_waiting = false;                         // for that picture
    QFutureWatcher<QImage>* m_rendering = nullptr;
    QImage m_rendered;                              // as made, before it is fitted
    QPointF m_viewAt;                               // where the zoomed view stood, as shares of the scroll bars

    QLabel* m_caption = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_fit = nullptr;
    QPushButton* m_attach = nullptr;
    QPushButton* m_remove = nullptr;
};
