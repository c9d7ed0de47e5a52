/*
 * Brings article and customer master data from a text file into the tables Artikelstamm and
 * Kundenstamm. An import first checks the order and refuses with a message, then reads the whole
 * file once to settle how its numbers are written, and then lets TImport call a line handler for
 * each data line. The handler locks the key table at its first usable line, looks the number up
 * and writes the row. Articles can be updated, customers are only added. In shelf-group mode the
 * old articles are first moved to another group, and the move, the import and the numbering share
 * one transaction, so the order of these steps matters.
 */
#include "exchange/einfachimport.h"

#include "exchange/importbestand.h"
#include "exchange/importdateiart.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/checks.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

const QString kKeinRechtArtikel = QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!");
const QString kKeinRechtKunde = QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!");

// The result starts with a blank so that it can be appended directly to a select. SQLite knows no
// "for update" clause, so nothing is added there.
QString Sperre(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// Column names are the program's own; the values are bound.
void Einfuegen(const QSqlDatabase& db, const QString& tabelle, const QVariantMap& werte) {
    // QVariantMap iterates in key order, so the column list and the parameter list line up by
    // position. A map with Firma and Kunde gives "(Firma, Kunde) values (:Firma, :Kunde)".
    QStringList spalten, parameter;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        spalten << it.key();
        parameter << QLatin1Char(':') + it.key();
    }
    TQuery q(db, QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + parameter.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}

// Sets just the columns in the map; the others keep their stored values. The map needs at least
// one entry, or the set clause is empty, and it must not have a key named pArtikel, because that
// parameter carries the article number of the where clause.
void ArtikelAendern(const QSqlDatabase& db, const QString& artikel, const QVariantMap& werte) {
    QStringList zuweisungen;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        zuweisungen << it.key() + QStringLiteral(" = :") + it.key();
    TQuery q(db, QStringLiteral("update Artikelstamm set ") + zuweisungen.join(QStringLiteral(", ")) +
                     QStringLiteral(" where Artikel = :pArtikel"));
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Param(QStringLiteral("pArtikel"), artikel);
    // The row was read under its lock a moment ago; a count other than one is a fault, not a skip.
    if (q.ExecSQL() != 1)
        throw EDatencheck(QStringLiteral("Artikel ") + artikel + QStringLiteral(" konnte nicht geändert werden!"));
}

}  // namespace

// Builds the full default row of a new article as column name to value. The caller lays its own
// values over it by inserting under the same key, so a default survives only where the caller has
// none. The article number itself is not among the defaults and must be added.
QVariantMap ArtikelNeuVorgaben(bool kleinunternehmer, int gruppe, const QDateTime& jetzt) {
    QVariantMap m;
    const QString leer;
    for (const char* f : {"Suchbegriff", "BenutzerSession", "ErloesKontoInland", "ErloesKontoAusland", "ErloesKontoEU", "EANCode",
                          "Bildpfad", "Lagerort", "Lieferant1Name", "FremdartikelnummerLieferant1", "Lieferant2Name",
                          "FremdartikelnummerLieferant2", "Name_AR_e", "Name_AR_f", "Name_AR_s", "Name_AR_n", "Beschreibung_AR_e",
                          "Beschreibung_AR_f", "Beschreibung_AR_s", "Beschreibung_AR_n", "Sonstiges1", "Sonstiges2", "Sonstiges3",
                          "Sonstiges4", "Sonstiges5", "Hauptnummer", "Buttontext1", "Buttontext2", "BestandSammelArtikel",
                          "BestandSammelArtikel2", "BestandSammelArtikel3", "BestandSammelArtikel4", "BestandSammelArtikel5",
                          "Einheit", "Pfandartikel", "HandyButtontext1", "HandyButtontext2", "NennfuellmengeEH", "BasismengeEH"})
        m.insert(QLatin1String(f), leer);
    for (const char* f : {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Einkaufspreis", "Betrag_Verminderung_1",
                          "Betrag_Verminderung_2", "Betrag_Verminderung_3", "Menge_Verminderung_1", "Menge_Verminderung_2",
                          "Menge_Verminderung_3", "Lagerbestand", "Lieferant1Einkaufspreis", "Lieferant2Einkaufspreis",
                          "SammelArtikelUmrechnung", "SammelArtikelUmrechnung2", "SammelArtikelUmrechnung3",
                          "SammelArtikelUmrechnung4", "SammelArtikelUmrechnung5", "Nennfuellmenge", "Basismenge"})
        m.insert(QLatin1String(f), 0.0);
    // The columns are numbered from Lager1 to Lager30, so the loop counts from 1.
    for (int i = 1; i <= 30; ++i)
        m.insert(QStringLiteral("Lager%1").arg(i), 0.0);
    m.insert(QStringLiteral("Artikelgruppe"), gruppe);
    // This is the number of the VAT class, counted as in FeldWerte: 1 for rate A up to 4 for rate
    // D. Small-business mode starts with class 4.
    m.insert(QStringLiteral("MWST"), kleinunternehmer ? 4 : 1);
    for (const char* f : {"Markierung", "BildAufRechnung", "BildAufLieferschein", "BildAufAuftrag", "BildAufAngebot",
                          "BildAufBestellung", "Lieferant1", "Lieferant2", "IstKuechenArtikel", "IstSchankArtikel",
                          "IstGebaeckArtikel", "IstFavorit", "IstBeilage", "NichtSteuerpflichtig", "OrderManFarbe",
                          "HatSeriennummern", "PLU", "AnzahlTickets", "Preiskalkulation", "BildAufKasse", "Gebraucht", "Exportiert"})
        m.insert(QLatin1String(f), 0);
    for (const char* f : {"Skontofaehig", "Rabattfaehig", "Lagerfuehrung", "Aktiv", "IstKassaArtikel", "PreisAenderbar"})
        m.insert(QLatin1String(f), 1);
    m.insert(QStringLiteral("Mindestbestand"), 1.0);
    m.insert(QStringLiteral("UmrechnungAEHinWEH"), 1.0);
    for (const char* f : {"ID_GS", "Favoritenreihenfolge", "ReihenfolgeInGruppe"})
        m.insert(QLatin1String(f), -1);
    m.insert(QStringLiteral("Seriennummer"), QStringLiteral("0"));
    // ArtikelVerschieben and ReihenfolgeNummerieren select on Subnummer = '1'. An article created
    // with another value would be neither moved away nor numbered.
    m.insert(QStringLiteral("Subnummer"), QStringLiteral("1"));
    m.insert(QStringLiteral("ButtonFarbe"), 0xC0C0C0);  // silver
    m.insert(QStringLiteral("Anlagedatum"), jetzt);
    return m;
}

