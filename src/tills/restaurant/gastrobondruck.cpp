#include "tills/restaurant/gastrobondruck.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_images.h"
#include "core/rules/backup.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/bonbezug.h"
#include "tills/retail/bontsezeit.h"
#include "tills/rules/bonsummen.h"
#include "tills/retail/rksvbild.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The receipt row keeps its own button texts; the article's are read under names of their own.
const QStringList kArtikelSpalten = {QStringLiteral("Name_AR"), QStringLiteral("Suchbegriff"), QStringLiteral("Einheit"),
                                     QStringLiteral("Beschreibung_AR"), QStringLiteral("MWST"),
                                     QStringLiteral("Buttontext1 as ArtikelButtontext1"), QStringLiteral("Buttontext2 as ArtikelButtontext2"),
                                     QStringLiteral("IstKuechenArtikel"), QStringLiteral("IstSchankArtikel"), QStringLiteral("IstGebaeckArtikel")};
// Outer joins: a receipt whose article, customer or country was deleted since still prints every line.
QString Abfrage(const QString& reihenfolge) {
    const QStringList spalten = {BonSpaltenListe(QStringLiteral("Firmenstamm"), BonFirmenSpalten()),
                                 BonSpaltenListe(QStringLiteral("Artikelstamm"), kArtikelSpalten),
                                 BonSpaltenListe(QStringLiteral("Kundenstamm"), BonKundenSpalten()),
                                 BonSpaltenListe(QStringLiteral("Laender"), BonLaenderSpalten())};
    return QStringLiteral("select BarverkaeufeGastro.*, ") + spalten.join(QStringLiteral(", ")) +
           QStringLiteral(" from BarverkaeufeGastro"
                          " left join Firmenstamm on Firmenstamm.Firma = BarverkaeufeGastro.Firma"
                          " left join Artikelstamm on Artikelstamm.Artikel = BarverkaeufeGastro.Artikel"
                          " left join Kundenstamm on Kundenstamm.Firma = BarverkaeufeGastro.Firma and Kundenstamm.Kunde = BarverkaeufeGastro.Kunde"
                          " left join Laender on Laender.Land = Kundenstamm.Land"
                          " where BarverkaeufeGastro.Firma = :pfirma and BarverkaeufeGastro.Periode_bv = :pPeriode"
                          " and BarverkaeufeGastro.Barverkauf_nr = :pnummer"
                          " order by BarverkaeufeGastro.Firma, BarverkaeufeGastro.Periode_bv, BarverkaeufeGastro.Barverkauf_nr, ") +
           reihenfolge +
           // equal keys keep the rows of one article and price together, so they print as one line
           QStringLiteral(", BarverkaeufeGastro.Artikel, BarverkaeufeGastro.Preis, BarverkaeufeGastro.Position_X");
}

const QString kNachButton =
    QStringLiteral("Artikelstamm.Buttontext1, Artikelstamm.Buttontext2, BarverkaeufeGastro.KuechenInfo");

using TZeile = QVariantMap;  // names in lower case: the servers fold them, the pipeline finds them without case

QVariant Wert(const TZeile& z, const char* name) { return z.value(QString::fromLatin1(name).toLower()); }
QString Text(const TZeile& z, const char* name) { return Wert(z, name).toString(); }

QList<TZeile> Lesen(int firma, int periode, int nummer, int sortierung, const QSqlDatabase& db) {
    TQuery q(db, GastroBarverkaufSql(sortierung));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    return BonDruckZeilen(q);
}

// The calculated fields are made at cents: the receipt never rounds its lines to five cents, and the
// program's rounding setting is left as it is.
TBonKontext Kontext(const TZeile& erste, const QSqlDatabase& db) {
    TBonKontext k;
    k.Preisart = Session().CurrentPreisart;
    k.RappenRundung = 0;
    // the rates in force when the receipt was made, also when it is printed again later
    ReadMwstSaetze(Wert(erste, "Firma").toInt(), DateTimeFromVariant(Wert(erste, "Erfassung")), k.Saetze, db);
    return k;
}

