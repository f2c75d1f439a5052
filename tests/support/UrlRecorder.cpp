/*
 * Registers itself as the scheme's URL handler through its Open slot, and unregisters when
 * destroyed.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>

TUrlRecorder::TUrlRecorder(const QString& scheme) : m_scheme(scheme)
{
    QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlRecorder::~TUrlRecorder()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}