// Builds the default row of a new customer. Kunde and Rechnungsempfaenger are 0 only as
// placeholders, which the caller has to overwrite with the real number. Name_KU has no default, so
// the column is missing from the insert when the caller does not set it. MWST is 0 or 1 here, not
// a class from 1 to 4 as for articles.
QVariantMap KundeNeuVorgaben(int firma, int kundengruppe, int land, bool kleinunternehmer, const QDateTime& jetzt) {
    QVariantMap w{{QStringLiteral("Firma"), firma},
                  {QStringLiteral("Kunde"), 0},
                  {QStringLiteral("Rechnungsempfaenger"), 0},
                  {QStringLiteral("Kundengruppe"), kundengruppe},
                  {QStringLiteral("Land"), land},
                  {QStringLiteral("Preisliste"), 1},
                  {QStringLiteral("Skonto"), 1},
                  {QStringLiteral("Aktiv"), 1},
                  {QStringLiteral("MWST"), kleinunternehmer ? 0 : 1},
                  {QStringLiteral("Rabatt"), 0.0},
                  {QStringLiteral("Anlagedatum"), jetzt}};
    for (const char* f : {"Zahlschein", "Mahnung", "InnerGemLieferung", "Skontotage", "Skontoprozent", "Nettotage", "Markierung",
                          "Uebersetzung", "Bruttobetraganzeigen"})
        w.insert(QLatin1String(f), 0);
    for (const char* f : {"Suchbegriff", "Zusatzname_KU", "BenutzerSession", "Sonstiges1", "Sonstiges2", "Sonstiges3", "Sonstiges4",
                          "Sonstiges5", "Homepage", "EMail1", "EMail2", "Bildpfad"})
        w.insert(QLatin1String(f), QString());
    return w;
}

namespace {

// The new-row values of an imported article before the line's values.
QVariantMap ArtikelVorgaben(const TArtikelimportAuftrag& a, int gruppe) { return ArtikelNeuVorgaben(a.Kleinunternehmer, gruppe, a.Jetzt); }

// The statement must name its result column Nr. A min() over an empty table still returns one row,
// with NULL in it, so both the missing row and the NULL are tested and give 0.
int KleinsteNummer(const QSqlDatabase& db, const QString& sql) {
    TQuery q(db, sql);
    q.Open();
    return q.IsEmpty() || q.IsNull(QStringLiteral("Nr")) ? 0 : q.AsInteger(QStringLiteral("Nr"));
}

// The line handler of the article import.
class TArtikelZeilen {
public:
    // The order is kept as a reference and must outlive this object. The default row is built once
    // here and copied for each new article. A prefix that is not visible is ignored, even when the
    // order still holds one.
    TArtikelZeilen(const TArtikelimportAuftrag& a, const QSqlDatabase& db, int gruppe, const TMwstSaetze& saetze)
        : m_a(a), m_db(db), m_vorgaben(ArtikelVorgaben(a, gruppe)), m_saetze(saetze),
          m_prefix(a.PrefixSichtbar ? a.Prefix : QString()) {
        // These values are the same for every stock booking of the run, so they are filled once
        // and passed along with each BucheImportBestand call.
        m_bestand.Lagerort = a.Lagerort;
        m_bestand.Anmerkung = kAnmerkungEinfachimport;
        m_bestand.Benutzer = a.Benutzer;
        m_bestand.Firma = a.Firma;
        m_bestand.Jetzt = a.Jetzt;
    }

    // Read by ArtikelimportEinfach after the run, also after one that failed. It stays empty when
    // the order does not ask for a protocol.
    QStringList Hinweise;

