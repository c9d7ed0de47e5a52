// The invoice page's overview tab: the stored invoices of a year and month with their payment marks, and the
// commands on the selected invoice (print, preview, PDF, mail, payment slip, payment status, cancellation).
#include "documents/entry/frm_artikelpositionen_reuebersicht.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/ui/hilfe.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/report_format.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_exportassistent.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/rules/storno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QStringList& Monate() {
    static const QStringList m{QStringLiteral("Alle"),      QStringLiteral("Jänner"),   QStringLiteral("Februar"),
                               QStringLiteral("März"),      QStringLiteral("April"),    QStringLiteral("Mai"),
                               QStringLiteral("Juni"),      QStringLiteral("Juli"),     QStringLiteral("August"),
                               QStringLiteral("September"), QStringLiteral("Oktober"),  QStringLiteral("November"),
                               QStringLiteral("Dezember")};
    return m;
}

// The bullets of the payment marks, by picture number (3 is not used by the overview).
const QPixmap& Bullet(int bild) {
    static const QList<QPixmap> bilder = [] {
        QList<QPixmap> l;
        for (const QColor& farbe : {QColor(220, 0, 0), QColor(240, 200, 0), QColor(0, 170, 0), QColor(0, 90, 220), QColor(40, 40, 40)}) {
            QPixmap p(12, 12);
            p.fill(Qt::transparent);
            QPainter maler(&p);
            maler.setRenderHint(QPainter::Antialiasing);
            maler.setBrush(farbe);
            maler.setPen(Qt::NoPen);
            maler.drawEllipse(1, 1, 10, 10);
            l << p;
        }
        return l;
    }();
    return bilder.at(bild);
}

const QString kKanuAufsteigend = QStringLiteral("KANU  ASC");

} // namespace

