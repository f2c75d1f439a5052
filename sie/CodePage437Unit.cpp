#include "CodePage437Unit.h"

#include "ErrorUnit.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <locale.h>

namespace {

class TCodePage437 {
public:
    static const TCodePage437& Table()
    {
        static const TCodePage437 table;
        return table;
    }

    // The character is in the code page.
    bool HasByte(char16_t character) const { return m_bytes[character] != 0; }
    // The character of the byte; none when the code page leaves it out.
    char16_t Character(uchar byte) const { return m_characters[byte]; }
    bool HasCharacter(uchar byte) const { return m_characters[byte] != 0 || byte == 0; }
    // The byte of the character, or '?' when the code page lacks it.
    char Byte(char16_t character) const
    {
        const quint16 entry = m_bytes[character];
        return entry == 0 ? '?' : static_cast<char>(entry - 1);
    }

private:
    TCodePage437()
    {
        const iconv_t converter = iconv_open("UTF-16LE", "CP437");
        if (converter == reinterpret_cast<iconv_t>(-1))
            throw EError(QStringLiteral("Cannot convert text to PC8: ") + QString::fromLocal8Bit(std::strerror(errno)));
        for (int byte = 0; byte < 256; ++byte) {
            char in = static_cast<char>(byte);
            char16_t out[2] = {0, 0};
            char* inPos = &in;
            char* outPos = reinterpret_cast<char*>(out);
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            // Every character of the code page lies in the Basic Multilingual Plane.
            if (iconv(converter, &inPos, &inLeft, &outPos, &outLeft) == static_cast<size_t>(-1)
                || outLeft != sizeof out - sizeof out[0])
                continue;
            m_characters[static_cast<size_t>(byte)] = out[0];
            m_bytes[out[0]] = static_cast<quint16>(byte + 1);
        }
        iconv_close(converter);
    }

    std::array<char16_t, 256> m_characters{};
    std::array<quint16, 65536> m_bytes{};   // byte + 1; 0 = none
};

// The likeness in the code page of characters it lacks. glibc takes the
// likeness from the locale's transliteration tables, and the C locale has none
// ("Ł" would be "?"), so the conversion runs in C.UTF-8 (glibc has it since
// 2.35), whatever the user's locale is, for this thread only and for the
// converter's lifetime.
class TTransliterator {
public:
    TTransliterator()
        : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr))),
          m_previous(m_locale ? uselocale(m_locale) : locale_t(nullptr)),
          m_converter(iconv_open("CP437//TRANSLIT", "UTF-32LE"))
    {
        if (m_converter == reinterpret_cast<iconv_t>(-1)) {
            const int error = errno;
            RestoreLocale();
            throw EError(QStringLiteral("Cannot convert text to PC8: ") + QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    ~TTransliterator()
    {
        iconv_close(m_converter);
        RestoreLocale();
    }
    TTransliterator(const TTransliterator&) = delete;
    TTransliterator& operator=(const TTransliterator&) = delete;

    // "?" when glibc knows no likeness.
    QString Likeness(char32_t character)
    {
        char32_t in = qToLittleEndian(character);
        char out[16];
        char* inPos = reinterpret_cast<char*>(&in);
        char* outPos = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_converter, &inPos, &inLeft, &outPos, &outLeft) == static_cast<size_t>(-1) || outPos == out)
            return QStringLiteral("?");
        return FromPC8(QByteArray(out, outPos - out));
    }

private:
    void RestoreLocale()
    {
        if (!m_locale)
            return;
        uselocale(m_previous);
        freelocale(m_locale);
    }

    locale_t m_locale;
    locale_t m_previous;
    iconv_t m_converter;
};

} // namespace

bool IsPC8Text(QStringView text)
{
    const TCodePage437& table = TCodePage437::Table();
    return std::all_of(text.cbegin(), text.cend(), [&table](QChar c) { return table.HasByte(c.unicode()); });
}

QString PC8Text(const QString& text)
{
    // Nearly every text is in the code page already, and is passed on shared.
    if (IsPC8Text(text))
        return text;
    const TCodePage437& table = TCodePage437::Table();
    TTransliterator transliterator;
    QString written;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (table.HasByte(c.unicode())) {
            written += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            written += transliterator.Likeness(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            written += c.isSurrogate() ? QStringLiteral("?") : transliterator.Likeness(c.unicode());
        }
    }
    return written;
}

QByteArray ToPC8(const QString& text)
{
    QByteArray pc8;
    AppendPC8(pc8, text);
    return pc8;
}

void AppendPC8(QByteArray& pc8, QStringView text)
{
    const TCodePage437& table = TCodePage437::Table();
    const qsizetype start = pc8.size();
    // At most a byte a character; resize grows the buffer geometrically, so
    // appending a file line by line copies it only a few times.
    pc8.resize(start + text.size());
    char* out = pc8.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            // A character beyond the 16-bit range, or half of one: the code page has neither.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            *out++ = '?';
            continue;
        }
        *out++ = table.Byte(c.unicode());
    }
    pc8.truncate(out - pc8.data());
}

QString FromPC8(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    AssignFromPC8(text, bytes);
    return text;
}

void AssignFromPC8(QString& text, QByteArrayView bytes)
{
    const TCodePage437& table = TCodePage437::Table();
    text.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const uchar byte = static_cast<uchar>(c);
        if (!table.HasCharacter(byte))
            throw EError(QStringLiteral("Cannot convert text from PC8: ") + QString::fromLocal8Bit(std::strerror(EILSEQ)));
        *out++ = table.Character(byte);
    }
}
