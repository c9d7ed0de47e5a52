#pragma once

#include <QString>

// A test CA and a server certificate it signed for 127.0.0.1 and localhost, made by OpenSSL at test time in
// `ordner`: "ca.pem" (what a client trusts), "server.pem" and "server.key" (what the server shows). False with
// `fehler` set when openssl fails.
bool ErzeugeTestZertifikate(const QString& ordner, QString& fehler);