TRechnungsUebersicht::TRechnungsUebersicht(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TRechnungsUebersicht::Aufbauen() {
    const TBelegSeite& s = Rahmen().Seite(baRechnung);
    ts_uebersicht_re = s.pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_re"));
    // The filter of year and month above the grid.
    auto* spalte = new QVBoxLayout(ts_uebersicht_re);
    auto* filter = new QHBoxLayout;
    cb_jahr_re = new QComboBox(s.pc);
    cb_jahr_re->setObjectName(QStringLiteral("cb_jahr_re"));
    cb_monat_re = new QComboBox(s.pc);
    cb_monat_re->setObjectName(QStringLiteral("cb_monat_re"));
    cb_monat_re->addItems(Monate());
    filter->addWidget(cb_jahr_re);
    filter->addWidget(cb_monat_re);
    filter->addStretch(1);
    spalte->addLayout(filter);

    qry_rechnungen_uebersicht = new TSqlWindowModel(MainDb(), &Rahmen());
    qry_rechnungen_uebersicht->setObjectName(QStringLiteral("qry_rechnungen_uebersicht"));
    qry_rechnungen_uebersicht->SetSpalten({{QStringLiteral("M"), QStringLiteral("M")},
                                           {QStringLiteral("Rechnungsdatum"), QStringLiteral("Datum")},
                                           {QStringLiteral("Rechnung_nr"), QStringLiteral("Rech.Nr.")},
                                           {QStringLiteral("Kunde"), QString()},
                                           {QStringLiteral("Kundenname"), QString()},
                                           {QStringLiteral("Rechnungsbetrag"), QStringLiteral("Re.betrag")},
                                           {QStringLiteral("ZahlungsStatus"), QStringLiteral("Zahlungsstatus")},
                                           {QStringLiteral("ZahlungBis"), QStringLiteral("Zahlung bis")},
                                           {QStringLiteral("Rechnungsbetrag_Bezahlt"), QStringLiteral("Re.bezahlt")},
                                           {QStringLiteral("BezahltAm"), QStringLiteral("Bezahlt am")},
                                           {QStringLiteral("Hinweis"), QString()},
                                           {QStringLiteral("Periode_re"), QStringLiteral("Periode")},
                                           {QStringLiteral("Rechnungsempfaenger"), QStringLiteral("ReEmpfNr")},
                                           {QStringLiteral("ReEmpfName"), QStringLiteral("Rechnungsempfaenger")},
                                           {QStringLiteral("MWSTABetrag"), QString()},
                                           {QStringLiteral("MWSTBBetrag"), QString()},
                                           {QStringLiteral("MWSTCBetrag"), QString()},
                                           {QStringLiteral("MWSTDBetrag"), QString()}});
    qry_rechnungen_uebersicht->SetZusatzfelder({QStringLiteral("KANU"), QStringLiteral("Status")});
    qry_rechnungen_uebersicht->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column == 0 && role == Qt::DecorationRole) {
            const int bild = ZahlungsMarke(m.Value(row, QStringLiteral("ZahlungsStatus")).toString(),
                                           m.Value(row, QStringLiteral("ZahlungBis")), Date());
            return bild == zmKeine ? QVariant() : QVariant(Bullet(bild));
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case 1:
        case 7:
        case 9: {
            const QVariant v = m.Value(row, column == 1 ? QStringLiteral("Rechnungsdatum")
                                                        : column == 7 ? QStringLiteral("ZahlungBis") : QStringLiteral("BezahltAm"));
            return v.isNull() ? QVariant(QString()) : QVariant(DateTimeFromVariant(v).date().toString(QStringLiteral("dd.MM.yyyy")));
        }
        case 5:
        case 8:
        case 14:
        case 15:
        case 16:
        case 17: {
            static const char* const felder[] = {"", "", "", "", "", "Rechnungsbetrag", "", "", "Rechnungsbetrag_Bezahlt", "", "",
                                                 "", "", "", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag"};
            const QVariant v = m.Value(row, QString::fromLatin1(felder[column]));
            return v.isNull() ? QVariant(QString()) : QVariant(ZahlMitStellen(v.toDouble(), 2));
        }
        default:
            return {};
        }
    };
    gr_rechnungen = new TFensterGrid(ts_uebersicht_re);
    gr_rechnungen->setObjectName(QStringLiteral("gr_rechnungen"));
    gr_rechnungen->SetFenster(qry_rechnungen_uebersicht);
    SpaltenNachInhalt(gr_rechnungen);
    gr_rechnungen->SortierenErlaubt = [this](int column) {
        gr_rechnungenTitleBtnClick(column);
        return column != 0 && column != 4;
    };
    spalte->addWidget(gr_rechnungen, 1);

    auto* legende = new QHBoxLayout;
    const std::pair<int, const char*> marken[] = {{zmUeberfaellig, "Zahlungstermin eine Woche überschritten"},
                                                  {zmBezahlt, "Rechnung bezahlt"},
                                                  {zmUneinbringbar, "uneinbringbare Rechnung"},
                                                  {zmTeilBezahlt, "Rechnung zum Teil bezahlt"}};
    for (const auto& [bild, text] : marken) {
        auto* punkt = new QLabel(ts_uebersicht_re);
        punkt->setPixmap(Bullet(bild));
        legende->addWidget(punkt);
        legende->addWidget(new QLabel(QString::fromUtf8(text), ts_uebersicht_re));
        legende->addSpacing(12);
    }
    legende->addStretch(1);
    spalte->addLayout(legende);

    // The commands in two rows below the grid: one row would be wider than a 1024 x 768 screen.
    auto* knoepfe = new QGridLayout;
    btn_rechnung_drucken = MakeButton(ts_uebersicht_re, "btn_rechnung_drucken", QStringLiteral("Rechnung drucken"));
    btn_rechnung_vorschau = MakeButton(ts_uebersicht_re, "btn_rechnung_vorschau", QStringLiteral("Rechnung Vorschau"));
    btn_pdf_re = MakeButton(ts_uebersicht_re, "btn_pdf_re", QStringLiteral("PDF erzeugen"));
    btn_email_re = MakeButton(ts_uebersicht_re, "btn_email_re", QStringLiteral("Rechnung mailen"));
    btn_storno = MakeButton(ts_uebersicht_re, "btn_storno", QStringLiteral("Storno erzeugen"));
    btn_zahlungsstatus = MakeButton(ts_uebersicht_re, "btn_zahlungsstatus", QStringLiteral("Mahnung/Bezahlt"));
    btn_finanzuebersicht = MakeButton(ts_uebersicht_re, "btn_finanzuebersicht", QStringLiteral("Finanzen"));
    btn_zahlschein = MakeButton(ts_uebersicht_re, "btn_zahlschein", QStringLiteral("Zahlschein drucken"));
    btn_zahlschein->hide();
    // The e-invoices have no caption of their own elsewhere; their names say which format they write.
    btn_xmlrechnung = MakeButton(ts_uebersicht_re, "btn_xmlrechnung", QStringLiteral("ebInterface"));
    btn_xmlrechnung->setToolTip(QStringLiteral("XML Rechnung für Behörden (ebInterface)"));
    btn_fatturaPA = MakeButton(ts_uebersicht_re, "btn_fatturaPA", QStringLiteral("FatturaPA"));
    btn_fatturaPA->setToolTip(QStringLiteral("FatturaPA-XML (Italien)"));
    btn_export = MakeButton(ts_uebersicht_re, "btn_export", QStringLiteral("Rechnungen exportieren"));
    SpeedButton5 = MakeButton(ts_uebersicht_re, "SpeedButton5", QStringLiteral("?"));
    const QList<QPushButton*> reihe{btn_rechnung_drucken, btn_rechnung_vorschau, btn_pdf_re,     btn_email_re,
                                    btn_storno,           btn_zahlungsstatus,    btn_finanzuebersicht, btn_xmlrechnung,
                                    btn_fatturaPA,        btn_export,            btn_zahlschein, SpeedButton5};
    constexpr int kProZeile = 6;
    for (int i = 0; i < reihe.size(); ++i)
        knoepfe->addWidget(reihe[i], i / kProZeile, i % kProZeile);
    knoepfe->setColumnStretch(kProZeile, 1);
    spalte->addLayout(knoepfe);
    connect(s.pc, &QTabWidget::currentChanged, this, Geschuetzt(&TRechnungsUebersicht::pc_rechnungenChange));
    connect(cb_jahr_re, &QComboBox::activated, this, Geschuetzt(&TRechnungsUebersicht::cb_jahr_reCloseUp));
    connect(cb_monat_re, &QComboBox::activated, this, Geschuetzt(&TRechnungsUebersicht::cb_monat_reCloseUp));
    const std::pair<QPushButton*, void (TRechnungsUebersicht::*)()> befehle[] = {
        {btn_rechnung_drucken, &TRechnungsUebersicht::btn_rechnung_druckenClick},
        {btn_rechnung_vorschau, &TRechnungsUebersicht::btn_rechnung_vorschauClick},
        {btn_pdf_re, &TRechnungsUebersicht::btn_pdf_reClick},
        {btn_email_re, &TRechnungsUebersicht::btn_email_reClick},
        {btn_storno, &TRechnungsUebersicht::btn_stornoClick},
        {btn_zahlungsstatus, &TRechnungsUebersicht::btn_zahlungsstatusClick},
        {btn_zahlschein, &TRechnungsUebersicht::btn_zahlscheinClick},
        {btn_finanzuebersicht, &TRechnungsUebersicht::btn_finanzuebersichtClick},
        {btn_xmlrechnung, &TRechnungsUebersicht::btn_xmlrechnungClick},
        {btn_fatturaPA, &TRechnungsUebersicht::btn_fatturaPAClick},
        {btn_export, &TRechnungsUebersicht::btn_exportClick}};
    for (const auto& [knopf, befehl] : befehle)
        connect(knopf, &QPushButton::clicked, this, Geschuetzt(befehl));
    connect(SpeedButton5, &QPushButton::clicked, this, Geschuetzt(&TRechnungsUebersicht::SpeedButton5Click));
}