    // Takes one line from parsing to the written row: empty lines and notes end early, then the
    // article is looked up under the lock, and the line either completes, updates or inserts it.
    // Stock is booked last, after the row has been written. n is the number of the data line and
    // appears in messages.
    void Zeile(const QString& text, int n) {
        const TArtikelimportZeile z = LiesArtikelimportZeile(text, n, m_a.Format);
        if (z.Art == TArtikelimportZeile::Leer)
            return;
        if (z.Art == TArtikelimportZeile::Hinweis) {
            Hinweis(z.Hinweistext);
            return;
        }
        // The lock is requested once per object, at the first line that carries an article. A file
        // with nothing but empty lines and notes never takes it.
        if (!m_gesperrt) {
            // Whether a number is new decides the insert: a second workstation importing waits here.
            LockKeyTable(m_db, QStringLiteral("Artikelstamm"));
            m_gesperrt = true;
        }
        // The prefix goes on before the lookup, so the existence test, the row and the stock
        // booking use the same number. Prefix "X-" and number "100" give "X-100" throughout.
        const QString artikel = m_prefix + z.Nummer;
        // The name and description are read along because the appending fields in FeldWerte extend
        // the stored text of an existing article.
        TQuery q(m_db, QStringLiteral("select Artikel, Name_AR, Beschreibung_AR from Artikelstamm where Artikel = :pArtikel") + Sperre(m_db));
        q.Param(QStringLiteral("pArtikel"), artikel).Open();
        const bool vorhanden = !q.IsEmpty();

        // This record only completes an article that is already there, and is dropped without a
        // note otherwise. It must stand before the Update test: an article inserted a few lines
        // earlier in the same run already counts as existing, and with Update off its completion
        // would be turned away.
        if (z.Art == TArtikelimportZeile::DatanormB) {
            q.Close();
            if (!vorhanden)
                return;
            QVariantMap w{{QStringLiteral("Suchbegriff"), z.Suchbegriff}, {QStringLiteral("Sonstiges5"), z.Sonstiges5}};
            Stempeln(w);
            ArtikelAendern(m_db, artikel, w);
            return;
        }
        // A number that occurs twice in the file ends up here as well, because the first line has
        // already inserted the article. With Update on, the later line overwrites the values of
        // the earlier one.
        if (vorhanden && !m_a.Update) {
            Hinweis(QStringLiteral("Artikel ") + artikel + QStringLiteral(" bereits vorhanden!"));
            return;
        }
        if (vorhanden)
            Hinweis(QStringLiteral("Artikel ") + artikel + QStringLiteral(" wurde aktualisiert!"));

        QVariantMap w;
        w.insert(QStringLiteral("Artikel"), artikel);
        // Both branches only collect values in w. Which columns w holds decides what an update
        // changes and which defaults of a new article are replaced.
        if (z.Art == TArtikelimportZeile::DatanormA)
            DatanormWerte(z, artikel, w);
        else
            FeldWerte(z, n, artikel, vorhanden ? q.AsString(QStringLiteral("Name_AR")) : QString(),
                      vorhanden ? q.AsString(QStringLiteral("Beschreibung_AR")) : QString(), w);
        Stempeln(w);
        // The stored name and description are taken from this query while the arguments of
        // FeldWerte are built, so it may not be closed earlier.
        q.Close();
        if (vorhanden) {
            // The number is already in the where clause of the update and is not to be set again.
            w.remove(QStringLiteral("Artikel"));
            ArtikelAendern(m_db, artikel, w);
        } else {
            // The defaults come first and the line's values replace them. An article whose line
            // names no group therefore keeps the run's group from the defaults.
            QVariantMap zeile = m_vorgaben;
            for (auto it = w.cbegin(); it != w.cend(); ++it)
                zeile.insert(it.key(), it.value());
            Einfuegen(m_db, QStringLiteral("Artikelstamm"), zeile);
        }
        // The stock field is stock that comes in, added to what the article holds.
        if (z.Art != TArtikelimportZeile::DatanormA && z.Werte[afLagerbestand].isValid())
            BucheImportBestand(artikel, z.Werte[afLagerbestand].toDouble(), TGroessenArray{}, m_bestand, m_db);
    }

private:
    void Hinweis(const QString& text) {
        if (m_a.Protokoll)
            Hinweise << text;
    }

    // Called after the line's values are collected, so these three columns win over anything
    // entered before. The time is the one in the order, which gives all rows of a run the same
    // Benutzerdatum.
    void Stempeln(QVariantMap& w) const {
        w.insert(QStringLiteral("Benutzer"), m_a.Benutzer.left(50));
        w.insert(QStringLiteral("Benutzerdatum"), m_a.Jetzt);
        // A changed article is distributed to the branches anew.
        w.insert(QStringLiteral("Exportiert"), 0);
    }

    // Source 1 takes the article number including its prefix, any other value takes the name. The
    // result is cut to 20 characters: "Schraube M8 verzinkt lang" becomes "Schraube M8 verzinkt".
    QString Suchbegriff(const QString& artikel, const QString& name) const {
        return (m_a.Suchbegriffquelle == 1 ? artikel : name).left(20);
    }

    // The record has a single price, which fills the six sales prices and the purchase price
    // alike. Without a group in the record, an existing article stays in its group and a new one
    // gets the run's group.
    void DatanormWerte(const TArtikelimportZeile& z, const QString& artikel, QVariantMap& w) const {
        w.insert(QStringLiteral("Name_AR"), z.Name);
        w.insert(QStringLiteral("Einheit"), z.Einheit);
        for (int i = 1; i <= 6; ++i)
            w.insert(QStringLiteral("Preis%1").arg(i), z.Preis);
        w.insert(QStringLiteral("Einkaufspreis"), z.Preis);
        w.insert(QStringLiteral("Suchbegriff"), Suchbegriff(artikel, z.Name));
        if (z.Gruppe)
            w.insert(QStringLiteral("Artikelgruppe"), *z.Gruppe);
    }

