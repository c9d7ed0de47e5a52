#include "documents/rules/belegvorschau.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "documents/rules/belegausgabe.h"

#include <QDateTime>
#include <QPair>
#include <QStringList>

namespace {

using TSpalten = QList<QPair<QString, QVariant>>;

QDateTime Tag(const QDate& datum) { return QDateTime(datum, QTime(0, 0)); }

// The header every preview row carries, whatever the page.
TSpalten Grundkopf(int firma, const QDate& datum, bool einmalkunde, int kunde, int empfaenger, const QString& kopftext,
                   const QString& fusstext, const QString& identifikation, const QString& aktionsende) {
    const QDateTime jetzt = Now();
    return {{QStringLiteral("Firma"), firma},
            {QStringLiteral("Lieferdatum"), Tag(datum)},
            {QStringLiteral("Kunde"), kunde},
            {QStringLiteral("Rechnungsempfaenger"), einmalkunde ? kunde : empfaenger},
            {QStringLiteral("Kopftext"), kopftext},
            {QStringLiteral("Fusstext"), fusstext},
            {QStringLiteral("Aktionen"), QString(jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + aktionsende).right(80)},
            {QStringLiteral("Benutzer"), Session().CurrentUser.left(50)},
            {QStringLiteral("Benutzerdatum"), jetzt},
            {QStringLiteral("Erfassungzeit"), jetzt},
            {QStringLiteral("Status"), -1},
            {QStringLiteral("ZahlungsStatus"), QStringLiteral("Keine Zahlung")},
            {QStringLiteral("Benutzersession"), Session().CurrentSessionId},
            {QStringLiteral("Identifikation"), identifikation}};
}

// The one-time customer's address, or empty columns for a customer of the master data.
void Einmalkunde(TSpalten& kopf, bool an, const QString& name, const QString& strasse, const QString& plz, const QString& ort,
                 const QString& lieferadresse) {
    kopf << qMakePair(QStringLiteral("Name_EKU"), QVariant(an ? name : QString()))
         << qMakePair(QStringLiteral("Strasse_Hnr_EKU"), QVariant(an ? strasse : QString()))
         << qMakePair(QStringLiteral("PLZ_EKU"), QVariant(an ? plz : QString()))
         << qMakePair(QStringLiteral("Ort_EKU"), QVariant(an ? ort : QString()))
         << qMakePair(QStringLiteral("Lieferadresse_EKU"), QVariant(an ? lieferadresse : QString()));
}

// One row per entry row with an article; the sizes and the info stay out of a preview.
void SchreibeZeilen(TBelegArt art, const TSpalten& kopf, const QList<TErfassungsZeile>& zeilen,
                    const std::function<void(int)>& fortschritt, const QSqlDatabase& db) {
    PruefeErfassungsBetraege(zeilen);
    const QStringList zeilenspalten{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Position_X"), QStringLiteral("Artikel"),
                                    QStringLiteral("Menge"),  QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                                    QStringLiteral("Einkaufspreis"), QStringLiteral("Text"), QStringLiteral("ArtikelName"),
                                    QStringLiteral("Zusatztext1"), QStringLiteral("Seriennummer")};
    QStringList spalten = zeilenspalten;
    for (const auto& [spalte, wert] : kopf)
        spalten << spalte;
    QStringList marken;
    for (const QString& s : spalten)
        marken << QStringLiteral(":p") + s.toLower();
    TQuery ins(db, QStringLiteral("insert into ArtikelpositionenVorschau (") + spalten.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')'));
    auto p = [&ins](const QString& spalte, const QVariant& wert) { ins.Param(QStringLiteral("p") + spalte.toLower(), wert); };
    for (const auto& [spalte, wert] : kopf)
        p(spalte, wert);
    // Drawn once: NextKey's lock holds until the commit, so the following ids are ours.
    int id = NextVorschauPositionId(art, db);
    int position = 0;
    TArtikelVorhanden vorhanden(db);
    for (const TErfassungsZeile& z : zeilen) {
        ++position;
        if (!z.Artikel.trimmed().isEmpty()) {
            vorhanden.Pruefe(z.Artikel);
            p(QStringLiteral("ID_Artikelpositionen"), id++);
            p(QStringLiteral("Position_X"), position);
            p(QStringLiteral("Artikel"), z.Artikel);
            p(QStringLiteral("Menge"), z.Menge);
            p(QStringLiteral("Preis"), z.Preis);
            p(QStringLiteral("Rabatt"), z.Rabatt);
            p(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
            p(QStringLiteral("Text"), z.Text);
            p(QStringLiteral("ArtikelName"), z.ArtikelName);
            p(QStringLiteral("Zusatztext1"), z.Zusatztext1);
            p(QStringLiteral("Seriennummer"), z.Seriennummer);
            ins.ExecSQL();
        }
        if (fortschritt)
            fortschritt(position);
    }
}

// A new document with number 0 shows the number it would get; the number table stays as it is.
TVorschauNummern Nummern(TBelegArt art, bool neu, int periode, int nummer, const QSqlDatabase& db, int firma) {
    TVorschauNummern n;
    n.Periode = periode;
    n.Nummer = nummer;
    if (neu && nummer == 0) {
        n.Nummer = PruefeNaechsteBelegNummer(art, firma, periode, db);
        n.Vorlaeufig = true;
    }
    return n;
}

TAusgabeAuftrag Fenster(int firma, int periode, int nummer, TBelegSprache sprache, const QString& drucker, const QString& papier,
                        const QString& zufuhr, int kopien) {
    TAusgabeAuftrag a;
    a.Firma = firma;
    a.Periode = periode;
    a.Nummer = nummer;
    a.Drucker = drucker;
    a.Papier = papier;
    a.Zufuhr = zufuhr;
    a.Kopien = kopien;
    a.Sprache = sprache;
    a.Session = Session().CurrentSessionId;
    return a;
}

void Zeige(TAusgabeRoutine routine, const TAusgabeAuftrag& a, const char* beleg) {
    if (!BelegAusgeben(routine, a))
        throw ETestException(QStringLiteral("keine Daten für ") + QLatin1String(beleg) + QStringLiteral(" gefunden"));
}

std::optional<TVorschauNummern> Vorschau(const QString& operation, const TVorschauSeite& seite, const QSqlDatabase& db,
                                         const std::function<TVorschauNummern()>& schreiben,
                                         const std::function<void(const TVorschauNummern&)>& zeigen) {
    TVorschauNummern nummern;
    const QString session = Session().CurrentSessionId;
    const bool ok = FuehreVorschauAus(
        operation, [&] { LoescheBelegvorschau(session, db); },
        [&] {
            if (seite.Status)
                seite.Status(QStringLiteral("Daten werden gespeichert"));
            nummern = schreiben();
        },
        [&] {
            if (seite.Gezeigt)
                seite.Gezeigt(nummern);
            zeigen(nummern);
        },
        seite.Status, db);
    if (!ok)
        return std::nullopt;
    return nummern;
}

} // namespace

