#include "masterdata/artikelstamm.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/utils.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "masterdata/stammdaten.h"

#include <QSettings>
#include <cmath>

namespace {
const QString kPreisFormat = QStringLiteral(",0.00;-,0.00");

QString Feld(const char* name) { return QString::fromLatin1(name); }
QString Nummeriert(const char* stamm, int n) { return QString::fromLatin1(stamm) + QString::number(n); }

// A value of the audit line, when it can be read as a number.
bool AlsZahl(const QVariant& v, double& out) {
    if (v.isNull() || !v.isValid())
        return false;
    bool ok = false;
    out = v.toDouble(&ok);
    return ok;
}
} // namespace

QString EanPraefix() {
    static const char kVorgabe[] = "4300000";
    auto store = OpenProgramSettings();
    store->beginGroup(QStringLiteral("Tfrm_ArtikelEtiketten"));
    QString out;
    for (int i = 1; i <= 7; ++i) {
        const QString v = store->value(QStringLiteral("cb_%1.currentText").arg(i)).toString().trimmed();
        const bool ziffer = v.size() == 1 && v.at(0).isDigit() && v.at(0).unicode() < 128;
        out += ziffer ? v : QString(QLatin1Char(kVorgabe[i - 1]));
    }
    store->endGroup();
    return out;
}

QString AutomatischerEanCode(const QString& praefix) {
    bool ziffern = praefix.size() == 7;
    for (const QChar c : praefix)
        ziffern = ziffern && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ziffern)
        throw ETestException(QStringLiteral("Das EAN-Präfix muß aus sieben Ziffern bestehen!"));
    const QString zwoelf = praefix + NextFreeEanNummer();
    return zwoelf + EanCheckDigit(zwoelf);
}

bool ArtikelEanErgaenzen(TDataSet& row, const QString& praefix) {
    if (row.State() != dsBrowse || row.RecNo() < 0 || !row.AsString(Feld("EANCode")).trimmed().isEmpty())
        return false;
    const QString code = AutomatischerEanCode(praefix);
    row.Edit();
    row.SetValue(Feld("EANCode"), code);
    try {
        row.Post();
    } catch (const EAbort&) {
        row.Cancel();
        return false;
    }
    return true;
}

void ArtikelNeuerDatensatz(TDataSet& row, const TArtikelVorgaben& v) {
    auto set = [&](const QString& f, const QVariant& value) { row.SetValue(f, value); };
    set(Feld("Artikel"), QString());
    set(Feld("Artikelgruppe"), v.Artikelgruppe);
    for (int i = 1; i <= 6; ++i)
        set(Nummeriert("Preis", i), 0.0);
    set(Feld("Einkaufspreis"), 0.0);
    set(Feld("Suchbegriff"), QString());
    set(Feld("Einheit"), QString());
    set(Feld("Skontofaehig"), 1);
    set(Feld("Rabattfaehig"), 1);
    set(Feld("MWST"), v.Kleinunternehmer ? 4 : 1);
    set(Feld("Markierung"), 0);
    for (int i = 1; i <= 3; ++i) {
        set(Nummeriert("Betrag_Verminderung_", i), 0.0);
        set(Nummeriert("Menge_Verminderung_", i), 0.0);
    }
    set(Feld("Lagerbestand"), 0.0);
    set(Feld("BenutzerSession"), QString());
    set(Feld("ErloesKontoInland"), v.ErloesKontoInland);
    set(Feld("ErloesKontoAusland"), v.ErloesKontoAusland);
    set(Feld("ErloesKontoEU"), v.ErloesKontoEU);
    set(Feld("Seriennummer"), QStringLiteral("0"));
    set(Feld("EANCode"), QString());
    set(Feld("Bildpfad"), QString());
    for (const char* f : {"BildAufRechnung", "BildAufLieferschein", "BildAufAuftrag", "BildAufAngebot",
                          "BildAufBestellung", "BildAufKasse"})
        set(Feld(f), 0);
    set(Feld("Lagerort"), QString());
    set(Feld("Mindestbestand"), 1.0);
    set(Feld("Lagerfuehrung"), 1);
    for (int i = 1; i <= 2; ++i) {
        set(Nummeriert("Lieferant", i), 0);
        set(Nummeriert("Lieferant", i) + QStringLiteral("Name"), QString());
        set(Nummeriert("Lieferant", i) + QStringLiteral("Einkaufspreis"), 0.0);
        set(Nummeriert("FremdartikelnummerLieferant", i), QString());
    }
    for (const char* s : {"_e", "_f", "_s", "_n"}) {
        set(QStringLiteral("Name_AR") + QLatin1String(s), QString());
        set(QStringLiteral("Beschreibung_AR") + QLatin1String(s), QString());
    }
    set(Feld("Anlagedatum"), v.Jetzt);
    for (int i = 1; i <= 5; ++i)
        set(Nummeriert("Sonstiges", i), QString());
    set(Feld("Hauptnummer"), QStringLiteral("0"));
    set(Feld("Subnummer"), QString());
    set(Feld("ID_GS"), -1);
    for (int i = 1; i <= 30; ++i)
        set(Nummeriert("Lager", i), 0.0);
    for (const char* f : {"IstKuechenArtikel", "IstSchankArtikel", "IstGebaeckArtikel", "IstFavorit", "IstKassaArtikel",
                          "IstBeilage", "NichtSteuerpflichtig", "OrderManFarbe", "HatSeriennummern", "PLU",
                          "AnzahlTickets", "Preiskalkulation", "Gebraucht", "Exportiert"})
        set(Feld(f), 0);
    set(Feld("Favoritenreihenfolge"), -1);
    set(Feld("ButtonFarbe"), 0xC0C0C0);  // silver
    set(Feld("Aktiv"), 1);
    set(Feld("ReihenfolgeInGruppe"), -1);
    set(Feld("Buttontext1"), QString());
    set(Feld("Buttontext2"), QString());
    set(Feld("BestandSammelArtikel"), QString());
    set(Feld("SammelArtikelUmrechnung"), 0.0);
    for (int i = 2; i <= 5; ++i) {
        set(Nummeriert("BestandSammelArtikel", i), QString());
        set(Nummeriert("SammelArtikelUmrechnung", i), 0.0);
    }
    set(Feld("PreisAenderbar"), 1);
    set(Feld("UmrechnungAEHinWEH"), 1.0);
    set(Feld("Pfandartikel"), QString());
    set(Feld("HandyButtontext1"), QString());
    set(Feld("HandyButtontext2"), QString());
    set(Feld("Nennfuellmenge"), 0.0);
    set(Feld("NennfuellmengeEH"), QString());
    set(Feld("Basismenge"), 0.0);
    set(Feld("BasismengeEH"), QString());
    if (v.AutoEan13) {
        try {
            set(Feld("EANCode"), AutomatischerEanCode(v.EanPraefix));
        } catch (const std::exception&) {
            // No automatic code: the article is made without a barcode, as the user can type one.
            set(Feld("EANCode"), QString());
        }
    }
}