    // Collects the values of a line with freely chosen fields. name and beschreibung arrive as
    // copies of the stored texts, or empty for a new article. A plain field replaces such a text
    // and the matching Plus field then appends to it, so the order of the two steps counts. A
    // field without a valid value is left out of w, except for the name and what is derived from
    // it.
    void FeldWerte(const TArtikelimportZeile& z, int n, const QString& artikel, QString name, QString beschreibung, QVariantMap& w) {
        auto hat = [&](TArtikelimportFeld f) { return z.Werte[f].isValid(); };
        auto text = [&](TArtikelimportFeld f) { return z.Werte[f].toString(); };
        if (hat(afArtikelname1))
            name = text(afArtikelname1).left(50);
        // The limit applies to the joined text, so it is cut again after appending. A name that
        // already has 50 characters takes nothing more.
        if (hat(afArtikelname1Plus))
            name = ImportAnhaengen(name, text(afArtikelname1Plus)).left(50);
        w.insert(QStringLiteral("Name_AR"), name);
        if (hat(afBeschreibung1))
            beschreibung = text(afBeschreibung1);
        if (hat(afBeschreibung1Plus))
            beschreibung = ImportAnhaengen(beschreibung, text(afBeschreibung1Plus));
        // Written only when the line brings a part of it; otherwise an update leaves the stored
        // description alone.
        if (hat(afBeschreibung1) || hat(afBeschreibung1Plus))
            w.insert(QStringLiteral("Beschreibung_AR"), beschreibung);
        if (hat(afEinheit))
            w.insert(QStringLiteral("Einheit"), text(afEinheit));
        if (hat(afBarcode))
            w.insert(QStringLiteral("EANCode"), text(afBarcode));
        if (hat(afPreis1))
            for (int i = 1; i <= 6; ++i)
                w.insert(QStringLiteral("Preis%1").arg(i), z.Werte[afPreis1].toDouble());
        if (hat(afEinkaufspreis))
            w.insert(QStringLiteral("Einkaufspreis"), z.Werte[afEinkaufspreis].toDouble());
        // Relies on the five enumerators from afSonstiges1 on being consecutive. i = 2 reads the
        // third of them and writes column Sonstiges3.
        for (int i = 0; i < 5; ++i) {
            const auto f = static_cast<TArtikelimportFeld>(afSonstiges1 + i);
            if (hat(f))
                w.insert(QStringLiteral("Sonstiges%1").arg(i + 1), text(f));
        }
        if (hat(afGroessenschema))
            w.insert(QStringLiteral("ID_GS"), z.Werte[afGroessenschema].toInt());
        // Both texts follow the final name with its appended part, so they come after it. An
        // update rewrites them too, replacing a search term or button text that was changed by
        // hand.
        w.insert(QStringLiteral("Suchbegriff"), Suchbegriff(artikel, name));
        w.insert(QStringLiteral("Buttontext1"), name);
        if (hat(afArtikelgruppe))
            w.insert(QStringLiteral("Artikelgruppe"), z.Werte[afArtikelgruppe].toInt());
        if (hat(afLagerort))
            w.insert(QStringLiteral("Lagerort"), text(afLagerort));
        // The test is on the chosen field, not on the value of the line, with the same range as
        // Gewaehlt. Once the field is chosen, each line sets a class; without it the default or
        // the stored class remains.
        if (m_a.Format.Feld[afMwst] >= 1 && m_a.Format.Feld[afMwst] <= kImportFeldMax) {
            // Class 1 stands when the value is unreadable or matches no rate. With rates of 20,
            // 10, 13 and 0, a value of 13 matches at k = 2 and gives class 3. The loop does not
            // stop at a hit, so of two equal rates the later class is taken. The comparison is
            // exact, without a tolerance.
            int klasse = 1;
            if (z.MwstUnlesbar) {
                Hinweis(QStringLiteral("Zeile %1.Mehrwertsteuerwert konnte nicht gelesen werden!").arg(n));
            } else {
                const double satz = z.Werte[afMwst].toDouble();
                const double saetze[] = {m_saetze.MWST_A, m_saetze.MWST_B, m_saetze.MWST_C, m_saetze.MWST_D};
                for (int k = 0; k < 4; ++k)
                    if (satz == saetze[k])
                        klasse = k + 1;
            }
            w.insert(QStringLiteral("MWST"), klasse);
        }
    }

