/*
 * Handles the receipts attached to a purchase. The free helpers read receipt files or pictures
 * from MIME data and attach them. TReceiptDrops watches drag-and-drop events for a whole window
 * through an application-wide event filter. TReceiptPane shows one receipt page at a time, with
 * paging across pages and receipts, zoom steps, and attaching and removing. Pages are drawn on a
 * worker thread through QtConcurrent. Each request gets a new ticket number, and TakeRendered
 * shows a result only if its ticket is still the newest. The pane reloads its list whenever
 * ReceiptsChanged names its purchase.
 */
#include "ReceiptPaneUnit.h"

#include "ApplicationUnit.h"
#include "CommandKeysUnit.h"
#include "PromptUnit.h"
#include "ReceiptAttachUnit.h"
#include "ReceiptContentUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The steps of the zoom, as times the size that fits the pane.
const double ZoomSteps[] = {1, 1.5, 2, 3, 4, 6, 8};

// A null image when the clipboard has no image data.
QImage ClipboardPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

// Pasted pictures are stored as PNG bytes.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The page drawn within the bound and made exactly as large as its place in it.
QImage DrawPage(const QByteArray& content, const QString& type, int page, const QSize& target)
{
    // Runs on the worker thread and builds its own document from the content bytes, so it touches
    // nothing of the pane.
    const TReceiptDocument document(content, type);
    QImage image = document.RenderPage(page, target);
    // The target already has the page's aspect ratio, so stretching to it exactly only corrects
    // rounding.
    if (!image.isNull() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    // Clicking these buttons leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QString ReceiptFileFilter()
{
    return QStringLiteral("Kvitton (*.jpg *.jpeg *.png *.pdf *.JPG *.JPEG *.PNG *.PDF);;Alla filer (*)");
}

bool HoldsReceipts(const QMimeData* data)
{
    // True for at least one local file URL or for image data.
    return data && (!ReceiptFilePaths(data).isEmpty() || data->hasImage());
}

QStringList ReceiptFilePaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // Non-local URLs are skipped, so a drop of web links alone yields no paths.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

bool ClipboardHoldsPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Used as the condition for Ctrl+V in AddKeys. A clipboard that also holds text does not
    // count.
    return data && data->hasImage() && !data->hasText();
}

// Local files take precedence, and the result is whatever AttachReceiptFiles returns. Otherwise an
// image gives 1 if it was attached and 0 if not, and no image gives 0.
int AttachReceiptData(int purchaseId, const QMimeData* data, int personId)
{
    const QStringList paths = ReceiptFilePaths(data);
    if (!paths.isEmpty())
        return AttachReceiptFiles(purchaseId, paths, personId);
    const QImage picture = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (picture.isNull())
        return 0;
    return AttachReceipt(purchaseId, {PastedReceiptName(), PngBytes(picture)}, personId) == TAttachResult::Attached;
}

// ---------------------------------------------------------------- drops

TReceiptDrops::TReceiptDrops(QWidget* window, std::function<bool()> canTake, std::function<int()> purchase,
                             int personId)
    : QObject(window), m_window(window), m_canTake(std::move(canTake)), m_purchase(std::move(purchase)),
      m_personId(personId)
{
    window->setAcceptDrops(true);
    // Installed on the whole application because drag events go to the child widget under the
    // cursor. The destructor removes it.
    qApp->installEventFilter(this);
}

TReceiptDrops::~TReceiptDrops()
{
    qApp->removeEventFilter(this);
}

bool TReceiptDrops::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Only the window itself and its descendants are handled.
    if (!target || (target != m_window && !m_window->isAncestorOf(target)))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!HoldsReceipts(drop->mimeData()))
        return false;
    // The event is consumed but ignored, so no child can accept it and the cursor shows the drop
    // is refused.
    if (!m_canTake()) {
        drop->ignore();
        return true;
    }
    // Accepting DragEnter and DragMove as well lets the drop arrive, shown as a copy.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // The data lives only as long as the drop; what it holds is taken now.
        RunGuarded([this, drop] {
            // The purchase is asked for at drop time. Ids of 0 or less attach nothing.
            if (const int purchaseId = m_purchase(); purchaseId > 0)
                AttachReceiptData(purchaseId, drop->mimeData(), m_personId);
        });
    }
    return true;
}

// ---------------------------------------------------------------- the pane

