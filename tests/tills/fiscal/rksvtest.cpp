#include "rksvtest.h"

#include "rksv_pruefer.h"
#include "werkzeugtest.h"

#include "core/paths.h"
#include "support/rulesdb.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvsignatur.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kName = QStringLiteral("ATrustRegistrierkasseExe");

// Joins without a separator, so it relies on ProgramFolder() ending in one.
QString ImOrdner(const QString& name) { return ProgramFolder() + name; }

// Only the first call moves the tool aside; later calls overwrite the script, so one script is in
// force at a time.
void SchreibeSkript(const QString& inhalt) {
    const QString echt = ImOrdner(kName + QStringLiteral(".echt"));
    if (!QFile::exists(echt))
        QFile::rename(ImOrdner(kName), echt);
    QFile f(ImOrdner(kName));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(inhalt.toUtf8());
    f.close();
    // A newly created file is not executable, and the till could not start the script without
    // this.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Finds the answer file as the word after --outfile: "--zdaid --outfile /tmp/x" gives OUT=/tmp/x.
// The loop shifts nothing, so $1 and "$@" can still be used after it.
const QString kKopf = QStringLiteral(
    "#!/bin/sh\n"
    "DIR=$(dirname \"$0\")\n"
    "OUT=\"\"; prev=\"\"\n"
    "for a in \"$@\"; do [ \"$prev\" = \"--outfile\" ] && OUT=\"$a\"; prev=\"$a\"; done\n");
} // namespace

TRksvStandIn::TRksvStandIn() {
    // QFile::copy does not overwrite an existing file.
    QFile::remove(ImOrdner(kName));
    QFile::copy(WerkzeugDatei(kName), ImOrdner(kName));
}

