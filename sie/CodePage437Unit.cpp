#include "CodePage437Unit.h"

#include "ErrorUnit.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

class TCodePage437 {
public:
    static const TCodePage437& Table()
    {
        static const TCodePage437 table;
        return table;
    }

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

} // namespace

QByteArray ToPC8(const QString& text)
{
    const TCodePage437& table = TCodePage437::Table();
    QByteArray pc8(text.size(), Qt::Uninitialized);
    char* out = pc8.data();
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
    return pc8;
}

QString FromPC8(const QByteArray& bytes)
{
    const TCodePage437& table = TCodePage437::Table();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const uchar byte = static_cast<uchar>(c);
        if (!table.HasCharacter(byte))
            throw EError(QStringLiteral("Cannot convert text from PC8: ") + QString::fromLocal8Bit(std::strerror(EILSEQ)));
        *out++ = table.Character(byte);
    }
    return text;
}
