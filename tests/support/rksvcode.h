#pragma once

// What an RKSV receipt's machine-readable code must hold, worked out from the stored compact JWS on its own:
// the signed receipt data, "_", and the signature in Base64, as the regulation writes the code.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QString RksvCodeText(const QString& jws) {
    const QStringList teile = jws.split(QLatin1Char('.'));
    if (teile.size() != 3)
        return QStringLiteral("<kein JWS: ") + jws + QLatin1Char('>');
    const auto b64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromUtf8(QByteArray::fromBase64(teile[1].toLatin1(), b64url)) + QLatin1Char('_') +
           QString::fromLatin1(QByteArray::fromBase64(teile[2].toLatin1(), b64url).toBase64());
}