    const TArtikelimportAuftrag& m_a;
    QSqlDatabase m_db;
    QVariantMap m_vorgaben;
    TMwstSaetze m_saetze;
    QString m_prefix;
    TImportBestand m_bestand;
    bool m_gesperrt = false;
};

// The data lines of the file as TImport hands them over (counted from the first data line), read once before
// the run so that every number field is decided by the values of the whole file. Throws EDatencheck for a
// file TImport would refuse as well (a line too long, a read error).
void DatenzeilenLesen(const QString& datei, int datenAbZeile, const std::function<void(const QString&, int)>& zeile) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatencheck(QStringLiteral("Importdatei kann nicht geöffnet werden: ") + datei + QStringLiteral(" (") + f.errorString() +
                          QLatin1Char(')'));
    // peek leaves the read position where it is, so the three bytes are consumed only when they
    // really are the mark. Left in place, they would become part of the first line.
    const bool utf8 = HasUtf8Bom(f.peek(3));
    if (utf8)
        f.read(3);
    // Two counters run side by side: physisch counts the lines of the file, n only the data lines.
    // With datenAbZeile = 2, the second line of the file is handed over as n = 1.
    int physisch = 0, n = 0;
    while (!f.atEnd()) {
        // The extra bytes leave room for CR LF and still let a line that is too long show itself:
        // after removing at most two end characters, more than kImportMaxZeile bytes remain.
        QByteArray roh = f.readLine(kImportMaxZeile + 4);
        ++physisch;
        // LF has to go first, because the CR of a CR LF pair is at the end only after that. A last
        // line without a line end passes unchanged.
        if (roh.endsWith('\n'))
            roh.chop(1);
        if (roh.endsWith('\r'))
            roh.chop(1);
        // Stands before the test for the first data line, so a heading line that is too long
        // refuses the file as well. The length is that of the raw bytes, before decoding.
        if (roh.size() > kImportMaxZeile)
            throw EDatencheck(QStringLiteral("Die Zeile %1 der Importdatei ist länger als %L2 Zeichen.").arg(physisch).arg(kImportMaxZeile));
        if (physisch >= datenAbZeile)
            zeile(DecodeImportLine(roh, utf8), ++n);
    }
}

// A line's refusal names the line once, as the notes count it (from the first data line); a refusal of the
// database, which knows no line, gets it put in front.
void ZeileBehandeln(const std::function<void(const QString&, int)>& zeile, const QString& text, int n) {
    try {
        zeile(text, n);
    } catch (const EFehler& e) {
        const QString nennt = QStringLiteral("Zeile %1").arg(n);
        // The comma or colon after the number is part of the test. For n = 1, a message starting
        // "Zeile 12:" also begins with "Zeile 1" but does not name this line, so it still gets the
        // prefix.
        if (e.Message().startsWith(nennt + QLatin1Char(',')) || e.Message().startsWith(nennt + QLatin1Char(':')))
            throw;
        throw EDatencheck(nennt + QStringLiteral(": ") + e.Message());
    }
}

// TImport over the file with the line handler; false when the run failed (TImport has shown why, naming the
// refused line once).
bool ImportLaufen(const QString& datei, int datenAbZeile, bool fertigMeldung, TFortschritt* fortschritt, const QSqlDatabase& db,
                  const std::function<void(const QString&, int)>& zeile) {
    // NameErrorLine is switched off below because ZeileBehandeln has already put the line number
    // into the message. The handler is captured by reference, which holds because the import runs
    // and ends within this call.
    TImport import;
    try {
        import.SetFileName(datei);
        import.Connection = db;
        import.OnZeile = [&zeile](const QString& text, int n) { ZeileBehandeln(zeile, text, n); };
        import.NameErrorLine = false;
        import.Fortschritt = fortschritt;
        import.FirstDataLine = datenAbZeile;
        import.ShowDoneMessage = fertigMeldung;
        TAnweisungsVorrat vorrat(db);
        return import.Execute();
    } catch (const EFehler& e) {
        // The file could not be read at all; nothing was written.
        MessageDlg(e.Message(), mtError, mbOK);
        return false;
    }
}

