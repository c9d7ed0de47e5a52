#include "purchasing/bestelluebersicht_seite.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/bilder.h"
#include "core/ui/controls.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegmail.h"
#include "documents/rules/bestelldienste.h"
#include "purchasing/bestellungspeichern.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/frm_lagerzugang.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kKeineDaten = QStringLiteral("keine Daten für Bestellung gefunden");
QString F(const char* name) { return QString::fromLatin1(name); }

// The mark of an order taken into stock, in the list and in its legend.
QPixmap LagerBild() { return ZeilenBullet(kBestellungImLagerFarbe); }

// Column "M": the cell's background, and the bullet 4 pixels from the left and 1 from the top for an order
// taken into stock; never a text.
class TLagerMarke final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem leer(option);
        initStyleOption(&leer, index);
        leer.text.clear();
        leer.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &leer, painter, w);
        if (!index.data().toString().isEmpty())
            painter->drawPixmap(option.rect.left() + 4, option.rect.top() + 1, m_bild);
    }

private:
    QPixmap m_bild = LagerBild();
};
} // namespace

TBestellUebersicht::TBestellUebersicht(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

TBestellSeite* TBestellUebersicht::Seite() const { return Rahmen().findChild<TBestellSeite*>(); }

void TBestellUebersicht::Aufbauen() {
    auto* tab = Rahmen().findChild<QWidget*>(QStringLiteral("ts_uebersicht_be"));
    if (!tab)
        return;
    rg_anzeige_be = new TRadioGroup(QStringLiteral("Bestellungen anzeigen"), {QStringLiteral("Alle Bestellungen"), QStringLiteral("jünger als 6 Monate")}, tab);
    rg_anzeige_be->setObjectName(QStringLiteral("rg_anzeige_be"));
    rg_anzeige_be->SetItemIndex(1);
    pnl_auswahl_be = new QWidget(tab);
    pnl_auswahl_be->setObjectName(QStringLiteral("pnl_auswahl_be"));
    btn_vorschau_be = MakeButton(pnl_auswahl_be, "btn_vorschau_be", QStringLiteral("Bestellung Vorschau"));
    btn_druck_be = MakeButton(pnl_auswahl_be, "btn_druck_be", QStringLiteral("Bestellung drucken"));
    btn_email_be = MakeButton(pnl_auswahl_be, "btn_email_be", QStringLiteral("Bestellung mailen"));
    btn_ftp_be = MakeButton(pnl_auswahl_be, "btn_ftp_be", QStringLiteral("FTP"));
    btn_Bestellungloeschen = MakeButton(pnl_auswahl_be, "btn_Bestellungloeschen", QStringLiteral("Bestellung löschen"));
    btn_lagerzugang = MakeButton(pnl_auswahl_be, "btn_lagerzugang", QStringLiteral("Lagerzugang buchen"));
    auto* knoepfe = new QVBoxLayout(pnl_auswahl_be);
    knoepfe->addWidget(rg_anzeige_be);
    for (QPushButton* b : {btn_vorschau_be, btn_druck_be, btn_email_be, btn_ftp_be, btn_Bestellungloeschen, btn_lagerzugang})
        knoepfe->addWidget(b);
    knoepfe->addStretch();

    gr_bestellungen = Named<TDatenGrid>(tab, "gr_bestellungen");
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gr_bestellungen, 1);
    auto* legende = new QHBoxLayout;
    auto* legendenBild = new QLabel(tab);
    legendenBild->setObjectName(QStringLiteral("img_legende_be"));
    legendenBild->setPixmap(LagerBild());
    legende->addWidget(legendenBild);
    legende->addWidget(MakeLabel(tab, "lbl_legende_be", QStringLiteral("Bestellung ins Lager übernommen")));
    legende->addStretch();
    legende->addWidget(MakeLabel(tab, "lbl_hinweis_be",
                                 QStringLiteral("Zuerst Bestellung in der Liste auswählen und dann links entsprechenden Knopf klicken.")));
    rechts->addLayout(legende);
    auto* inhalt = new QWidget(tab);
    auto* zeile = new QHBoxLayout(inhalt);
    zeile->addWidget(pnl_auswahl_be);
    zeile->addLayout(rechts, 1);
    if (!tab->layout())
        new QVBoxLayout(tab);
    tab->layout()->addWidget(inhalt);
}