std::shared_ptr<TMemoryPipeline> Pipeline(const QList<TZeile>& zeilen, const TBonKontext& k, const TGastroBonOptionen& o) {
    return BonDruckPipeline(zeilen, k, o.cb_zweitwaehrung, o.ed_umrechnungzw, {QStringLiteral("buttontext")}, [](TZeile& z) {
        // an article deleted since: its number stands for its name
        if (Wert(z, "Name_AR").isNull())
            z.insert(QStringLiteral("name_ar"), Text(z, "Artikel"));
        z.insert(QStringLiteral("buttontext"), QString(Text(z, "ArtikelButtontext1") + QLatin1Char(' ') + Text(z, "ArtikelButtontext2")));
    });
}

void Sichtbar(TReport& r, const QString& element, bool sichtbar) { r.Element(element).SetVisible(sichtbar); }
// The steps whose failure is ignored: a template without the element prints on.
void SichtbarWennDa(TReport& r, const QString& element, bool sichtbar) {
    if (TReportElement* e = r.FindElement(element))
        e->SetVisible(sichtbar);
}

// An interim bill (negative number) or a plain voucher ("Beleg", SatzTyp 1).
bool HilfszettelOderBeleg(TReport& r) {
    return r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt() < 0 || r.FieldValue(QStringLiteral("SatzTyp")).toInt() == 1;
}

const QStringList kFirmenRegionen = {QStringLiteral("reg_firma_e"), QStringLiteral("reg_strasse_e"), QStringLiteral("reg_ort_e"),
                                     QStringLiteral("reg_telefon_e"), QStringLiteral("reg_firmennummer_e")};

// A code that should print but could not be drawn is said, never left out in silence.
void CodeFehlt(const QString& welcher, int nummer, const QSqlDatabase& db) {
    const QString text = QStringLiteral("Der %1 des Belegs Nr. %2 konnte nicht erstellt werden!").arg(welcher).arg(nummer);
    WriteProtokoll(ProtokollText(text));
    // no message while a write transaction waits for it
    if (!TTransaktion::InTransaction(db))
        ShowMessage(text);
}

