#include "shell/wartung.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/datenbankpruefung.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/data/zeilenleser.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/backup.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/report_format.h"
#include "core/rules/tabellenexport.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "core/ui/frm_wartefenster.h"
#include "shell/datenbankreparatur.h"
#include "shell/sicherung.h"
#include "shell/sqlkonsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringEncoder>
#include <optional>

namespace {

QString OhneAnfuehrungszeichen(QString text) {
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

QDateTime Mitternacht(const QDate& tag) { return QDateTime(tag, QTime(0, 0)); }

} // namespace

// ---- Rights ----

bool IstAdministrator() { return Session().UserRights[brBenutzerrechte]; }

void PruefeRecht(TBenutzerRecht recht) {
    if (!Session().UserRights[recht])
        throw ETestException(kKeinRechtWartung);
}

void PruefeAdministrator() {
    if (!IstAdministrator())
        throw ETestException(kNurAdministrator);
}

// ---- Database and settings backup ----

bool SicherungsortBereit(const QString& ordner, const QString& fehlt) {
    if (!ordner.trimmed().isEmpty() && QFileInfo(ordner).isDir())
        return true;
    if (ordner.trimmed().isEmpty()) {
        ShowMessage(fehlt);
        return false;
    }
    // The folder the form proposes is made without a question; any other the user may have mistyped.
    const bool vorgeschlagen = QDir::cleanPath(ordner) == QDir::cleanPath(VorgabeSicherungsort());
    if (!vorgeschlagen &&
        !AskYesNo(fehlt + QStringLiteral("\r\rSoll der Ordner \"%1\" angelegt werden?").arg(QDir::toNativeSeparators(ordner))))
        return false;
    if (!QDir().mkpath(ordner)) {
        ShowMessage(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
        return false;
    }
    return true;
}

void DatenbankSichern(const QString& ordnerText) {
    PruefeRecht(brDatenbank_Sichern);
    const QString ordner = OhneAnfuehrungszeichen(ordnerText.trimmed());
    if (!SicherungsortBereit(ordner, QStringLiteral("Ablageort existiert nicht!")))
        return;
    if (!Session().ClientServerMode) {
        bool ok = false;
        QString grund;
        try {
            ok = BackupDatenbank(ordner, Now());
        } catch (const std::exception& e) {
            grund = ExceptionMessage(e);
        }
        if (ok)
            ShowMessage(QStringLiteral("Sicherungskopie wurde erstellt."));
        else
            ShowMessage(kSicherungFehlt + (grund.isEmpty() ? QString() : QStringLiteral("\r\r") + grund));
        return;
    }
    // The server's dump tool runs here and its archive lands in the folder; only an archive that is there
    // counts as a backup.
    try {
        RunMitWartefenster([&] { NeueSicherung(ordner, [](const QString& ziel) { AutoBackupDatenbank(ziel); }); });
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    PromptRequest meldung;
    meldung.caption = QStringLiteral("Sicherung");
    meldung.text = QStringLiteral("Sicherungsprozess abgeschlossen.\rÜberprüfen Sie ob die Sicherung vorhanden ist!");
    Prompts().Ask(meldung);
}

void DatenbankPruefen(const QSqlDatabase& db) {
    PruefeRecht(brDatenbank_Sichern);
    if (DialectOf(db) != TSqlDialect::SQLite) {
        ShowMessage(QStringLiteral("Eine Serverdatenbank prüft ihr Datenbankserver."));
        return;
    }
    const QString datei = db.databaseName();
    TPruefung p;
    RunMitWartefenster([&] { p = QuickCheck(db); });
    if (IstSperrFehler(p.fehler)) {
        ShowMessage(kDatenbankGesperrt);
        return;
    }
    if (p.ok) {
        MerkeVollePruefung(datei, Date());
        WriteProtokoll(QStringLiteral("Datenbankprüfung vollständig (in den Wartungen): in Ordnung"));
        ShowMessage(kDatenbankInOrdnung);
        return;
    }
    FordereVollePruefungAn(datei);
    WriteProtokoll(ProtokollText(QStringLiteral("Datenbankprüfung vollständig (in den Wartungen): beschädigt, ") + p.befund));
    ShowMessage(QStringLiteral("Die Datenbank ist beschädigt!\r%1\r\rBitte spielen Sie die letzte Sicherung zurück (Ordner \"Sicherungen\"). "
                               "Beim nächsten Programmstart wird die Datenbank wieder vollständig geprüft.\r\r(%2)")
                    .arg(datei, p.befund));
}

QString VorgabeSicherungsort() { return ProgramPath(QStringLiteral("Sicherungen")); }

QString EinstellungenDatei(const QString& ordner) { return QDir(ordner).filePath(QStringLiteral("Einstellungen.reg")); }

QString EinstellungenOrdner(const QString& ordner) {
    const QString o = OhneAnfuehrungszeichen(ordner.trimmed());
    return o.trimmed().isEmpty() ? VorgabeSicherungsort() : o;
}

namespace {
// Keys of values that must never leave the settings store in a backup file.
bool IstGeheimerSchluessel(const QString& key) {
    static const QRegularExpression muster(QStringLiteral("pass|pwd|kennwort|pin|secret|geheim|token|schluessel"),
                                           QRegularExpression::CaseInsensitiveOption);
    return muster.match(key.section(QLatin1Char('/'), -1)).hasMatch();
}
} // namespace

int SichereEinstellungen(const QString& ordner) {
    PruefeAdministrator();
    const QString datei = EinstellungenDatei(ordner);
    QFile::remove(datei);
    const int code = SaveRegistryKey(datei);
    if (code != 0)
        return code;
    QSettings aus(datei, QSettings::IniFormat);
    for (const QString& key : aus.allKeys()) {
        const QString wert = aus.value(key).toString();
        if (IstGeheimerSchluessel(key) || RedactSecrets(wert) != wert)
            aus.remove(key);
    }
    aus.sync();
    return aus.status() == QSettings::NoError ? 0 : EIO;
}

int LadeEinstellungen(const QString& ordner) {
    PruefeAdministrator();
    return RestoreRegistryKey(EinstellungenDatei(ordner));
}

// ---- Clean-up of old data ----

const QList<TAltdatenZeile>& AltdatenZeilen() {
    auto zeile = [](TAltdaten art, const char* button, const char* feld, const char* caption, const char* was,
                    const char* wasZwei, const char* log) {
        return TAltdatenZeile{art,
                              button,
                              feld,
                              QString::fromUtf8(caption),
                              QString::fromUtf8(was) + QStringLiteral(" wirklich löschen ?"),
                              QString::fromUtf8(wasZwei) + QStringLiteral(" die nicht älter als ein Jahr sind\rwirklich löschen?"),
                              QString::fromUtf8(log) + QStringLiteral(" älter als ")};
    };
    static const QList<TAltdatenZeile> zeilen = {
        zeile(TAltdaten::Artikelstatistik, "btn_loeschen_a", "ed_loeschen_a", "Artikelstatistik löschen älter als",
              "Artikelstatistik", "Artikelstatistiken", "Artikelstatistik"),
        zeile(TAltdaten::Kundenstatistik, "btn_loeschen_k", "ed_loeschen_k", "Kundenstatistik löschen älter als",
              "Kundenstatistik", "Kundenstatistiken", "Kundenstatistik"),
        zeile(TAltdaten::Artikelpositionen, "btn_loeschen_ap", "ed_loeschen",
              "Lieferscheine, Rechnungen und Aufträge löschen älter als", "Artikelpositionen", "Artikelpositionen",
              "Artikelpositionen"),
        zeile(TAltdaten::Sammelfakturen, "btn_loeschen_sammelfaktura", "ed_loeschen_s", "Sammelfakturen löschen älter als",
              "Sammelfakturen", "Sammelfakturen", "Sammelfakturen"),
        zeile(TAltdaten::Angebote, "btn_loeschen_angebote", "ed_loeschen_an", "Angebote löschen älter als", "Angebote",
              "Angebote", "Angebote"),
        zeile(TAltdaten::ShopBons, "btn_loeschen_bv", "ed_loeschen_bv", "Shop-BONs löschen älter als", "Shop-BONs",
              "Shop-BONs", "Shop-BONs"),
        zeile(TAltdaten::Bestellungen, "btn_loeschen_be", "ed_loeschen_be", "Bestellungen löschen älter als",
              "Bestellungen", "Bestellungen", "Bestellungen"),
        zeile(TAltdaten::GastroBons, "btn_loeschen_bvg", "ed_loeschen_bvg", "Gastro-BONs löschen älter als",
              "Gastro-BONs", "Gastro-BONs", "Gastro-BONs"),
        zeile(TAltdaten::Lagerchronologie, "btn_lagerchronologie_loeschen", "ed_loeschen_lagerchronologie",
              "Lagerchronologie löschen älter als", "Lagerchronologie", "Lagerchronologiedaten", "Lagerchronologiedaten"),
    };
    return zeilen;
}

const TAltdatenZeile& AltdatenZeile(TAltdaten art) {
    for (const TAltdatenZeile& z : AltdatenZeilen())
        if (z.art == art)
            return z;
    return AltdatenZeilen().first();
}

QDate Aufbewahrungsgrenze(const QDate& heute) { return heute.addYears(-kAufbewahrungJahre); }

QDate DatumAusText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"d.M.yyyy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) {
            if (QLatin1String(format) == QLatin1String("d.M.yy"))
                d = d.addYears(100);  // two digits mean this century
            return d;
        }
    }
    return {};
}