void TBestellUebersicht::Verbinden() {
    if (!gr_bestellungen)
        return;
    auto lauf = [this](void (TBestellUebersicht::*handler)()) { return [this, handler] { RunGeschuetzt([this, handler] { (this->*handler)(); }); }; };
    connect(btn_vorschau_be, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_vorschau_beClick));
    connect(btn_druck_be, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_druck_beClick));
    connect(btn_email_be, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_email_beClick));
    connect(btn_ftp_be, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_ftp_beClick));
    connect(btn_Bestellungloeschen, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_BestellungloeschenClick));
    connect(btn_lagerzugang, &QPushButton::clicked, this, lauf(&TBestellUebersicht::btn_lagerzugangClick));
    connect(rg_anzeige_be, &TRadioGroup::Click, this, lauf(&TBestellUebersicht::ListeLaden));
    if (TBestellSeite* seite = Seite())
        connect(seite->pc_bestellungen, &QTabWidget::currentChanged, this, [this, seite](int) {
            if (seite->pc_bestellungen->currentWidget() == seite->ts_uebersicht_be)
                RunGeschuetzt([this] { ListeLaden(); });
        });
}

void TBestellUebersicht::ListeLaden() {
    // The module is made after the editor at start-up: the grid takes its list when it is first loaded.
    if (!dm_bestellungen)
        return;
    TBelegAbfrage* liste = dm_bestellungen->qry_bestellungen_uebersicht;
    if (gr_bestellungen->Daten() != liste) {
        if (!liste->HasField(F("M")))
            liste->AddCalculatedField(F("M"), [](const TDataSet& z) {
                // Read by the column's picture, which never shows it as text.
                return QVariant(z.AsInteger(F("Status")) >= 50 ? QStringLiteral("1") : QString());
            });
        gr_bestellungen->SetDaten(liste, {{F("M"), F("M")},
                                          {F("Bestelldatum"), QStringLiteral("Datum")},
                                          {F("Bestell_nr"), QStringLiteral("Best.Nr.")},
                                          {F("Lieferant"), QString()},
                                          {F("KANU"), QStringLiteral("Lieferantenname")},
                                          {F("Periode_be"), QStringLiteral("Periode")}});
        // the titles and the supplier's name whole, the name taking what is left
        SpaltenNachInhalt(gr_bestellungen, QStringLiteral("Lieferantenname"));
        gr_bestellungen->SortierenErlaubt = [](int spalte) { return spalte != 0; };
        gr_bestellungen->setItemDelegateForColumn(0, new TLagerMarke(gr_bestellungen));
    }
    liste->Close();
    const QDate ab = UebersichtAbDatum(rg_anzeige_be->ItemIndex(), Now().date(), Session().MinDatum);
    liste->Param(F("pfirma"), Session().CurrentFirma).Param(F("pdatum"), QDateTime(ab, QTime(0, 0)));
    liste->Oeffnen();
}

std::optional<TBestellSchluessel> TBestellUebersicht::Gewaehlt() const {
    TBelegAbfrage* liste = dm_bestellungen ? dm_bestellungen->qry_bestellungen_uebersicht : nullptr;
    if (!liste || !liste->Active() || liste->IsEmpty())
        return std::nullopt;
    return TBestellSchluessel{liste->AsInteger(F("Firma")), liste->AsInteger(F("Periode_be")), liste->AsInteger(F("Bestell_nr"))};
}

