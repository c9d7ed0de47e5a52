#include "tills/restaurant/gastrobons.h"

#include "core/data/query.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_pipeline.h"
#include "tills/restaurant/gastrobilder.h"
#include "tills/restaurant/gastrobondruck.h"

bool KuechenBonBusy = false;
bool SchankBonBusy = false;
bool GebaeckBonBusy = false;

namespace {
const QString kSpalten = QStringLiteral(
    "p.Tischnummer, p.Position_X, p.Menge, p.Artikel, p.ArtikelName, p.Einheit, p.KuechenInfo, p.BildDatei as Bilddatei, "
    "p.Bildnummer, p.ZeitStempel, p.Angestellter, o.Titel");
const QString kKuechengruppe = QStringLiteral("coalesce(a.Sonstiges5, '')");
const QString kNachArtikel = QStringLiteral(" order by p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
const QString kNachPosition = QStringLiteral(" order by p.Position_X");

QString Auswahl(const QString& flag, bool mitArtikelstamm) {
    QString sql = QStringLiteral("select ") + kSpalten;
    if (mitArtikelstamm)
        sql += QStringLiteral(", a.Artikelgruppe, ") + kKuechengruppe + QStringLiteral(" as Sonstiges5");
    sql += QStringLiteral(" from GastroPositionen p inner join GastroObjekte o on o.Tischnummer = p.Tischnummer");
    // A line whose article was deleted since it was ordered still goes to the kitchen, under the name the
    // line keeps and in the group without a name.
    if (mitArtikelstamm)
        sql += QStringLiteral(" left join Artikelstamm a on a.Artikel = p.Artikel");
    sql += QStringLiteral(" where p.Tischnummer = :ptischnummer and p.ZeitStempelString = :pzeitstempel and p.Menge > 0 and p.") + flag +
           QStringLiteral(" = 1");
    return sql;
}

struct TBonArtDaten {
    bool* Busy;
    QString Flag;
};
TBonArtDaten Daten(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return {&KuechenBonBusy, QStringLiteral("IstKuechenArtikel")};
    case TBonArt::Schank: return {&SchankBonBusy, QStringLiteral("IstSchankArtikel")};
    case TBonArt::Gebaeck: break;
    }
    return {&GebaeckBonBusy, QStringLiteral("IstGebaeckArtikel")};
}

QString Hauptabfrage(TBonArt art, int sortierung) {
    switch (art) {
    case TBonArt::Kueche: return sql_kuechenbon(sortierung);
    case TBonArt::Schank: return sql_schankbon(sortierung);
    case TBonArt::Gebaeck: break;
    }
    return sql_gebaeckbon(sortierung);
}

QString Einzelliste(TBonArt art, int sortierung) {
    switch (art) {
    case TBonArt::Kueche: return sql_kuechenbon_einzeldruck(sortierung);
    case TBonArt::Schank: return sql_schankbon_einzeldruck();
    case TBonArt::Gebaeck: break;
    }
    return sql_gebaeckbon_einzeldruck();
}

QList<QVariantMap> Lesen(const QString& sql, int tisch, const QString& runde, const QSqlDatabase& db) {
    TQuery q(db, sql);
    q.Param(QStringLiteral("ptischnummer"), tisch).Param(QStringLiteral("pzeitstempel"), runde).Open();
    QList<QVariantMap> zeilen;
    const QSqlRecord rec = q.Raw().record();
    for (; !q.Eof(); q.Next()) {
        QVariantMap z;
        for (int i = 0; i < rec.count(); ++i)
            z.insert(rec.fieldName(i), q.Raw().value(i));
        zeilen << z;
    }
    return zeilen;
}

// Column names as the ticket's fields name them, whatever case the database reports.
QVariant Feld(const QVariantMap& z, const QString& name) {
    for (auto it = z.cbegin(); it != z.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

const QStringList kBonFelder{QStringLiteral("Tischnummer"), QStringLiteral("Titel"), QStringLiteral("Position_X"),
                             QStringLiteral("Menge"),       QStringLiteral("Artikel"), QStringLiteral("ArtikelName"),
                             QStringLiteral("Einheit"),     QStringLiteral("KuechenInfo"), QStringLiteral("Bilddatei"),
                             QStringLiteral("Bildnummer"),  QStringLiteral("Sonstiges5"), QStringLiteral("Gruppe"),
                             QStringLiteral("Runde"),       QStringLiteral("ZeitStempel"), QStringLiteral("Angestellter")};

QVariantMap Normiert(const QVariantMap& z) {
    QVariantMap n;
    for (const QString& f : kBonFelder)
        n.insert(f, Feld(z, f));
    return n;
}

// The handlers of a ticket layout: the cut, the ticket number of the festival counter mode, the kitchen
// note and the picture of each printed line.
void BindeBon(TReport& r, TBonArt art, const TGastroBonOptionen& o) {
    struct TNamen {
        const char* Bericht;
        const char* Zeile;
        const char* Info;
        const char* Bildregion;
        const char* Bild;
        const char* Schnitt;
        const char* Ticket;
    };
    static const TNamen kueche{"rp_kuechenbon", "ppGroupFooterBand4", "reg_kuecheninfo", "reg_bildinfo", "im_fax", "reg_cutter_e_kueche",
                               "lbl_ticketkueche"};
    static const TNamen schank{"rp_schankbon", "ppGroupFooterBand7", "reg_schankinfo", "reg_bildinfoschank", "im_faxschank",
                               "reg_cutter_e_schank", "lbl_ticketschank"};
    static const TNamen gebaeck{"rp_gebaeckbon", "ppGroupFooterBand23", "reg_gebaeckinfo", "reg_bildinfogebaeck", "im_faxgebaeck",
                                "reg_cutter_e_gebaeck", "lbl_ticketgebaeck"};
    const TNamen& n = art == TBonArt::Kueche ? kueche : art == TBonArt::Schank ? schank : gebaeck;
    r.OnEvent(QLatin1String(n.Bericht) + QStringLiteral("BeforePrint"), [n, o](TReport& r) {
        r.Element(QLatin1String(n.Schnitt)).SetVisible(o.cb_abschneiden);
        r.Element(QLatin1String(n.Ticket)).Hide();
        if (o.cb_sofortwiederoeffnen)
            r.Element(QLatin1String(n.Ticket)).Show();
    });
    r.OnEvent(QLatin1String(n.Zeile) + QStringLiteral("BeforePrint"), [n](TReport& r) {
        r.Element(QLatin1String(n.Info)).SetVisible(!r.FieldText(QStringLiteral("KuechenInfo")).isEmpty());
        const QString bild = r.FieldText(QStringLiteral("Bilddatei")).trimmed();
        r.Element(QLatin1String(n.Bildregion)).SetVisible(!bild.isEmpty());
        if (!bild.isEmpty())
            LoadReportPictureScaled(bild, r.Element(QLatin1String(n.Bild)), 62, 47);
    });
    const QString text = o.lbl_tickettextmerken;
    r.OnGetText(QLatin1String(n.Ticket) + QStringLiteral("GetText"), [text](TReport&, QString& t) { t = GastroTicketText(text, t); });
}

bool DruckeArt(TBonArt art, int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
               int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    bool* busy = Daten(art).Busy;
    *busy = true;
    struct TFrei {
        bool* b;
        ~TFrei() { *b = false; }
    } frei{busy};
    if (nurMonitor)
        return true;
    TKassenDruck d;
    d.Drucker = drucker;
    d.Papier = papier;
    d.Zufuhr = zufuhr;
    d.Kopien = kopien;
    d.Ziel = vorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
    d.Dokumentname = GastroBonName(art);
    bool gedruckt = false;
    for (const TGastroBon& bon : BaueGastroBons(art, tisch, runde, modus, sortierung))
        gedruckt = DruckeGastroBon(bon, d) || gedruckt;
    return gedruckt;
}
}  // namespace

QString sql_kuechenbon(int sortierung) {
    return Auswahl(QStringLiteral("IstKuechenArtikel"), true) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
QString sql_kuechenbon_einzeldruck(int sortierung) {
    return Auswahl(QStringLiteral("IstKuechenArtikel"), false) +
           (sortierung == 1 ? QStringLiteral(" order by p.Bildnummer, p.Position_X")
                            : QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X"));
}
QString sql_kuechenbon_gruppendruck() {
    return QStringLiteral("select distinct ") + kKuechengruppe +
           QStringLiteral(" as Sonstiges5, o.Titel from GastroPositionen p inner join GastroObjekte o on o.Tischnummer = p.Tischnummer "
                          "left join Artikelstamm a on a.Artikel = p.Artikel where p.Tischnummer = :ptischnummer and p.ZeitStempelString = "
                          ":pzeitstempel and p.Menge > 0 and p.IstKuechenArtikel = 1 order by 1");
}
QString sql_schankbon(int sortierung) {
    return Auswahl(QStringLiteral("IstSchankArtikel"), false) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
QString sql_schankbon_einzeldruck() {
    return Auswahl(QStringLiteral("IstSchankArtikel"), false) +
           QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
}
QString sql_gebaeckbon(int sortierung) {
    return Auswahl(QStringLiteral("IstGebaeckArtikel"), false) + (sortierung == 1 ? kNachPosition : kNachArtikel);
}
QString sql_gebaeckbon_einzeldruck() {
    return Auswahl(QStringLiteral("IstGebaeckArtikel"), false) +
           QStringLiteral(" order by p.Bildnummer, p.Artikel, p.KuechenInfo, p.BildDatei, p.Position_X");
}

QString GastroBonVorlage(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return QStringLiteral("EpsonKuechenBon.rtm");
    case TBonArt::Schank: return QStringLiteral("EpsonSchankBon.rtm");
    case TBonArt::Gebaeck: break;
    }
    return QStringLiteral("EpsonGebaeckBon.rtm");
}

QString GastroBonName(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return QStringLiteral("Küchenbon");
    case TBonArt::Schank: return QStringLiteral("Schankbon");
    case TBonArt::Gebaeck: break;
    }
    return QStringLiteral("Gebäckbon");
}

QList<TGastroBon> BaueGastroBons(TBonArt art, int tisch, const QString& runde, TBonModus modus, int sortierung, const QSet<int>& ohne,
                                 const QSqlDatabase& db) {
    QList<TGastroBon> bons;
    if (modus == TBonModus::bmGruppenbon && art != TBonArt::Kueche)
        return bons;
    QList<QVariantMap> zeilen;
    for (const QVariantMap& z : Lesen(Hauptabfrage(art, sortierung), tisch, runde, db))
        if (!ohne.contains(Feld(z, QStringLiteral("Position_X")).toInt()))
            zeilen << Normiert(z);
    if (zeilen.isEmpty())
        return bons;
    TGastroBon vorlage;
    vorlage.Art = art;
    vorlage.Tischnummer = tisch;
    vorlage.Runde = runde;
    vorlage.Titel = zeilen.first().value(QStringLiteral("Titel")).toString();
    switch (modus) {
    case TBonModus::bmSammelbon:
        vorlage.Zeilen = zeilen;
        bons << vorlage;
        break;
    case TBonModus::bmEinzelbon:
        // the order of the per-line list, each ticket the line as the main statement reads it
        for (const QVariantMap& l : Lesen(Einzelliste(art, sortierung), tisch, runde, db)) {
            const int pos = Feld(l, QStringLiteral("Position_X")).toInt();
            TGastroBon b = vorlage;
            b.Position_X = pos;
            for (const QVariantMap& z : zeilen)
                if (z.value(QStringLiteral("Position_X")).toInt() == pos)
                    b.Zeilen << z;
            if (!b.Zeilen.isEmpty())
                bons << b;
        }
        break;
    case TBonModus::bmGruppenbon:
        for (const QVariantMap& g : Lesen(sql_kuechenbon_gruppendruck(), tisch, runde, db)) {
            TGastroBon b = vorlage;
            b.Gruppe = Feld(g, QStringLiteral("Sonstiges5")).toString();
            for (const QVariantMap& z : zeilen)
                if (z.value(QStringLiteral("Sonstiges5")).toString() == b.Gruppe)
                    b.Zeilen << z;
            if (!b.Zeilen.isEmpty())
                bons << b;
        }
        break;
    }
    return bons;
}

bool DruckeGastroBon(const TGastroBon& bon, const TKassenDruck& druck) {
    if (bon.Zeilen.isEmpty())
        return false;
    TReport r;
    r.LoadFromFile(ReportTemplatePath(GastroBonVorlage(bon.Art)));
    auto pipeline = std::make_shared<TMemoryPipeline>(kBonFelder);
    for (const QVariantMap& z : bon.Zeilen) {
        QVariantList werte;
        for (const QString& f : kBonFelder) {
            if (f == QLatin1String("Gruppe"))
                werte << bon.Gruppe;
            else if (f == QLatin1String("Runde"))
                werte << bon.Runde;
            else if (f == QLatin1String("Titel"))
                werte << bon.Titel;
            else
                werte << z.value(f);
        }
        pipeline->AddRow(werte);
    }
    r.SetDataPipeline(QStringLiteral("pl_gastrobon"), pipeline);
    BindeBon(r, bon.Art, GastroDruckOptionen);
    TKassenDruck d = druck;
    if (d.Dokumentname.isEmpty())
        d.Dokumentname = GastroBonName(bon.Art);
    return KassenberichtAusgeben(r, d);
}

bool PrintKuechenBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                     bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    return DruckeArt(TBonArt::Kueche, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, nurMonitor);
}
bool PrintSchankBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                    bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    return DruckeArt(TBonArt::Schank, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, nurMonitor);
}
bool PrintGebaeckBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                     bool vorschau, TBonModus modus, int sortierung) {
    return DruckeArt(TBonArt::Gebaeck, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, false);
}