bool FuehreVorschauAus(const QString& operation, const std::function<void()>& loeschen, const std::function<void()>& schreiben,
                       const std::function<void()>& zeigen, const std::function<void(const QString&)>& status,
                       const QSqlDatabase& db) {
    // Rows of an earlier preview of this run that never got removed.
    loeschen();
    if (!RunInTransaction(db, operation, schreiben, status))
        return false;
    // The windows are modal: the rows are committed before they open, and go when they are closed.
    try {
        zeigen();
        loeschen();
        return true;
    } catch (const std::exception& e) {
        try {
            loeschen();
        } catch (const std::exception&) {
            // left for the clean-up at the next start
        }
        const QString text = ExceptionMessage(e);
        if (status)
            status(QStringLiteral("Fehler:Transaktion wird zurückgesetzt"));
        ShowMessage(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + text + QStringLiteral("\r\rTransaktion wurde zurückgesetzt."));
        if (status)
            status(QStringLiteral("Transaktion wurde zurückgesetzt"));
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + operation + QStringLiteral(": ") + text));
        return false;
    }
}

void LoescheBelegvorschau(const QString& session, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("delete from ArtikelpositionenVorschau where Status = -1 and Benutzersession = :pbenutzersession"));
    q.Param(QStringLiteral("pbenutzersession"), session).ExecSQL();
}