void BindeBon(TReport& r, const TGastroBonOptionen& o, const TBonKontext& k, int sortierung, const std::array<QList<double>, 4>& klassenSaetze,
              const TBelegBezug& bezug, const QSqlDatabase& db) {
    const bool rksv = o.sw_rksv2017;
    const bool tse = o.sw_kassensichv;

    r.OnEvent(QStringLiteral("rp_bill_epsonBeforePrint"), [o, rksv, tse, sortierung, bezug](TReport& r) {
        Sichtbar(r, QStringLiteral("lbl_mwst2"), Session().ShowMwstSymbol && r.FieldValue(QStringLiteral("KundeBruttoNetto")).toInt() == 0);
        const bool firmen[5] = {o.cb_firma, o.cb_strasse, o.cb_ort, o.cb_telefon, o.cb_firmennummer};
        for (int i = 0; i < 5; ++i)
            Sichtbar(r, kFirmenRegionen[i], firmen[i]);
        Sichtbar(r, QStringLiteral("reg_floskel_e"), o.cb_floskel);
        Sichtbar(r, QStringLiteral("reg_cutter_e"), o.cb_abschneiden);
        Sichtbar(r, QStringLiteral("reg_kassa_e"), o.cb_registrierkassa);
        Sichtbar(r, QStringLiteral("reg_zw"), o.cb_zweitwaehrung);
        Sichtbar(r, QStringLiteral("reg_kunde"), r.FieldValue(QStringLiteral("Kunde")).toInt() != 0);
        const QString periode = r.FieldText(QStringLiteral("Periode_bv"));
        SetzeBelegBezug(r, bezug, [periode](int nummer) { return GastroBonNummerText(nummer, periode, Session().PrintPeriodeBeforeNumber); });
        // the hospitality form belongs to the receipt the guest was served on: a storno or a replacement
        // receipt prints none
        Sichtbar(r, QStringLiteral("reg_kundendaten"), o.cb_kundeunterschrift && bezug.Art == TBelegBezug::TArt::Keiner);
        Sichtbar(r, QStringLiteral("reg_schank"), sortierung == 1);
        bool ausfall = false;
        if (rksv && o.KartenleserTrust == 0)
            ausfall = true;
        else if (!tse)
            ausfall = o.cb_fehlfunktionaufrechnung;
        else if (!rksv && !HilfszettelOderBeleg(r))
            // a receipt stored without its TSE record must not read like one the TSE recorded
            ausfall = OhneTseAufzeichnung(r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt(), r.FieldText(QStringLiteral("JWSSignatur")));
        Sichtbar(r, QStringLiteral("reg_ausfall"), ausfall);
        SichtbarWennDa(r, QStringLiteral("reg_ticketrechnung"), false);
        if (o.cb_zweitwaehrung)
            r.Element(QStringLiteral("lbl_gesamtbetragzw")).SetFormat(BonWaehrungsformat(o.ed_kuerzelzw.trimmed()));
        r.Element(QStringLiteral("lbl_firma_p_e")).SetText(o.ed_firma);
        r.Element(QStringLiteral("lbl_strasse_p_e")).SetText(o.ed_strasse);
        r.Element(QStringLiteral("lbl_ort_p_e")).SetText(o.ed_ort);
        r.Element(QStringLiteral("lbl_telefon_p_e")).SetText(o.ed_telefon);
        r.Element(QStringLiteral("lbl_firmennummer_p_e")).SetText(o.ed_firmennummer);
        r.Element(QStringLiteral("lbl_floskel1_e")).SetText(o.ed_floskel1);
        r.Element(QStringLiteral("lbl_floskel2_e")).SetText(o.ed_floskel2);
        const QString c = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
        r.Element(QStringLiteral("lbl_gesamtbetrag")).SetFormat(BonWaehrungsformat(c));
    });
    r.OnEvent(QStringLiteral("rp_bill_epsonAfterPrint"), [](TReport&) {});
    r.OnEvent(QStringLiteral("rp_bill_epsonPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    r.OnEvent(QStringLiteral("ppDetailBand6BeforePrint"), [](TReport&) {});
    r.OnEvent(QStringLiteral("ppSummaryBand5BeforePrint"), [](TReport&) {});

    r.OnEvent(QStringLiteral("ppHeaderBandBeforePrint"), [o](TReport& r) {
        if (HilfszettelOderBeleg(r)) {
            if (o.cb_belegkeinefirmendaten)
                for (const QString& f : kFirmenRegionen)
                    Sichtbar(r, f, false);
            Sichtbar(r, QStringLiteral("ed_barverkaufnummer_e"), false);
            Sichtbar(r, QStringLiteral("reg_kunde"), false);
        }
        Sichtbar(r, QStringLiteral("reg_lieferservice"), r.FieldText(QStringLiteral("Lieferservice")).size() > 5);
        Sichtbar(r, QStringLiteral("reg_zahlterminal"), r.FieldText(QStringLiteral("Zahlterminal")).size() > 5);
    });

    r.OnEvent(QStringLiteral("ppGroupHeaderBand16BeforePrint"), [](TReport& r) {
        TReportElement* schank = r.FindElement(QStringLiteral("reg_schank"));
        if (!schank || !schank->Visible())
            return;
        const struct {
            const char* label;
            const char* feld;
        } kategorien[] = {{"lbl_schank", "IstSchankArtikel"}, {"lbl_speisen", "IstKuechenArtikel"}, {"lbl_gebaeck", "IstGebaeckArtikel"}};
        for (const auto& k : kategorien)
            SichtbarWennDa(r, QLatin1String(k.label), false);
        for (const auto& k : kategorien)
            if (r.FieldValue(QLatin1String(k.feld)).toInt() == 1)
                SichtbarWennDa(r, QLatin1String(k.label), true);
    });

    r.OnEvent(QStringLiteral("ppGroupArtikelA4BeforePrint"), [o](TReport& r) {
        const QStringList zeile = {QStringLiteral("lbl_mwst2"), QStringLiteral("ed_artikelnamea4"), QStringLiteral("ed_mengea4"),
                                   QStringLiteral("ed_preisa4"), QStringLiteral("ed_summea4")};
        for (const QString& e : zeile)
            Sichtbar(r, e, true);
        Sichtbar(r, QStringLiteral("reg_kuecheninforechnung"), true);
        Sichtbar(r, QStringLiteral("reg_abstand"), true);
        const bool notiz = !r.FieldText(QStringLiteral("KuechenInfo")).isEmpty();
        const bool lieferservice = r.Element(QStringLiteral("reg_lieferservice")).Visible();
        const bool normal = r.Element(QStringLiteral("ed_summea4")).Value().toDouble() != 0 ||
                            (!Session().HideZeroAmounts && !lieferservice && !o.Appatini);
        if (normal) {
            Sichtbar(r, QStringLiteral("reg_kuecheninforechnung"), notiz && o.cb_kuecheninfo);
            return;
        }
        for (const QString& e : zeile)
            Sichtbar(r, e, false);
        Sichtbar(r, QStringLiteral("reg_kuecheninforechnung"), false);
        if (o.Appatini) {
            Sichtbar(r, QStringLiteral("reg_abstand"), false);
            Sichtbar(r, QStringLiteral("reg_kuecheninforechnung"), notiz);
        }
        if (lieferservice) {
            if (!o.Appatini) {
                Sichtbar(r, QStringLiteral("ed_artikelnamea4"), true);
                Sichtbar(r, QStringLiteral("reg_abstand"), true);
            }
            Sichtbar(r, QStringLiteral("reg_kuecheninforechnung"), notiz);
        }
    });

    r.OnEvent(QStringLiteral("ppSummaryBandBeforePrint"), [o, k, rksv, tse, klassenSaetze, db](TReport& r) {
        const bool klassen = SetzeMwstZeilen(r, k.Saetze);
        // each VAT row names the rates its amount was taxed at, those of its lines' order times
        const TSession& sitzung = Session();
        const QString symbole[4] = {sitzung.MwstSymbolA, sitzung.MwstSymbolB, sitzung.MwstSymbolC, sitzung.MwstSymbolD};
        for (int i = 0; i < 4; ++i)
            if (!klassenSaetze[static_cast<size_t>(i)].isEmpty())
                r.Element(QStringLiteral("lbl_mwst_") + QLatin1Char(char('a' + i)))
                    .SetText(GastroMwstLabel(sitzung.MwstLabel, klassenSaetze[static_cast<size_t>(i)], symbole[i]));
        Sichtbar(r, QStringLiteral("reg_rabatt"), r.FieldValue(QStringLiteral("RabattFuerAnzeige")).toDouble() != 0);
        Sichtbar(r, QStringLiteral("reg_line1"), klassen);
        if (HilfszettelOderBeleg(r)) {
            Sichtbar(r, QStringLiteral("reg_line1"), false);
            for (const char* x : {"a", "b", "c", "d"})
                Sichtbar(r, QStringLiteral("reg_mwst_") + QLatin1String(x), false);
            Sichtbar(r, QStringLiteral("reg_kundendaten"), false);
        }

        const int nummer = r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt();
        const QString jws = r.FieldText(QStringLiteral("JWSSignatur")).trimmed();
        const bool signiert = !IstUnsigniert(jws);
        TReportElement& qr = r.Element(QStringLiteral("im_qrcode"));
        qr.ClearImage();
        Sichtbar(r, QStringLiteral("reg_qrcode"), false);
        Sichtbar(r, QStringLiteral("reg_ocrtext"), false);
        Sichtbar(r, QStringLiteral("reg_kassensichv"), false);
        // The codes are drawn in memory for this receipt alone: no picture file is shared between prints.
        if (rksv && signiert) {
            if (o.rg_qrcodetext == 0) {
                const bool gemalt = RenderQrCode(RksvQrText(jws), qr, QStringLiteral("M"));
                Sichtbar(r, QStringLiteral("reg_qrcode"), gemalt);
                if (!gemalt)
                    CodeFehlt(QStringLiteral("QR-Code"), nummer, db);
                // the pictures of the start and the year receipt are a help for the tax advisor: the receipt prints
                // without them. The files with the AES key are written only where the user asks (rksvdateien.h),
                // never into "Sicherungen", which backups carry away.
                if (gemalt && o.StartbelegDruck && !SchreibeRksvQrBild(jws, StartbelegBild(), o.tb_qrcode))
                    WriteProtokoll(ProtokollText(QStringLiteral("Bild des Startbelegs nicht geschrieben: ") + StartbelegBild()));
                if (gemalt && o.JahresbelegDruck)
                    SchreibeRksvQrBild(jws, JahresbelegBild(Now()), o.tb_qrcode);
            } else if (o.rg_qrcodetext == 1) {
                const QString ocr = RksvOcrText(jws);
                r.Element(QStringLiteral("me_ocrtext")).SetText(ocr);
                Sichtbar(r, QStringLiteral("reg_ocrtext"), !ocr.isEmpty());
                if (ocr.isEmpty())
                    CodeFehlt(QStringLiteral("OCR-Text"), nummer, db);
            }
        }
        if (tse && signiert) {
            static const char* const stufen[] = {"L", "M", "Q", "H"};
            const bool gemalt = RenderQrCode(jws, qr, QString::fromLatin1(stufen[std::clamp(o.cb_errorlevel, 0, 3)]));
            Sichtbar(r, QStringLiteral("reg_qrcode"), gemalt);
            if (!gemalt)
                CodeFehlt(QStringLiteral("QR-Code"), nummer, db);
            SichtbarWennDa(r, QStringLiteral("reg_kassensichv"), true);
            SetzeTseFelder(r, jws, o.ed_seriennummer);
        }
    });

    // The VAT rows print the split stored with the receipt: the net beside the VAT amount it was taxed with,
    // so that each row adds up to the class's share of the total.
    BindeMwstNetto(r);
    r.OnGetText(QStringLiteral("ed_barverkaufnummer_eGetText"), [](TReport& r, QString& t) {
        t = GastroBonNummerText(r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt(), r.FieldText(QStringLiteral("Periode_bv")),
                                Session().PrintPeriodeBeforeNumber);
    });
    r.OnGetText(QStringLiteral("ed_zahlungsart_eGetText"), [](TReport& r, QString& t) {
        t = GastroZahlungsartText(r.FieldValue(QStringLiteral("Zahlungsart")).toInt(), r.FieldValue(QStringLiteral("SatzTyp")).toInt(),
                                  r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt());
    });
    r.OnGetText(QStringLiteral("ppDBText1GetText"), [](TReport& r, QString& t) {
        t = r.FieldText(QStringLiteral("Tischbezeichnung")) + QLatin1Char(' ') + r.FieldText(QStringLiteral("Tischnummer"));
    });
    r.OnGetText(QStringLiteral("ppDBText8GetText"), [](TReport& r, QString& t) {
        t = r.FieldValue(QStringLiteral("AngNr")).toInt() == -1 ? QString() : QStringLiteral("Bedienung: ") + r.FieldText(QStringLiteral("Angestellte"));
    });
    r.OnGetText(QStringLiteral("ppDBText9GetText"), [rksv](TReport& r, QString& t) {
        t = rksv ? QStringLiteral("Kasse ID: ") + r.FieldText(QStringLiteral("KassenID")) : QStringLiteral("Kasse Nr.: ") + r.FieldText(QStringLiteral("Kassa"));
    });
    r.OnGetText(QStringLiteral("ppDBText48GetText"), [](TReport& r, QString& t) {
        t = r.FieldText(QStringLiteral("Kunden_PLZ")).trimmed() + QLatin1Char(' ') + r.FieldText(QStringLiteral("Kunden_Ort"));
    });
    r.OnGetText(QStringLiteral("ppDBText4GetText"), [](TReport& r, QString& t) {
        const double rabatt = r.FieldValue(QStringLiteral("RabattFuerAnzeige")).toDouble();
        t = rabatt == 0 ? QString() : QStringLiteral("Rabatt ") + FormatFloat(QStringLiteral(",0.0;-,0.0"), rabatt) + QStringLiteral(" %");
    });
    r.OnGetText(QStringLiteral("lbl_mwst2GetText"), [](TReport&, QString& t) { t = MwstKlassenBuchstabe(t); });
    auto datum = [](TReport&, QString& t) { t = QStringLiteral("Datum: ") + t; };
    r.OnGetText(QStringLiteral("ppDBText2GetText"), datum);
    r.OnGetText(QStringLiteral("ppDBText36GetText"), datum);
    const QString ticket = o.lbl_tickettextmerken;
    r.OnGetText(QStringLiteral("lbl_ticketrechnungGetText"), [ticket](TReport&, QString& t) { t = GastroTicketText(ticket, t); });
}
}  // namespace

QString sql_barverkauf_normal() { return Abfrage(kNachButton); }
QString sql_barverkauf_speisengetraenke() {
    return Abfrage(QStringLiteral("Artikelstamm.IstKuechenArtikel desc, Artikelstamm.IstSchankArtikel desc, "
                                  "Artikelstamm.IstGebaeckArtikel desc, ") +
                   kNachButton);
}
QString sql_barverkauf_nacherfassung() { return Abfrage(QStringLiteral("BarverkaeufeGastro.ID_Barverkaufspositionen, ") + kNachButton); }

QString GastroBarverkaufSql(int sortierung) {
    switch (sortierung) {
    case 1: return sql_barverkauf_speisengetraenke();
    case 2: return sql_barverkauf_nacherfassung();
    default: return sql_barverkauf_normal();
    }
}

bool PrintGastroBonNach(int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung, const QString& format,
                        const QSqlDatabase& db) {
    const QList<TZeile> zeilen = Lesen(firma, periode, nummer, sortierung, db);
    if (zeilen.isEmpty())
        return false;
    const TGastroBonOptionen o = GastroDruckOptionen;
    const TBonKontext k = Kontext(zeilen.first(), db);
    TReport r;
    r.LoadFromFile(ReportTemplatePath(format == QLatin1String("A4") ? QStringLiteral("EpsonBonGastroA4.rtm")
                                                                     : QStringLiteral("EpsonBonGastro.rtm")));
    r.SetDataPipeline(QStringLiteral("pl_barverkauf"), Pipeline(MitTseZeit(zeilen), k, o));
    const TBelegBezug bezug = LiesBelegBezug(TBonTabelle::BarverkaeufeGastro, firma, periode, Text(zeilen.first(), "Hinweis"), db);
    BindeBon(r, o, k, sortierung, GastroBonKlassenSaetze(zeilen, k.Saetze), bezug, db);
    TKassenDruck d = ziel;
    if (d.Dokumentname.isEmpty())
        d.Dokumentname = QStringLiteral("BON");
    KassenberichtAusgeben(r, d);
    return true;
}

// The rules print a stored receipt through this print.
[[maybe_unused]] static const bool rv_gastrobondruck_ausgabe = [] {
    RegisterGastroBonAusgabe([](int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung, const QString& format,
                                const QSqlDatabase& db) { return PrintGastroBonNach(firma, periode, nummer, ziel, sortierung, format, db); });
    return true;
}();
