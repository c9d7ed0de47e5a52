#pragma once

#include <QDateTime>
#include <QString>

// The pictures of RKSV receipt codes the till leaves for the tax advisor: the code of a signed receipt drawn
// by the report engine (libqrencode, error correction M) as a Windows bitmap.

// Writes the QR code of the receipt `jws` into `datei`: each module `faktor` (1 to 4, tb_qrcode) times two
// pixels square, with the quiet zone. False when the text is no signed receipt or the file cannot be written.
bool SchreibeRksvQrBild(const QString& jws, const QString& datei, int faktor = 2);

// "Sicherungen/Startbeleg.bmp" and "Sicherungen/Jahresbeleg<ddMMyyyyhhmm>.bmp" of the program folder.
QString StartbelegBild();
QString JahresbelegBild(const QDateTime& zeit);
