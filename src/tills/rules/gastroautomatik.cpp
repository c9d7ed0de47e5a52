#include "tills/rules/gastroautomatik.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "tills/rules/automatisation.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"

bool GastroAutomatisationScharf(const TGastroAutomatikOptionen& o) { return o.Tagesabrechnung || o.Monatsbeleg || o.JournalMonat; }

namespace {

QString TagText(const QDate& tag) { return tag.toString(QStringLiteral("yyyy-MM-dd")); }

void Protokoll(const QString& text) {
    try {
        WriteProtokoll(ProtokollText(text));
    } catch (const std::exception&) {
    }
}

void Vermerken(int firma, int kassa, const QString& schritt, const QDate& tag, const QSqlDatabase& db) {
    TTransaktion t(db);
    BeanspruecheAutomatikSchritt(firma, kassa, schritt, tag, db);
    t.Commit();
}

} // namespace

bool BeanspruecheAutomatikSchritt(int firma, int kassa, const QString& schritt, const QDate& tag, const QSqlDatabase& db) {
    // Two runs that claim at once: the key lets one row in, the other finds it and leaves the step. (On
    // MariaDB an upsert would count the found row as changed, so the duplicate is ignored instead.)
    const QString spalten = QStringLiteral(
        "into GastroAutomatik (Firma, Kassa, Aufgabe, Tag, Erledigt, Arbeitsplatz) values (:pfirma, :pkassa, :paufgabe, :ptag, "
        ":perledigt, :parbeitsplatz)");
    const QString sql = DialectOf(db) == TSqlDialect::MySQL ? QString(QStringLiteral("insert ignore ") + spalten)
                                                             : QString(QStringLiteral("insert ") + spalten + QStringLiteral(" on conflict do nothing"));
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("paufgabe"), schritt)
        .Param(QStringLiteral("ptag"), TagText(tag))
        .Param(QStringLiteral("perledigt"), Now())
        .Param(QStringLiteral("parbeitsplatz"), GastroArbeitsplatz());
    return q.ExecSQL() == 1;
}

bool AutomatikSchrittErledigt(int firma, int kassa, const QString& schritt, const QDate& tag, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as N from GastroAutomatik where Firma = :pfirma and Kassa = :pkassa and Aufgabe = :paufgabe "
                                "and Tag = :ptag"));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("paufgabe"), schritt)
        .Param(QStringLiteral("ptag"), TagText(tag))
        .Open();
    return q.AsInteger(QStringLiteral("N")) > 0;
}

QString GastroFirmenzeile(int firma, const QString& kassenId, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Name_FI, Strasse_FI, PLZ_FI, Ort_FI from Firmenstamm where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    if (q.IsEmpty())
        return TagesabrechnungFirmenzeile(QString(), QString(), QString(), QString::number(firma), kassenId);
    const QString ort =
        QString(q.AsString(QStringLiteral("PLZ_FI")).trimmed() + QLatin1Char(' ') + q.AsString(QStringLiteral("Ort_FI")).trimmed()).trimmed();
    return TagesabrechnungFirmenzeile(q.AsString(QStringLiteral("Name_FI")), q.AsString(QStringLiteral("Strasse_FI")), ort,
                                      QString::number(firma), kassenId);
}

std::optional<TTagesabrechnung> GastroAutoTagesabrechnung(int firma, int kassa, const QString& steuerId, const QDateTime& jetzt,
                                                          const QSqlDatabase& db, const std::function<void(int zeilen)>& fortschritt) {
    TTagesabrechnungAuftrag auftrag;
    auftrag.Fortschritt = fortschritt;
    auftrag.Firma = firma;
    auftrag.Kassa = kassa;
    auftrag.Datum = jetzt;
    auftrag.SteuerID = steuerId;
    auftrag.Kasse = TAbrechnungsKasse::Gastro;
    try {
        TTransaktion t(db);
        if (!BeanspruecheAutomatikSchritt(firma, kassa, kSchrittTagesabrechnung, jetzt.date(), db)) {
            Protokoll(QStringLiteral("Automatisation: Tagesabrechnung vom %1 bereits erstellt").arg(jetzt.date().toString(QStringLiteral("dd.MM.yyyy"))));
            return std::nullopt;
        }
        const TTagesabrechnung r = SchreibeTagesabrechnung(auftrag, db);
        t.Commit();
        return r;
    } catch (const std::exception& ex) {
        MeldeTagesabrechnungsFehler(firma, QString::number(kassa), ExceptionMessage(ex));
        return std::nullopt;
    }
}