// Moves the group's articles to the deletion group under new numbers, which frees the old numbers
// for the import. The old data stays readable in the row: article "100" of group 7 gets "7" in
// Sonstiges4 and "100" in Sonstiges5, with the time in Sonstiges2 and the group's name in
// Sonstiges3. Needs the caller's transaction, since an exception can come after some articles have
// been moved.
void ArtikelVerschieben(const TArtikelimportAuftrag& a, int gruppe, int loeschgruppe, const TArtikelgruppeDaten& alt,
                        const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Artikelgruppe = :pGruppe and Subnummer = '1'") + Sperre(db));
    q.Param(QStringLiteral("pGruppe"), gruppe).Open();
    // The numbers are collected completely before the first update, because the updates change the
    // very columns this select filters and reads.
    QStringList artikel;
    for (; !q.Eof(); q.Next())
        artikel << q.AsString(QStringLiteral("Artikel"));
    q.Close();
    const QString zeit = a.Jetzt.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    int laufend = 0;
    for (const QString& alteNummer : artikel) {
        // A new number that no article has: minutes, seconds and milliseconds, then random capitals.
        QString neu;
        do {
            // At 14:05:09.123 the number starts with "0509123", followed by eight letters, 15
            // characters in all. laufend grows with each attempt, not only with each article, so a
            // retry also starts from the next millisecond.
            neu = a.Jetzt.addMSecs(laufend++).toString(QStringLiteral("mmsszzz"));
            for (int i = 0; i < 8; ++i)
                neu += QChar(QLatin1Char('A').unicode() + static_cast<char16_t>(RandomBounded(26)));
            TQuery frei(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :pArtikel"));
            if (frei.Param(QStringLiteral("pArtikel"), neu).Open().IsEmpty())
                break;
        } while (true);
        // The old group is part of the condition, so an article that is no longer in it is not
        // touched. The count is then 0 and the exception below ends the move.
        TQuery u(db, QStringLiteral("update Artikelstamm set Artikelgruppe = :pNeu, Sonstiges2 = :pZeit, Sonstiges3 = :pName, "
                                    "Sonstiges4 = :pAltText, Sonstiges5 = :pAlteNummer, Artikel = :pNeueNummer, Exportiert = 0 "
                                    "where Artikel = :pAlteNummer and Artikelgruppe = :pAlt"));
        u.Param(QStringLiteral("pNeu"), loeschgruppe)
            .Param(QStringLiteral("pZeit"), zeit)
            .Param(QStringLiteral("pName"), alt.Name_AG)
            .Param(QStringLiteral("pAlt"), gruppe)
            .Param(QStringLiteral("pAltText"), QString::number(gruppe))
            .Param(QStringLiteral("pAlteNummer"), alteNummer)
            .Param(QStringLiteral("pNeueNummer"), neu);
        if (u.ExecSQL() != 1)
            throw EDatencheck(QStringLiteral("Artikel ") + alteNummer + QStringLiteral(" konnte nicht verschoben werden!"));
    }
}

// Gives the group's articles consecutive positions after the highest one in use. Imported articles
// start at -1 from the defaults: if the group holds just three of those, the maximum is -1 and
// they get 0, 1 and 2. If another row of the group stands at 5, numbering begins at 6. Articles
// that the file put into a different group are not numbered here.
void ReihenfolgeNummerieren(int gruppe, const QSqlDatabase& db) {
    TQuery m(db, QStringLiteral("select Max(ReihenfolgeInGruppe) as MaxReihenfolgeInGruppe from Artikelstamm where Artikelgruppe = :pGruppe"));
    m.Param(QStringLiteral("pGruppe"), gruppe).Open();
    int reihe = m.IsEmpty() || m.IsNull(QStringLiteral("MaxReihenfolgeInGruppe")) ? 0 : m.AsInteger(QStringLiteral("MaxReihenfolgeInGruppe"));
    m.Close();
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Artikelgruppe = :pGruppe and Subnummer = '1' order by Artikel"));
    q.Param(QStringLiteral("pGruppe"), gruppe).Open();
    QStringList artikel;
    for (; !q.Eof(); q.Next())
        artikel << q.AsString(QStringLiteral("Artikel"));
    q.Close();
    for (const QString& a : artikel) {
        TQuery u(db, QStringLiteral("update Artikelstamm set ReihenfolgeInGruppe = :pReihe where Artikel = :pArtikel"));
        u.Param(QStringLiteral("pReihe"), ++reihe).Param(QStringLiteral("pArtikel"), a);
        if (u.ExecSQL() != 1)
            throw EDatencheck(QStringLiteral("Artikel ") + a + QStringLiteral(" konnte nicht nummeriert werden!"));
    }
}

// A field counts as chosen when its column number lies between 1 and kImportFeldMax; 0, negative
// and larger numbers mean that it is not used.
bool Gewaehlt(int feld) { return feld >= 1 && feld <= kImportFeldMax; }

}  // namespace

// Fills only what comes from the session and the clock. The file, the format, the group and the
// options are left for the caller to set. Jetzt is fixed here and later serves as the time stamp
// of the rows and the date for which the VAT rates are read.
TArtikelimportAuftrag ArtikelimportAusSession() {
    TArtikelimportAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.Recht = Session().UserRights[brArtikeldaten];
    a.Kleinunternehmer = Session().KleinunternehmerMode;
    a.Benutzer = Session().CurrentUser;
    a.Jetzt = Now();
    return a;
}

