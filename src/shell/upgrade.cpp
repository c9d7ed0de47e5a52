#include "shell/upgrade.h"

#include "core/data/database.h"
#include "core/data/einstellungen.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/passwords.h"
#include "core/paths.h"
#include "core/rules/accessdatei.h"
#include "core/rules/backup.h"
#include "core/rules/datenaustausch.h"
#include "core/clock.h"
#include "core/session.h"
#include "shell/angestellte.h"
#include "shell/sicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QUuid>
#include <QSqlRecord>
#include <cmath>
#include <memory>

// ---- Source ----

namespace {
QString ZufallsTeil() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }
}  // namespace

bool IstAccessDatei(const QString& datei) {
    const QString endung = QFileInfo(datei).suffix().toLower();
    return endung == QLatin1String("mdb") || endung == QLatin1String("accdb");
}

namespace {

// The scratch copies of Access sources by connection name.
QHash<QString, QString>& Quellkopien() {
    static QHash<QString, QString> kopien;
    return kopien;
}

// An old database of the program may hold a hundred thousand till receipts: its reading gets half an hour,
// and as much data as a Jet file of 2 GB can hold in any spelling.
TAccessGrenzen UpgradeGrenzen() {
    TAccessGrenzen g;
    g.Sekunden = 1800;
    g.MaxDaten = 16LL * 1024 * 1024 * 1024;
    return g;
}

QVariant KopieWert(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

// Copies the program's tables of the Access file `datei` into the new embedded database `kopie`. Only
// tables and columns the program knows are taken, under the program's spelling: no name of the file goes into
// a statement.
void KopiereAccessDatei(const QString& datei, const QString& kopie) {
    const QString verbindung = QStringLiteral("rv_upgrade_access_kopie");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        db.setDatabaseName(kopie);
        if (!db.open())
            throw EDatencheck(QStringLiteral("Die Kopie der alten Datenbank kann nicht angelegt werden: ") + db.lastError().text());
        MakePrivate(kopie);
        TQuery(db, QStringLiteral("PRAGMA journal_mode=OFF")).ExecSQL();
        TQuery(db, QStringLiteral("PRAGMA synchronous=OFF")).ExecSQL();
        QStringList tabellen;
        for (const TUpgradeTabelle& t : UpgradeKopierReihenfolge())
            tabellen << t.Tabelle;
        QString tabelle;
        QList<int> spalten;  // per column of the file: its place among the kept columns, -1 when not kept
        // One statement per table, prepared once for all its rows.
        std::unique_ptr<TQuery> einfuegen;
        int gehalten = 0;
        TTransaktion transaktion(db);
        LiesAccessTabellen(
            TAccessQuelle{datei, {}}, tabellen,
            [&](const QString& name, const QList<TAccessSpalte>& s) {
                tabelle.clear();
                for (const QString& t : tabellen)
                    if (t.compare(name, Qt::CaseInsensitive) == 0)
                        tabelle = t;
                spalten.clear();
                QStringList namen;
                for (const TAccessSpalte& c : s) {
                    QString spalte;
                    for (const QString& bekannt : SchemaColumns(tabelle))
                        if (bekannt.compare(c.Name, Qt::CaseInsensitive) == 0 && !namen.contains(bekannt))
                            spalte = bekannt;
                    spalten << (spalte.isEmpty() ? -1 : int(namen.size()));
                    if (!spalte.isEmpty())
                        namen << spalte;
                }
                gehalten = int(namen.size());
                // A table without any known column still counts its rows.
                if (namen.isEmpty())
                    namen << QStringLiteral("rv_zeile");
                QStringList parameter;
                for (int i = 0; i < namen.size(); ++i)
                    parameter << QStringLiteral(":p%1").arg(i);
                TQuery(db, QStringLiteral("create table ") + tabelle + QStringLiteral(" (") + namen.join(QStringLiteral(", ")) + QLatin1Char(')'))
                    .ExecSQL();
                einfuegen = std::make_unique<TQuery>(db, QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") +
                                                             namen.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                                                             parameter.join(QStringLiteral(", ")) + QLatin1Char(')'));
            },
            [&](const QString&, int, const QVariantList& werte) {
                QVariantList zeile(qMax(gehalten, 1));
                for (int i = 0; i < werte.size() && i < spalten.size(); ++i)
                    if (spalten.at(i) >= 0)
                        zeile[spalten.at(i)] = KopieWert(werte.at(i));
                for (int i = 0; i < zeile.size(); ++i)
                    einfuegen->Param(QStringLiteral("p%1").arg(i), zeile.at(i));
                einfuegen->ExecSQL();
            },
            UpgradeGrenzen(), true);
        einfuegen.reset();
        transaktion.Commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(verbindung);
}

}  // namespace

void EntferneQuelle(const QString& name) {
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    const QString kopie = Quellkopien().take(name);
    if (!kopie.isEmpty())
        for (const QString& endung : {QString(), QStringLiteral("-journal")})
            QFile::remove(kopie + endung);
}

QSqlDatabase RichteQuelleEin(const TUpgradeQuelle& q, const QString& name) {
    EntferneQuelle(name);
    if (q.Art == 0) {
        QString datei = q.Datei.trimmed();
        if (datei.startsWith(QLatin1Char('"')))
            datei.remove(0, 1);
        if (datei.endsWith(QLatin1Char('"')))
            datei.chop(1);
        if (datei.isEmpty() || !QFileInfo(datei).isFile())
            throw ETestException(kQuelleNichtGefunden);
        QString lesen = QFileInfo(datei).absoluteFilePath();
        if (IstAccessDatei(datei)) {
            // MDB Tools' ODBC driver takes no statement attributes, so Qt's ODBC driver cannot run a statement
            // on it: the file is read into a copy the upgrade reads instead.
            const QString kopie = QDir(QDir::tempPath()).filePath(QStringLiteral("rv_upgrade_%1.db").arg(ZufallsTeil()));
            Quellkopien().insert(name, kopie);
            try {
                KopiereAccessDatei(lesen, kopie);
            } catch (const EDatencheck& e) {
                EntferneQuelle(name);
                throw ETestException(kQuelleNichtVerbunden + QStringLiteral("\r\r") + e.Message());
            } catch (...) {
                EntferneQuelle(name);
                throw;
            }
            lesen = kopie;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(lesen);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(q.Servertyp == 0 ? QStringLiteral("QMYSQL") : QStringLiteral("QPSQL"), name);
    const QString server = q.Server.trimmed();
    const int doppelpunkt = server.lastIndexOf(QLatin1Char(':'));
    if (doppelpunkt > 0) {
        db.setHostName(server.left(doppelpunkt));
        db.setPort(server.mid(doppelpunkt + 1).toInt());
    } else {
        db.setHostName(server);
    }
    db.setDatabaseName(q.Datenbank.trimmed());
    if (!q.Benutzer.trimmed().isEmpty() || !q.Passwort.trimmed().isEmpty()) {
        db.setUserName(q.Benutzer.trimmed());
        db.setPassword(q.Passwort.trimmed());
    }
    db.setConnectOptions(q.Servertyp == 0 ? QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30") : QStringLiteral("connect_timeout=30"));
    return db;
}

// ---- Tables ----

const QStringList& UpgradeLoeschReihenfolge() {
    static const QStringList tabellen = {
        "KassenbuchGastro", "KassenbuchShop", "KassenbuchGastroVerschieben", "KassenbuchShopVerschieben",
        "Sonderkonditionen", "Artikelstatistik", "Kundenstatistik", "Artikelpositionen", "Angebotspositionen",
        "AngeboteVorlagen", "ArtikelpositionenVorschau", "Barverkaeufe", "BarverkaeufeShopVerschieben", "Sammelfakturen",
        "Textbausteine", "Protokoll", "Bestellungen", "Journal", "Rechte", "Versandarten", "Zahlungsarten",
        "BestellNummern", "BarverkaufNummern", "RechnungsNummernIntern", "RechnungsNummern", "AuftragsNummern",
        "Angebotsnummern", "LieferscheinNummern", "Lieferanten", "Lagerstamm", "Lagerorte", "Groessenschemas",
        "GastroPositionen", "BarverkaeufeGastro", "BarverkaeufeGastroVerschieben", "BarverkaufNummernGastro",
        "GastroObjekte", "GastroObjektTypen", "LagerChronologie", "Seriennummern", "Stuecklisten", "Artikelstamm",
        "Artikelgruppen", "Kundenstamm", "Kundengruppen", "KundenbriefeVorlagen", "Kundenbriefe", "Angestellte",
        "Ausgaben", "Einstellungen", "MWST", "Laender", "Firmenstamm"};
    return tabellen;
}

const QList<TUpgradeTabelle>& UpgradeKopierReihenfolge() {
    static const QList<TUpgradeTabelle> tabellen = [] {
        const char* const liste[][2] = {
            {"Firmenstamm", "Firmenstamm"}, {"Laender", "Laender"}, {"MWST", "MWST"},
            {"Kundengruppen", "Kundengruppen"}, {"Kundenstamm", "Kundenstamm"}, {"Artikelgruppen", "Artikelgruppen"},
            {"Artikelstamm", "Artikelstamm"}, {"Lieferanten", "Lieferanten"},
            {"Lieferscheinnummern", "LieferscheinNummern"}, {"Angebotsnummern", "Angebotsnummern"},
            {"Auftragsnummern", "AuftragsNummern"}, {"Rechnungsnummern", "RechnungsNummern"},
            {"Rechnungsnummernintern", "RechnungsNummernIntern"}, {"Barverkaufnummern", "BarverkaufNummern"},
            {"Bestellnummern", "BestellNummern"}, {"Zahlungsarten", "Zahlungsarten"}, {"Versandarten", "Versandarten"},
            {"Rechte", "Rechte"}, {"Journal", "Journal"}, {"Bestellungen", "Bestellungen"}, {"Protokoll", "Protokoll"},
            {"Textbausteine", "Textbausteine"}, {"Sammelfakturen", "Sammelfakturen"}, {"Barverkaeufe", "Barverkaeufe"},
            {"Artikelpositionenvorschau", "ArtikelpositionenVorschau"}, {"Angebotevorlagen", "AngeboteVorlagen"},
            {"Angebote", "Angebotspositionen"}, {"Artikelpositionen", "Artikelpositionen"},
            {"Kundenstatistik", "Kundenstatistik"}, {"Artikelstatistik", "Artikelstatistik"},
            {"Sonderkonditionen", "Sonderkonditionen"}, {"Größenschemas", "Groessenschemas"},
            {"Barverkaufnummerngastro", "BarverkaufNummernGastro"}, {"Gastroobjekttypen", "GastroObjektTypen"},
            {"Gastroobjekte", "GastroObjekte"}, {"Barverkäufe Gastro", "BarverkaeufeGastro"},
            {"Stücklisten", "Stuecklisten"}, {"Briefvorlagen", "KundenbriefeVorlagen"}, {"Kundenbriefe", "Kundenbriefe"},
            {"Angestellte", "Angestellte"}, {"Lagerorte", "Lagerorte"}, {"Lagerstamm", "Lagerstamm"},
            {"Einstellungen", "Einstellungen"}, {"Ausgaben", "Ausgaben"}, {"Gastropositionen", "GastroPositionen"},
            {"Seriennummern", "Seriennummern"}, {"LagerChronologie", "LagerChronologie"},
            {"Kassenbuch Shop", "KassenbuchShop"}, {"Kassenbuch Gastro", "KassenbuchGastro"},
            {"Kassenbuch Gastro verschieben", "KassenbuchGastroVerschieben"},
            {"Kassenbuch Shop verschieben", "KassenbuchShopVerschieben"},
            {"Barverkaeufe Shop verschieben", "BarverkaeufeShopVerschieben"},
            {"Barverkaeufe Gastro verschieben", "BarverkaeufeGastroVerschieben"},
        };
        QList<TUpgradeTabelle> t;
        for (const auto& e : liste) {
            const QString tabelle = QString::fromUtf8(e[1]);
            t.append({QString::fromUtf8(e[0]), tabelle,
                      tabelle == QLatin1String("Barverkaeufe") || tabelle == QLatin1String("BarverkaeufeGastro")});
        }
        return t;
    }();
    return tabellen;
}

// ---- Defaults of new rows ----

namespace {

// "Preis1..6" stands for Preis1 to Preis6; "Fusstext1..4_e" for Fusstext1_e to Fusstext4_e.
QStringList Spalten(const char* liste) {
    QStringList out;
    for (QString teil : QString::fromLatin1(liste).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        teil = teil.trimmed();
        const int punkte = teil.indexOf(QStringLiteral(".."));
        if (punkte < 0) {
            out << teil;
            continue;
        }
        int anfang = punkte;
        while (anfang > 0 && teil[anfang - 1].isDigit())
            --anfang;
        int ende = punkte + 2;
        while (ende < teil.size() && teil[ende].isDigit())
            ++ende;
        const int von = teil.mid(anfang, punkte - anfang).toInt();
        const int bis = teil.mid(punkte + 2, ende - punkte - 2).toInt();
        for (int i = von; i <= bis; ++i)
            out << teil.left(anfang) + QString::number(i) + teil.mid(ende);
    }
    return out;
}

struct TVorgaben {
    QVariantMap werte;
    void Leer(const char* liste) {
        for (const QString& s : Spalten(liste))
            werte.insert(s, QString(QLatin1String("")));
    }
    void Null(const char* liste) {
        for (const QString& s : Spalten(liste))
            werte.insert(s, 0);
    }
    void Setze(const char* liste, const QVariant& wert) {
        for (const QString& s : Spalten(liste))
            werte.insert(s, wert);
    }
};

} // namespace

QVariantMap NeueZeileVorgaben(const QString& tabelle, const QDateTime& jetzt, const QStringList& zielSpalten) {
    const QDateTime heute(jetzt.date(), QTime(0, 0));
    TVorgaben v;
    const QString t = tabelle.toLower();
    if (t == QLatin1String("firmenstamm")) {
        v.Setze("Benutzerdatum", heute);
        v.Leer("Name_FI, Anschrift_FI, Strasse_FI, PLZ_FI, Ort_FI, Bankkontonummer, Bankinstitut, Bankleitzahl, IBAN, BIC, "
               "LogoPfad, Fusstext1..4, Fusstext1..4_e, Fusstext1..4_f, Fusstext1..4_s, Fusstext1..4_n, "
               "Waehrungskuerzel, Benutzer, EMAIL1");
    } else if (t == QLatin1String("angebotevorlagen")) {
        v.Leer("Artikel, Artikelname, Text, Einheit, Baustein, AngebotsTitel, VorlagenTitel, Formel");
        v.Null("ID_Artikelposition, Menge, Preis, Rabatt, Gesamt, Einkaufspreis, FormelDrucken");
    } else if (t == QLatin1String("mwst")) {
        v.Setze("GueltigAb", heute);
        v.Null("Firma, MWST_A, MWST_B, MWST_C, MWST_D");
    } else if (t == QLatin1String("angebotspositionen")) {
        v.Setze("Angebotsdatum", heute);
        v.Setze("Benutzerdatum, Erfassungzeit", jetzt);
        v.Setze("BenutzerSession", QStringLiteral("NOSESSION"));
        v.Leer("Artikel, Text, Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU, Benutzer, Aktionen, "
               "Identifikation, Hinweis, Baustein, Formel, Info");
        v.Null("ID_Artikelpositionen, Firma, Periode_an, Angebot_nr, Position_X, Kunde, Rechnungsempfaenger, Menge, Preis, "
               "Rabatt, Einkaufspreis, Status, TeilsummenIndikator, NeueseiteIndikator, FormelDrucken");
    } else if (t == QLatin1String("artikelstamm")) {
        v.Setze("MWST, Skontofaehig, Rabattfaehig, Lagerfuehrung, Aktiv, IstKassaArtikel, PreisAenderbar", 1);
        v.Setze("ErloesKontoInland, ErloesKontoAusland, ErloesKontoEU, Seriennummer", QStringLiteral("0"));
        v.Setze("Mindestbestand, UmrechnungAEHinWEH", 1.0);
        v.Setze("ID_GS, Favoritenreihenfolge, ReihenfolgeInGruppe", -1);
        v.Setze("ButtonFarbe", 192 + 192 * 256 + 192 * 65536);
        v.Setze("Anlagedatum", jetzt);
        v.Leer("Artikel, Suchbegriff, BenutzerSession, EANCode, Bildpfad, Lagerort, Lieferant1Name, "
               "FremdartikelnummerLieferant1, Lieferant2Name, FremdartikelnummerLieferant2, Name_AR_e, Name_AR_f, "
               "Name_AR_s, Name_AR_n, Beschreibung_AR_e, Beschreibung_AR_f, Beschreibung_AR_s, Beschreibung_AR_n, "
               "Sonstiges1..5, Hauptnummer, Subnummer, Buttontext1, Buttontext2, BestandSammelArtikel, "
               "BestandSammelArtikel2..5, Einheit, Pfandartikel, HandyButtontext1, HandyButtontext2, NennfuellmengeEH, "
               "BasismengeEH");
        v.Null("Artikelgruppe, Preis1..6, Einkaufspreis, Markierung, Betrag_Verminderung_1..3, Menge_Verminderung_1..3, "
               "Lagerbestand, BildAufRechnung, BildAufLieferschein, BildAufAuftrag, BildAufAngebot, BildAufBestellung, "
               "BildAufKasse, Lieferant1, Lieferant1Einkaufspreis, Lieferant2, Lieferant2Einkaufspreis, Lager1..30, "
               "IstKuechenArtikel, IstSchankArtikel, IstGebaeckArtikel, IstFavorit, IstBeilage, SammelArtikelUmrechnung, "
               "SammelArtikelUmrechnung2..5, NichtSteuerpflichtig, OrderManFarbe, HatSeriennummern, PLU, AnzahlTickets, "
               "Preiskalkulation, Nennfuellmenge, Basismenge, Gebraucht, Exportiert");
    } else if (t == QLatin1String("artikelpositionen") || t == QLatin1String("artikelpositionenvorschau")) {
        v.Setze("Lieferdatum", heute);
        v.Setze("Benutzerdatum, Erfassungzeit", jetzt);
        v.Leer("Artikel, Text, Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferadresse_EKU, Benutzer, Aktionen, "
               "Identifikation, Hinweis, Leistungszeitraum, Benutzersession");
        if (t == QLatin1String("artikelpositionen"))
            v.Leer("Info");
        v.Null("ID_Artikelpositionen, Firma, Periode_ls, Periode_re, Periode_au, Periode_bv, Lieferschein_nr, Auftrag_nr, "
               "Barverkauf_nr, Rechnung_nr, Rechnungsdatum, Valutadatum, Auftragsdatum, Position_X, Kunde, "
               "Rechnungsempfaenger, Menge, Preis, Rabatt, Einkaufspreis, Status, Rechnungsbetrag, BereitsGeliefert, "
               "BereitsVerrechnet, LS_RE_TeilMenge, Periode_au_merken, Auftrag_nr_merken");
    } else if (t == QLatin1String("barverkaeufe")) {
        v.Setze("Benutzerdatum", jetzt);
        v.Leer("Angestellte, Artikel, Benutzer, Hinweis");
        v.Null("ID_Barverkaufspositionen, Firma, Periode_bv, Barverkauf_nr, Position_X, Filiale, Kassa, Erfassung, Kunde, "
               "Menge, Preis, Rabatt, Einkaufspreis, Status, Tagesabrechnung, Barbetrag, Zahlungsart, Barbetrag2, "
               "Zahlungsart2, MWSTABetrag, MWSTBBetrag, MWSTCBetrag, MWSTDBetrag");
    } else if (t == QLatin1String("kundenstamm")) {
        v.Setze("Preisliste, Skonto, MWST, Aktiv", 1);
        v.Setze("Anlagedatum", jetzt);
        v.Leer("Suchbegriff, Zusatzname_KU, BenutzerSession, Sonstiges1..5, Homepage, EMail1, EMail2, Bildpfad");
        v.Null("Firma, Kundengruppe, Land, Kunde, Rechnungsempfaenger, Rabatt, Zahlschein, Mahnung, InnerGemLieferung, "
               "Skontotage, Skontoprozent, Nettotage, Markierung, Uebersetzung, Bruttobetraganzeigen");
    } else if (t == QLatin1String("laender")) {
        v.Setze("Umrechnung", 1);
        v.Null("RappenRundung, LandTyp");
    } else if (t == QLatin1String("sonderkonditionen")) {
        v.Setze("Prioritaet, Preisliste", 1);
        v.Setze("VonDatum", heute);
        v.Setze("BisDatum", heute.addDays(36500));
        v.Setze("Benutzerdatum", jetzt);
        v.Leer("Artikel, Benutzer");
        v.Null("Firma, Kundengruppe, Artikelgruppe, Kunde, Rabatt, Preis");
    } else if (t == QLatin1String("lieferanten")) {
        v.Setze("MWST", 1);
        v.Setze("Versandart, Zahlungsart", -1);
        v.Leer("Suchbegriff, Zusatzname_LF, BenutzerSession, Sonstiges1..5, Kontaktperson1, TelefonKontaktperson1, "
               "HandyKontaktperson1, EMailKontaktperson1, Kontaktperson2, TelefonKontaktperson2, HandyKontaktperson2, "
               "EMailKontaktperson2, UStIdNr, BLZ, Bankname, Kontonummer, Kontoinhaber, IBAN, SWIFT, EigeneKundennummer");
        v.Null("Land, Lieferant, Markierung");
    } else if (t == QLatin1String("versandarten")) {
        v.Leer("Bezeichnung");
        v.Null("Versandart");
    } else if (t == QLatin1String("zahlungsarten")) {
        v.Leer("Bezeichnung");
        v.Null("Zahlungsart");
    } else if (t == QLatin1String("rechte")) {
        // A right the old database does not know is not granted: the administrator grants it on purpose.
        v.Setze("Type", QStringLiteral("Benutzer"));
        v.Leer("Passwort");
        for (int i = 0; i < BenutzerRechtCount; ++i)
            v.werte.insert(QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i))), 0);
        v.Null("Login");
    } else if (t == QLatin1String("bestellungen")) {
        v.Setze("Bestelldatum", heute);
        v.Setze("Benutzerdatum, Erfassungzeit", jetzt);
        v.Leer("Artikel, Text, Name_ELI, Strasse_Hnr_ELI, PLZ_ELI, Ort_ELI, Benutzer, Aktionen, Identifikation, "
               "BestellStatus, Hinweis, Benutzersession, Info, Versandart, Zahlungsart, Lieferadresse");
        v.Null("ID_Bestellpositionen, Firma, Periode_be, Bestell_nr, Position_X, Lieferant, Menge, Preis, Status, "
               "Bestellbetrag, BereitsGeliefert, BE_TeilMenge, NeuerEinkaufspreis");
    } else if (t == QLatin1String("angestellte")) {
        v.Leer("Sonstiges1..5, Email, BLZ, Bankname, Kontonummer, Kontoinhaber, IBAN, SWIFT, BenutzerLogin, PIN");
        v.Null("Land, KassaVollzugriff, KassaEingeschraenkt, KassaEingeschraenktPlus");
    } else if (t == QLatin1String("ausgaben")) {
        v.Setze("Firma", 1);
        v.Setze("Datum", heute);
        v.Leer("Ausgabenart, Konto, Zusatztextkurz, Zusatztextlang");
        v.Null("ID, Betrag");
    }
    // Only the columns the target has, in the target's spelling.
    QVariantMap werte;
    for (auto it = v.werte.begin(); it != v.werte.end(); ++it)
        for (const QString& spalte : zielSpalten)
            if (spalte.compare(it.key(), Qt::CaseInsensitive) == 0)
                werte.insert(spalte, it.value());
    return werte;
}

// ---- Values ----

bool PasstInSpalte(const QVariant& wert, const QString& typ, QVariant& ergebnis) {
    if (wert.isNull()) {
        ergebnis = QVariant();
        return true;
    }
    if (typ == QLatin1String("Long") || typ == QLatin1String("smallInt") || typ == QLatin1String("BigInt") ||
        typ == QLatin1String("Yes/No") || typ == QLatin1String("Counter")) {
        if (wert.typeId() == QMetaType::Bool) {
            // Access keeps "yes" as -1; the program's flags are 1.
            ergebnis = wert.toBool() ? 1 : 0;
            return true;
        }
        bool ok = false;
        const double d = wert.toDouble(&ok);
        if (!ok || !std::isfinite(d) || d != std::floor(d))
            return false;
        const qlonglong n = static_cast<qlonglong>(d);
        if (typ == QLatin1String("smallInt") && (n < -32768 || n > 32767))
            return false;
        if ((typ == QLatin1String("Long") || typ == QLatin1String("Counter")) && (n < INT32_MIN || n > INT32_MAX))
            return false;
        ergebnis = n;
        return true;
    }
    if (typ == QLatin1String("Double") || typ == QLatin1String("Currency")) {
        bool ok = false;
        const double d = wert.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        ergebnis = d;
        return true;
    }
    if (typ == QLatin1String("Date/Time")) {
        const QDateTime dt = DateTimeFromVariant(wert);
        if (!dt.isValid())
            return false;
        ergebnis = dt;
        return true;
    }
    const QString text = wert.toString();
    if (typ.startsWith(QLatin1String("Text("))) {
        const int laenge = typ.mid(5, typ.size() - 6).toInt();
        if (laenge > 0 && text.size() > laenge)
            return false;
    }
    ergebnis = text;
    return true;
}

// ---- The run ----

namespace {

// The tables of the schema the database has: an Access file tells them through its driver.
QStringList VorhandeneTabellen(const QSqlDatabase& db) {
    QStringList vorhanden;
    if (db.driverName() == QLatin1String("QODBC")) {
        const QStringList tabellen = db.tables();
        for (const QString& t : SchemaTables(TDatenbankTeil::Haupt))
            if (tabellen.contains(t, Qt::CaseInsensitive))
                vorhanden << t;
        return vorhanden;
    }
    const QStringList fehlend = MissingTables(db, TDatenbankTeil::Haupt);
    for (const QString& t : SchemaTables(TDatenbankTeil::Haupt))
        if (!fehlend.contains(t))
            vorhanden << t;
    return vorhanden;
}

// The target's columns of a table in the schema's spelling (a database of this program may lack a newer one).
QStringList ZielSpalten(const QSqlDatabase& ziel, const QString& tabelle) {
    TQuery leer(ziel, QStringLiteral("select * from ") + tabelle + QStringLiteral(" where 1=0"));
    leer.Open();
    const QSqlRecord vorhanden = leer.Raw().record();
    QStringList spalten;
    for (const QString& s : SchemaColumns(tabelle))
        for (int i = 0; i < vorhanden.count(); ++i)
            if (vorhanden.fieldName(i).compare(s, Qt::CaseInsensitive) == 0)
                spalten << s;
    return spalten;
}

// The stored PIN of a migrated employee: a hash as it is, a PIN number of an older database as its hash.
QVariant MigrierterPin(const QVariant& alt) {
    const QString text = alt.toString().trimmed();
    if (text.isEmpty() || IsPasswordHash(text))
        return text;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n == 0)
        return QString(QLatin1String(""));
    return HashAngestelltenPin(QString::number(n));
}

struct TKopie {
    QString tabelle;
    QStringList zielSpalten;
    struct TZuordnung {
        int index;  // field of the source
        QString spalte;
        QString typ;
    };
    QList<TZuordnung> zuordnung;
    bool vorbereitet = false;
    QDateTime jetzt;

