#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// An independent check of signed RKSV receipts (suite R1), as a verifier of the tax office would make it
// from the public rules: structure of the compact JWS, ES256 signature against the signing certificate,
// chain value, encrypted turnover counter, certificate serial. It shares no code with the signing tool.

enum class TRksvArt { Start, Normal, Null, Storno, Training };

struct TRksvBeleg {
    QString jws;
    TRksvArt art = TRksvArt::Normal;
    bool ausgefallen = false;      // signed in the failed-device form
    int geraet = 0;                // the signature device, key of the certificates
    QString belegnummer;
    qint64 umsatzzaehler = 0;      // the counter the receipt must carry (cents)
};

class TRksvPruefer {
public:
    TRksvPruefer(QString zda, QString kassenId, QByteArray aesSchluessel, QMap<int, QByteArray> zertifikate,
                 QMap<int, QString> seriennummern);
    // Checks the next receipt of the chain; the faults found, empty when it holds.
    QStringList Pruefen(const TRksvBeleg& beleg);

    static QString Verkettungswert(const QString& text);
    static std::optional<qint64> Entschluesseln(const QByteArray& schluessel, const QString& kassenId,
                                                const QString& belegnummer, const QString& base64);
    static bool Es256Prueft(const QByteArray& zertifikatDer, const QString& jws);

private:
    QString m_zda, m_kassenId;
    QByteArray m_aes;
    QMap<int, QByteArray> m_zertifikate;
    QMap<int, QString> m_seriennummern;
    QString m_vorigerJws;
};
