#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cctype>
#include <utility>
#include <vector>

// A server that quotes a refused login back, as tests/support/anmeldung_zitate.py writes its forms: the answers
// the SMTP and FTP test servers give one after the other (--refusal), each with a part around the quoted login
// that must stay readable. Between them the password stands at every place a base64 group can start, in both
// alphabets, with and without padding, framed by marks that are themselves base64 or URL characters.
struct TAnmeldungsZitat {
    const char* Text;
    const char* Bleibt;
};
inline const std::vector<TAnmeldungsZitat>& AnmeldungsZitate() {
    static const std::vector<TAnmeldungsZitat> zitate{
        {"5.7.8 {password} rejected", "rejected"},
        {"credentials {b64}.", "credentials"},
        {"input={b64np} refused", "input="},
        {"frame -{b64url}- end", "- end"},
        {"wrapped ({b64urlnp})", "wrapped ("},
        {"AUTH PLAIN {plain_b64} refused", "refused"},
        {"AUTH PLAIN {plain_b64np}.", "AUTH PLAIN"},
        {"data:{plain_b64url};", "data:"},
        {"token=\"{authz_b64}\"", "token="},
        {"Basic {basic_b64}, denied", ", denied"},
        {"hex [{hex}]", "hex ["},
        {"raw 0x{HEX} bad", " bad"},
        {"plain:{plain_hex} bad", "plain:"},
        {"url={url}&x=1", "&x=1"},
        {"form {url_plus};", "form "},
        {"lower {url_lower}.", "lower "},
        {"'{password}' is wrong", "is wrong"},
        {"angle <{b64}>", "angle <"},
        {"user {user} pw {b64np}-end", "-end"},
        {"twice {b64}{b64} over", "over"},
        {"Authorization: Basic {basic_b64}", "Authorization: Basic"},
        {"{plain_b64}", ""},
        {"json {\"user\":\"{user}\",\"pass\":\"{b64}\"}", "\"user\":"},
        {"login {user}/{password}.", "login "},
    };
    return zitate;
}

// Whether `text` lets five bytes of `passwort` in a row be read back: plainly, from a run of base64 characters
// decoded from any of its characters in either alphabet, from hexadecimal or from percent escapes. Written
// without the program's blanking, so it judges what that left.
inline bool ZeigtGeheimnis(const QString& text, const QString& passwort) {
    const QByteArray geheim = passwort.toUtf8();
    const auto enthaelt = [&](const QByteArray& bytes) {
        for (qsizetype i = 0; i + 5 <= geheim.size(); ++i)
            if (bytes.contains(geheim.mid(i, 5)))
                return true;
        return false;
    };
    const QByteArray utf8 = text.toUtf8();
    if (enthaelt(utf8) || enthaelt(QByteArray::fromPercentEncoding(utf8)) ||
        enthaelt(QByteArray::fromPercentEncoding(QByteArray(utf8).replace('+', ' '))))
        return true;
    // every run of base64 or hexadecimal characters, read from each of its first characters on
    const auto laeufe = [&](auto istZeichen) {
        std::vector<QByteArray> l;
        QByteArray lauf;
        for (const char c : utf8) {
            if (istZeichen(c)) {
                lauf += c;
                continue;
            }
            if (!lauf.isEmpty())
                l.push_back(lauf);
            lauf.clear();
        }
        if (!lauf.isEmpty())
            l.push_back(lauf);
        return l;
    };
    const auto base64 = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '-' || c == '_'; };
    for (const QByteArray& lauf : laeufe(base64))
        for (qsizetype ab = 0; ab < 4 && ab < lauf.size(); ++ab) {
            const QByteArray teil = lauf.mid(ab, (lauf.size() - ab) / 4 * 4);
            for (const auto art : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
                if (enthaelt(QByteArray::fromBase64(teil, art)))
                    return true;
        }
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (const QByteArray& lauf : laeufe(hex))
        for (qsizetype ab = 0; ab < 2 && ab < lauf.size(); ++ab)
            if (enthaelt(QByteArray::fromHex(lauf.mid(ab, (lauf.size() - ab) / 2 * 2))))
                return true;
    return false;
}