    void Vorbereiten(const QSqlRecord& quelle) {
        for (int i = 0; i < quelle.count(); ++i)
            for (const QString& s : zielSpalten)
                if (s.compare(quelle.fieldName(i), Qt::CaseInsensitive) == 0)
                    zuordnung.append({i, s, SchemaColumnType(tabelle, s)});
        vorbereitet = true;
    }

    void Zeile(TQuery& quelle, TQuery& ziel) {
        if (!vorbereitet)
            Vorbereiten(quelle.Raw().record());
        QVariantMap zeile = NeueZeileVorgaben(tabelle, jetzt, zielSpalten);
        for (const TZuordnung& z : zuordnung) {
            QVariant wert;
            if (PasstInSpalte(quelle.Raw().value(z.index), z.typ, wert))
                zeile.insert(z.spalte, wert);
        }
        if (tabelle == QLatin1String("Angestellte") && zeile.contains(QStringLiteral("PIN"))) {
            // a PIN still kept as a number is known here in clear once: the phones' form is made with its hash
            const QString alt = zeile.value(QStringLiteral("PIN")).toString().trimmed();
            zeile.insert(QStringLiteral("PIN"), MigrierterPin(alt));
            if (!IsPasswordHash(alt) && zielSpalten.contains(QStringLiteral("PinHandyHash")) && !zeile.value(QStringLiteral("PIN")).toString().isEmpty()) {
                zeile.insert(HandyPinSpalten(HandyPinPaar(QString::number(alt.toLongLong()))));
            }
        }
        // The migrated database carries this program's version, so it passes the check at the next start.
        if (tabelle == QLatin1String("Einstellungen") && zielSpalten.contains(QStringLiteral("WebShopServerName")))
            zeile.insert(QStringLiteral("WebShopServerName"), kVersionsdatum);
        QStringList spalten, parameter;
        for (const QString& s : zielSpalten)
            if (zeile.contains(s)) {
                spalten << s;
                parameter << QStringLiteral(":p") + QString::number(parameter.size());
            }
        // The text stays the same from row to row, so the statement is prepared once.
        ziel.SetSQL(QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
                    QStringLiteral(") values (") + parameter.join(QStringLiteral(", ")) + QLatin1Char(')'));
        for (int i = 0; i < spalten.size(); ++i)
            ziel.Param(parameter[i], zeile.value(spalten[i]));
        ziel.ExecSQL();
    }
};

} // namespace

