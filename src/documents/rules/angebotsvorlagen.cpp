/*
 * Saves the rows of an offer being entered as a titled template, deletes templates, and compares a
 * template's prices with those a customer would get now. A template is the set of AngeboteVorlagen
 * rows sharing one VorlagenTitel. For saving, LeseVorlagenZeilen collects the rows from the local
 * entry table, SpeichereVorlage checks and asks, and SchreibeVorlage replaces the stored rows. The
 * price comparison only reports differences and changes nothing; VorlagenPreisFrage words the
 * question that goes with its count.
 */
#include "documents/rules/angebotsvorlagen.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/positionspreis.h"

#include <algorithm>
#include <cmath>

namespace {
// Blanks go first so that leading ones do not use up the permitted length. VorlageVorhanden and
// SchreibeVorlage both apply this, so the title looked up is the one replaced and inserted. Titles
// that differ only beyond the limit count as the same template.
QString Titel(const QString& titel) { return titel.trimmed().left(kVorlagentitelLaenge); }

// Equal to within half a hundredth, which absorbs floating-point noise: 10.00 and 10.004 match,
// 10.00 and 10.01 do not.
bool Gleich(double a, double b) { return std::abs(a - b) < 0.005; }
} // namespace

// Einheit and Gesamt come from a second query and are paired with the entry rows purely by
// position. This holds only while both readings deliver the same rows in ID_Artikelposition order.
// Should the second one end early, the remaining rows keep the default unit and total.
QList<TVorlagenZeile> LeseVorlagenZeilen(const QSqlDatabase& lokal) {
    QList<TVorlagenZeile> zeilen;
    const QList<TErfassungsZeile> erfasst = LeseErfassungsZeilen(lokal);
    TQuery q(lokal, QStringLiteral("select Einheit, Gesamt from Artikelpositionen order by ID_Artikelposition"));
    q.Open();
    for (const TErfassungsZeile& z : erfasst) {
        TVorlagenZeile v;
        v.Zeile = z;
        if (!q.Eof()) {
            v.Einheit = q.AsString(QStringLiteral("Einheit"));
            v.Gesamt = q.AsFloat(QStringLiteral("Gesamt"));
            q.Next();
        }
        zeilen << v;
    }
    return zeilen;
}

bool VorlageVorhanden(const QString& titel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select VorlagenTitel from AngeboteVorlagen where VorlagenTitel = :pvorlagentitel"));
    q.Param(QStringLiteral("pvorlagentitel"), Titel(titel)).Open();
    return !q.IsEmpty();
}

