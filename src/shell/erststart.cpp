#include "shell/erststart.h"

#include "core/data/einstellungen.h"

#include "core/ordnerspeicher.h"
#include "core/rules/backup.h"
#include "core/ui/frm_wartefenster.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/paths.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "shell/sicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QSqlError>
#include <QUuid>

namespace {

const QString kErsterStartKey = QStringLiteral("Programm/ErsterStart");

QString Sql(const char* text) { return QString::fromUtf8(text); }

} // namespace

// The rates a new installation starts with; the firm data keep them up to date afterwards. Switzerland and
// Liechtenstein raised their rates in 2024 and Luxembourg's standard rates are 17/8/3, so those three start
// with the rates in force rather than the ones older installations shipped.
const QList<TLandVorgabe>& LandVorgaben() {
    static const QList<TLandVorgabe> vorgaben = {
        {QStringLiteral("Deutschland"), 19, 7, 10.7, 0, QStringLiteral("Deutschland"), QStringLiteral("DE"),
         QStringLiteral("€"), 1, 0, QStringLiteral("€")},
        {QStringLiteral("Österreich"), 20, 10, 13, 0, QStringLiteral("Österreich"), QStringLiteral("AT"),
         QStringLiteral("€"), 1, 0, QStringLiteral("€")},
        {QStringLiteral("Schweiz"), 8.1, 2.6, 3.8, 0, QStringLiteral("Schweiz"), QStringLiteral("CH"),
         QStringLiteral("SFr"), 1, 1, QStringLiteral("SFr")},
        {QStringLiteral("Italien"), 22, 10, 4, 0, QStringLiteral("Italy"), QStringLiteral("IT"), QStringLiteral("€"), 1,
         0, QStringLiteral("€")},
        {QStringLiteral("Luxemburg"), 17, 8, 3, 0, QStringLiteral("Luxembourg"), QStringLiteral("LU"),
         QStringLiteral("€"), 1, 0, QStringLiteral("€")},
        {QStringLiteral("Liechtenstein"), 8.1, 2.6, 3.8, 0, QStringLiteral("Liechtenstein"), QStringLiteral("LI"),
         QStringLiteral("SFr"), 1, 1, QStringLiteral("SFr")},
    };
    return vorgaben;
}

QStringList VerwendungTexte() {
    return {QStringLiteral("Fakturenprogramm (Rechnungen,Lieferscheine,Aufträge,...)"),
            QStringLiteral("Kassenprogramm Einzelhandel"), QStringLiteral("Kassenprogramm Gastronomie")};
}

// ---- first-start marker ----------------------------------------------------------------------------------

bool IsFirstStart() {
    auto s = OpenFolderSettings();
    if (s->contains(kErsterStartKey))
        return s->value(kErsterStartKey, true).toBool();
    // A folder whose settings lost the mark had its first start all the same when its last good copy says so.
    const QString kopie = FolderSettingsCopyFile();
    if (PruefeEinstellungsdatei(kopie) == TEinstellungsdatei::Ganz)
        return OpenSettingsStore(false, kopie)->value(kErsterStartKey, true).toBool();
    return true;
}

void MarkFirstStartDone() {
    auto s = OpenFolderSettings();
    s->setValue(kErsterStartKey, false);
    s->sync();
    SichereOrdnerEinstellungen();
}

bool FirstRunStepDue(const QSqlDatabase& db) {
    switch (ReadErsteEinstellungen(db)) {
    case TErsteEinstellungenStand::Getroffen: return false;
    case TErsteEinstellungenStand::Offen: return true;
    case TErsteEinstellungenStand::Aelter: break;
    }
    const TSession& s = Session();
    return s.ClientServerMode || s.CommandLineIniMode || IsFirstStart();
}

// ---- database files ----------------------------------------------------------------------------------------

QString WorkingDatabasePath() { return ProgramPath(kDatenbankName + kDatenbankDateiExt); }

QString VariantDatabasePath(TVerwendung verwendung) {
    switch (verwendung) {
    case vwEinzelhandel: return ProgramPath(kDatenbankName + QStringLiteral("Shop") + kDatenbankDateiExt);
    case vwGastronomie: return ProgramPath(kDatenbankName + QStringLiteral("Gastro") + kDatenbankDateiExt);
    case vwFaktura: break;
    }
    return {};
}