// ---- The new database ----

namespace {

// The name of the new schema or server database: the working one's (letters, digits and "_" only, so it
// needs no quoting), "_upg_" and a random part.
QString NeuerName(const QSqlDatabase& ziel) {
    TQuery q(ziel, DialectOf(ziel) == TSqlDialect::PostgreSQL ? QStringLiteral("select current_schema() as n")
                                                              : QStringLiteral("select database() as n"));
    q.Open();
    QString name;
    for (const QChar c : q.AsString(QStringLiteral("n")).toLower().left(40))
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            name += c;
    return (name.isEmpty() ? QStringLiteral("rv") : name) + QStringLiteral("_upg_") + ZufallsTeil();
}

void Ausfuehren(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// The new database the migration fills beside the working one: an embedded database file next to the
// working file, a schema of the working PostgreSQL database, a database of the MariaDB server. It is
// removed again when the migration ends, whatever happened.
class TNeueDatenbank {
public:
    explicit TNeueDatenbank(const QSqlDatabase& ziel) : m_ziel(ziel), m_dialekt(DialectOf(ziel)) {
        try {
            Anlegen();
        } catch (...) {
            Entfernen();
            throw;
        }
    }
    ~TNeueDatenbank() { Entfernen(); }
    TNeueDatenbank(const TNeueDatenbank&) = delete;
    TNeueDatenbank& operator=(const TNeueDatenbank&) = delete;

    QSqlDatabase Db() const { return QSqlDatabase::database(m_verbindung, false); }
    // How the working connection names a table of the new database.
    QString Tabelle(const QString& tabelle) const {
        return (m_dialekt == TSqlDialect::SQLite ? QStringLiteral("rv_neu") : m_name) + QLatin1Char('.') + tabelle;
    }
    // The working connection sees the new database (SQLite: attached; outside any transaction).
    void Anhaengen() {
        if (m_dialekt != TSqlDialect::SQLite)
            return;
        Db().close();
        TQuery q(m_ziel, QStringLiteral("attach database :pdatei as rv_neu"));
        q.Param(QStringLiteral("pdatei"), m_name).ExecSQL();
        m_angehaengt = true;
    }
    void Abhaengen() {
        if (!m_angehaengt)
            return;
        m_angehaengt = false;
        try {
            Ausfuehren(m_ziel, QStringLiteral("detach database rv_neu"));
        } catch (const std::exception&) {
            // the file goes anyway
        }
    }

private:
    void Anlegen() {
        const QString teil = ZufallsTeil();
        const QSqlDatabase& ziel = m_ziel;
        m_verbindung = ziel.connectionName() + QStringLiteral("_Upgrade");
        if (QSqlDatabase::contains(m_verbindung))
            QSqlDatabase::removeDatabase(m_verbindung);
        switch (m_dialekt) {
        case TSqlDialect::SQLite: {
            // The scratch name of the backups: a cut migration's file goes at the next backup or start.
            m_name = ziel.databaseName() + QStringLiteral(".upgrade.") + teil + QStringLiteral(".tmp");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_verbindung);
            db.setDatabaseName(m_name);
            if (!db.open())
                throw ETestException(QStringLiteral("Die neue Datenbank kann nicht angelegt werden: ") + db.lastError().text());
            MakePrivate(m_name);
            break;
        }
        case TSqlDialect::PostgreSQL: {
            m_name = NeuerName(ziel);
            Ausfuehren(ziel, QStringLiteral("create schema ") + m_name);
            m_angelegt = true;
            QSqlDatabase db = QSqlDatabase::cloneDatabase(ziel, m_verbindung);
            if (!db.open())
                throw ETestException(QStringLiteral("Die neue Datenbank kann nicht geöffnet werden: ") + db.lastError().text());
            PrepareServerSession(db);
            Ausfuehren(db, QStringLiteral("set search_path to ") + m_name);
            break;
        }
        case TSqlDialect::MySQL: {
            m_name = NeuerName(ziel);
            Ausfuehren(ziel, QStringLiteral("create database ") + m_name + QStringLiteral(" character set utf8mb4"));
            m_angelegt = true;
            QSqlDatabase db = QSqlDatabase::cloneDatabase(ziel, m_verbindung);
            db.setDatabaseName(m_name);
            if (!db.open())
                throw ETestException(QStringLiteral("Die neue Datenbank kann nicht geöffnet werden: ") + db.lastError().text());
            PrepareServerSession(db);
            break;
        }
        }
        CreateSchema(Db(), TDatenbankTeil::Haupt);
    }
    void Entfernen() {
        Abhaengen();
        if (QSqlDatabase::contains(m_verbindung)) {
            QSqlDatabase::database(m_verbindung, false).close();
            QSqlDatabase::removeDatabase(m_verbindung);
        }
        try {
            switch (m_dialekt) {
            case TSqlDialect::SQLite:
                for (const QString& endung : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(m_name + endung);
                break;
            case TSqlDialect::PostgreSQL:
                if (m_angelegt)
                    Ausfuehren(m_ziel, QStringLiteral("drop schema ") + m_name + QStringLiteral(" cascade"));
                break;
            case TSqlDialect::MySQL:
                if (m_angelegt)
                    Ausfuehren(m_ziel, QStringLiteral("drop database ") + m_name);
                break;
            }
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Datenbankupgrade: ") + ExceptionMessage(e)));
        }
        m_angelegt = false;
    }

    QSqlDatabase m_ziel;
    TSqlDialect m_dialekt;
    QString m_verbindung;
    QString m_name;
    bool m_angelegt = false;
    bool m_angehaengt = false;
};

qint64 Zeilen(const QSqlDatabase& db, const QString& tabelle) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from ") + tabelle);
    q.Open();
    return q.AsLargeInt(QStringLiteral("Anzahl"));
}

const QString kGescheitert = QStringLiteral("XXXXXX");

} // namespace