// Replaces the whole template: the old rows go first, then the new ones are inserted under the
// same title. The transaction spans both steps, so they take effect together. If no row has an
// article, the old template is still removed and 0 is returned; SpeichereVorlage rules that case
// out beforehand.
int SchreibeVorlage(const QString& titel, const TVorlagenKopf& kopf, const QList<TVorlagenZeile>& zeilen, const QSqlDatabase& db) {
    TTransaktion t(db);
    TQuery weg(db, QStringLiteral("delete from AngeboteVorlagen where VorlagenTitel = :pvorlagentitel"));
    weg.Param(QStringLiteral("pvorlagentitel"), Titel(titel)).ExecSQL();

    QStringList spalten{QStringLiteral("ID_Artikelposition"), QStringLiteral("VorlagenTitel"), QStringLiteral("AngebotsTitel"),
                        QStringLiteral("Artikel"), QStringLiteral("Artikelname"), QStringLiteral("Menge")};
    // The number of quantity columns follows the size of Mengen, so the table needs Menge1 up to
    // that count.
    for (int i = 1; i <= int(TErfassungsZeile{}.Mengen.size()); ++i)
        spalten << QStringLiteral("Menge%1").arg(i);
    spalten << QStringLiteral("Preis") << QStringLiteral("Rabatt") << QStringLiteral("Gesamt") << QStringLiteral("Einkaufspreis")
            << QStringLiteral("Text") << QStringLiteral("Einheit") << QStringLiteral("Baustein") << QStringLiteral("Formel")
            << QStringLiteral("FormelDrucken") << QStringLiteral("Zusatztext1") << QStringLiteral("Kopftext")
            << QStringLiteral("Fusstext");
    // Parameter names are derived from the columns: AngebotsTitel becomes :pangebotstitel. The
    // helper p lowers its name in the same way, so a new column needs an entry in this list and a
    // matching value in the loop.
    QStringList parameter;
    for (const QString& s : spalten)
        parameter << QStringLiteral(":p") + s.toLower();
    TQuery ins(db, QStringLiteral("insert into AngeboteVorlagen (") + spalten.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (") + parameter.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const auto p = [&ins](const char* name, const QVariant& v) { ins.Param(QStringLiteral("p") + QString::fromLatin1(name).toLower(), v); };
    int gespeichert = 0;
    for (const TVorlagenZeile& v : zeilen) {
        const TErfassungsZeile& z = v.Zeile;
        // Rows without an article are neither stored nor counted. Pseudo rows such as text blocks
        // do carry a code and are kept.
        if (z.Artikel.trimmed().isEmpty())
            continue;
        p("ID_Artikelposition", NextAngeboteVorlagenId(db));
        p("VorlagenTitel", Titel(titel));
        // Offer title, header text and footer text are repeated on every row, since the template
        // has no separate header record.
        p("AngebotsTitel", kopf.AngebotsTitel.trimmed());
        p("Artikel", z.Artikel);
        p("Artikelname", z.ArtikelName);
        p("Menge", z.Menge);
        for (int i = 0; i < int(z.Mengen.size()); ++i)
            ins.Param(QStringLiteral("pmenge%1").arg(i + 1), z.Mengen[i]);
        p("Preis", z.Preis);
        p("Rabatt", z.Rabatt);
        p("Gesamt", v.Gesamt);
        p("Einkaufspreis", z.Einkaufspreis);
        p("Text", z.Text);
        p("Einheit", v.Einheit);
        p("Baustein", z.Baustein);
        p("Formel", z.Formel);
        p("FormelDrucken", z.FormelDrucken);
        p("Zusatztext1", z.Zusatztext1);
        p("Kopftext", kopf.Kopftext);
        p("Fusstext", kopf.Fusstext);
        ins.ExecSQL();
        ++gespeichert;
    }
    t.Commit();
    return gespeichert;
}

// The checks run from silent to asking: nothing to save returns Nein without a message, a blank
// title is reported as TitelFehlt, and only then is an existing template looked up. Nein also
// stands for a declined overwrite and for a failed save.
TVorlageGespeichert SpeichereVorlage(const QString& titel, const TVorlagenKopf& kopf, const QList<TVorlagenZeile>& zeilen,
                                     const std::function<void(const QString&)>& status, const QSqlDatabase& db) {
    const bool mitArtikel = std::any_of(zeilen.begin(), zeilen.end(), [](const TVorlagenZeile& v) {
        return !v.Zeile.Artikel.trimmed().isEmpty();
    });
    if (!mitArtikel)
        return TVorlageGespeichert::Nein;
    if (titel.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Geben Sie zuerst bitte einen Vorlagetitel ein!"));
        return TVorlageGespeichert::TitelFehlt;
    }
    // The question appears only if the title is taken, and before the transaction starts, so none
    // stays open while the user decides.
    if (VorlageVorhanden(titel, db) &&
        !AskYesNo(QStringLiteral("Eine Vorlage existiert bereits unter diesem Titel!\r\rExistierende Vorlage überschreiben?")))
        return TVorlageGespeichert::Nein;
    const bool ok = RunInTransaction(db, QStringLiteral("beim Abspeichern der Vorlage"),
                                     [&] { SchreibeVorlage(titel, kopf, zeilen, db); }, status);
    if (!ok)
        return TVorlageGespeichert::Nein;
    ShowMessage(QStringLiteral("Vorlage wurde gespeichert"));
    return TVorlageGespeichert::Ja;
}

bool LoescheVorlage(const QString& titel, const QSqlDatabase& db) {
    if (!Session().UserRights[brAN_Vorlage_Loeschen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Vorlagen zu löschen!"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("Angebotsvorlage wirklich löschen ?")))
        return false;
    try {
        WriteProtokoll(QStringLiteral("Angebotsvorlage: ") + titel + QStringLiteral(" wurde gelöscht"));
    } catch (const std::exception&) {
        // The log is no reason to keep the template.
    }
    TQuery q(db, QStringLiteral("delete from AngeboteVorlagen where VorlagenTitel = :pvorlage"));
    q.Param(QStringLiteral("pvorlage"), titel).ExecSQL();
    return true;
}

// Each result carries the row's index in the list passed in, so the caller must not reorder or
// shorten that list before applying the new prices. Pseudo rows and articles that no longer exist
// are skipped, as they have no current price to compare with.
QList<TVorlagenPreis> VorlagenPreiseAbgleichen(const QList<TVorlagenZeile>& zeilen, int kunde, const QDateTime& datum, int firma,
                                               const QSqlDatabase& db) {
    QList<TVorlagenPreis> abweichend;
    for (int i = 0; i < zeilen.size(); ++i) {
        const TErfassungsZeile& z = zeilen[i].Zeile;
        if (z.Artikel.trimmed().isEmpty() || !PseudoArtikel(z.Artikel).isEmpty())
            continue;
        TArtikelDaten a;
        ReadArtikelDaten(z.Artikel, a, db);
        if (!a.Gefunden)
            continue;
        // Only the stored discount is handed to the pricing as the previous state; the stored
        // price is left out and serves solely for the comparison afterwards.
        TPositionsPreis bisher;
        bisher.Rabatt = z.Rabatt;
        const TPositionsPreis neu = PreisePosition(z.Artikel, z.Menge, datum, kunde, bisher, firma, db);
        // A row is dropped only if both values agree. With an unchanged price of 12.50 but a
        // discount going from 5 to 10, it is still reported, with old and new values side by side.
        if (Gleich(neu.Preis, z.Preis) && Gleich(neu.Rabatt, z.Rabatt))
            continue;
        abweichend << TVorlagenPreis{i, z.Artikel, z.Preis, z.Rabatt, neu.Preis, neu.Rabatt, neu.Info};
    }
    return abweichend;
}

// Only builds the text; asking it and acting on the answer are up to the caller. The count is
// inserted as given, so 0 would produce a question too.
QString VorlagenPreisFrage(int anzahl) {
    return QStringLiteral("Bei %1 Position(en) der Vorlage weichen Preis oder Rabatt von den aktuellen Preisen des Kunden ab.")
               .arg(anzahl) +
           QStringLiteral("\r\rAktuelle Preise übernehmen?");
}