void ArtikelSuchbegriffVortragen(TDataSet& row, int rgSuchbegriff, bool ausName) {
    if (rgSuchbegriff != (ausName ? sqArtikelname : sqArtikelnummer))
        return;
    const bool einfuegen = row.State() == dsInsert;
    const bool leer = row.State() == dsEdit && row.AsString(Feld("Suchbegriff")).trimmed().isEmpty();
    if (!einfuegen && !leer)
        return;
    row.SetValue(Feld("Suchbegriff"), row.AsString(ausName ? Feld("Name_AR") : Feld("Artikel")).left(20));
}

void ArtikelPreiseVortragen(TDataSet& row) {
    if (row.State() != dsInsert)
        return;
    const QVariant preis1 = row.Value(Feld("Preis1"));
    for (int i = 2; i <= 6; ++i)
        if (row.AsFloat(Nummeriert("Preis", i)) == 0.0)
            row.SetValue(Nummeriert("Preis", i), preis1);
}

void ArtikelLieferantVortragen(TDataSet& row, int slot, const QSqlDatabase& db) {
    if (row.State() != dsEdit && row.State() != dsInsert)
        return;
    const QString nummer = Nummeriert("Lieferant", slot);
    if (row.AsInteger(nummer) == 0)
        return;
    TLieferantenDaten daten;
    ReadLieferantenDaten(row.AsString(nummer), daten, db);
    row.SetValue(nummer + QStringLiteral("Name"), daten.Gefunden ? daten.Name_LF : QString());
}

TArtikelSpeichern ArtikelSpeichernAusSession() {
    TArtikelSpeichern s;
    s.Recht = Session().UserRights[brArtikeldaten];
    s.GroessenLagerSynchron = Session().GroessenLagerSynchron;
    s.Benutzer = Session().CurrentUser;
    s.Jetzt = Now();
    return s;
}

QString ArtikelProtokollZeile(const TDataSet& row, const QLocale& locale) {
    QString text = QStringLiteral("Artikel: ") + row.AsString(Feld("Artikel"));
    for (int i = 1; i <= 6; ++i) {
        const QString f = Nummeriert("Preis", i);
        double alt = 0, neu = 0;
        if (!AlsZahl(row.OldValue(f), alt) || !AlsZahl(row.Value(f), neu) || alt == neu)
            continue;
        text += QLatin1Char(' ') + f + QLatin1Char(' ') + FormatFloat(kPreisFormat, alt, locale) + QLatin1Char('>') +
                FormatFloat(kPreisFormat, neu, locale);
    }
    double alt = 0, neu = 0;
    if (AlsZahl(row.OldValue(Feld("Artikelgruppe")), alt) && AlsZahl(row.Value(Feld("Artikelgruppe")), neu) &&
        alt != neu)
        text += QStringLiteral(" Artikelgruppe ") + QString::number(qRound64(alt)) + QLatin1Char('>') +
                QString::number(qRound64(neu));
    return ProtokollText(text);
}

