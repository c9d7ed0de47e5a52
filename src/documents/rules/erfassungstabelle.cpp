/*
 * Runs the local scratch table in which a document's rows are keyed, from the defaults of a new
 * row through the check before posting to the totals shown afterwards. Sums and deletions go
 * straight to the database by SQL and so see posted rows only, while the check and the price list
 * read the current row of the open dataset. Each table enters itself in a registry by kind and
 * serves as that kind's position source until it is destroyed. Failures while checking stop the
 * post; failures while displaying are swallowed.
 */
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/belegbetraege.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/betragsgrenzen.h"
#include "core/rules/report_format.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QHash>
#include <QPointer>

namespace {

// QPointer turns null when its table is destroyed, so a lookup cannot hand out a dangling pointer.
QHash<int, QPointer<TErfassungsTabelle>>& Tabellen() {
    static QHash<int, QPointer<TErfassungsTabelle>> tabellen;
    return tabellen;
}

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");

QString BetragMitWaehrung(double betrag) {
    return FormatFloat(kBetragFormat, betrag) + QLatin1Char(' ') + Session().CurrentWaehrungskuerzel;
}

// An aggregate query returns one row even over an empty table, with NULL in it, so that case
// passes IsEmpty and is read by AsFloat.
double SummeLokal(const QString& sql, const QString& feld) {
    TQuery q(LocalDb(), sql);
    q.Open();
    return q.IsEmpty() ? 0 : q.AsFloat(feld);
}

}  // namespace

TErfassungsTabelle* FindErfassungsTabelle(TBelegArt kind) { return Tabellen().value(kind).data(); }

const QList<TErfassungsTabelle::TFeld>& TErfassungsTabelle::Felder() {
    static const QList<TFeld> felder = [] {
        QList<TFeld> f = {
            {"ID_Artikelposition", 0, ""}, {"Artikel", 15, ""},         {"ArtikelName", 255, ""},
            {"Menge", 0, "0.00;-0.00"},     {"Preis", 0, "0.00;-0.00"}, {"Rabatt", 0, "0.00;-0.00"},
            {"Text", 200, ""},              {"Gesamt", 0, "0.00;-0.00"}, {"Einheit", 10, ""},
            {"Einkaufspreis", 0, "0.00;-0.00"}, {"Baustein", 20, ""},   {"Formel", 0, ""},
            {"FormelDrucken", 0, ""},       {"Info", 50, ""},            {"Zusatztext1", 0, ""},
        };
        // TFeld holds bare char pointers, so the names Menge1 to Menge30 are built in a static
        // list that keeps their bytes alive; temporaries would leave the pointers dangling.
        static const QList<QByteArray> mengen = [] {
            QList<QByteArray> m;
            for (int i = 1; i <= 30; ++i)
                m << "Menge" + QByteArray::number(i);
            return m;
        }();
        for (const QByteArray& m : mengen)
            f.append({m.constData(), 0, ""});
        f.append({"Seriennummer", 200, ""});
        f.append({"Groesse", 0, ""});
        f.append({"Groessenbezeichnung", 100, ""});
        f.append({"Kopftext", 0, ""});
        f.append({"Fusstext", 0, ""});
        f.append({"AnzahlTickets", 0, ""});
        return f;
    }();
    return felder;
}

int TErfassungsTabelle::ArtikelnameBreite(TBelegArt kind) { return kind == baBestellung ? 50 : 255; }

TErfassungsTabelle::TErfassungsTabelle(TBelegArt kind, const QString& name, QObject* parent)
    : TBelegAbfrage(name, Lokal, QStringLiteral("select * from Artikelpositionen order by ID_Artikelposition"), parent),
      m_kind(kind) {
    SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelposition")});
    // A second table of the same kind takes over both the registry entry and the position source.
    Tabellen().insert(kind, this);
    // The lambda captures this, so it must be withdrawn before the table is gone. It answers
    // nullopt while the table is closed or has no current row.
    SetPositionQuelle(kind, [this]() -> std::optional<TPositionZeile> {
        if (!Active() || RecNo() < 0)
            return std::nullopt;
        return TPositionZeile{AsFloat(QStringLiteral("Menge")), AsFloat(QStringLiteral("Preis")),
                              AsFloat(QStringLiteral("Rabatt"))};
    });
}

TErfassungsTabelle::~TErfassungsTabelle() {
    // A table already replaced by a newer one of its kind must leave the newer one's registration
    // alone. The comparison still works here because QPointer is cleared later, in the QObject
    // destructor.
    if (Tabellen().value(m_kind) == this) {
        Tabellen().remove(m_kind);
        SetPositionQuelle(m_kind, nullptr);
    }
}

void TErfassungsTabelle::Leeren() {
    // A pending edit is dropped first, since its row is about to vanish from the database.
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    TQuery(LocalDb(), QStringLiteral("delete  from Artikelpositionen")).ExecSQL();
    if (Active())
        Oeffnen();
}

double TErfassungsTabelle::GesamtnettoSumme() const {
    return SummeLokal(QStringLiteral("select sum(Gesamt) AS GesamtnettoSumme from Artikelpositionen"),
                      QStringLiteral("GesamtnettoSumme"));
}

double TErfassungsTabelle::Gewinnspanne() const {
    // With Preis 100, Rabatt 10, Einkaufspreis 60 and Menge 3 a row adds (90 - 60) x 3 = 90.
    return SummeLokal(QStringLiteral("select sum((Preis*(100-Rabatt)/100-Einkaufspreis)*Menge) AS Gewinnspanne "
                                     "from Artikelpositionen"),
                      QStringLiteral("Gewinnspanne"));
}