const QStringList& UpgradePflichtTabellen() {
    static const QStringList tabellen = {"Firmenstamm", "Einstellungen", "Rechte",      "Laender",
                                         "MWST",        "Artikelstamm",  "Kundenstamm", "Artikelpositionen"};
    return tabellen;
}

QStringList FehlendeUpgradeTabellen(const QSqlDatabase& quelle) {
    const QStringList vorhanden = VorhandeneTabellen(quelle);
    QStringList fehlend;
    for (const QString& t : UpgradePflichtTabellen())
        if (!vorhanden.contains(t))
            fehlend << t;
    return fehlend;
}

QString KeineProgrammdatenbankText(const QStringList& fehlend) {
    return QStringLiteral("Die alte Datenbank ist keine Datenbank dieses Programms: es fehlen die Tabellen ") +
           fehlend.join(QStringLiteral(", ")) + QLatin1Char('.');
}

TUpgradeErgebnis FuehreUpgradeAus(const QSqlDatabase& quelle, const QSqlDatabase& ziel, const TUpgradeAnzeige& anzeige,
                                  bool ohneTransaktionen, const std::function<void()>& sichern) {
    TUpgradeErgebnis ergebnis;
    // A source that is no database of the program is refused before anything is touched.
    QStringList inQuelle;
    try {
        const QStringList fehlend = FehlendeUpgradeTabellen(quelle);
        if (!fehlend.isEmpty()) {
            ergebnis.Protokoll << kGescheitert + KeineProgrammdatenbankText(fehlend);
            return ergebnis;
        }
        inQuelle = VorhandeneTabellen(quelle);
    } catch (const std::exception& e) {
        ergebnis.Protokoll << kGescheitert + ExceptionMessage(e);
        return ergebnis;
    }
    if (sichern) {
        try {
            sichern();
        } catch (const std::exception& e) {
            ergebnis.Protokoll << kGescheitert + QStringLiteral("Die Sicherung der Datenbank ist gescheitert, das Upgrade "
                                                                "wurde nicht begonnen: ") + ExceptionMessage(e);
            return ergebnis;
        }
    }

    bool fehler = false;
    try {
        // The old content fills a new database first; the working database is not touched until every table
        // of the source stands there with all its rows.
        TNeueDatenbank neu(ziel);
        QHash<QString, qint64> soll;
        for (const TUpgradeTabelle& t : UpgradeKopierReihenfolge()) {
            if (anzeige.Tabelle)
                anzeige.Tabelle(t.Caption);
            if (!inQuelle.contains(t.Tabelle)) {
                ergebnis.Protokoll << kGescheitert + QStringLiteral("Die Tabelle ") + t.Tabelle +
                                          QStringLiteral(" gibt es in der alten Datenbank nicht.");
                soll.insert(t.Tabelle, 0);
                continue;
            }
            TKopie kopie{t.Tabelle, ZielSpalten(neu.Db(), t.Tabelle), {}, false, Now()};
            TQuery source(quelle, QStringLiteral("select * from ") + t.Tabelle +
                                      (t.NeuesteZuerst ? QStringLiteral(" order by ID_Barverkaufspositionen desc") : QString()));
            TQuery target(neu.Db());
            TQRY_Datenaustausch job;
            job.Connection = neu.Db();
            job.SourceQuery = &source;
            job.TargetQuery = &target;
            job.Fortschritt = anzeige.Fortschritt;
            job.ShowErrorMessage = false;
            job.OnRecord = [&kopie](TQuery& s, TQuery& z, QString&) { kopie.Zeile(s, z); };
            if (!job.Execute(!ohneTransaktionen)) {
                fehler = true;
                ergebnis.Protokoll << kGescheitert + t.Tabelle + QStringLiteral(": ") + job.LastError;
                continue;
            }
            soll.insert(t.Tabelle, Zeilen(quelle, t.Tabelle));
            const qint64 ist = Zeilen(neu.Db(), t.Tabelle);
            if (ist != soll.value(t.Tabelle)) {
                fehler = true;
                ergebnis.Protokoll << kGescheitert + t.Tabelle +
                                          QStringLiteral(": %1 von %2 Zeilen übernommen").arg(ist).arg(soll.value(t.Tabelle));
            }
        }
        if (!fehler) {
            // The swap: one transaction empties the working tables and takes the new ones' rows, and counts
            // them again before it commits.
            if (anzeige.Tabelle)
                anzeige.Tabelle(QStringLiteral("Datenbank übernehmen"));
            neu.Anhaengen();
            {
                const QStringList vorhanden = VorhandeneTabellen(ziel);
                TTransaktion transaktion(ziel);
                for (const QString& tabelle : UpgradeLoeschReihenfolge())
                    if (vorhanden.contains(tabelle))
                        Ausfuehren(ziel, QStringLiteral("delete from ") + tabelle);
                for (const TUpgradeTabelle& t : UpgradeKopierReihenfolge()) {
                    const QString spalten = ZielSpalten(ziel, t.Tabelle).join(QStringLiteral(", "));
                    Ausfuehren(ziel, QStringLiteral("insert into ") + t.Tabelle + QStringLiteral(" (") + spalten +
                                         QStringLiteral(") select ") + spalten + QStringLiteral(" from ") + neu.Tabelle(t.Tabelle));
                    const qint64 ist = Zeilen(ziel, t.Tabelle);
                    if (ist != soll.value(t.Tabelle))
                        throw ETestException(t.Tabelle + QStringLiteral(": %1 von %2 Zeilen übernommen").arg(ist).arg(soll.value(t.Tabelle)));
                }
                transaktion.Commit();
            }
        }
    } catch (const std::exception& e) {
        fehler = true;
        ergebnis.Protokoll << kGescheitert + ExceptionMessage(e);
    }
    ergebnis.Erfolgreich = !fehler;
    // Every table was filled anew: the planner learns what they hold now.
    if (ergebnis.Erfolgreich) {
        RefreshPlannerStatistics(ziel);
        // logins are not made up or changed here: the user decides who is who
        ergebnis.LoginMaengel = LoginMaengel(ziel);
    }
    WriteProtokoll(ergebnis.Erfolgreich ? QStringLiteral("Datenbankupgrade wurde ausgeführt")
                                        : QStringLiteral("Datenbankupgrade gescheitert, die Datenbank wurde nicht verändert"));
    return ergebnis;
}

void SichereVorUpgrade() {
    const QString sicherungen = ProgramPath(QStringLiteral("Sicherungen"));
    QDir().mkpath(sicherungen);
    NeueSicherung(sicherungen, [](const QString& ordner) { AutoBackupDatenbank(ordner); });
}
