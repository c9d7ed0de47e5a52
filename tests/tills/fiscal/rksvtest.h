#pragma once

#include "tills/fiscal/rksvwerkzeug.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The signing tool's stand-in in the program folder of a test (ProgramFolder()), where the till runs it. It
// keeps its card files beside itself and reads its switches from its control file there.
class TRksvStandIn {
public:
    TRksvStandIn();
    // Sets a switch of the control file (Karte, Software, KartenNummer, ZDA, Fehler_<step>); an empty value
    // removes it.
    void Schalter(const QString& schluessel, const QString& wert);
    QString Programm() const;
    // What the card `karte` of the reader holds (the step run with that card in the reader).
    QByteArray ZertifikatDer(int karte = 1) const;
    QString SeriennummerHex(int karte = 1) const;
    QString ZdaID() const;
    // A fresh AES-256 key in Base64 from the tool.
    QString AesSchluessel() const;

private:
    QString Antwort(const QStringList& argumente, int karte) const;
    QMap<QString, QString> m_schalter;
};

// A stand-in that lives in a script beside it: the tool's answers, except that `option` ends as the script
// says (a validity date of our choice, a tool that hangs). The script replaces the tool in the program folder.
// `befehl` is the shell text run for that option; "$OUT" names its answer file.
void ErsetzeSchritt(const QString& option, const QString& befehl);
// Replaces the tool by a script that writes every argument it is called with into "aufrufe.txt" beside it and
// then runs the stand-in: which texts reach a command line.
void ProtokolliereAufrufe();
QStringList Aufrufe();

// A receipt stored after its card was charged, as the verifier reads it: a JWS of exactly its receipt data
// `daten`, chained to the receipt before (`davor`: its JWS), signed by the card of the certificate
// `zertifikatDer` or, `ausgefallen`, in the form of a failed security device.
void PruefeBelegNachKarte(const QString& jws, const QString& daten, const QString& davor, bool ausgefallen,
                          const QByteArray& zertifikatDer);

// ---- Signed receipts without the till ---------------------------------------------------------------------

// A cash box that signs receipts with the fiscal rules and the stand-in and writes them as rows of the till's
// table (Barverkaeufe or BarverkaeufeGastro), as the receipt save leaves them: for the readers of signed
// receipts (export, re-signing).
class TSignierKasse {
public:
    enum TArt { Normal, Start, Storno };
    TSignierKasse(QSqlDatabase db, int firma, QString kassenId, QString aesSchluessel, QString tabelle = QStringLiteral("Barverkaeufe"));
    // One receipt of `zeilen` rows with the gross amount `betrag` in class A (net column as the save leaves it);
    // returns its JWS.
    QString Beleg(double betrag, const QDateTime& zeit, TArt art = Normal, bool karteAktiv = true, int zahlungsart = 0,
                  int status = 0, int zeilen = 1);
    // A receipt stored while RKSV was switched off: the signature columns at "A", the article and note the till
    // writes for its kind. Only the re-signing chains it; the cash box signs nothing after it.
    void Unsigniert(double betrag, const QDateTime& zeit, TArt art = Normal, int zeilen = 1);
    // Reads the certificate texts again (after the card in the reader was changed).
    void KarteLesen();
    qint64 Zaehler() const { return m_zaehler; }
    QString Letzter() const { return m_vorher; }
    static int& NaechsteId();

private:
    void Zeilen(double betrag, const QDateTime& zeit, TArt art, int zahlungsart, int status, int zeilen, const QVariantMap& fiskal);
    QSqlDatabase m_db;
    int m_firma;
    QString m_kassenId, m_aes, m_tabelle;
    TRksvWerkzeug m_w;
    QString m_zertifikat, m_stellen, m_serial, m_zda;
    qint64 m_zaehler = 0;
    QString m_vorher;
    int m_nummer = 0;
};