bool TErfassungsTabelle::PositionenVorhanden() const {
    // COALESCE makes a NULL article count as blank, like one of spaces only.
    TQuery q(LocalDb(), QStringLiteral("select ID_Artikelposition from Artikelpositionen "
                                       "where RTRIM(LTRIM(COALESCE(Artikel, ''))) <> ''"));
    q.Open();
    return !q.IsEmpty();
}

void TErfassungsTabelle::NeueZeile() {
    SetValue(QStringLiteral("ID_Artikelposition"), NextLokalPositionId(m_kind, LocalDb()));
    SetValue(QStringLiteral("Menge"), 1.0);
    for (const TFeld& f : Felder()) {
        const QString name = QLatin1String(f.name);
        // Both already have their values; the loop would reset them to 0.
        if (name == QLatin1String("ID_Artikelposition") || name == QLatin1String("Menge"))
            continue;
        // Four text fields carry width 0 because they are not cut to a length, so they are named
        // here; otherwise they would start with the number 0 instead of an empty text.
        const bool text = f.breite > 0 || name == QLatin1String("Formel") || name == QLatin1String("Zusatztext1") ||
                          name == QLatin1String("Kopftext") || name == QLatin1String("Fusstext");
        SetValue(name, text ? QVariant(QString()) : QVariant(0));
    }
}

// Works in the order article, amounts, text widths. The first two can refuse the row, so texts are
// cut only in a row that passed both.
void TErfassungsTabelle::PruefeZeile() {
    const QString artikel = AsString(QStringLiteral("Artikel")).trimmed();
    // Blank articles and the free codes skip the lookup, so pure text rows can be posted.
    if (!artikel.isEmpty() && !FreieArtikelcodes.contains(artikel.toUpper())) {
        TArtikelDaten daten;
        ReadArtikelDaten(artikel, daten);
        if (!daten.Gefunden) {
            ShowMessage(QStringLiteral("Position kann nicht abgespeichert werde!\r\rArtikel existiert nicht."));
            throw EAbort();
        }
    }
    // A quantity or price that is no number, or too large for any total, is refused as it is typed: a
    // document could never be saved with it.
    TPositionsbetraege w;
    w.Menge = AsFloat(QStringLiteral("Menge"));
    w.Preis = AsFloat(QStringLiteral("Preis"));
    w.Rabatt = AsFloat(QStringLiteral("Rabatt"));
    w.Einkaufspreis = AsFloat(QStringLiteral("Einkaufspreis"));
    TGroessenArray groessen{};
    for (int i = 0; i < 30; ++i)
        groessen[i] = AsFloat(QStringLiteral("Menge%1").arg(i + 1));
    w.Groessen = groessen;
    // RecNo counts from 0 and is negative without a current row, so index 4 is reported as row 5
    // and a missing index as row 1.
    QString fehler = PositionsbetraegeFehler(std::max(RecNo(), 0) + 1, w);
    // The discount has its own rule, asked only when the amounts passed, so the user gets one
    // message at a time.
    if (fehler.isEmpty())
        fehler = RabattFehler(std::max(RecNo(), 0) + 1, w.Rabatt);
    if (!fehler.isEmpty()) {
        ShowMessage(QStringLiteral("Position kann nicht abgespeichert werde!\r\r") + fehler);
        throw EAbort();
    }
    // The fields keep the widths of the columns their lines are stored in, on every database.
    for (const TFeld& f : Felder()) {
        if (f.breite <= 0)
            continue;
        const QString name = QLatin1String(f.name);
        // The field list gives ArtikelName 255 characters for every kind, but a purchase order
        // takes 50: a name of 60 is cut there and kept whole elsewhere.
        const int breite = name == QLatin1String("ArtikelName") ? ArtikelnameBreite(m_kind) : f.breite;
        const QString value = AsString(name);
        if (value.size() > breite)
            SetValue(name, value.left(breite));
    }
}

void TErfassungsTabelle::ZeigeSummen() {
    try {
        const TErfassungsAnzeige& anzeige = ErfassungsAnzeige();
        const double summe = GesamtnettoSumme();
        if (anzeige.Statuszeile) {
            // Price modes other than 0 and 1 leave the status bar as it is.
            const int preisart = Session().CurrentPreisart;
            if (preisart == 0)
                anzeige.Statuszeile(m_kind, QStringLiteral("Nettosumme = ") + BetragMitWaehrung(summe));
            else if (preisart == 1)
                anzeige.Statuszeile(m_kind, QStringLiteral("Bruttosumme = ") + BetragMitWaehrung(summe));
        }
        // The margin needs a second query, which runs only when the page has the labels and a
        // display is registered.
        if (SummeUndMargeAnzeigen && anzeige.SummeUndMarge)
            anzeige.SummeUndMarge(m_kind, BetragMitWaehrung(summe), BetragMitWaehrung(Gewinnspanne()));
    } catch (...) {
        // The displays keep their previous text; keying goes on.
    }
}

void TErfassungsTabelle::ZeigePreisliste() {
    const TErfassungsAnzeige& anzeige = ErfassungsAnzeige();
    if (!anzeige.FillEinzelpreisListe || !Active() || RecNo() < 0)
        return;
    try {
        const QString artikel = AsString(QStringLiteral("Artikel"));
        const double menge = AsFloat(QStringLiteral("Menge"));
        // This inner try also covers reading the page's date, so a failure there leads to the
        // retry with the current time. If the retry throws too, the outer handler ends the
        // attempt.
        try {
            anzeige.FillEinzelpreisListe(m_kind, artikel, anzeige.Seitendatum ? anzeige.Seitendatum(m_kind) : Now(), menge);
        } catch (...) {
            anzeige.FillEinzelpreisListe(m_kind, artikel, Now(), menge);
        }
    } catch (...) {
        // The price list keeps its entries.
    }
}