// The checks run from the cheapest to those that need the database, and each refusal shows its
// message and returns before anything is written. Refused lines are reported by ImportLaufen,
// while an exception from moving or numbering the articles passes on to the caller.
TImportErgebnis ArtikelimportEinfach(const TArtikelimportAuftrag& a, const QSqlDatabase& db) {
    TImportErgebnis ergebnis;
    const QString datei = StripQuotes(a.Datei.trimmed());
    if (!QFileInfo(datei).isFile()) {
        ShowMessage(QStringLiteral("Artikeldatei existiert nicht!\r\rÜberprüfen sie den Pfad."));
        return ergebnis;
    }
    if (const QString grund = ImportKeinTextGrund(ImportDateiAnfang(datei)); !grund.isEmpty()) {
        ShowMessage(grund);
        return ergebnis;
    }
    if (a.PrefixSichtbar && a.PrefixErzwingen && a.Prefix.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Sie müssen ein Prefix vor dem Import eingeben!"));
        return ergebnis;
    }
    // Datanorm files need no field for the number, but the name field has to be chosen in both
    // formats.
    if ((!a.Format.Datanorm && !Gewaehlt(a.Format.Feld[afArtikelnummer])) || !Gewaehlt(a.Format.Feld[afArtikelname1])) {
        ShowMessage(QStringLiteral("Artikelnummer und Artikelbezeichnung muß befüllt werden!"));
        return ergebnis;
    }
    // Without the right every save of the run would be refused; nothing starts.
    if (!a.Recht) {
        ShowMessage(kKeinRechtArtikel);
        return ergebnis;
    }
    TArtikelgruppeDaten loeschgruppe;
    if (a.ArtikelVerschieben) {
        int nr = 0;
        if (ToInteger(a.Loeschgruppe, nr))
            ReadArtikelgruppeDaten(nr, loeschgruppe, db);
        if (!loeschgruppe.Gefunden) {
            ShowMessage(QStringLiteral("Löschgruppe nicht vorhanden!\rBitte eine gültige Gruppe angeben."));
            return ergebnis;
        }
    }
    TMwstSaetze saetze;
    // The rates are read under the same condition under which FeldWerte uses them. Without a VAT
    // field they stay unread, and a firm without stored rates can still import.
    if (Gewaehlt(a.Format.Feld[afMwst])) {
        ReadMwstSaetze(a.Firma, a.Jetzt, saetze, db);
        if (!saetze.Gefunden) {
            ShowMessage(QStringLiteral("Mehrwertsteuersätze nicht gefunden!Firma = ") + QString::number(a.Firma));
            return ergebnis;
        }
    }
    // Without a group in the order, the smallest existing group number is taken, or 0 when there
    // are no groups. In shelf-group mode this is also the group whose articles are moved away.
    const int gruppe = a.Gruppe.isValid() && !a.Gruppe.isNull()
                           ? a.Gruppe.toInt()
                           : KleinsteNummer(db, QStringLiteral("select min(Artikelgruppe) as Nr from Artikelgruppen"));
    // How the file writes its numbers, decided from all its lines before anything is written.
    TArtikelimportAuftrag mitZahlen = a;
    try {
        // A text such as "1.234" can be read as two different numbers, so one line alone cannot
        // settle it. The result goes into the copy of the order, and the handler must be built
        // from that copy.
        TImportZahlerkennung erkennung;
        DatenzeilenLesen(datei, a.DatenAbZeile,
                         [&](const QString& text, int n) { ArtikelimportZahlenSammeln(text, n, a.Format, erkennung); });
        mitZahlen.Format.Zahlen = erkennung.Ergebnis();
    } catch (const EFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return ergebnis;
    }
    TArtikelZeilen zeilen(mitZahlen, db, gruppe, saetze);
    auto zeile = [&zeilen](const QString& text, int n) { zeilen.Zeile(text, n); };

    // In this mode TImport shows the completion message itself. The notes are handed over whether
    // or not the run succeeded.
    if (!a.ArtikelVerschieben) {
        ergebnis.Ausgefuehrt = ImportLaufen(datei, a.DatenAbZeile, true, a.Fortschritt, db, zeile);
        ergebnis.Hinweise = zeilen.Hinweise;
        return ergebnis;
    }
    // Shelf-group mode: moving the group's articles away, the import and the numbering are one unit, so a
    // refused file leaves the group as it was.
    TArtikelgruppeDaten alt;
    // Read for the group's name, which the moved articles keep in Sonstiges3.
    ReadArtikelgruppeDaten(gruppe, alt, db);
    bool fertig = false;
    {
        // Only the path through Commit keeps the changes; a failed import or an exception leaves
        // the block without it. TImport is told not to report completion, because the numbering
        // and the commit are still to come.
        TTransaktion t(db);
        ArtikelVerschieben(a, gruppe, loeschgruppe.Artikelgruppe, alt, db);
        if (ImportLaufen(datei, a.DatenAbZeile, false, a.Fortschritt, db, zeile)) {
            ReihenfolgeNummerieren(gruppe, db);
            t.Commit();
            fertig = true;
        }
    }
    ergebnis.Hinweise = zeilen.Hinweise;
    ergebnis.Ausgefuehrt = fertig;
    // Shown after the block, so the transaction has ended and holds no locks while the message
    // waits for the user.
    if (fertig)
        ShowMessage(kMeldungArtikelimportFertig);
    return ergebnis;
}

// ---- Customers ----

TKundenimportAuftrag KundenimportAusSession() {
    // As for articles, only the session values and the time are set, but the right checked is the
    // one for customer data.
    TKundenimportAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.Recht = Session().UserRights[brKundendaten];
    a.Kleinunternehmer = Session().KleinunternehmerMode;
    a.Benutzer = Session().CurrentUser;
    a.Jetzt = Now();
    return a;
}