void ArtikelVorDemSpeichern(TDataSet& row, const TArtikelSpeichern& s) {
    if (!s.Recht) {
        ShowMessage(kMeldungKeinRechtArtikel);
        throw EAbort();
    }
    if (s.AutoEan13 && row.State() == dsInsert && row.AsString(Feld("EANCode")).trimmed().isEmpty()) {
        try {
            row.SetValue(Feld("EANCode"), AutomatischerEanCode(s.EanPraefix));
        } catch (const std::exception&) {
            // no automatic code: the article is stored without one, as with the box unticked
        }
    }
    row.SetValue(Feld("Exportiert"), 0);
    const QVariant idGs = row.Value(Feld("ID_GS"));
    if (s.GroessenLagerSynchron && !idGs.isNull() && idGs.toInt() >= 0) {
        double summe = 0;
        for (int i = 1; i <= 30; ++i)
            summe += row.AsFloat(Nummeriert("Lager", i));
        row.SetValue(Feld("Lagerbestand"), summe);
    }
    if (row.AsInteger(Feld("NichtSteuerpflichtig")) == 1)
        row.SetValue(Feld("MWST"), 4);
    ArtikelKassenplatzUebernehmen(row);
    try {
        StampBenutzer(row, s.Benutzer, s.Jetzt);
    } catch (const std::exception&) {
        // the stamp is a courtesy; the save goes on without it
    }
    try {
        WriteProtokoll(s.Benutzer, ArtikelProtokollZeile(row, s.Locale), s.Jetzt);
    } catch (const std::exception&) {
    }
}

void ArtikelKassenplatzUebernehmen(TDataSet& row) {
    const bool neu = row.State() == dsInsert;
    auto geaendert = [&](const char* f) { return neu || row.OldValue(Feld(f)).toInt() != row.AsInteger(Feld(f)); };
    const bool inGruppe = row.AsInteger(Feld("ReihenfolgeInGruppe")) >= 1 && geaendert("ReihenfolgeInGruppe");
    const bool favorit = row.AsInteger(Feld("IstFavorit")) == 1 && row.AsInteger(Feld("Favoritenreihenfolge")) >= 1 &&
                         (geaendert("IstFavorit") || geaendert("Favoritenreihenfolge"));
    if (inGruppe || favorit)
        row.SetValue(Feld("IstKassaArtikel"), 1);
}

QString ArtikelVerwendung(const QString& artikel, const QSqlDatabase& db) {
    struct TPruefung {
        const char* sql;
        const char* was;
    };
    // Each statement stops at the first row it finds.
    static const TPruefung pruefungen[] = {
        {"select 1 as x from Artikelpositionen where Artikel = :partikel", "in Lieferscheinen, Rechnungen oder Aufträgen"},
        {"select 1 as x from Angebotspositionen where Artikel = :partikel", "in Angeboten"},
        {"select 1 as x from Bestellungen where Artikel = :partikel", "in Bestellungen"},
        {"select 1 as x from Barverkaeufe where Artikel = :partikel", "in Kassenbelegen"},
        {"select 1 as x from BarverkaeufeGastro where Artikel = :partikel", "in Kassenbelegen der Gastrokasse"},
        {"select 1 as x from GastroPositionen where Artikel = :partikel", "in offenen Tischen der Gastrokasse"},
        {"select 1 as x from Stuecklisten where Artikel = :partikel", "in Stücklisten"},
        {"select 1 as x from Stuecklisten where SubArtikel = :partikel", "in Stücklisten"},
        {"select 1 as x from Seriennummern where Artikel = :partikel", "in Seriennummern"},
    };
    for (const TPruefung& p : pruefungen) {
        TQuery q(db, QString::fromLatin1(p.sql) + QStringLiteral(" limit 1"));
        q.Param(QStringLiteral("partikel"), artikel).Open();
        if (!q.IsEmpty())
            return QStringLiteral("Der Artikel %1 wird noch %2 verwendet und kann nicht gelöscht werden!")
                .arg(artikel, QString::fromUtf8(p.was));
    }
    return {};
}

void ArtikelVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db) {
    if (!recht) {
        ShowMessage(kMeldungKeinRechtArtikel);
        throw EAbort();
    }
    const QString artikel = row.AsString(Feld("Artikel"));
    const QString verwendung = ArtikelVerwendung(artikel, db);
    if (!verwendung.isEmpty()) {
        ShowMessage(verwendung);
        throw EAbort();
    }
    WriteProtokoll(ProtokollText(QStringLiteral("Artikel: ") + artikel + QStringLiteral(" wurde gelöscht")));
}

void ArtikelKopieren(TDataSet& row) {
    QStringList barcodes{Feld("EANCode")};
    for (int i = 1; i <= 30; ++i)
        barcodes << Nummeriert("EANCode", i);
    KopiereDatensatz(row, barcodes);
}

QString ArtikelEanFilter(const QString& code, QVariantMap& params) {
    return CodePrefixCondition(QStringLiteral("EANCode"), QStringLiteral("pean"), code, params);
}