bool TBestellUebersicht::Ausgeben(bool bildschirm, bool pdf) {
    const std::optional<TBestellSchluessel> b = Gewaehlt();
    TBestellSeite* seite = Seite();
    if (!b || !seite)
        return false;
    TBestellBeleg beleg;
    TBestellAusgabe ausgabe;
    seite->BestellungDerSeite(beleg, ausgabe);
    TAusgabeAuftrag a;
    a.Firma = b->Firma;
    a.Periode = b->Periode;
    a.Nummer = b->Nummer;
    a.Drucker = ausgabe.Drucker;
    a.Papier = ausgabe.Papier;
    a.Zufuhr = ausgabe.Zufuhr;
    a.Kopien = ausgabe.Kopien;
    a.Sprache = ausgabe.Sprache;
    a.Drucken = !pdf;
    a.AufBildschirm = bildschirm;
    a.Pdf = pdf;
    if (!BelegAusgeben(TAusgabeRoutine::PrintBestellung, a)) {
        ShowMessage(kKeineDaten);
        return false;
    }
    return true;
}

void TBestellUebersicht::btn_vorschau_beClick() { Ausgeben(true, false); }
void TBestellUebersicht::btn_druck_beClick() { Ausgeben(false, false); }

void TBestellUebersicht::btn_email_beClick() {
    const std::optional<TBestellSchluessel> b = Gewaehlt();
    TBestellSeite* seite = Seite();
    if (!b || !seite)
        return;
    DeleteMailAnhaenge(baBestellung);
    if (!Ausgeben(false, true))
        return;
    TBestellBeleg beleg;
    TBestellAusgabe ausgabe;
    seite->BestellungDerSeite(beleg, ausgabe);
    TBelegMail mail;
    mail.Art = baBestellung;
    mail.Firma = b->Firma;
    mail.Empfaenger = dm_bestellungen->qry_bestellungen_uebersicht->AsInteger(F("Lieferant"));
    mail.Betreff = ausgabe.MailBetreff;
    mail.Text = ausgabe.MailText;
    BelegMailSenden(mail);
}

void TBestellUebersicht::btn_ftp_beClick() {
    const std::optional<TBestellSchluessel> b = Gewaehlt();
    TBestellSeite* seite = Seite();
    if (!b || !seite)
        return;
    TBestellBeleg beleg;
    TBestellAusgabe ausgabe;
    seite->BestellungDerSeite(beleg, ausgabe);
    ausgabe.Versand = TBestellVersand::Ftp;
    TBestellHinweise hinweise;
    hinweise.Status = [this](const QString& text) { SetStatus(1, text); };
    SendeBestelldatei(b->Periode, b->Nummer, ausgabe, hinweise, MainDb(), b->Firma);
}

void TBestellUebersicht::btn_BestellungloeschenClick() {
    if (!Session().UserRights[brBE_Loeschen])
        return ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Bestellungen zu löschen!"));
    const std::optional<TBestellSchluessel> b = Gewaehlt();
    if (!b)
        return;
    if (!AskYesNo(BestellungLoeschenFrage(dm_bestellungen->qry_bestellungen_uebersicht->AsInteger(F("Status")))))
        return;
    if (BestellungLoeschen(*b))
        SetStatus(1, QStringLiteral("Bestellung wurde gelöscht."));
    ListeLaden();
}

void TBestellUebersicht::btn_lagerzugangClick() {
    const std::optional<TBestellSchluessel> b = Gewaehlt();
    if (!b)
        return;
    TBelegAbfrage* liste = dm_bestellungen->qry_bestellungen_uebersicht;
    TLagerzugangKopf kopf;
    kopf.Bestellung = *b;
    kopf.Lieferant = liste->AsInteger(F("Lieferant"));
    kopf.Lieferantenname = liste->AsString(F("Lieferantenname"));
    kopf.Bestelldatum = liste->AsDateTime(F("Bestelldatum")).date();
    const int zeile = liste->RecNo();
    auto* dialog = new Tfrm_lagerzugang(kopf, &Rahmen());
    dialog->exec();
    ListeLaden();
    if (zeile >= 0 && zeile < liste->RecordCount())
        liste->MoveTo(zeile);
}

void RegisterBestellUebersicht() {
    static bool registriert = false;
    if (registriert)
        return;
    registriert = true;
    RegisterEditorTeil([](Tfrm_artikelpositionen& rahmen) { return new TBestellUebersicht(rahmen); });
}
