/*
 * Hands web and mail addresses to the desktop's default programs, and shows an error message in
 * place of a failure. OpenWithDesktop is the shared step for OpenInBrowser and OpenMailTo, and
 * TLinkLabel calls one of the two when it is clicked, by its kind.
 */
#include "DesktopLinksUnit.h"

#include "PromptUnit.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {

void OpenWithDesktop(const QUrl& address, const QString& failureMessage)
{
    // An invalid address is never passed to openUrl; it gets the same message as a failed open.
    if (!address.isValid() || !QDesktopServices::openUrl(address))
        ShowError(failureMessage);
}

} // namespace

void OpenInBrowser(const QString& url)
{
    OpenWithDesktop(QUrl(url), QStringLiteral("Ett fel uppstod när din webbläsare skulle öppnas."));
}

void OpenMailTo(const QString& address)
{
    // The address is joined to "mailto:" as given, without further encoding.
    OpenWithDesktop(QUrl(QStringLiteral("mailto:") + address),
                    QStringLiteral("Ett fel uppstod när din e-postläsare skulle öppnas."));
}

TLinkLabel::TLinkLabel(const QString& address, TKind kind, QWidget* parent)
    : QLabel(address, parent), m_address(address), m_kind(kind)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setCursor(Qt::PointingHandCursor);
    setToolTip(address);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first; the link opens only on a left-button release inside the label,
    // so dragging off the label before letting go does nothing.
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_kind == TKind::Mail)
        OpenMailTo(m_address);
    else
        OpenInBrowser(m_address);
}