TVorschauNummern SchreibeLieferscheinVorschau(const TLieferscheinBeleg& beleg, const QString& leistungszeitraum,
                                              const std::function<void(int)>& fortschritt, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TVorschauNummern n = Nummern(baLieferschein, beleg.Modus != kModusAenderung, beleg.Periode, beleg.Nummer, db, firma);
    TSpalten kopf = Grundkopf(firma, beleg.Lieferdatum, beleg.Einmalkunde, beleg.Kunde, beleg.Rechnungsempfaenger, beleg.Kopftext,
                              beleg.Fusstext, LieferscheinIdentifikation(beleg.Auswahl), LieferscheinAktionsende(beleg.Auswahl));
    Einmalkunde(kopf, beleg.Einmalkunde, beleg.Name_EKU, beleg.Strasse_Hnr_EKU, beleg.PLZ_EKU, beleg.Ort_EKU, beleg.Lieferadresse_EKU);
    kopf << qMakePair(QStringLiteral("Periode_ls"), QVariant(n.Periode)) << qMakePair(QStringLiteral("Lieferschein_nr"), QVariant(n.Nummer));
    if (AuswahlMitRechnung(beleg.Auswahl)) {
        n.RechnungsPeriode = GetAktuellePeriode(baRechnung, firma, db);
        n.Rechnung = PruefeNaechsteBelegNummer(baRechnung, firma, n.RechnungsPeriode, db);
        kopf << qMakePair(QStringLiteral("Periode_re"), QVariant(n.RechnungsPeriode))
             << qMakePair(QStringLiteral("Rechnung_nr"), QVariant(n.Rechnung))
             << qMakePair(QStringLiteral("Rechnungsdatum"), QVariant(Tag(beleg.Lieferdatum)))
             << qMakePair(QStringLiteral("Valutadatum"), QVariant(Tag(beleg.Lieferdatum)));
    }
    const bool mitAuftrag = beleg.AuftragPeriode != 0 && beleg.AuftragNummer != 0;
    kopf << qMakePair(QStringLiteral("Periode_au_merken"), QVariant(mitAuftrag ? beleg.AuftragPeriode : 0))
         << qMakePair(QStringLiteral("Auftrag_nr_merken"), QVariant(mitAuftrag ? beleg.AuftragNummer : 0));
    if (!mitAuftrag)
        kopf << qMakePair(QStringLiteral("Auftragsdatum"), QVariant(Tag(QDate(1899, 12, 30))));
    kopf << qMakePair(QStringLiteral("Hinweis"), QVariant(beleg.Hinweis))
         << qMakePair(QStringLiteral("Leistungszeitraum"), QVariant(leistungszeitraum));
    SchreibeZeilen(baLieferschein, kopf, beleg.Zeilen, fortschritt, db);
    t.Commit();
    return n;
}

TVorschauNummern SchreibeRechnungVorschau(const TRechnungsBeleg& beleg, const std::function<void(int)>& fortschritt,
                                          const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TVorschauNummern n = Nummern(baRechnung, true, beleg.Periode, 0, db, firma);
    TSpalten kopf = Grundkopf(firma, beleg.Datum, beleg.Einmalkunde, beleg.Kunde, beleg.Rechnungsempfaenger, beleg.Kopftext,
                              beleg.Fusstext, QStringLiteral("RECHNUNG"), QStringLiteral("REE_"));
    // The invoice page has no delivery address.
    Einmalkunde(kopf, beleg.Einmalkunde, beleg.Name_EKU, beleg.Strasse_Hnr_EKU, beleg.PLZ_EKU, beleg.Ort_EKU, QString());
    kopf << qMakePair(QStringLiteral("Periode_re"), QVariant(n.Periode)) << qMakePair(QStringLiteral("Rechnung_nr"), QVariant(n.Nummer))
         << qMakePair(QStringLiteral("Rechnungsdatum"), QVariant(Tag(beleg.Datum)))
         << qMakePair(QStringLiteral("Valutadatum"), QVariant(Tag(beleg.Datum)))
         << qMakePair(QStringLiteral("Leistungszeitraum"), QVariant(beleg.Leistungszeitraum));
    SchreibeZeilen(baRechnung, kopf, beleg.Zeilen, fortschritt, db);
    t.Commit();
    return n;
}