int OffenePositionen(const QString& tisch, const QSqlDatabase& db) {
    int nummer = 0;
    if (!ToInteger(tisch.trimmed(), nummer))
        return 0;
    TQuery q(db, QStringLiteral("select count(*) as N from GastroPositionen where Tischnummer = :ptisch and Menge > 0"));
    q.Param(QStringLiteral("ptisch"), nummer).Open();
    return q.AsInteger(QStringLiteral("N"));
}

int BucheAufLeeremTisch(int tisch, const QString& artikel, const QString& name, const QString& einheit, const QDateTime& zeit,
                        const QSqlDatabase& db) {
    TTransaktion t(db);
    LockKeyTable(db, QStringLiteral("GastroPositionen"));
    if (OffenePositionen(QString::number(tisch), db) != 0)
        return 0;
    TGastroZeile z;
    z.Tischnummer = tisch;
    z.Artikel = artikel;
    z.ArtikelName = name;
    z.Einheit = einheit;
    z.Menge = 1;
    z.MengeAbrechnen = 1;
    z.ZeitStempel = zeit;
    z.ZeitStempelString = RundenZeitStempelText(zeit);
    QList<TGastroZeile> zeilen{z};
    InsertGastroZeilen(zeilen, db);
    t.Commit();
    return zeilen.first().Position_X;
}

void EntferneTischZeile(int tisch, int position, const QString& artikel, const QSqlDatabase& db) {
    TTransaktion t(db);
    TQuery q(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptisch and Position_X = :pposition and Artikel = :partikel"));
    q.Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("pposition"), position).Param(QStringLiteral("partikel"), artikel).ExecSQL();
    t.Commit();
}

TGastroAutomatikLauf RunGastroAutomatik(const TGastroAutomatikOptionen& o, const QDate& tag, int firma, int kassa,
                                        const TGastroAutomatikSchritte& s, const QSqlDatabase& db) {
    TGastroAutomatikLauf lauf;
    // The restaurant's steps in the retail till's order; it has no backup and no archive step.
    TAutomatisationsOptionen a;
    a.Tagesabrechnung = o.Tagesabrechnung;
    a.JournalTag = o.JournalTag;
    a.JournalMonat = o.JournalMonat;
    a.Monatsbeleg = o.Monatsbeleg;
    a.Herunterfahren = o.Herunterfahren;
    // A step that returned is recorded; one recorded before is left, so a second run of the day repeats nothing.
    // A ticked step this program cannot do yet is said in the log instead of passing for done.
    auto einmal = [&](const QString& schritt, bool vorhanden, const std::function<void()>& arbeit) {
        if (!vorhanden) {
            Protokoll(QStringLiteral("Automatisation: %1 ist nicht verfügbar").arg(schritt));
            return;
        }
        if (AutomatikSchrittErledigt(firma, kassa, schritt, tag, db))
            return;
        arbeit();
        Vermerken(firma, kassa, schritt, tag, db);
    };
    try {
        for (const TAutoAufgabe aufgabe : AutomatisationsAufgaben(a, tag)) {
            switch (aufgabe) {
            case TAutoAufgabe::Tagesabrechnung:
                // claims its day in its own transaction and reports its own errors
                if (s.Tagesabrechnung)
                    s.Tagesabrechnung();
                else
                    Protokoll(QStringLiteral("Automatisation: %1 ist nicht verfügbar").arg(kSchrittTagesabrechnung));
                break;
            case TAutoAufgabe::JournalTag:
                einmal(kSchrittJournalTag, bool(s.JournalTag), [&] { s.JournalTag(o.PdfArtikeljournal, tag); });
                break;
            case TAutoAufgabe::JournalMonat:
                einmal(kSchrittJournalMonat, bool(s.JournalMonat), [&] { s.JournalMonat(o.PdfArtikeljournal, tag); });
                break;
            case TAutoAufgabe::Monatsbeleg:
                if (const int offen = OffenePositionen(o.TischRksv, db); offen > 0) {
                    const QString text = kMonatsbelegTischBelegt.arg(o.TischRksv.trimmed());
                    Protokoll(text);
                    lauf.Hinweise << text;
                } else {
                    einmal(kSchrittMonatsbeleg, bool(s.Monatsbeleg), [&] { s.Monatsbeleg(o.PdfMonatsbeleg, o.TischRksv, tag); });
                }
                break;
            case TAutoAufgabe::Herunterfahren:
                lauf.Herunterfahren = true;
                break;
            case TAutoAufgabe::Sicherung:
            case TAutoAufgabe::Archivierung:
                break;
            }
        }
    } catch (const std::exception& ex) {
        lauf.Herunterfahren = false;
        Protokoll(kAutomatikFehler + ExceptionMessage(ex));
    }
    return lauf;
}