void TRechnungsUebersicht::SpeedButton5Click() { OpenHelpContext(250); }

void TRechnungsUebersicht::Neubeginn() {
    cb_jahr_re->clear();
    for (int jahr = Date().year(), i = 0; i < 10; ++i)
        cb_jahr_re->addItem(QString::number(jahr - i));
    cb_jahr_re->setCurrentIndex(0);
    cb_monat_re->setCurrentIndex(0);
}

void TRechnungsUebersicht::pc_rechnungenChange() {
    if (Rahmen().Seite(baRechnung).pc->currentWidget() == ts_uebersicht_re)
        RechnungsuebersichtOeffnen();
}

void TRechnungsUebersicht::cb_jahr_reCloseUp() { RechnungsuebersichtOeffnen(); }

void TRechnungsUebersicht::cb_monat_reCloseUp() { RechnungsuebersichtOeffnen(); }

void TRechnungsUebersicht::RechnungsuebersichtOeffnen(const QVariantList& schluessel) {
    TSqlWindowModel* m = qry_rechnungen_uebersicht;
    // Closed first: a refused year leaves the overview empty rather than showing another year's invoices.
    m->SetTable(QString(), {});
    m->Refresh();
    const TRechnungsFilter f = RechnungsFilter(cb_jahr_re->currentText(), cb_monat_re->currentIndex());
    const QSqlDatabase db = MainDb();
    m->SetDatabase(db);
    m->SetTable(RechnungsUebersichtTabelle(DialectOf(db)),
                {QStringLiteral("Firma"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")});
    m->SetFilter(QString(), {{QStringLiteral("pfirma"), Session().CurrentFirma},
                             {QStringLiteral("pvon"), f.Von},
                             {QStringLiteral("pbis"), f.Bis}});
    if (m->Sort().isEmpty())
        m->SetSort(QStringLiteral("Periode_re DESC, Rechnung_nr DESC"));
    gr_rechnungen->Aktualisieren(schluessel, 0);
}

void TRechnungsUebersicht::gr_rechnungenTitleBtnClick(int column) {
    // The mark column does not sort; the name sorts by one-time name and customer name together.
    if (column != 4)
        return;
    TSqlWindowModel* m = qry_rechnungen_uebersicht;
    const QVariantList schluessel = gr_rechnungen->CurrentKey();
    m->SetSort(m->Sort() == kKanuAufsteigend ? QStringLiteral("KANU DESC") : kKanuAufsteigend);
    gr_rechnungen->Aktualisieren(schluessel, 0);
}

bool TRechnungsUebersicht::UebersichtZeileGewaehlt() const {
    return qry_rechnungen_uebersicht->RowCount() > 0 && gr_rechnungen->CurrentRow() >= 0;
}

QVariant TRechnungsUebersicht::UebersichtWert(const QString& feld) const {
    if (!UebersichtZeileGewaehlt())
        return {};
    return qry_rechnungen_uebersicht->Value(gr_rechnungen->CurrentRow(), feld);
}

void TRechnungsUebersicht::RechnungAusgeben(bool drucken, bool aufBildschirm, bool pdf, bool mailPdf) {
    const TBelegSeite& s = Rahmen().Seite(baRechnung);
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    const int firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(firma, UebersichtWert(QStringLiteral("Rechnungsempfaenger")).toInt(),
                                Rahmen().Sprachknoepfe());
    TRechnungWiederholung a;
    a.Firma = firma;
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.Nummer = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.Sprache = Rahmen().GetBelegSprache();
    a.Drucker = s.cb_drucker->currentText();
    a.Papier = s.cb_papier->currentText();
    a.Zufuhr = s.cb_zufuhr->currentText();
    a.Kopien = s.ed_anzahl->value();
    a.ZsDrucker = v.ZsDrucker;
    a.ZsPapier = v.ZsPapier;
    a.ZsZufuhr = v.ZsZufuhr;
    a.ZsKopien = v.ZsKopien;
    a.Drucken = drucken;
    a.AufBildschirm = aufBildschirm;
    a.Pdf = pdf;
    a.PdfOrdner = StripQuotes(v.PdfOrdner);
    a.MailPdf = mailPdf;
    Session().AufrufKontext = akSammelfaktura;
    try {
        RechnungWiederholen(a);
    } catch (...) {
        Session().AufrufKontext = akKeiner;
        throw;
    }
    Session().AufrufKontext = akKeiner;
}

void TRechnungsUebersicht::btn_rechnung_druckenClick() {
    if (UebersichtZeileGewaehlt())
        RechnungAusgeben(true, false, false, false);
}

void TRechnungsUebersicht::btn_rechnung_vorschauClick() {
    if (UebersichtZeileGewaehlt())
        RechnungAusgeben(true, true, false, false);
}

void TRechnungsUebersicht::btn_pdf_reClick() {
    if (!UebersichtZeileGewaehlt())
        return;
    RechnungAusgeben(false, false, true, false);
    ShowMessage(QStringLiteral("PDF wurde erzeugt in ") + StripQuotes(Rahmen().FakturaVorgaben().PdfOrdner));
}

void TRechnungsUebersicht::btn_email_reClick() {
    if (!UebersichtZeileGewaehlt())
        return;
    const int firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    const int empfaenger = UebersichtWert(QStringLiteral("Rechnungsempfaenger")).toInt();
    // Only the file this output writes may go with the mail.
    LoescheMailAnhaenge(baRechnung);
    RechnungAusgeben(false, false, false, true);
    const TBelegSprache sprache = Rahmen().GetBelegSprache();
    TBelegMail mail;
    mail.Art = baRechnung;
    mail.Firma = firma;
    mail.Empfaenger = empfaenger;  // the invoice goes to its recipient, not to the customer
    Rahmen().GetMailSubject(baRechnung, sprache, mail.Betreff);
    Rahmen().GetMailBody(baRechnung, sprache, mail.Text);
    BelegMailSenden(mail);
}

void TRechnungsUebersicht::btn_zahlscheinClick() {
    if (!UebersichtZeileGewaehlt())
        return;
    TZahlscheinAuftrag a;
    a.Firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.VonRechnung = a.BisRechnung = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.Sammelrechnung = false;
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    a.Drucker = v.ZsDrucker;
    a.Papier = v.ZsPapier;
    a.Zufuhr = v.ZsZufuhr;
    a.Kopien = v.ZsKopien;
    ZahlscheineDrucken(a);
}

void TRechnungsUebersicht::btn_zahlungsstatusClick() {
    if (!UebersichtZeileGewaehlt())
        return;
    const QVariantList schluessel = gr_rechnungen->CurrentKey();
    TRechnungAufruf a;
    a.Firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.Nummer = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.Kundenname = UebersichtWert(QStringLiteral("Kundenname")).toString();
    a.Sprache = Rahmen().GetBelegSprache();
    // The dunning letter reads the invoice page's printer, PDF folder and texts from the form storage's
    // entries: what was chosen or typed counts now, not only after the editor closes.
    Rahmen().Seite(baRechnung).storage->Save();
    const bool geoeffnet = OpenRechnungsform(QStringLiteral("Tfrm_mahnung"), a);
    RechnungsuebersichtOeffnen(schluessel);
    if (!geoeffnet)
        NichtVerfuegbar();
}

void TRechnungsUebersicht::btn_finanzuebersichtClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_finanzuebersicht")))
        NichtVerfuegbar();
}

void TRechnungsUebersicht::btn_stornoClick() {
    if (!UebersichtZeileGewaehlt())
        return;
    if (!AskYesNo(QStringLiteral("Storno-Generierung starten?")))
        return;
    TStornoAuftrag a;
    a.Firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.Nummer = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.Lagerort = Rahmen().Lagerort();
    a.Lagerabbuchen = Rahmen().FakturaVorgaben().Lagerabbuchen;
    const QVariantList schluessel = gr_rechnungen->CurrentKey();
    const auto ergebnis = StornoErzeugen(a, [this](const QString& text) { SetStatus(1, text); });
    if (ergebnis) {
        SetStatus(1, QStringLiteral("Stornogenerierung erfolgreich"));
        ShowMessage(QStringLiteral("Stornogenerierung abgeschlossen."));
    }
    RechnungsuebersichtOeffnen(schluessel);
}

// ---- The exports of stored invoices ----------------------------------------------------------------------

void TRechnungsUebersicht::btn_xmlrechnungClick() {
    const TRechnungsexporte& exporte = Rechnungsexporte();
    if (!exporte.PruefeEbInterface || !exporte.EbInterface)
        return NichtVerfuegbar();
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    TEbInterfaceAuftrag a;
    // The recipient is the selected line's; without one the checks end at "Rechnungsempfänger wurde nicht
    // gefunden!".
    a.Firma = UebersichtZeileGewaehlt() ? UebersichtWert(QStringLiteral("Firma")).toInt() : Session().CurrentFirma;
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.Nummer = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.Rechnungsempfaenger = UebersichtWert(QStringLiteral("Rechnungsempfaenger")).toInt();
    a.Bank = v.XmlBank;
    a.Ordner = v.XmlOrdner;
    a.Sprache = Rahmen().GetBelegSprache();
    const QString meldung = exporte.PruefeEbInterface(a);
    if (!meldung.isEmpty())
        return ShowMessage(meldung);
    if (!UebersichtZeileGewaehlt())
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, a.Rechnungsempfaenger, Rahmen().Sprachknoepfe());
    // The writer reads the order reference from the form storage's entries: what was typed counts now.
    Rahmen().Seite(baRechnung).storage->Save();
    exporte.EbInterface(a);
    ShowMessage(QStringLiteral("XML wurde abgelegt in ") + StripQuotes(v.XmlOrdner.trimmed()));
}

void TRechnungsUebersicht::btn_fatturaPAClick() {
    const TRechnungsexporte& exporte = Rechnungsexporte();
    if (!exporte.FatturaPA)
        return NichtVerfuegbar();
    if (!UebersichtZeileGewaehlt())
        return;
    const TBelegSeite& s = Rahmen().Seite(baRechnung);
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    TFatturaPAAuftrag a;
    a.Firma = UebersichtWert(QStringLiteral("Firma")).toInt();
    a.Periode = UebersichtWert(QStringLiteral("Periode_re")).toInt();
    a.Nummer = UebersichtWert(QStringLiteral("Rechnung_nr")).toInt();
    a.MitAnhang = v.Base64Anhang;
    a.PdfOrdner = StripQuotes(v.PdfOrdner);
    a.XmlOrdner = v.XmlOrdner;
    a.Sprache = Rahmen().GetBelegSprache();
    a.Drucker = s.cb_drucker->currentText();
    a.Papier = s.cb_papier->currentText();
    a.Zufuhr = s.cb_zufuhr->currentText();
    if (a.MitAnhang && Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, UebersichtWert(QStringLiteral("Rechnungsempfaenger")).toInt(), Rahmen().Sprachknoepfe());
    // The writer reads the transmitter code, province and fiscal code from the form storage's entries.
    s.storage->Save();
    exporte.FatturaPA(a);
    ShowMessage(QStringLiteral("FatturaPA-XML wurde abgelegt in ") + StripQuotes(v.XmlOrdner.trimmed()));
}

void TRechnungsUebersicht::btn_exportClick() {
    const TRechnungsexporte& exporte = Rechnungsexporte();
    if (!exporte.RechnungslisteSpalten || !exporte.RechnungslisteOptionen || !exporte.RechnungslisteMeldung)
        return NichtVerfuegbar();
    if (qry_rechnungen_uebersicht->RowCount() == 0)
        return;
    gr_rechnungen->SelectRow(0);
    TExportOptionen optionen = exporte.RechnungslisteOptionen(cb_jahr_re->currentText(), cb_monat_re->currentText());
    if (ExportAssistent(&Rahmen(), exporte.RechnungslisteSpalten(Date()), ExportQuelle(*qry_rechnungen_uebersicht), optionen) == 1)
        ShowMessage(exporte.RechnungslisteMeldung(optionen.Datei));
}
