#pragma once

#include <QString>

// A test CA and a server certificate it signed for 127.0.0.1 and localhost, made by OpenSSL at test time in
// `ordner`: "ca.pem" (what a client trusts), "server.pem" and "server.key" (what the server shows). False with
// `fehler` set when openssl fails. `namen` replaces the certificate's names (openssl's subjectAltName form,
// "DNS:ftp.example"): a certificate of another server.
bool ErzeugeTestZertifikate(const QString& ordner, QString& fehler, const QString& namen = {});