TReceiptPane::TReceiptPane(int purchaseId, int personId, QWidget* parent)
    : QFrame(parent), m_purchaseId(purchaseId), m_personId(personId),
      m_rendering(new QFutureWatcher<QImage>(this))
{
    setObjectName(QStringLiteral("ReceiptPane"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    BuildPane();
    // Only changes to this pane's purchase reload it.
    connect(&ReceiptNotifier(), &TReceiptNotifier::ReceiptsChanged, this, [this](int changed) {
        if (changed == m_purchaseId)
            RunGuarded([this] { Reload(); });
    });
    // m_loaded is still false here, so the first receipt is shown, not a "new" one.
    Reload();
}

TReceiptPane::~TReceiptPane()
{
    // A picture still being made is of no use any more; its thread finishes on its own.
    m_rendering->disconnect(this);
}

void TReceiptPane::BuildPane()
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("ReceiptCaption"));
    m_caption->setWordWrap(true);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);

    // Created without a parent, because setWidget makes the scroll area its owner.
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("ReceiptPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setWordWrap(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ReceiptScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_picture);
    // Resizable at fit size. ZoomIn turns this off so the label keeps its pixmap's size and the
    // scroll bars appear.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_previous = ToolButton(this, "ReceiptPrevious", QStringLiteral("\u25C0"), QStringLiteral("Föregående sida (Ctrl+PgUp)"));
    m_next = ToolButton(this, "ReceiptNext", QStringLiteral("\u25B6"), QStringLiteral("Nästa sida (Ctrl+PgDn)"));
    m_zoomOut = ToolButton(this, "ReceiptZoomOut", QStringLiteral("\u2212"), QStringLiteral("Zooma ut (Ctrl+-)"));
    m_zoomIn = ToolButton(this, "ReceiptZoomIn", QStringLiteral("+"), QStringLiteral("Zooma in (Ctrl++)"));
    m_fit = ToolButton(this, "ReceiptFit", QStringLiteral("Anpassa"), QStringLiteral("Hela sidan i rutan (Ctrl+0)"));
    auto* keys = new QLabel(QStringLiteral("Ctrl+PgUp/PgDn bläddrar, Ctrl+ + / \u2212 / 0 zoomar"), this);
    keys->setObjectName(QStringLiteral("ReceiptKeys"));
    keys->setWordWrap(true);

    m_attach = new QPushButton(QStringLiteral("F3: Bifoga kvitto..."), this);
    m_attach->setObjectName(QStringLiteral("AttachReceipt"));
    m_attach->setToolTip(QStringLiteral("Bifogar en bild (JPEG, PNG) eller PDF-fil. Ctrl+V klistrar in en bild; "
                                        "filer kan också dras hit."));
    m_remove = new QPushButton(QStringLiteral("Ta bort (Ctrl+Del)"), this);
    m_remove->setObjectName(QStringLiteral("RemoveReceipt"));

    auto* steps = new QHBoxLayout;
    steps->setSpacing(2);
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    steps->addSpacing(8);
    steps->addWidget(m_zoomOut);
    steps->addWidget(m_zoomIn);
    steps->addWidget(m_fit);
    steps->addStretch();
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_attach, 1);
    commands->addWidget(m_remove);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(m_caption);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(steps);
    layout->addWidget(keys);
    layout->addLayout(commands);

    // Wraps a member function in a slot that calls it through RunGuarded.
    const auto guarded = [this](void (TReceiptPane::*command)()) {
        return [this, command] { RunGuarded([this, command] { (this->*command)(); }); };
    };
    connect(m_previous, &QToolButton::clicked, this, guarded(&TReceiptPane::ShowPrevious));
    connect(m_next, &QToolButton::clicked, this, guarded(&TReceiptPane::ShowNext));
    connect(m_zoomOut, &QToolButton::clicked, this, guarded(&TReceiptPane::ZoomOut));
    connect(m_zoomIn, &QToolButton::clicked, this, guarded(&TReceiptPane::ZoomIn));
    connect(m_fit, &QToolButton::clicked, this, guarded(&TReceiptPane::ZoomToFit));
    connect(m_attach, &QPushButton::clicked, this, guarded(&TReceiptPane::AttachFromDialog));
    connect(m_remove, &QPushButton::clicked, this, guarded(&TReceiptPane::RemoveShown));
    connect(m_rendering, &QFutureWatcher<QImage>::finished, this, [this] {
        // A canceled or unfinished future has no result to take.
        if (!m_rendering->isFinished() || m_rendering->isCanceled())
            return;
        const QImage image = m_rendering->result();
        // The ticket comes from the property RenderPage set when it started the current future, so
        // an outdated one is dropped in TakeRendered.
        TakeRendered(m_rendering->property("ticket").toInt(), image);
    });
}