TVorschauNummern SchreibeAuftragVorschau(const TAuftragBeleg& beleg, const std::function<void(int)>& fortschritt,
                                         const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TVorschauNummern n = Nummern(baAuftrag, beleg.Modus != kModusAuftragAenderung, beleg.Periode, beleg.Nummer, db, firma);
    TSpalten kopf = Grundkopf(firma, beleg.Auftragsdatum, beleg.Einmalkunde, beleg.Kunde, beleg.Rechnungsempfaenger, beleg.Kopftext,
                              beleg.Fusstext, AuftragIdentifikation(beleg.Auswahl), QStringLiteral("AUE_"));
    Einmalkunde(kopf, beleg.Einmalkunde, beleg.Name_EKU, beleg.Strasse_Hnr_EKU, beleg.PLZ_EKU, beleg.Ort_EKU, beleg.Lieferadresse_EKU);
    kopf << qMakePair(QStringLiteral("Periode_au"), QVariant(n.Periode)) << qMakePair(QStringLiteral("Auftrag_nr"), QVariant(n.Nummer))
         << qMakePair(QStringLiteral("Auftragsdatum"), QVariant(Tag(beleg.Auftragsdatum)))
         << qMakePair(QStringLiteral("Hinweis"), QVariant(beleg.Hinweis));
    SchreibeZeilen(baAuftrag, kopf, beleg.Zeilen, fortschritt, db);
    t.Commit();
    return n;
}

std::optional<TVorschauNummern> ZeigeLieferscheinVorschau(const TLieferscheinBeleg& beleg, const TLieferscheinAusgabe& ausgabe,
                                                          const TVorschauSeite& seite, const QSqlDatabase& db, int firma) {
    return Vorschau(
        QStringLiteral("Lieferscheinspeicherung"), seite, db,
        [&] { return SchreibeLieferscheinVorschau(beleg, ausgabe.Leistungszeitraum, seite.Fortschritt, db, firma); },
        [&](const TVorschauNummern& n) {
            Zeige(TAusgabeRoutine::PreviewLieferschein,
                  Fenster(firma, n.Periode, n.Nummer, ausgabe.Sprache, ausgabe.Drucker, ausgabe.Papier, ausgabe.Zufuhr, ausgabe.Kopien),
                  "Lieferschein");
            // The invoice made together with the note, after the note's window was closed.
            if (AuswahlMitRechnung(beleg.Auswahl)) {
                const auto& re = ausgabe.Faktura;
                Zeige(TAusgabeRoutine::PreviewRechnung,
                      Fenster(firma, n.RechnungsPeriode, n.Rechnung, ausgabe.Sprache, re.Drucker, re.Papier, re.Zufuhr, re.Kopien),
                      "Rechnung");
            }
        });
}

std::optional<TVorschauNummern> ZeigeRechnungVorschau(const TRechnungsBeleg& beleg, const TRechnungsausgabeAuftrag& ausgabe,
                                                      const TVorschauSeite& seite, const QSqlDatabase& db, int firma) {
    return Vorschau(
        QStringLiteral("Rechnungspeicherung"), seite, db, [&] { return SchreibeRechnungVorschau(beleg, seite.Fortschritt, db, firma); },
        [&](const TVorschauNummern& n) {
            Zeige(TAusgabeRoutine::PreviewRechnung,
                  Fenster(firma, n.Periode, n.Nummer, ausgabe.Sprache, ausgabe.Drucker, ausgabe.Papier, ausgabe.Zufuhr, ausgabe.Kopien),
                  "Rechnung");
        });
}

std::optional<TVorschauNummern> ZeigeAuftragVorschau(const TAuftragBeleg& beleg, const TAuftragAusgabe& ausgabe,
                                                     const TVorschauSeite& seite, const QSqlDatabase& db, int firma) {
    return Vorschau(
        QStringLiteral("Auftragspeicherung"), seite, db, [&] { return SchreibeAuftragVorschau(beleg, seite.Fortschritt, db, firma); },
        [&](const TVorschauNummern& n) {
            Zeige(TAusgabeRoutine::PreviewAuftrag,
                  Fenster(firma, n.Periode, n.Nummer, ausgabe.Sprache, ausgabe.Drucker, ausgabe.Papier, ausgabe.Zufuhr, ausgabe.Kopien),
                  "Auftrag");
        });
}
