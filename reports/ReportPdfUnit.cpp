/*
 * Writes laid-out report documents into a single PDF through QPdfWriter on a QSaveFile, and builds
 * the XMP metadata packet embedded in that PDF. WriteReportPdf first refuses input with no pages.
 * It then sets the resolution, title, creator and metadata, takes the page layout from the first
 * document, paints all documents and finally commits the save file.
 */
#include "ReportPdfUnit.h"

#include "ErrorUnit.h"
#include "ReportPaintUnit.h"
#include "ValdronaConstantUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// The dots per inch the PDF writer gives its painter.
constexpr int PdfResolution = 1200;

// One element of the Dublin Core schema holding a single text in a list or an alternative.
void WriteDublinCore(QXmlStreamWriter& xml, const QString& element, const QString& container, const QString& text)
{
    xml.writeStartElement(QStringLiteral("dc:") + element);
    xml.writeStartElement(QStringLiteral("rdf:") + container);
    xml.writeStartElement(QStringLiteral("rdf:li"));
    // Only Alt containers carry the language attribute; Seq and Bag items are written without one.
    if (container == QLatin1String("Alt"))
        xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QByteArray PdfMetadata(const QString& title, const QString& companyName)
{
    QByteArray packet;
    QXmlStreamWriter xml(&packet);
    // Opens the XMP packet wrapper; the matching end instruction closes it after the last element.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"),
                                   QStringLiteral("begin='' id='W5M0MpCehiHzreSzNTczkc9d'"));
    xml.writeStartElement(QStringLiteral("x:xmpmeta"));
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeStartElement(QStringLiteral("rdf:RDF"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"), QStringLiteral("rdf"));
    xml.writeStartElement(QStringLiteral("rdf:Description"));
    xml.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
    xml.writeNamespace(QStringLiteral("http://ns.adobe.com/xap/1.0/"), QStringLiteral("xmp"));
    // An empty rdf:about makes the description apply to the document itself.
    xml.writeAttribute(QStringLiteral("rdf:about"), QString());
    xml.writeTextElement(QStringLiteral("xmp:CreatorTool"), ProductWithVersion());
    WriteDublinCore(xml, QStringLiteral("title"), QStringLiteral("Alt"), title);
    // The company goes in twice: as creator, in an ordered Seq, and as publisher, in an unordered
    // Bag.
    WriteDublinCore(xml, QStringLiteral("creator"), QStringLiteral("Seq"), companyName);
    WriteDublinCore(xml, QStringLiteral("publisher"), QStringLiteral("Bag"), companyName);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    // end='w' marks the packet as writable in place.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end='w'"));
    return packet;
}

void WriteReportPdf(const QString& fileName, const std::vector<const TReportDocument*>& documents,
                    const QString& title, const QString& companyName)
{
    // Only the first document is checked for pages, because its Format sets the initial layout of
    // the whole file.
    if (documents.empty() || documents.front()->Pages.empty())
        throw EError(QStringLiteral("Det finns inget att skriva till ") + QDir::toNativeSeparators(fileName) + u'.');
    // QSaveFile writes to a temporary file and replaces fileName only on commit. Any exception
    // before the commit therefore leaves an existing file unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EError(QStringLiteral("Kan inte skriva filen ") + QDir::toNativeSeparators(fileName) + QStringLiteral(": ")
                     + file.errorString());
    {
        // The writer lives only inside this block, so it finishes writing the PDF into the save
        // file before the commit below.
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setTitle(title);
        writer.setCreator(ProductWithVersion());
        writer.setDocumentXmpMetadata(PdfMetadata(title, companyName));
        // The first document's format gives the starting page layout for all painted documents.
        SetUpPageLayout(writer, documents.front()->Format);
        PaintDocuments(writer, documents);
    }
    // Commit can fail even after painting succeeded, for example when the temporary file cannot
    // replace the target.
    if (!file.commit())
        throw EError(QStringLiteral("Kan inte skriva filen ") + QDir::toNativeSeparators(fileName) + QStringLiteral(": ")
                     + file.errorString());
}