void CreateDatabaseFile(const QString& path, TVerwendung verwendung) {
    if (QFileInfo::exists(path))
        throw ETestException(QStringLiteral("Die Datei existiert bereits: ") + path);
    // Built under a scratch name and renamed when complete, so an interrupted run never leaves a file that
    // looks like a finished database.
    const QString scratch = path + QStringLiteral(".neu");
    QFile::remove(scratch);
    const QString conn = QStringLiteral("rv_neue_datenbank_") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(scratch);
        try {
            if (!db.open())
                throw EDatenbankFehler(db.lastError().text());
            TTransaktion t(db);
            CreateSchema(db, TDatenbankTeil::Haupt);
            InitializeNewDatabase(db);
            if (verwendung != vwFaktura)
                WriteArtikelPreisart(1, db);
            t.Commit();
        } catch (const std::exception& e) {
            error = ExceptionMessage(e);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (error.isEmpty() && !QFile::rename(scratch, path))
        error = QStringLiteral("Die Datei konnte nicht angelegt werden: ") + path;
    if (!error.isEmpty()) {
        QFile::remove(scratch);
        throw ETestException(error);
    }
}

namespace {

// SQLite keeps uncommitted or unmerged pages beside the file; they belong to the file and move with it.
const QStringList kBeiDateien = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

bool RenameWithSidecars(const QString& from, const QString& to) {
    if (!QFile::rename(from, to))
        return false;
    for (const QString& suffix : kBeiDateien)
        if (QFileInfo::exists(from + suffix))
            QFile::rename(from + suffix, to + suffix);
    return true;
}

} // namespace

TDateiwechsel SwitchWorkingDatabase(TVerwendung verwendung, const std::function<void()>& closeMain,
                                    const std::function<void()>& reopenMain) {
    TDateiwechsel r;
    if (closeMain)
        closeMain();
    if (verwendung == vwEinzelhandel || verwendung == vwGastronomie) {
        const QString working = WorkingDatabasePath();
        const QString variant = VariantDatabasePath(verwendung);
        try {
            // The variant is made before the working file is touched: a variant that cannot be made must
            // not leave the program without a working database.
            if (!QFileInfo::exists(variant))
                CreateDatabaseFile(variant, verwendung);
            if (!QFileInfo(variant).isFile())
                throw ETestException(QStringLiteral("Keine Datenbankdatei: ") + variant);
            QString stamped;
            if (QFileInfo::exists(working)) {
                stamped = ProgramPath(kDatenbankName + Now().toString(QStringLiteral("ddMMyyyyHHmmss")) +
                                      kDatenbankDateiExt);
                if (QFileInfo::exists(stamped) || !RenameWithSidecars(working, stamped))
                    throw ETestException(QStringLiteral("Die Datenbank konnte nicht umbenannt werden: ") + working);
            }
            if (!RenameWithSidecars(variant, working)) {
                // Give the user's data its working name back rather than leave no working database.
                if (!stamped.isEmpty())
                    RenameWithSidecars(stamped, working);
                throw ETestException(QStringLiteral("Die Datenbank konnte nicht umbenannt werden: ") + variant);
            }
            r.Gewechselt = true;
            r.GesicherteDatei = stamped;
            if (verwendung == vwEinzelhandel)
                Session().AutoOpenShopTill = false;
            else
                Session().AutoOpenGastroTill = false;
        } catch (const std::exception& e) {
            r.Fehler = ExceptionMessage(e);
        }
    }
    if (reopenMain)
        reopenMain();
    return r;
}

// ---- settings of the chosen country and use ------------------------------------------------------------

namespace {

// Overwrites the row that comes first by the table's key. `keys` are the key columns in sort order.
bool UpdateFirstRow(const QSqlDatabase& db, const QString& table, const QStringList& keys, const QString& setClause,
                    const QVariantMap& values) {
    TQuery first(db, QStringLiteral("select ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table +
                         QStringLiteral(" order by ") + keys.join(QStringLiteral(", ")));
    first.Open();
    if (first.IsEmpty())
        return false;
    QStringList where;
    QVariantMap keyValues;
    for (int i = 0; i < keys.size(); ++i) {
        if (first.IsNull(keys.at(i))) {
            where << keys.at(i) + QStringLiteral(" is null");
        } else {
            const QString p = QStringLiteral("pkey%1").arg(i);
            where << keys.at(i) + QStringLiteral(" = :") + p;
            keyValues.insert(p, first.Field(keys.at(i)));
        }
    }
    first.Close();
    TQuery upd(db, QStringLiteral("update ") + table + QStringLiteral(" set ") + setClause + QStringLiteral(" where ") +
                       where.join(QStringLiteral(" and ")));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        upd.Param(it.key(), it.value());
    for (auto it = keyValues.cbegin(); it != keyValues.cend(); ++it)
        upd.Param(it.key(), it.value());
    upd.ExecSQL();
    return true;
}

} // namespace

TLandErgebnis ApplyCountryPreset(const QSqlDatabase& db, int land) {
    TSession& s = Session();
    s.ErststartDeutschland = false;
    s.ErststartItalien = false;
    if (land < 0 || land >= LandVorgaben().size())
        throw ETestException(QStringLiteral("Unbekannte Länderauswahl: %1").arg(land));
    const TLandVorgabe& v = LandVorgaben().at(land);
    TLandErgebnis r;
    r.MwstGeschrieben = UpdateFirstRow(
        db, QStringLiteral("MWST"), {QStringLiteral("Firma"), QStringLiteral("GueltigAb")},
        Sql("MWST_A = :pa, MWST_B = :pb, MWST_C = :pc, MWST_D = :pd"),
        {{QStringLiteral("pa"), v.MwstA}, {QStringLiteral("pb"), v.MwstB}, {QStringLiteral("pc"), v.MwstC},
         {QStringLiteral("pd"), v.MwstD}});
    r.LaenderGeschrieben = UpdateFirstRow(
        db, QStringLiteral("Laender"), {QStringLiteral("Land")},
        Sql("Name_LA = :pname, Kennung = :pkennung, Waehrung = :pwaehrung, Umrechnung = :pumrechnung, "
            "RappenRundung = :prappen"),
        {{QStringLiteral("pname"), v.NameLA},
         {QStringLiteral("pkennung"), v.Kennung},
         {QStringLiteral("pwaehrung"), v.Waehrung},
         {QStringLiteral("pumrechnung"), v.Umrechnung},
         {QStringLiteral("prappen"), v.RappenRundung}});
    r.FirmaGeschrieben = UpdateFirstRow(db, QStringLiteral("Firmenstamm"), {QStringLiteral("Firma")},
                                        Sql("Waehrungskuerzel = :pkuerzel"),
                                        {{QStringLiteral("pkuerzel"), v.Waehrungskuerzel}});
    if (r.FirmaGeschrieben)
        s.CurrentWaehrungskuerzel = v.Waehrungskuerzel;
    if (land == 0)
        s.ErststartDeutschland = true;
    else if (land == 3)
        s.ErststartItalien = true;
    return r;
}

int PreisartVon(TVerwendung verwendung) { return verwendung == vwFaktura ? 0 : 1; }

namespace {

int Zahl(const QSqlDatabase& db, const QString& sql) {
    TQuery q(db, sql);
    q.Open();
    return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("N"));
}

QString Saetze(double a, double b, double c, double d) {
    const QLocale de(QLocale::German, QLocale::Germany);
    auto z = [&](double v) { return de.toString(v, 'g', 6); };
    return z(a) + QStringLiteral(" / ") + z(b) + QStringLiteral(" / ") + z(c) + QStringLiteral(" / ") + z(d) + QStringLiteral(" %");
}

QString PreisartText(int preisart) { return preisart == 1 ? QStringLiteral("Bruttopreise") : QStringLiteral("Nettopreise"); }

} // namespace

TDatenbankStand LiesDatenbankStand(const QSqlDatabase& db) {
    TDatenbankStand st;
    {
        TQuery q(db, QStringLiteral("select Name_LA, Kennung from Laender order by Land"));
        q.Open();
        if (!q.IsEmpty()) {
            st.LandName = q.AsString(QStringLiteral("Name_LA")).trimmed();
            st.Kennung = q.AsString(QStringLiteral("Kennung")).trimmed();
            for (int i = 0; i < LandVorgaben().size(); ++i)
                if (LandVorgaben().at(i).Kennung.compare(st.Kennung, Qt::CaseInsensitive) == 0)
                    st.Land = i;
        }
    }
    {
        TQuery q(db, QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST order by Firma, GueltigAb"));
        q.Open();
        if (!q.IsEmpty()) {
            st.MwstA = q.AsFloat(QStringLiteral("MWST_A"));
            st.MwstB = q.AsFloat(QStringLiteral("MWST_B"));
            st.MwstC = q.AsFloat(QStringLiteral("MWST_C"));
            st.MwstD = q.AsFloat(QStringLiteral("MWST_D"));
        }
    }
    bool benannteFirma = false;
    {
        TQuery q(db, QStringLiteral("select Name_FI, Waehrungskuerzel from Firmenstamm order by Firma"));
        q.Open();
        if (!q.IsEmpty())
            st.Waehrungskuerzel = q.AsString(QStringLiteral("Waehrungskuerzel")).trimmed();
        for (; !q.Eof(); q.Next())
            benannteFirma = benannteFirma || !q.AsString(QStringLiteral("Name_FI")).trimmed().isEmpty();
    }
    st.Preisart = ReadArtikelPreisart(db) == 1 ? 1 : 0;
    const int shop = Zahl(db, QStringLiteral("select count(*) as N from (select distinct Firma, Periode_bv, Barverkauf_nr "
                                             "from Barverkaeufe where Barverkauf_nr <> 0) b"));
    const int gastro = Zahl(db, QStringLiteral("select count(*) as N from (select distinct Firma, Periode_bv, Barverkauf_nr "
                                               "from BarverkaeufeGastro where Barverkauf_nr <> 0) b"));
    st.Kassenbelege = shop + gastro;
    st.Dokumentpositionen = Zahl(db, QStringLiteral("select count(*) as N from Artikelpositionen")) +
                            Zahl(db, QStringLiteral("select count(*) as N from Angebotspositionen"));
    st.Verwendung = st.Preisart == 0 ? vwFaktura : gastro > shop ? vwGastronomie : vwEinzelhandel;
    st.HaeltDaten = benannteFirma || st.Kassenbelege > 0 || st.Dokumentpositionen > 0 ||
                    Zahl(db, QStringLiteral("select count(*) as N from Kundenstamm where Kunde <> 0")) > 0 ||
                    Zahl(db, QStringLiteral("select count(*) as N from Artikelstamm")) > 0;
    return st;
}

QStringList AenderungenDurchWahl(const TDatenbankStand& stand, int land, TVerwendung verwendung) {
    QStringList l;
    if (land >= 0 && land < LandVorgaben().size() && land != stand.Land) {
        const TLandVorgabe& v = LandVorgaben().at(land);
        if (v.MwstA != stand.MwstA || v.MwstB != stand.MwstB || v.MwstC != stand.MwstC || v.MwstD != stand.MwstD)
            l << QStringLiteral("MwSt-Sätze von %1 auf %2")
                     .arg(Saetze(stand.MwstA, stand.MwstB, stand.MwstC, stand.MwstD), Saetze(v.MwstA, v.MwstB, v.MwstC, v.MwstD));
        l << QStringLiteral("Land von %1 (%2) auf %3 (%4)").arg(stand.LandName, stand.Kennung, v.NameLA, v.Kennung);
        if (v.Waehrungskuerzel != stand.Waehrungskuerzel)
            l << QStringLiteral("Währung der Firma von %1 auf %2").arg(stand.Waehrungskuerzel, v.Waehrungskuerzel);
    }
    if (PreisartVon(verwendung) != stand.Preisart)
        l << QStringLiteral("Preisart der Artikel von %1 auf %2").arg(PreisartText(stand.Preisart), PreisartText(PreisartVon(verwendung)));
    return l;
}

TErsteEinstellungen UebernimmErsteEinstellungen(int land, TVerwendung verwendung, bool ersterStart,
                                                const std::function<void()>& closeMain,
                                                const std::function<void()>& reopenMain, const TDatenbankStand* vorher) {
    TErsteEinstellungen r;
    Session().ErststartDeutschland = false;
    Session().ErststartItalien = false;
    if (ersterStart)
        r.Dateiwechsel = SwitchWorkingDatabase(verwendung, closeMain, reopenMain);
    // The connection may work on another file now: fetched only after the swap.
    const QSqlDatabase db = MainDb();
    // A database with a firm's data keeps what the owner did not change: its rates, its country and currency,
    // its price kind.
    const bool nurAenderungen = vorher && vorher->HaeltDaten;
    if (land >= 0 && !(nurAenderungen && land == vorher->Land)) {
        r.Land = ApplyCountryPreset(db, land);
        r.LandGeschrieben = true;
    }
    const int preisart = PreisartVon(verwendung);
    if (!(nurAenderungen && preisart == vorher->Preisart)) {
        WriteArtikelPreisart(static_cast<quint8>(preisart), db);
        r.PreisartGeschrieben = true;
    }
    Session().CurrentPreisart = ReadArtikelPreisart(db);
    MarkErsteEinstellungenGetroffen(db);
    return r;
}

// ---- database initialisation ------------------------------------------------------------------------------

const QList<TInitGruppe>& InitGruppen() {
    static const QList<TInitGruppe> gruppen = {
        {QStringLiteral("1 Erfassungen löschen"),
         QStringLiteral("Rechnungen,Lieferscheine,Aufträge,Angebote,Bestellungen,Barverkäufe"),
         QStringLiteral("Sämtliche Erfassungsdaten wirklich löschen?"), QStringLiteral("Erfassungsdaten wurden gelöscht")},
        {QStringLiteral("2 Statistiken löschen"), QStringLiteral("Kunden- und Artikelstatistik"),
         QStringLiteral("Sämtliche Statsitiken wirklich löschen?"), QStringLiteral("Statistiken wurden gelöscht")},
        {QStringLiteral("3 Kunden löschen"), QStringLiteral("Kunden und Sonderkonditionen"),
         QStringLiteral("Sämtliche Kunden wirklich löschen?"), QStringLiteral("Kunden wurden gelöscht")},
        {QStringLiteral("4 Artikel löschen"), QStringLiteral("Artikel und Artikelgruppen"),
         QStringLiteral("Sämtliche Artikel wirklich löschen?"), QStringLiteral("Artikeln wurden gelöscht")},
        {QStringLiteral("5 Lieferanten löschen"), QStringLiteral("Lieferanten"),
         QStringLiteral("Sämtliche Lieferanten wirklich löschen?"), QStringLiteral("Lieferanten wurden gelöscht")},
        {QStringLiteral("6 Nummernkreise löschen"),
         QStringLiteral("Rechnungsnummer,Lieferscheinnummer usw. beginnen wieder von 1"),
         QStringLiteral("Sämtliche Nummerkreise wirklich löschen?"), QStringLiteral("Nummernkreise wurden neu angelegt")},
    };
    return gruppen;
}

namespace {

struct TSchritt {
    QString sql;
    QVariantMap params;
    bool fehlerIgnorieren = false;
};

TSchritt Leeren(const QString& table, bool ignorieren = false) {
    return {QStringLiteral("delete from ") + table, {}, ignorieren};
}

QList<TSchritt> Schritte(int gruppe) {
    QList<TSchritt> s;
    switch (gruppe) {
    case 1:
        for (const char* t : {"Artikelpositionen", "Angebotspositionen", "AngeboteVorlagen", "ArtikelpositionenVorschau",
                              "Barverkaeufe", "BarverkaeufeGastro", "BarverkaeufeShopVerschieben",
                              "BarverkaeufeGastroVerschieben", "GastroPositionen", "Journal", "Sammelfakturen",
                              "Textbausteine", "Protokoll", "KundenbriefeVorlagen", "Kundenbriefe", "Ausgaben",
                              "KassenbuchShop", "KassenbuchGastro", "KassenbuchShopVerschieben",
                              "KassenbuchGastroVerschieben"})
            s << Leeren(QString::fromLatin1(t));
        s << Leeren(QStringLiteral("Bestellungen"), true);
        break;
    case 2:
        s << Leeren(QStringLiteral("Kundenstatistik")) << Leeren(QStringLiteral("Artikelstatistik"));
        break;
    case 3:
        // Customer 0 of every firm is the one-time customer that documents without a customer refer to.
        s << TSchritt{QStringLiteral("delete from Kundenstamm where Kunde <> 0"), {}, false}
          << Leeren(QStringLiteral("Sonderkonditionen"));
        break;
    case 4:
        s << Leeren(QStringLiteral("LagerChronologie")) << Leeren(QStringLiteral("Seriennummern"))
          << Leeren(QStringLiteral("Stuecklisten")) << Leeren(QStringLiteral("Artikelstamm"))
          << Leeren(QStringLiteral("Artikelgruppen"))
          << TSchritt{QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (:pgruppe, :pname)"),
                      {{QStringLiteral("pgruppe"), 1}, {QStringLiteral("pname"), QStringLiteral("Allgemein")}},
                      false};
        break;
    case 5:
        s << Leeren(QStringLiteral("Lieferanten"), true);
        break;
    case 6: {
        const int periode = Date().toString(QStringLiteral("yyyyMMdd")).toInt();
        const QList<QPair<const char*, const char*>> tabellen = {
            {"LieferscheinNummern", "Letzte_LS_Nummer"},  {"Angebotsnummern", "Letzte_AN_Nummer"},
            {"AuftragsNummern", "Letzte_AT_Nummer"},       {"RechnungsNummern", "Letzte_RE_Nummer"},
            {"RechnungsNummernIntern", "Letzte_RE_Nummer_Int"}, {"BarverkaufNummern", "Letzte_BV_Nummer"},
            {"BarverkaufNummernGastro", "Letzte_BV_Nummer"}, {"BestellNummern", "Letzte_BE_Nummer"}};
        for (int i = 0; i < tabellen.size(); ++i) {
            const QString table = QString::fromLatin1(tabellen.at(i).first);
            const bool ignorieren = i == tabellen.size() - 1;
            s << Leeren(table, ignorieren)
              << TSchritt{QStringLiteral("insert into ") + table + QStringLiteral(" (Firma, Periode, ") +
                              QString::fromLatin1(tabellen.at(i).second) +
                              QStringLiteral(") values (:pfirma, :pperiode, 0)"),
                          {{QStringLiteral("pfirma"), Session().CurrentFirma}, {QStringLiteral("pperiode"), periode}},
                          ignorieren};
        }
        break;
    }
    default:
        throw ETestException(QStringLiteral("Unbekannte Gruppe: %1").arg(gruppe));
    }
    return s;
}

void Ausfuehren(const QSqlDatabase& db, const TSchritt& schritt) {
    TQuery q(db, schritt.sql);
    for (auto it = schritt.params.cbegin(); it != schritt.params.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
}

} // namespace

void PruefeLoeschrecht() {
    if (!Session().UserRights[brDatenLoeschen])
        throw ETestException(QStringLiteral("Sie haben nicht die Berechtigung um Daten zu löschen!"));
}

void InitialisiereGruppe(const QSqlDatabase& db, int gruppe) {
    PruefeLoeschrecht();
    const QList<TSchritt> schritte = Schritte(gruppe);
    {
        TTransaktion t(db);
        for (const TSchritt& schritt : schritte) {
            if (!schritt.fehlerIgnorieren) {
                Ausfuehren(db, schritt);
                continue;
            }
            // A failed statement would spoil the whole transaction on a server; the savepoint keeps it to
            // this one step.
            TQuery(db, QStringLiteral("SAVEPOINT rv_init")).ExecSQL();
            try {
                Ausfuehren(db, schritt);
            } catch (const EDatenbankFehler&) {
                TQuery(db, QStringLiteral("ROLLBACK TO SAVEPOINT rv_init")).ExecSQL();
            }
            TQuery(db, QStringLiteral("RELEASE SAVEPOINT rv_init")).ExecSQL();
        }
        t.Commit();
    }
    WriteProtokoll(ProtokollText(InitGruppen().at(gruppe - 1).Erledigt));
}

QString BeispielLogoPath() { return ProgramPath(QStringLiteral("BilderArchiv/Kalmo-Logo.jpeg")); }

void InitialisiereAlles(const QSqlDatabase& db, const std::function<void(int gruppe)>& erledigt) {
    PruefeLoeschrecht();
    for (int g = 1; g <= InitialisierungsGruppen; ++g) {
        InitialisiereGruppe(db, g);
        if (erledigt)
            erledigt(g);
    }
    if (QFileInfo::exists(BeispielLogoPath()))
        QFile::remove(BeispielLogoPath());
}

bool SicherungVorDemLeeren() {
    const QString sicherungen = ProgramPath(QStringLiteral("Sicherungen"));
    const TSession& s = Session();
    QString ziel = s.ClientServerMode ? s.BackupFolder.trimmed() : QString();
    if (ziel.isEmpty()) {
        QDir().mkpath(sicherungen);
        ziel = sicherungen;
    }
    try {
        NeueSicherung(ziel, [](const QString& ordner) {
            if (Session().ClientServerMode)
                AutoBackupDatenbank(ordner);
            else
                BackupDatenbank(ordner, Now());
        });
        return true;
    } catch (const std::exception& e) {
        ShowMessage(kMeldungSicherungVorDemLeeren + ExceptionMessage(e));
        return false;
    }
}