// Adds customers and never changes an existing one. The checks and the first pass over the file
// follow the article import; the line handler is a lambda that shares the lock flag and the result
// with this function.
TImportErgebnis KundenimportEinfach(const TKundenimportAuftrag& a, const QSqlDatabase& db) {
    TImportErgebnis ergebnis;
    const QString datei = StripQuotes(a.Datei.trimmed());
    if (!QFileInfo(datei).isFile()) {
        ShowMessage(QStringLiteral("Kundendatei existiert nicht!\r\rÜberprüfen sie den Pfad."));
        return ergebnis;
    }
    if (const QString grund = ImportKeinTextGrund(ImportDateiAnfang(datei)); !grund.isEmpty()) {
        ShowMessage(grund);
        return ergebnis;
    }
    // Every customer would get the number 0, and all but the first would collide.
    if (!a.Format.KundeAuto && !Gewaehlt(a.Format.Feld[kfKundennummer])) {
        ShowMessage(QStringLiteral("Bitte ein Feld für die Kundennummer wählen oder die Kundennummer automatisch vergeben lassen!"));
        return ergebnis;
    }
    if (!a.Recht) {
        ShowMessage(kKeinRechtKunde);
        return ergebnis;
    }
    // The copy takes up the number notation found in the first pass and is used for parsing the
    // lines. The field choice is the same in both, so the handler may ask a.Format for it.
    TKundenimportFormat format = a.Format;
    try {
        TImportZahlerkennung erkennung;
        DatenzeilenLesen(datei, a.DatenAbZeile,
                         [&](const QString& text, int n) { KundenimportZahlenSammeln(text, n, a.Format, erkennung); });
        format.Zahlen = erkennung.Ergebnis();
    } catch (const EFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return ergebnis;
    }
    // Each imported customer gets the smallest group and country numbers, or 0 where the table is
    // empty.
    const int kundengruppe = KleinsteNummer(db, QStringLiteral("select min(Kundengruppe) as Nr from Kundengruppen"));
    const int land = KleinsteNummer(db, QStringLiteral("select min(Land) as Nr from Laender"));
    bool gesperrt = false;
    auto zeile = [&](const QString& text, int n) {
        const TKundenimportZeile z = LiesKundenimportZeile(text, n, format);
        if (z.Leer)
            return;
        if (!gesperrt) {
            // A number's being free decides the insert; the numbers are drawn under the same lock.
            LockKeyTable(db, QStringLiteral("Kundenstamm"));
            gesperrt = true;
        }
        int kunde = 0;
        if (a.Format.KundeAuto) {
            // Drawn anew for each line, so it builds on the row the line before has inserted. If
            // the last number is 1200, the next two lines get 1201 and 1202.
            kunde = LastKundennummer(a.Firma, db) + 1;
        } else {
            // Relies on LiesKundenimportZeile delivering a number for each line that is not empty
            // when the numbers come from the file.
            kunde = *z.Nummer;
            TQuery q(db, QStringLiteral("select Kunde from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"));
            if (!q.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkunde"), kunde).Open().IsEmpty()) {
                // A number repeated within the file is caught here too, since its first line is
                // already in the table. Unlike the article notes, this one does not depend on a
                // protocol option.
                ergebnis.Hinweise << QStringLiteral("Kunde ") + z.NummerText + QStringLiteral(" bereits vorhanden!");
                return;
            }
        }
        QVariantMap w = KundeNeuVorgaben(a.Firma, kundengruppe, land, a.Kleinunternehmer, a.Jetzt);
        w.insert(QStringLiteral("Kunde"), kunde);
        // Each new customer is entered as its own invoice recipient, so this must be the same
        // number as Kunde.
        w.insert(QStringLiteral("Rechnungsempfaenger"), kunde);
        w.insert(QStringLiteral("Benutzer"), a.Benutzer.left(50));
        w.insert(QStringLiteral("Benutzerdatum"), a.Jetzt);
        // The field choice decides, not the content: a chosen field that is empty in the line
        // still writes its empty text.
        auto gewaehlt = [&](TKundenimportFeld f) { return Gewaehlt(a.Format.Feld[f]); };
        auto setze = [&](const char* spalte, const QString& wert) { w.insert(QLatin1String(spalte), wert); };
        QString name = w.value(QStringLiteral("Name_KU")).toString();
        if (gewaehlt(kfKundenname1))
            name = z.Werte[kfKundenname1].left(60);
        // The joined name is cut again, so a 55-character name takes at most five more characters.
        if (gewaehlt(kfKundenname1Plus))
            name = ImportAnhaengen(name, z.Werte[kfKundenname1Plus]).left(60);
        if (gewaehlt(kfKundenname1) || gewaehlt(kfKundenname1Plus))
            setze("Name_KU", name);
        QString zusatz;
        if (gewaehlt(kfKundenname2))
            zusatz = z.Werte[kfKundenname2].left(100);
        if (gewaehlt(kfKundenname2Plus))
            zusatz = ImportAnhaengen(zusatz, z.Werte[kfKundenname2Plus]).left(100);
        // Set in any case, since an empty addition equals the default. The street below is set
        // only when one of its fields is chosen, because it has no default.
        setze("Zusatzname_KU", zusatz);
        QString strasse;
        if (gewaehlt(kfStrasse))
            strasse = z.Werte[kfStrasse];
        if (gewaehlt(kfStrassePlus))
            strasse = ImportAnhaengen(strasse, z.Werte[kfStrassePlus]);
        if (gewaehlt(kfStrasse) || gewaehlt(kfStrassePlus))
            setze("Strasse_Hnr", strasse);
        if (gewaehlt(kfPlz))
            setze("PLZ", z.Werte[kfPlz]);
        if (gewaehlt(kfOrt))
            setze("Ort", z.Werte[kfOrt]);
        if (gewaehlt(kfTelefon))
            setze("TelefonPrivat", z.Werte[kfTelefon]);
        if (gewaehlt(kfEmail))
            setze("EMail1", z.Werte[kfEmail]);
        // Needs the five enumerators from kfSonstiges1 on to be consecutive; i = 0 fills
        // Sonstiges1.
        for (int i = 0; i < 5; ++i)
            if (gewaehlt(static_cast<TKundenimportFeld>(kfSonstiges1 + i)))
                w.insert(QStringLiteral("Sonstiges%1").arg(i + 1), z.Werte[kfSonstiges1 + i]);
        // Comes after the name is complete, so the search term includes an appended part if it
        // falls within the first 20 characters.
        w.insert(QStringLiteral("Suchbegriff"), name.left(20));
        Einfuegen(db, QStringLiteral("Kundenstamm"), w);
    };
    ergebnis.Ausgefuehrt = ImportLaufen(datei, a.DatenAbZeile, true, a.Fortschritt, db, zeile);
    return ergebnis;
}
