/*
 * Gives Qt's built-in dialogs Swedish texts by installing two translators on the application. The
 * first is Qt's own Swedish catalogue, loaded from the installation's translations folder when one
 * is found there. The second answers from an in-memory hash built from AddedTexts. Qt asks
 * translators from the most recently installed backwards, so the in-memory one is consulted first.
 * An empty answer from it hands the lookup on to the catalogue, and from there to the untranslated
 * English text; both translators are parented to the application and freed with it.
 */
#include "SwedishQtTextsUnit.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// One added text: Context is the class name that Qt passes to translate, Source is the English
// text, and Swedish is the replacement as UTF-8 bytes, decoded when the hash is built.
struct TText {
    const char* Context;
    const char* Source;
    const char* Swedish;
};

// Texts of Qt 5 and 6 that qt_sv.qm (written for Qt 4) does not hold, as the
// Swedish versions of the home platform word them.
constexpr TText AddedTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Spara"},
    {"QPlatformTheme", "Save All", "Spara alla"},
    {"QPlatformTheme", "Open", "Öppna"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "Yes to &All", "Ja till &alla"},
    {"QPlatformTheme", "&No", "&Nej"},
    {"QPlatformTheme", "N&o to All", "N&ej till alla"},
    {"QPlatformTheme", "Abort", "Avbryt"},
    {"QPlatformTheme", "Retry", "Försök igen"},
    {"QPlatformTheme", "Ignore", "Ignorera"},
    {"QPlatformTheme", "Close", "Stäng"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Discard", "Förkasta"},
    {"QPlatformTheme", "Don't Save", "Spara inte"},
    {"QPlatformTheme", "Close without Saving", "Stäng utan att spara"},
    {"QPlatformTheme", "Help", "Hjälp"},
    {"QPlatformTheme", "Apply", "Verkställ"},
    {"QPlatformTheme", "Reset", "Återställ"},
    {"QPlatformTheme", "Restore Defaults", "Återställ standardvärden"},

    {"QWidgetTextControl", "&Undo", "&Ångra"},
    {"QWidgetTextControl", "&Redo", "&Gör om"},
    {"QWidgetTextControl", "Cu&t", "Klipp &ut"},
    {"QWidgetTextControl", "&Copy", "&Kopiera"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopiera &länkadress"},
    {"QWidgetTextControl", "&Paste", "Klistra &in"},
    {"QWidgetTextControl", "Delete", "Ta bort"},
    {"QWidgetTextControl", "Select All", "Markera allt"},

    {"QInputDialog", "Enter a value:", "Ange ett värde:"},

    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "Go back", "Bakåt"},
    {"QFileDialog", "Go forward", "Framåt"},
    {"QFileDialog", "Go to the parent directory", "Till överordnad mapp"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "Change to list view mode", "Visa som lista"},
    {"QFileDialog", "Change to detail view mode", "Visa detaljer"},
    {"QFileDialog", "Sidebar", "Sidopanel"},
    {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "New Folder", "Ny mapp"},
    {"QFileDialog", "Show ", "Visa "},
    {"QFileDialog", "Show &hidden files", "Visa &dolda filer"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "File", "Fil"},
    {"QAbstractFileIconProvider", "Unknown", "Okänd"},

    {"QPageSetupDialog", "Page Setup", "Utskriftsformat"},
    {"QPrintPreviewDialog", "Page Setup", "Utskriftsformat"},
    {"QPageSetupWidget", "Paper", "Papper"},
    {"QPageSetupWidget", "Width:", "Bredd:"},
    {"QPageSetupWidget", "Height:", "Höjd:"},
    {"QPageSetupWidget", "Orientation", "Orientering"},
    {"QPageSetupWidget", "Reverse landscape", "Omvänt liggande"},
    {"QPageSetupWidget", "Reverse portrait", "Omvänt stående"},
    {"QPageSetupWidget", "Margins", "Marginaler"},
    {"QPageSetupWidget", "top margin", "övre marginal"},
    {"QPageSetupWidget", "left margin", "vänster marginal"},
    {"QPageSetupWidget", "right margin", "höger marginal"},
    {"QPageSetupWidget", "bottom margin", "nedre marginal"},
    {"QPageSetupWidget", "Page Layout", "Sidlayout"},
    {"QPageSetupWidget", "Page order:", "Sidordning:"},
    {"QPageSetupWidget", "Pages per sheet:", "Sidor per ark:"},
    {"QPageSetupWidget", "Millimeters (mm)", "Millimeter (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Tum (in)"},
    {"QPageSetupWidget", "Points (pt)", "Punkter (pt)"},
    {"QPageSetupWidget", "Custom", "Anpassad"},

    {"QPrintDialog", "Left to Right, Top to Bottom", "Vänster till höger, uppifrån och ned"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "Vänster till höger, nedifrån och upp"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "Höger till vänster, nedifrån och upp"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "Höger till vänster, uppifrån och ned"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "Nedifrån och upp, vänster till höger"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "Nedifrån och upp, höger till vänster"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "Uppifrån och ned, vänster till höger"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "Uppifrån och ned, höger till vänster"},
    {"QPrintDialog", "All Pages", "Alla sidor"},
    {"QPrintDialog", "Odd Pages", "Udda sidor"},
    {"QPrintDialog", "Even Pages", "Jämna sidor"},
    {"QPrintDialog", "&Options >>", "&Alternativ >>"},
    {"QPrintDialog", "&Options <<", "&Alternativ <<"},
    {"QPrintDialog", "&Print", "Skriv &ut"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv ut till fil (PDF)"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "Write PDF file", "Skriv en PDF-fil"},
    {"QPrintWidget", "&Name:", "&Namn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plats:"},
    {"QPrintWidget", "Preview", "Förhandsgranskning"},
    {"QPrintWidget", "Type:", "Typ:"},
    {"QPrintWidget", "Output &file:", "Utdata&fil:"},
    {"QPrintSettingsOutput", "Pages", "Sidor"},
    {"QPrintSettingsOutput", "Current Page", "Aktuell sida"},
    {"QPrintSettingsOutput", "Page Set:", "Sidurval:"},
    {"QPrintSettingsOutput", "Output Settings", "Utskriftsinställningar"},
    {"QPrintSettingsOutput", "Copies:", "Kopior:"},
    {"QPrintSettingsOutput", "Reverse", "Omvänd ordning"},
    {"QPrintSettingsOutput", "Color Mode", "Färgläge"},
    {"QPrintSettingsOutput", "Color", "Färg"},
    {"QPrintSettingsOutput", "Grayscale", "Gråskala"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Dubbelsidig utskrift"},
    {"QPrintSettingsOutput", "Off", "Av"},
    {"QPrintSettingsOutput", "Long side binding", "Bindning på långsidan"},
    {"QPrintSettingsOutput", "Short side binding", "Bindning på kortsidan"},
    {"QPrintSettingsOutput", "Options", "Alternativ"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Ange sidor eller intervall åtskilda med kommatecken. Ett intervall är två tal med ett bindestreck emellan. "
     "T.ex. skriver 3,5-7,9 ut sidorna 3, 5, 6, 7 och 9."},

    {"QPrintPreviewDialog", "Print Preview", "Förhandsgranska"},
    {"QPrintPreviewDialog", "Next page", "Nästa sida"},
    {"QPrintPreviewDialog", "Previous page", "Föregående sida"},
    {"QPrintPreviewDialog", "First page", "Första sidan"},
    {"QPrintPreviewDialog", "Last page", "Sista sidan"},
    {"QPrintPreviewDialog", "Fit width", "Anpassa till bredden"},
    {"QPrintPreviewDialog", "Fit page", "Anpassa till sidan"},
    {"QPrintPreviewDialog", "Zoom in", "Zooma in"},
    {"QPrintPreviewDialog", "Zoom out", "Zooma ut"},
    {"QPrintPreviewDialog", "Show single page", "Visa en sida"},
    {"QPrintPreviewDialog", "Show facing pages", "Visa uppslag"},
    {"QPrintPreviewDialog", "Show overview of all pages", "Visa alla sidor"},
    {"QPrintPreviewDialog", "Print", "Skriv ut"},
    {"QPrintPreviewDialog", "Page setup", "Utskriftsformat"},
    {"QPrintPreviewDialog", "Portrait", "Stående"},
    {"QPrintPreviewDialog", "Landscape", "Liggande"},
    {"QPrintPreviewDialog", "Export to PDF", "Exportera till PDF"},
};

// Joins the two strings with a 0x1f separator byte so that different pairs do not meet on one key:
// the pair AB and C gives AB, separator, C, while the pair A and BC gives A, separator, BC.
QByteArray Key(const char* context, const char* source)
{
    return QByteArray(context) + '\x1f' + source;
}

// Answers only for the added texts; every other text falls through to Qt's catalogue.
class TAddedSwedishTexts : public QTranslator {
public:
    // The hash is built once here; on a repeated context and source pair, insert keeps the later
    // entry. Entries whose Swedish equals the English, such as OK, still matter: their non-empty
    // answer stops Qt from asking the catalogue below.
    explicit TAddedSwedishTexts(QObject* parent) : QTranslator(parent)
    {
        for (const TText& text : AddedTexts)
            m_texts.insert(Key(text.Context, text.Source), QString::fromUtf8(text.Swedish));
    }
    // Disambiguation and plural count are ignored, so a text matches by context and source alone.
    // A null context or source, or a pair not in the hash, gives an empty string, which Qt treats
    // as no translation and passes on to the next translator.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return context && source ? m_texts.value(Key(context, source)) : QString();
    }
    // A QTranslator that has loaded no file reports itself empty. This one holds its texts in
    // memory instead, so it reports false to be treated as a translator that holds translations.
    bool isEmpty() const override { return false; }

private:
    // Keyed by Key(context, source); the values are the Swedish texts already decoded from UTF-8.
    QHash<QByteArray, QString> m_texts;
};

} // namespace

void InstallSwedishQtTexts(QCoreApplication& application)
{
    // With the Swedish locale, load looks for files named from the base name, the _ separator and
    // Swedish language names, such as qtbase_sv, in the translations folder.
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    // The translations folder of the Qt library in use, so the catalogue found belongs to the
    // installed Qt.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto catalogue = std::make_unique<QTranslator>();
    // The short-circuit || tries the older qt catalogue only when no qtbase catalogue loads.
    const bool found = catalogue->load(swedish, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
                       || catalogue->load(swedish, QStringLiteral("qt"), QStringLiteral("_"), folder);
    // On failure the unique_ptr frees the unused translator when the function returns. On success
    // the application becomes its parent and release hands it over, so it lives as long as the
    // application.
    if (found) {
        catalogue->setParent(&application);
        QCoreApplication::installTranslator(catalogue.release());
    }
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new TAddedSwedishTexts(&application));
}