void TRksvStandIn::Schalter(const QString& schluessel, const QString& wert) {
    if (wert.isEmpty())
        m_schalter.remove(schluessel);
    else
        m_schalter.insert(schluessel, wert);
    // The file is rewritten whole from the map, so a removed switch leaves no line behind.
    QByteArray ini;
    for (auto it = m_schalter.cbegin(); it != m_schalter.cend(); ++it)
        ini += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    QFile f(ImOrdner(kName + QStringLiteral("_Steuerung.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini);
}

QString TRksvStandIn::Programm() const { return ImOrdner(kName); }

QString TRksvStandIn::Antwort(const QStringList& argumente, int karte) const {
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("antwort.txt"));
    const QString programm = QFile::exists(ImOrdner(kName + QStringLiteral(".echt"))) ? ImOrdner(kName + QStringLiteral(".echt"))
                                                                                        : ImOrdner(kName);
    const TLauf lauf = Starten(programm, QStringList(argumente) << QStringLiteral("--outfile") << datei, {},
                               {{QStringLiteral("RV_ATRUST_KARTENNUMMER"), QString::number(karte)},
                                {QStringLiteral("RV_ATRUST_KARTE"), QStringLiteral("aktiv")}});
    return lauf.code == 0 ? ErsteZeile(datei) : QString();
}

QByteArray TRksvStandIn::ZertifikatDer(int karte) const {
    return QByteArray::fromBase64(Antwort({QStringLiteral("--certificate")}, karte).toLatin1());
}
QString TRksvStandIn::SeriennummerHex(int karte) const { return Antwort({QStringLiteral("--certserialhex")}, karte); }
QString TRksvStandIn::ZdaID() const { return Antwort({QStringLiteral("--zdaid")}, 1); }
QString TRksvStandIn::AesSchluessel() const { return Antwort({QStringLiteral("--aes_generate")}, 1); }

void ErsetzeSchritt(const QString& option, const QString& befehl) {
    SchreibeSkript(kKopf + QStringLiteral("case \"$1\" in\n  ") + option + QStringLiteral(") ") + befehl +
                   QStringLiteral("\n    exit $? ;;\nesac\nexec \"$DIR/") + kName + QStringLiteral(".echt\" \"$@\"\n"));
}

void ProtokolliereAufrufe() {
    SchreibeSkript(kKopf + QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$DIR/aufrufe.txt\"; done\n"
                                          "exec \"$DIR/") +
                   kName + QStringLiteral(".echt\" \"$@\"\n"));
}

QStringList Aufrufe() {
    QFile f(ImOrdner(QStringLiteral("aufrufe.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Calls follow one another without a mark between them, and empty arguments are dropped.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void PruefeBelegNachKarte(const QString& jws, const QString& daten, const QString& davor, bool ausgefallen,
                          const QByteArray& zertifikatDer) {
    const QStringList teile = jws.split(QLatin1Char('.'));
    // Guards the at(1) and at(2) below; a failed ASSERT leaves only this function, not the calling
    // test.
    ASSERT_EQ(teile.size(), 3) << jws.toStdString();
    EXPECT_EQ(QByteArray::fromBase64(teile.at(1).toLatin1(), QByteArray::Base64UrlEncoding), daten.toUtf8());
    EXPECT_TRUE(daten.endsWith(QLatin1Char('_') + TRksvPruefer::Verkettungswert(davor))) << "chained to the receipt before";
    if (ausgefallen) {
        EXPECT_EQ(QByteArray::fromBase64(teile.at(2).toLatin1(), QByteArray::Base64UrlEncoding), "Sicherheitseinrichtung ausgefallen");
    } else {
        EXPECT_TRUE(TRksvPruefer::Es256Prueft(zertifikatDer, jws));
    }
}

// ---- TSignierKasse ----

int& TSignierKasse::NaechsteId() {
    static int id = 0;
    return id;
}

TSignierKasse::TSignierKasse(QSqlDatabase db, int firma, QString kassenId, QString aesSchluessel, QString tabelle)
    : m_db(std::move(db)), m_firma(firma), m_kassenId(std::move(kassenId)), m_aes(std::move(aesSchluessel)), m_tabelle(std::move(tabelle)) {
    KarteLesen();
    m_zda = m_w.ZdaID().Text;
}

void TSignierKasse::KarteLesen() {
    m_zertifikat = m_w.Signaturzertifikat().Text;
    m_stellen = m_w.Zertifizierungsstellen().Text;
    m_serial = m_w.ZertifikatseriennummerHex().Text;
}

QString TSignierKasse::Beleg(double betrag, const QDateTime& zeit, TArt art, bool karteAktiv, int zahlungsart, int status, int zeilen) {
    ++m_nummer;
    // The signed number, such as 20240101-3, must agree with Periode_bv and Barverkauf_nr as
    // Zeilen writes them.
    const int periode = 20240101;
    TRksvBelegdaten d;
    d.ZdaID = m_zda;
    d.KassenID = m_kassenId;
    d.Belegnummer = QStringLiteral("%1-%2").arg(periode).arg(m_nummer);
    d.DatumZeit = RksvDatumZeit(zeit);
    d.Betraege = {betrag, 0, 0, 0, 0};
    // Counted in cents before encryption, so the receipt's own amount is included. Rounding
    // matters: 2.3 * 100 is slightly below 230 and would be cut to 229. A cancellation of -7.2
    // takes off 720, though its receipt shows kZaehlerStorno instead of the total.
    m_zaehler += qRound64(betrag * 100);
    d.Umsatzzaehler = art == Storno ? kZaehlerStorno : EncryptUmsatzzaehler(m_aes, m_kassenId, d.Belegnummer, m_zaehler);
    d.Seriennummer = RksvSeriennummer(m_serial);
    // A start receipt has no predecessor and chains to the cash register id.
    d.Verkettungswert = HashVorigerBeleg(m_w, art == Start ? m_kassenId : m_vorher);
    const TSignJWS s = SigniereBelegdaten(m_w, karteAktiv, RksvBelegtext(d), m_zertifikat);
    if (!s.Ok)
        return QString();
    Zeilen(betrag, zeit, art, zahlungsart, status, zeilen,
           {{QStringLiteral("Signaturzertifikat"), karteAktiv ? m_zertifikat : QStringLiteral("A")},
            {QStringLiteral("Zertifizierungsstellen"), karteAktiv ? m_stellen : QStringLiteral("A")},
            {QStringLiteral("JWSSignatur"), s.JWSSignatur}, {QStringLiteral("JWSString"), s.JWSString},
            {QStringLiteral("Umsatzzaehler"), m_zaehler}});
    // A receipt in the failed-device form is a link of the chain too.
    m_vorher = s.JWSSignatur;
    return s.JWSSignatur;
}

// Takes a receipt number but leaves m_zaehler and m_vorher alone: the amount is missing from the
// counter and the chain does not know the receipt.
void TSignierKasse::Unsigniert(double betrag, const QDateTime& zeit, TArt art, int zeilen) {
    ++m_nummer;
    Zeilen(betrag, zeit, art, 0, 0, zeilen,
           {{QStringLiteral("Signaturzertifikat"), QStringLiteral("A")}, {QStringLiteral("Zertifizierungsstellen"), QStringLiteral("A")},
            {QStringLiteral("JWSSignatur"), QStringLiteral("A")}, {QStringLiteral("JWSString"), QStringLiteral("A")},
            {QStringLiteral("Umsatzzaehler"), 0}});
}

void TSignierKasse::Zeilen(double betrag, const QDateTime& zeit, TArt art, int zahlungsart, int status, int zeilen,
                           const QVariantMap& fiskal) {
    // Each row repeats the full amount and the same signature: 7.2 in two rows is stored as 7.2
    // twice, while Beleg counts it once.
    for (int z = 1; z <= zeilen; ++z) {
        QVariantMap zeile{{QStringLiteral("ID_Barverkaufspositionen"), ++NaechsteId()}, {QStringLiteral("Firma"), m_firma},
                          {QStringLiteral("Periode_bv"), 20240101}, {QStringLiteral("Barverkauf_nr"), m_nummer},
                          {QStringLiteral("Position_X"), z}, {QStringLiteral("Erfassung"), zeit},
                          {QStringLiteral("KassenID"), m_kassenId}, {QStringLiteral("Status"), status},
                          {QStringLiteral("Zahlungsart"), zahlungsart}, {QStringLiteral("BarBetrag"), betrag},
                          {QStringLiteral("NettoABetrag"), betrag}};
        zeile.insert(fiskal);
        if (art == Start)
            zeile.insert(QStringLiteral("Artikel"), QStringLiteral("STARTBELEG"));
        if (art == Storno)
            zeile.insert(QStringLiteral("Hinweis"), QStringLiteral("Storno von Beleg"));
        InsertRow(m_db, m_tabelle, zeile);
    }
}