void TReceiptPane::AddKeys(TCommandKeys& keys)
{
    keys.AddButton(Qt::Key_F3, m_attach);
    const auto run = [](std::function<void()> command) { return [command] { RunGuarded(command); }; };
    // Taken only while ClipboardHoldsPicture is true.
    keys.AddCombination(Qt::CTRL | Qt::Key_V, run([this] { AttachFromClipboard(); }), ClipboardHoldsPicture);
    keys.AddCombination(Qt::CTRL | Qt::Key_PageDown, run([this] { ShowNext(); }));
    keys.AddCombination(Qt::CTRL | Qt::Key_PageUp, run([this] { ShowPrevious(); }));
    // Three combinations for zoom in, since Ctrl with plus can arrive as Plus, Shift+Plus or Equal
    // depending on the keyboard.
    for (const QKeyCombination zoomIn : {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::SHIFT | Qt::Key_Plus,
                                         Qt::CTRL | Qt::Key_Equal})
        keys.AddCombination(zoomIn, run([this] { ZoomIn(); }));
    keys.AddCombination(Qt::CTRL | Qt::Key_Minus, run([this] { ZoomOut(); }));
    keys.AddCombination(Qt::CTRL | Qt::Key_0, run([this] { ZoomToFit(); }));
    // Goes through the remove button rather than calling RemoveShown directly.
    keys.AddCombination(Qt::CTRL | Qt::Key_Delete, run([this] { PressButton(m_remove); }));
}

void TReceiptPane::SetRemovable(bool removable)
{
    m_removable = removable;
    UpdateCommands();
}

int TReceiptPane::PageCount() const
{
    return m_document ? m_document->PageCount() : 0;
}

void TReceiptPane::Reload()
{
    // 0 when no receipt is shown.
    const int shownId = m_receipt >= 0 ? m_receipts[static_cast<size_t>(m_receipt)].Id : 0;
    const std::vector<TReceiptInfo> before = std::move(m_receipts);
    m_receipts = ReceiptsOfPurchase(m_purchaseId);
    const auto wasThere = [&before](int id) {
        return std::any_of(before.cbegin(), before.cend(), [id](const TReceiptInfo& r) { return r.Id == id; });
    };
    // Opened, the pane shows the first receipt; then one just attached, else
    // the one shown, else the one now in its place.
    int index = -1;
    // Only after the first load. The last id in the new list that was not in the old one wins.
    for (size_t i = 0; i < m_receipts.size(); ++i) {
        if (m_loaded && !wasThere(m_receipts[i].Id))
            index = static_cast<int>(i);
    }
    for (size_t i = 0; i < m_receipts.size() && index < 0; ++i) {
        if (m_receipts[i].Id == shownId)
            index = static_cast<int>(i);
    }
    // Otherwise the old index is clamped. Say index 2 of 3 is deleted: 2 is clamped to 1, the new
    // last one. An index of -1 becomes 0 once receipts exist.
    if (index < 0 && !m_receipts.empty())
        index = std::clamp(m_receipt, 0, ReceiptCount() - 1);
    m_loaded = true;
    // The same receipt is still open, so page, zoom and picture stay. Only the caption and buttons
    // are updated.
    if (index >= 0 && m_receipts[static_cast<size_t>(index)].Id == shownId && m_document) {
        m_receipt = index;
        m_caption->setText(PositionText());
        UpdateCommands();
        return;
    }
    // Index -1 shows the "no receipts" text.
    ShowReceipt(index, 0);
}

void TReceiptPane::ShowReceipt(int index, int page)
{
    m_receipt = index;
    m_zoom = 1;
    m_document.reset();
    m_content.clear();
    if (index >= 0) {
        const TReceiptInfo& receipt = m_receipts[static_cast<size_t>(index)];
        m_content = ReceiptContent(receipt.Id);
        m_document = std::make_unique<TReceiptDocument>(m_content, receipt.ContentType);
    }
    const int pages = PageCount();
    // A page of -1 means the last page. With 3 pages, -1 and 5 both become 2, and with no pages
    // the page is 0.
    m_page = page < 0 ? std::max(0, pages - 1) : std::min(page, std::max(0, pages - 1));
    ShowPage();
}