bool BrauchtZweiteFrage(const QDate& datum, const QDate& heute) { return heute.addDays(-360) < datum; }

int LoescheAltdaten(TAltdaten art, const QDate& datum, const QDate& heute, const QSqlDatabase& db,
                    const std::function<void()>& nachSchritt) {
    const QDateTime bis = Mitternacht(datum);
    // Receipts and invoices inside the keeping time stay, whatever date was typed.
    const QDateTime grenze = std::min(bis, Mitternacht(Aufbewahrungsgrenze(heute)));
    auto run = [&](const QString& sql, const QVariantMap& params) {
        TQuery q(db, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.Param(it.key(), it.value());
        return q.ExecSQL();
    };
    const QString pd = QStringLiteral("pdatum");
    switch (art) {
    case TAltdaten::Artikelstatistik:
        return run(QStringLiteral("delete from Artikelstatistik where Jahr*12+Monat <:pDatum"),
                   {{QStringLiteral("pDatum"), datum.year() * 12 + datum.month()}});
    case TAltdaten::Kundenstatistik:
        return run(QStringLiteral("delete from Kundenstatistik where Jahr*12+Monat <:pDatum"),
                   {{QStringLiteral("pDatum"), datum.year() * 12 + datum.month()}});
    case TAltdaten::Artikelpositionen:
        // Invoice rows (status 50 to 59) only once their invoice is past the keeping time.
        return run(QStringLiteral("delete from Artikelpositionen where Artikelpositionen.Lieferdatum < :pdatum and "
                                  "(Status < 50 or Status > 59 or (Lieferdatum < :pgrenze and "
                                  "coalesce(Rechnungsdatum, Lieferdatum) < :pgrenze))"),
                   {{pd, bis}, {QStringLiteral("pgrenze"), grenze}});
    case TAltdaten::Sammelfakturen:
        return run(QStringLiteral("delete from Sammelfakturen where Datum <:pDatum"), {{QStringLiteral("pDatum"), bis}});
    case TAltdaten::Angebote:
        return run(QStringLiteral("delete from Angebotspositionen where Angebotspositionen.Angebotsdatum < :pdatum"), {{pd, bis}});
    case TAltdaten::ShopBons: {
        int n = run(QStringLiteral("delete from Barverkaeufe where Erfassung < :pdatum"), {{pd, grenze}});
        if (nachSchritt)
            nachSchritt();
        n += run(QStringLiteral("delete from BarverkaeufeShopVerschieben where Erfassung < :pdatum"), {{pd, grenze}});
        return n;
    }
    case TAltdaten::Bestellungen:
        return run(QStringLiteral("delete from Bestellungen where Bestelldatum < :pdatum"), {{pd, bis}});
    case TAltdaten::GastroBons: {
        int n = run(QStringLiteral("delete from BarverkaeufeGastro where Erfassung < :pdatum"), {{pd, grenze}});
        n += run(QStringLiteral("delete from BarverkaeufeGastroVerschieben where Erfassung < :pdatum"), {{pd, grenze}});
        n += run(QStringLiteral("delete from Bilder where Bereich =:pbereich and ZeitStempel < :pdatum"),
                 {{QStringLiteral("pbereich"), QStringLiteral("1")}, {pd, bis}});
        return n;
    }
    case TAltdaten::Lagerchronologie:
        return run(QStringLiteral("delete from LagerChronologie where ZeitStempel < :pdatum"), {{pd, bis}});
    }
    return 0;
}

void AltdatenLoeschen(TAltdaten art, const QString& datumText) {
    PruefeRecht(brDatenLoeschen);
    const TAltdatenZeile& zeile = AltdatenZeile(art);
    const QDate datum = DatumAusText(datumText);
    if (!datum.isValid()) {
        ShowMessage(QStringLiteral("kein gültiges Datum!"));
        return;
    }
    if (!AskYesNo(zeile.frage))
        return;
    const QDate heute = Date();
    if (BrauchtZweiteFrage(datum, heute) && !AskYesNo(zeile.zweiteFrage))
        return;
    WriteProtokoll(ProtokollText(zeile.protokoll + datumText + QStringLiteral(" wurden gelöscht")));
    const QString fertig = QStringLiteral("Daten wurden gelöscht.");
    LoescheAltdaten(art, datum, heute, MainDb(), [&] { ShowMessage(fertig); });
    ShowMessage(fertig);
}

void VorschaudatenLoeschen() {
    PruefeRecht(brDatenLoeschen);
    if (!AskYesNo(QStringLiteral("Vorschaudaten wirklich löschen ?")))
        return;
    WriteProtokoll(QStringLiteral("Vorschaudaten wurden gelöscht"));
    TQuery(MainDb(), QStringLiteral("delete from ArtikelpositionenVorschau")).ExecSQL();
    TQuery(MainDb(), QStringLiteral("delete from BestellungenVorschau")).ExecSQL();
    ShowMessage(QStringLiteral("Daten wurden gelöscht."));
}

// ---- Till archive ----

TKassenTabellen KassenTabellen(TKassenArt art) {
    if (art == TKassenArt::Gastro)
        return {QStringLiteral("BarverkaeufeGastro"), QStringLiteral("BarverkaeufeGastroVerschieben"),
                QStringLiteral("KassenbuchGastro"), QStringLiteral("KassenbuchGastroVerschieben")};
    return {QStringLiteral("Barverkaeufe"), QStringLiteral("BarverkaeufeShopVerschieben"), QStringLiteral("KassenbuchShop"),
            QStringLiteral("KassenbuchShopVerschieben")};
}

bool BeschleunigenErlaubt(const QDate& datum, const QDate& heute) { return datum < heute.addDays(-60); }

namespace {

// Archive and live table have the same columns; naming them keeps the copy right even where a column was
// added to the two tables at different times and stands at another place.
QString Spalten(const QString& tabelle) { return SchemaColumns(tabelle).join(QStringLiteral(", ")); }

QString Umfuellen(const QString& ziel, const QString& quelle, const QString& bedingung) {
    const QString spalten = Spalten(quelle);
    return QStringLiteral("insert into ") + ziel + QStringLiteral(" (") + spalten + QStringLiteral(") select ") + spalten +
           QStringLiteral(" from ") + quelle + bedingung;
}

void Exec(const QSqlDatabase& db, const QString& sql, const QVariant& datum = QVariant()) {
    TQuery q(db, sql);
    if (datum.isValid())
        q.Param(QStringLiteral("pDatum"), datum);
    q.ExecSQL();
}

} // namespace

int VerschiebeTagesabrechnungen(TKassenArt art, const QDateTime& datum, TFortschritt* fortschritt, const QSqlDatabase& db) {
    const TKassenTabellen t = KassenTabellen(art);
    QList<QDateTime> abrechnungen;
    {
        TQuery liste(db, QStringLiteral("select distinct Tagesabrechnung from ") + t.belege +
                             QStringLiteral(" where Tagesabrechnung <:pDatum and Status=1 order by Tagesabrechnung asc"));
        liste.Param(QStringLiteral("pDatum"), datum);
        for (liste.Open(); !liste.Eof(); liste.Next())
            abrechnungen << liste.AsDateTime(QStringLiteral("Tagesabrechnung"));
    }
    if (fortschritt)
        fortschritt->Total(static_cast<int>(abrechnungen.size()) + 19);
    int verschoben = 0;
    int position = 0;
    for (int i = 0; i < abrechnungen.size(); i += 10) {
        const QDateTime d = abrechnungen[i];
        // The newest closings stay in the live tables.
        if (d == abrechnungen.last())
            break;
        TTransaktion runde(db);
        Exec(db, Umfuellen(t.belegeArchiv, t.belege, QStringLiteral(" where Tagesabrechnung <:pDatum and Status=1")), d);
        Exec(db, QStringLiteral("delete from ") + t.belege + QStringLiteral(" where Tagesabrechnung <:pDatum and Status = 1"), d);
        Exec(db, Umfuellen(t.kassenbuchArchiv, t.kassenbuch, QStringLiteral(" where Datum <:pDatum")), d);
        Exec(db, QStringLiteral("delete from ") + t.kassenbuch + QStringLiteral(" where Datum <:pDatum"), d);
        runde.Commit();
        verschoben = i;  // every closing before this one
        position += 10;
        if (fortschritt) {
            fortschritt->Step(position);
            fortschritt->Status(QStringLiteral("Fortschritt ") + QString::number(position));
        }
    }
    return verschoben;
}

void HoleTagesabrechnungenZurueck(TKassenArt art, const QSqlDatabase& db) {
    const TKassenTabellen t = KassenTabellen(art);
    TTransaktion transaktion(db);
    Exec(db, Umfuellen(t.belege, t.belegeArchiv, QString()));
    Exec(db, QStringLiteral("delete from ") + t.belegeArchiv);
    Exec(db, Umfuellen(t.kassenbuch, t.kassenbuchArchiv, QString()));
    Exec(db, QStringLiteral("delete from ") + t.kassenbuchArchiv);
    transaktion.Commit();
}

bool KomprimierungVorgesehen() {
    const TSession& s = Session();
    return !s.ClientServerMode && !s.NetworkDatabase && s.JetDatabaseName == QLatin1String("RudadaVidezad");
}

namespace {

void Komprimieren(const std::function<void(const QString&)>& vorgang) {
    vorgang(QStringLiteral("Datenbank komprimieren.Bitte warten."));
    TReparaturVerbindung verbindung;
    verbindung.Schliessen = [] { MainDb().close(); };
    verbindung.Oeffnen = [] {
        if (dm_datenbank)
            dm_datenbank->ConnectMain(TVerbindungsAnlass::Start);
        else
            MainDb().open();
    };
    KomprimiereDatenbank(verbindung);
}

std::optional<TKassenArt> GewaehlteKasse(int kasse) {
    if (kasse == 0)
        return TKassenArt::Shop;
    if (kasse == 1)
        return TKassenArt::Gastro;
    ShowMessage(QStringLiteral("bitte wählen Sie die Kassenart zuerst aus!"));
    return std::nullopt;
}

// Runs one archive command: its error rolls back what the command's own transaction holds, is shown and
// logged.
void ArchivBefehl(const QString& gescheitert, bool ganzInTransaktion, const std::function<void()>& arbeit) {
    try {
        std::optional<TTransaktion> ganz;
        if (ganzInTransaktion)
            ganz.emplace(MainDb());
        arbeit();
        if (ganz)
            ganz->Commit();
    } catch (const std::exception& e) {
        const QString text = gescheitert + ExceptionMessage(e);
        ShowMessage(text);
        WriteProtokoll(ProtokollText(text));
    }
}

} // namespace

void KasseBeschleunigen(int kasse, const QDate& datum, bool ganzInTransaktion, TFortschritt* fortschritt,
                        const std::function<void(const QString&)>& vorgang) {
    PruefeRecht(brDatenLoeschen);
    const auto art = GewaehlteKasse(kasse);
    if (!art)
        return;
    if (!datum.isValid() || !BeschleunigenErlaubt(datum, Date())) {
        ShowMessage(QStringLiteral("Sie dürfen nur Tagesabrechnungen die schon älter als 2 Monate sind verschieben!"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Beschleunigung wirklich starten?")))
        return;
    WriteProtokoll(QStringLiteral("Kasse wurde beschleunigt."));
    vorgang(QStringLiteral("Start.Bitte warten."));
    if (fortschritt)
        fortschritt->Start(QStringLiteral("Start.Bitte warten."));
    bool verschoben = false;
    ArchivBefehl(QStringLiteral("Kasse beschleunigen gescheitert."), ganzInTransaktion, [&] {
        VerschiebeTagesabrechnungen(*art, Mitternacht(datum), fortschritt);
        verschoben = true;
    });
    if (!verschoben)
        return;
    bool fertig = false;
    ArchivBefehl(QStringLiteral("Kasse beschleunigen gescheitert."), false, [&] {
        if (KomprimierungVorgesehen())
            Komprimieren(vorgang);
        fertig = true;
    });
    if (!fertig)
        return;
    if (fortschritt)
        fortschritt->Finish();
    vorgang(QStringLiteral("Beschleunigung erfolgreich abgeschlossen"));
    ShowMessage(QStringLiteral("Kasse wurde erfolgreich beschleunigt."));
}

void TagesabrechnungenZurueckholen(int kasse, bool ganzInTransaktion, TFortschritt* fortschritt,
                                   const std::function<void(const QString&)>& vorgang) {
    PruefeRecht(brDatenLoeschen);
    const auto art = GewaehlteKasse(kasse);
    if (!art)
        return;
    if (!AskYesNo(QStringLiteral("Zurückholung wirklich starten?")))
        return;
    WriteProtokoll(QStringLiteral("Tagesabrechnungen zurückholen"));
    vorgang(QStringLiteral("Start Zurückholen.Bitte warten!"));
    if (fortschritt) {
        fortschritt->Start(QStringLiteral("Start Zurückholen.Bitte warten!"));
        fortschritt->Total(30);
    }
    bool fertig = false;
    ArchivBefehl(QStringLiteral("Zurückholung gescheitert."), ganzInTransaktion, [&] {
        HoleTagesabrechnungenZurueck(*art);
        if (fortschritt)
            fortschritt->Step(10);
    });
    ArchivBefehl(QStringLiteral("Zurückholung gescheitert."), false, [&] {
        if (KomprimierungVorgesehen())
            Komprimieren(vorgang);
        fertig = true;
    });
    if (!fertig)
        return;
    if (fortschritt)
        fortschritt->Step(30);
    vorgang(QStringLiteral("Zurückholung abgeschlossen"));
    ShowMessage(QStringLiteral("Zurückholung abgeschlossen."));
}

// ---- SQL console ----

namespace {

void Protokolliere(const QString& art, const QString& sql) {
    WriteProtokoll(ProtokollText(art + sql.simplified()));
}

} // namespace

TKonsolenErgebnis SqlAbfrageOeffnen(TDataSet& ds, const QString& sql, const QSqlDatabase& db) {
    PruefeRecht(brSQL_Ausfuehren);
    // A text the check cannot read as its server does says so, rather than that it may hold two statements.
    if (const QString unklar = LiesKonsolenText(sql, DialectOf(db)).Unklar; !unklar.isEmpty()) {
        Protokolliere(QStringLiteral("SQL Abfrage verweigert (%1): ").arg(unklar), sql);
        throw ETestException(kKonsoleUnklar.arg(unklar));
    }
    const qsizetype ende = EineAnweisung(sql, DialectOf(db));
    if (ende < 0)
        throw ETestException(kNurEineAnweisung);
    // The words first; on the servers then what their catalogue holds beside the text (the functions it may call,
    // what was planted), read only for a text the words let pass.
    std::optional<TKonsolenVerbot> verbot = KonsolenVerbot(sql.left(ende), DialectOf(db));
    if (!verbot && DialectOf(db) != TSqlDialect::SQLite) {
        const TKonsolenKatalog katalog = KonsolenKatalog(db);
        verbot = KonsolenVerbot(sql.left(ende), DialectOf(db), &katalog);
    }
    if (verbot) {
        Protokolliere(QStringLiteral("SQL Abfrage verweigert (%1): ").arg(verbot->Name), sql);
        throw ETestException(verbot->Meldung);
    }
    Protokolliere(QStringLiteral("SQL Abfrage: "), sql);
    const QString anweisung = sql.left(ende);
    ds.SetUpdateTable(SqlTabelle(anweisung));
    return OeffneKonsolenAbfrage(ds, anweisung, db);
}

void SqlZeileVorDemSpeichern(TDataSet& row) {
    PruefeRecht(brSQL_Ausfuehren);
    PruefeAdministrator();
    QStringList aenderungen;
    for (const QString& feld : row.FieldNames()) {
        const QVariant alt = row.OldValue(feld), neu = row.Value(feld);
        if (alt == neu && alt.isNull() == neu.isNull())
            continue;
        if (alt.metaType() == QMetaType::fromType<TGekuerzterWert>())
            throw ETestException(kKonsoleGekuerztNichtAendern.arg(feld));
        aenderungen << feld + QStringLiteral(" = ") +
                           (IstGeheimerSchluessel(feld) ? QStringLiteral("***") : neu.isNull() ? QStringLiteral("NULL") : neu.toString());
    }
    if (!aenderungen.isEmpty())
        WriteProtokoll(ProtokollText(RedactSecrets(QStringLiteral("SQL Änderung ") + row.UpdateTable() + QStringLiteral(": ") +
                                                   aenderungen.join(QStringLiteral(", ")))));
}

int SqlBefehlAusfuehren(const QString& sql, const QSqlDatabase& db) {
    PruefeRecht(brSQL_Ausfuehren);
    PruefeAdministrator();
    Protokolliere(QStringLiteral("SQL Befehl: "), sql);
    return TQuery(db, sql).ExecSQL();
}

QString SqlTabelle(const QString& sql) {
    static const QRegularExpression einfach(
        QStringLiteral("^\\s*select\\s+.+?\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:where\\b.*|order\\s+by\\b.*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = einfach.match(sql);
    if (!m.hasMatch())
        return {};
    // A join or a second table in the list makes the rows no table's own.
    if (sql.contains(QRegularExpression(QStringLiteral("\\bjoin\\b|\\bunion\\b|\\bgroup\\s+by\\b"),
                                        QRegularExpression::CaseInsensitiveOption)))
        return {};
    const QString tabelle = m.captured(1);
    for (const QString& t : SchemaTables(TDatenbankTeil::Haupt))
        if (t.compare(tabelle, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

// ---- DEP export ----

QString DepExportSql(bool gastro) {
    return gastro ? QStringLiteral("select * from BarverkaeufeGastro order by ID_Barverkaufspositionen desc ")
                  : QStringLiteral("select * from Barverkaeufe order by ID_Barverkaufspositionen desc ");
}

QString DepExportPfad() { return QDir(ProgramPath(QStringLiteral("Sicherungen"))).filePath(kDepExportDatei); }

namespace {

QString Zahl(double wert) {
    QString text = ZahlMitStellen(wert, 4, QLocale::c());
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TypNachWert(const QVariant& wert) {
    switch (wert.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return QStringLiteral("Long");
    case QMetaType::Double:
    case QMetaType::Float: return QStringLiteral("Double");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QStringLiteral("Date/Time");
    default: return QStringLiteral("Memo");
    }
}

QString DepFeld(const QVariant& wert, QString typ) {
    if (wert.isNull())
        return {};
    if (typ.isEmpty())
        typ = TypNachWert(wert);
    if (typ == QLatin1String("Date/Time")) {
        const QDateTime dt = DateTimeFromVariant(wert);
        if (!dt.isValid())
            return {};
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    if (typ == QLatin1String("Long") || typ == QLatin1String("smallInt") || typ == QLatin1String("BigInt") ||
        typ == QLatin1String("Yes/No") || typ == QLatin1String("Counter"))
        return QString::number(wert.toLongLong());
    if (typ == QLatin1String("Double") || typ == QLatin1String("Currency"))
        return Zahl(wert.toDouble());
    // The file opens in a spreadsheet: a text that would run there as a formula is written as text.
    QString text = FormelGeschuetzt(wert.toString());
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString TextExportPfad() { return QDir(ProgramPath(QStringLiteral("Sonstiges"))).filePath(QStringLiteral("SMExport.TXT")); }

QList<TExportSpalte> KonsolenExportSpalten(const TDataSet& ds) {
    QList<TExportSpalte> spalten;
    const QStringList felder = ds.FieldNames();
    for (int c = 0; c < felder.size(); ++c) {
        TExportSpalte s;
        s.Feld = felder[c];
        s.Titel = felder[c];
        // the kind of the first value a row holds in this column
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const QVariant w = FeldInZeile(ds, r, felder[c]);
            if (w.isNull())
                continue;
            switch (w.typeId()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: s.Art = TSpaltenart::Ganzzahl; break;
            case QMetaType::Double: case QMetaType::Float: s.Art = TSpaltenart::Zahl; break;
            case QMetaType::QDate: s.Art = TSpaltenart::Datum; break;
            case QMetaType::QDateTime: s.Art = TSpaltenart::DatumZeit; break;
            case QMetaType::Bool: s.Art = TSpaltenart::Wahrheitswert; break;
            default: s.Art = TSpaltenart::Text;
            }
            break;
        }
        spalten << s;
    }
    return spalten;
}

TExportOptionen KonsolenExportVorschlag() {
    TExportOptionen o;
    o.Format = TExportFormat::Text;
    o.Datei = TextExportPfad();
    o.Titelzeile = false;
    return o;
}

QString KonsolenExportMeldung(const TExportErgebnis& ergebnis, const TExportOptionen& optionen, const TKonsolenErgebnis& select) {
    const QLocale de(QLocale::German);
    const QString ziel = optionen.Format == TExportFormat::Zwischenablage ? QStringLiteral("in die Zwischenablage")
                                                                           : QDir::toNativeSeparators(ergebnis.Datei);
    QString text = ergebnis.Zeilen == 1 ? kKonsoleEineZeileExportiert.arg(ziel) : kKonsoleExportiert.arg(de.toString(ergebnis.Zeilen), ziel);
    if (select.Abgeschnitten)
        text += QStringLiteral("\r\r") + kKonsoleExportZeilenFehlen.arg(de.toString(ergebnis.Zeilen));
    if (select.WerteGekuerzt)
        text += QStringLiteral("\r\r") + kKonsoleExportWerteGekuerzt.arg(de.toString(KonsolenZellgrenze()));
    return text;
}

namespace {

// Writes the lines of a text export into `datei`: `naechste` gives the next row's values in the order of
// `felder` (known once it gave the first row) and false after the last. Line by line, so a long table never lies
// in memory as text; no rows, no file (the file is written beside and takes its name only when complete).
int SchreibeTextZeilen(const QStringList& felder, const QString& tabelle, const QString& datei, bool titelzeile,
                       const std::function<bool(QVariantList&)>& naechste) {
    QStringList typen;
    QSaveFile f(datei);
    QStringEncoder encoder("windows-1252");
    auto schreiben = [&](const QString& zeile) {
        const QByteArray bytes = encoder.encode(zeile + QStringLiteral("\r\n"));
        if (f.write(bytes) != bytes.size())
            throw ETestException(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
    };
    int zeilen = 0;
    QVariantList werte;
    while (naechste(werte)) {
        if (zeilen == 0) {
            for (const QString& feld : felder) {
                QString typ;
                for (const QString& spalte : SchemaColumns(tabelle))
                    if (spalte.compare(feld, Qt::CaseInsensitive) == 0)
                        typ = SchemaColumnType(tabelle, spalte);
                typen << typ;
            }
            QDir().mkpath(QFileInfo(datei).absolutePath());
            if (!f.open(QIODevice::WriteOnly))
                throw ETestException(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
            if (titelzeile) {
                QStringList titel;
                for (const QString& feld : felder)
                    titel << FormelGeschuetzt(feld);
                schreiben(titel.join(QLatin1Char(';')));
            }
        }
        QStringList text;
        for (int i = 0; i < felder.size(); ++i)
            text << DepFeld(werte.value(i), typen.value(i));
        schreiben(text.join(QLatin1Char(';')));
        ++zeilen;
    }
    if (zeilen > 0 && !f.commit())
        throw ETestException(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
    return zeilen;
}

} // namespace

int SchreibeTextExport(const TDataSet& ds, const QString& tabelle, const QString& datei, bool titelzeile) {
    if (!ds.Active() || ds.IsEmpty())
        return 0;
    const QStringList felder = ds.FieldNames();
    auto& daten = const_cast<TDataSet&>(ds);
    const TDataSet::TPosition stand = daten.Position();
    int row = 0;
    struct TZurueck {
        TDataSet& Ds;
        TDataSet::TPosition Stand;
        ~TZurueck() { Ds.RestorePosition(Stand); }
    } zurueck{daten, stand};
    return SchreibeTextZeilen(felder, tabelle, datei, titelzeile, [&](QVariantList& werte) {
        if (row >= daten.RecordCount())
            return false;
        daten.MoveTo(row++);
        werte.clear();
        for (const QString& feld : felder)
            werte << daten.Value(feld);
        return true;
    });
}

int SchreibeDep131Export(bool gastro, const QString& datei, const QSqlDatabase& db) {
    PruefeRecht(brSQL_Ausfuehren);
    // The program's own statement on the program's connection, read row by row: every receipt goes into the
    // file, however many the console's grid shows.
    TZeilenLeser leser(db, DepExportSql(gastro));
    leser.Ausfuehren();
    QStringList felder;
    bool erste = true;
    return SchreibeTextZeilen(felder, gastro ? QStringLiteral("BarverkaeufeGastro") : QStringLiteral("Barverkaeufe"), datei, true,
                              [&](QVariantList& werte) {
                                  if (!leser.Naechste())
                                      return false;
                                  if (erste) {
                                      for (int i = 0; i < leser.Spalten(); ++i)
                                          felder << leser.Spaltenname(i);
                                      erste = false;
                                  }
                                  werte.clear();
                                  for (int i = 0; i < leser.Spalten(); ++i)
                                      werte << leser.Wert(i);
                                  return true;
                              });
}

// ---- Report templates ----

const QList<TReportVorlage>& ReportVorlagen() {
    static const QList<TReportVorlage> vorlagen = [] {
        const char* const tabelle[][2] = {
            {"kein Report ausgewählt", ""},
            {"Rechnung", "Rechnung.rtm"},
            {"Zahlschein", "Zahlschein.rtm"},
            {"Lieferschein", "Lieferschein.rtm"},
            {"Angebot", "Angebot.rtm"},
            {"Auftrag", "Auftrag.rtm"},
            {"Shop-BON", "EpsonBon.rtm"},
            {"Mahnung", "Mahnung.rtm"},
            {"Bestellung", "Bestellung.rtm"},
            {"Gastro-BON", "EpsonBonGastro.rtm"},
            {"Kundenbrief", "Kundenbrief.rtm"},
            {"Adressetiketten", "Adressetikette.rtm"},
            {"Küchenbon", "EpsonKuechenBon.rtm"},
            {"Schankbon", "EpsonSchankBon.rtm"},
            {"Artikeljournal Shopkasse", "Artikeljournal.rtm"},
            {"Artikeljournal Angestellte Gastronomie", "Artikeljournalangestellter.rtm"},
            {"Tagesabrechnung_Gastro", "Tagesabrechnung_gastro_bonformat.rtm"},
            {"TagesabrechnungWiederholung_Gastro", "Tagesabrechnung_w_gastro_bonformat.rtm"},
            {"Artikeljournal Gastronomie", "ArtikeljournalGastro.rtm"},
            {"Gebäckbon", "EpsonGebaeckBon.rtm"},
            {"Tagesabrechnung_Shop", "Tagesabrechnung_bonformat.rtm"},
            {"TagesabrechnungWiederholung_Shop", "Tagesabrechnung_w_bonformat.rtm"},
            {"Shop-BON A4", "EpsonBonA4.rtm"},
            {"Gastro-BON A4", "EpsonBonGastroA4.rtm"},
        };
        QList<TReportVorlage> liste;
        for (const auto& eintrag : tabelle)
            liste.append({QString::fromUtf8(eintrag[0]), QString::fromUtf8(eintrag[1])});
        return liste;
    }();
    return vorlagen;
}