void TReceiptPane::ShowPage()
{
    m_caption->setText(PositionText());
    m_waiting = false;
    // Clearing m_rendered lets showEvent start a render if the pane was hidden.
    m_rendered = QImage();
    m_picture->setPixmap(QPixmap());
    if (m_receipt < 0) {
        // Raising the ticket makes TakeRendered drop any render still running.
        ++m_ticket;
        m_picture->setText(QStringLiteral("Notan har inga kvitton.\n\nF3 bifogar en bild eller PDF-fil, Ctrl+V "
                                          "klistrar in en bild, och filer kan dras hit."));
    } else if (PageCount() == 0) {
        ++m_ticket;
        m_picture->setText(QStringLiteral("Kvittot går inte att visa."));
    } else {
        m_picture->setText(QStringLiteral("Kvittot visas strax..."));
        RenderPage();
    }
    UpdateCommands();
}

QSize TReceiptPane::FitSize() const
{
    // The room inside the frame, whether the scroll bars of a zoomed page show or not.
    const QSize room = m_scroll->contentsRect().size() - QSize(4, 4);
    // At least 16 by 16 pixels, so a tiny pane still gets a drawable bound.
    return room.expandedTo({16, 16});
}

void TReceiptPane::RenderPage()
{
    if (!m_document || PageCount() == 0)
        return;
    // A pane not shown yet has no size to draw for; it draws when it shows.
    if (!isVisible()) {
        ++m_ticket;
        m_waiting = true;
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSizeF page = m_document->PageSize(m_page);
    // The bound is in device pixels. Example: a 600×800 page, a 300×300 fit, zoom 2 and ratio 1
    // give a 600×600 bound, so the target is 450×600.
    const QSize target = (page.scaled(QSizeF(FitSize()) * m_zoom * ratio, Qt::KeepAspectRatio)).toSize().expandedTo({1, 1});
    const auto share = [](const QScrollBar* bar) {
        // The scroll position as a fraction from 0 to 1, or 0 when the bar is hidden or cannot
        // move. TakeRendered applies it to the new picture.
        return bar->isVisible() && bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    };
    m_viewAt = QPointF(share(m_scroll->horizontalScrollBar()), share(m_scroll->verticalScrollBar()));
    // The newest ticket. Any result carrying an older one is dropped.
    const int ticket = ++m_ticket;
    // A picture already being made is left to finish unseen; only the newest one is shown.
    m_waiting = true;
    m_rendering->setProperty("ticket", ticket);
    m_rendering->setFuture(QtConcurrent::run(DrawPage, m_content,
                                             m_receipts[static_cast<size_t>(m_receipt)].ContentType, m_page, target));
}

void TReceiptPane::TakeRendered(int ticket, const QImage& image)
{
    // A result from an older request, or one made stale by ShowPage, is discarded.
    if (ticket != m_ticket)
        return;
    m_waiting = false;
    m_rendered = image;
    if (image.isNull()) {
        m_picture->setText(QStringLiteral("Kvittot går inte att visa."));
    } else {
        QPixmap pixmap = QPixmap::fromImage(image);
        // The pixmap was drawn in device pixels, so this shows it at its logical size.
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        m_picture->setText(QString());
        m_picture->setPixmap(pixmap);
        if (m_zoom > 1) {
            // The same part of the page stays in view, the top left one when zoomed from the whole page.
            m_picture->adjustSize();
            // Fraction times the new maximum. For example, 0.5 with a new maximum of 1000 scrolls
            // to 500.
            m_scroll->horizontalScrollBar()->setValue(qRound(m_viewAt.x() * m_scroll->horizontalScrollBar()->maximum()));
            m_scroll->verticalScrollBar()->setValue(qRound(m_viewAt.y() * m_scroll->verticalScrollBar()->maximum()));
        }
    }
    // Emitted also when the page could not be drawn.
    emit PictureShown();
}

bool TReceiptPane::IsRendering() const
{
    // True from a request until its result arrives, and also while a hidden pane waits to be
    // shown.
    return m_waiting;
}

QPixmap TReceiptPane::ShownPicture() const
{
    return m_picture->pixmap();
}

QString TReceiptPane::PositionText() const
{
    if (m_receipt < 0)
        return QStringLiteral("Inga kvitton");
    const TReceiptInfo& receipt = m_receipts[static_cast<size_t>(m_receipt)];
    QString text = QStringLiteral("Kvitto %1 av %2 \u2013 %3 (%4)")
                       .arg(m_receipt + 1)
                       .arg(ReceiptCount())
                       .arg(receipt.FileName, ByteSizeText(receipt.ByteSize));
    if (PageCount() > 1)
        text += QStringLiteral(", sida %1 av %2").arg(m_page + 1).arg(PageCount());
    return text;
}

void TReceiptPane::UpdateCommands()
{
    const bool shown = m_receipt >= 0;
    // Next can step past the last page into the next receipt, and Previous back into the prior
    // one.
    const bool later = shown && (m_page + 1 < PageCount() || m_receipt + 1 < ReceiptCount());
    const bool earlier = shown && (m_page > 0 || m_receipt > 0);
    m_next->setEnabled(later);
    m_previous->setEnabled(earlier);
    // Zoom in stops at the last step, 8.
    m_zoomIn->setEnabled(shown && PageCount() > 0 && m_zoom < ZoomSteps[std::size(ZoomSteps) - 1]);
    m_zoomOut->setEnabled(shown && m_zoom > 1);
    m_fit->setEnabled(shown && m_zoom > 1);
    m_remove->setEnabled(shown && m_removable);
}

void TReceiptPane::ShowNext()
{
    if (m_receipt < 0)
        return;
    if (m_page + 1 < PageCount()) {
        ++m_page;
        m_zoom = 1;
        ShowPage();
    } else if (m_receipt + 1 < ReceiptCount()) {
        ShowReceipt(m_receipt + 1, 0);
    }
}

void TReceiptPane::ShowPrevious()
{
    if (m_receipt < 0)
        return;
    if (m_page > 0) {
        --m_page;
        m_zoom = 1;
        ShowPage();
    } else if (m_receipt > 0) {
        // The previous receipt opens at its last page.
        ShowReceipt(m_receipt - 1, -1);
    }
}

void TReceiptPane::ZoomIn()
{
    for (const double step : ZoomSteps) {
        // The tolerance absorbs rounding in the double comparison. The first step above the
        // current one is taken, so 2 becomes 3.
        if (step > m_zoom + 1e-9) {
            m_zoom = step;
            m_scroll->setWidgetResizable(false);
            RenderPage();
            UpdateCommands();
            return;
        }
    }
}

void TReceiptPane::ZoomOut()
{
    double lower = 1;
    for (const double step : ZoomSteps) {
        // The largest step below the current one, so 1.5 becomes 1. At 1 nothing is lower, and the
        // function returns.
        if (step < m_zoom - 1e-9)
            lower = step;
    }
    if (lower == m_zoom)
        return;
    m_zoom = lower;
    // The scroll area resizes its widget again only back at fit size.
    m_scroll->setWidgetResizable(m_zoom == 1);
    RenderPage();
    UpdateCommands();
}

void TReceiptPane::ZoomToFit()
{
    if (m_zoom == 1)
        return;
    m_zoom = 1;
    m_scroll->setWidgetResizable(true);
    RenderPage();
    UpdateCommands();
}

void TReceiptPane::AttachFromDialog()
{
    const QString path = Prompt().OpenFileName(QStringLiteral("Bifoga kvitto"), QString(), ReceiptFileFilter());
    // An empty path means the dialog was canceled.
    if (!path.isEmpty())
        AttachReceiptFiles(m_purchaseId, {path}, m_personId);
}

void TReceiptPane::AttachFromClipboard()
{
    const QImage picture = ClipboardPicture();
    if (!picture.isNull())
        AttachReceipt(m_purchaseId, {PastedReceiptName(), PngBytes(picture)}, m_personId);
}

void TReceiptPane::RemoveShown()
{
    if (m_receipt < 0 || !m_removable)
        return;
    // The receipt is copied before the dialog, and No is the default answer.
    const TReceiptInfo receipt = m_receipts[static_cast<size_t>(m_receipt)];
    const QString question = QStringLiteral("Vill du ta bort kvittot %1 från notan?").arg(receipt.FileName);
    if (Prompt().Message(TMessageKind::Confirmation, question, TButtons::YesNo, TAnswer::No) == TAnswer::Yes)
        DeleteReceipt(receipt.Id);
}

void TReceiptPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Each resize starts a new render at the new size. Earlier renders finish unseen because of
    // their tickets.
    if (m_document && PageCount() > 0 && isVisible())
        RenderPage();
}

void TReceiptPane::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Starts the render that RenderPage put off while the pane was hidden.
    if (m_document && PageCount() > 0 && m_rendered.isNull())
        RenderPage();
}

void TReceiptPane::dragEnterEvent(QDragEnterEvent* event)
{
    if (HoldsReceipts(event->mimeData()))
        event->acceptProposedAction();
}

void TReceiptPane::dropEvent(QDropEvent* event)
{
    if (!HoldsReceipts(event->mimeData()))
        return;
    event->acceptProposedAction();
    // The MIME data is read inside the drop handler, while the drop still exists.
    RunGuarded([this, event] { AttachReceiptData(m_purchaseId, event->mimeData(), m_personId); });
}
