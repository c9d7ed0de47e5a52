// The article master's pages: changing pages, and what they do beyond the record itself: stock and stock
// history, prices and their calculation, suppliers, picture and till button, labels.
#include "masterdata/frm_artikelstammdaten.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/einstellungen.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/bilder.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/artikelbilder.h"
#include "masterdata/artikellager.h"
#include "masterdata/artikelnebentabellen.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/frm_artikeletiketten.h"
#include "masterdata/frm_artikelstammdaten_intern.h"
#include "masterdata/stammdaten.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

using namespace artikelstamm_intern;

namespace {
bool HatZeile(const TDataSet* ds) { return ds->Active() && !ds->IsEmpty(); }

const QString kProzentFormat = QStringLiteral(",0.00%;-,0.00%");
const QString kBildFilter = QStringLiteral("Bilddateien jpg,jpeg,bmp,gif (*.jpg *.jpeg *.gif *.bmp)");

// A percentage field: the number with or without its "%"; none when it is no number.
std::optional<double> Prozent(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const double wert = QLocale().toDouble(t.trimmed(), &ok);
    return ok ? std::optional<double>(wert) : std::nullopt;
}

bool Gleich(const TKalkulationsschemas& a, const TKalkulationsschemas& b) {
    for (int k = 0; k < kKalkulationsschemas; ++k)
        if (a[k].Name != b[k].Name || a[k].Prozent != b[k].Prozent)
            return false;
    return true;
}

// ButtonFarbe keeps the colour with red in the low byte.
QColor AusButtonFarbe(qint64 wert) {
    const auto v = static_cast<QRgb>(wert);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
qint64 ZuButtonFarbe(const QColor& farbe) { return farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16); }

constexpr int kEtikettenAnzahlen[] = {1, 2, 3, 4, 5, 10};
} // namespace

// ---- Pages ----

TDataSet* Tfrm_artikelstammdaten::SeitenTabelle() const {
    QWidget* seite = pc_artikeln->currentWidget();
    if (seite == ts_artikelgruppen)
        return tbl_artikelgruppen;
    if (seite == ts_stuecklisten)
        return tbl_stuecklisten;
    if (seite == ts_groessenschemas)
        return tbl_groessenschemas;
    if (seite == ts_preiskalkulation)
        return nullptr;
    return tbl_artikeln;
}

void Tfrm_artikelstammdaten::ZeigeGrids() {
    QWidget* seite = pc_artikeln->currentWidget();
    const bool artikelGrid = seite == ts_artikeln || seite == ts_zusatzdaten || seite == ts_lagerchronologie ||
                             seite == ts_stuecklisten;
    gr_artikeln->setVisible(artikelGrid);
    lbl_mindestbestand->setVisible(artikelGrid);
    gr_artikelgruppen->setVisible(seite == ts_artikelgruppen);
    gr_groessenschemas->setVisible(seite == ts_groessenschemas);
}

void Tfrm_artikelstammdaten::pc_artikelnChange() {
    if (m_seite == ts_preiskalkulation)
        SpeichereKalkulation();
    m_seite = pc_artikeln->currentWidget();
    PosteOderVerwirf(tbl_stuecklisten);
    tbl_stuecklisten->Close();
    PosteOderVerwirf(tbl_groessenschemas);
    tbl_groessenschemas->Close();
    qry_schemas->Close();
    for (QWidget* w : {static_cast<QWidget*>(ed_artikelsuche), static_cast<QWidget*>(ed_artikelgruppe),
                       static_cast<QWidget*>(btn_alle), pnl_filter})
        w->setEnabled(false);
    QWidget* seite = pc_artikeln->currentWidget();
    pnl_sprachen->setVisible(seite == ts_artikeln);
    auto suche = [this] {
        for (QWidget* w : {static_cast<QWidget*>(ed_artikelsuche), static_cast<QWidget*>(ed_artikelgruppe),
                           static_cast<QWidget*>(btn_alle), pnl_filter})
            w->setEnabled(true);
        LadeGruppenliste();
    };
    if (seite == ts_artikeln || seite == ts_zusatzdaten || seite == ts_lagerchronologie) {
        btn_neu->setText(QStringLiteral("neuer Artikel"));
        btn_loeschen->setText(QStringLiteral("Artikel löschen"));
        suche();
        LadeSchemaliste();
    } else if (seite == ts_artikelgruppen) {
        btn_neu->setText(QStringLiteral("neue Gruppe"));
        btn_loeschen->setText(QStringLiteral("Gruppe löschen"));
    } else if (seite == ts_stuecklisten) {
        btn_neu->setText(QStringLiteral("neuer Stl.Artikel"));
        btn_loeschen->setText(QStringLiteral("Stl.Artikel lösch."));
        suche();
        FolgeStueckliste();
    } else if (seite == ts_groessenschemas) {
        btn_neu->setText(QStringLiteral("neues Schema"));
        btn_loeschen->setText(QStringLiteral("Schema löschen"));
        tbl_groessenschemas->SetSort(QStringLiteral("ID_GS"));
        tbl_groessenschemas->Open();
    }
    btn_uebernehmen->setText(QStringLiteral("Übernehmen"));
    btn_cancel->setText(QStringLiteral("Abbrechen"));
    ZeigeGrids();
}

void Tfrm_artikelstammdaten::FolgeStueckliste() {
    if (pc_artikeln->currentWidget() != ts_stuecklisten)
        return;
    if (Bearbeitet(tbl_stuecklisten))
        tbl_stuecklisten->Cancel();
    tbl_stuecklisten->Close();
    tbl_stuecklisten->SetSQL(StuecklistenSql());
    const bool artikel = tbl_artikeln->Active() && !tbl_artikeln->IsEmpty() && tbl_artikeln->State() != dsInsert;
    tbl_stuecklisten->Param(QStringLiteral("partikel"),
                            artikel ? tbl_artikeln->Value(QStringLiteral("Artikel")) : QVariant(QMetaType::fromType<QString>()));
    tbl_stuecklisten->Open();
}

// ---- Stock ----

void Tfrm_artikelstammdaten::LagerSteuerung() {
    const TSession& s = Session();
    const bool chronik = cb_lagerchronologie->isChecked();
    // With the history on, only a new article's opening stock is typed; the save books it as the first
    // movement of the history.
    const bool neu = tbl_artikeln->Active() && tbl_artikeln->State() == dsInsert;
    ed_lagerbestand->setReadOnly(s.LagerorteAktiv || (chronik && !neu));
    for (QLineEdit* e : GroessenLager)
        e->setReadOnly(s.LagerorteAktiv);
    btn_rechnerlager->setEnabled(!ed_lagerbestand->isReadOnly());
    btn_lagerorte->setVisible(s.LagerorteAktiv);
    btn_lagerorte->setEnabled(s.LagerorteAktiv && !chronik);
    btn_hinzu->setEnabled(chronik);
    btn_weg->setEnabled(chronik);
}

void Tfrm_artikelstammdaten::cb_lagerchronologieClick() {
    StoreLagerchronologieEnabled(cb_lagerchronologie->isChecked() ? 1 : 0);
    Session().LagerchronologieEnabled = cb_lagerchronologie->isChecked();
    LagerSteuerung();
    LadeLagerchronologie();
}

void Tfrm_artikelstammdaten::LadeLagerchronologie() {
    const bool artikel = cb_lagerchronologie->isChecked() && tbl_artikeln->Active() && tbl_artikeln->RecNo() >= 0 &&
                         tbl_artikeln->State() != dsInsert;
    if (artikel)
        qry_lagerchronologie->SetFilter(QStringLiteral("Artikel = :partikel"),
                                        {{QStringLiteral("partikel"), tbl_artikeln->AsString(QStringLiteral("Artikel"))}});
    else
        qry_lagerchronologie->SetFilter(QStringLiteral("1 = 0"));
    gr_lagerchronologie->Aktualisieren({}, 0);
}

void Tfrm_artikelstammdaten::btn_hinzuClick() { LagerBuchen(1); }

void Tfrm_artikelstammdaten::btn_wegClick() { LagerBuchen(-1); }

void Tfrm_artikelstammdaten::LagerBuchen(int richtung) {
    if (!HatZeile(tbl_artikeln) || !PosteArtikel())
        return;
    if (!Session().UserRights[brArtikeldaten])
        return ShowMessage(kMeldungKeinRechtArtikel);
    const std::optional<double> menge = LagerMengeAusText(ed_bar_l->text());
    if (!menge)
        return ShowMessage(kMeldungKeineGueltigeMenge);
    if (tbl_artikeln->AsInteger(QStringLiteral("Lagerfuehrung")) != 1)
        return ShowMessage(kMeldungKeineLagerfuehrung);
    TLagerZubuchung buchung;
    buchung.Artikel = tbl_artikeln->AsString(QStringLiteral("Artikel"));
    buchung.Zugang = richtung * *menge;
    buchung.Benutzer = Session().CurrentUser;
    buchung.Zeit = Now();
    buchung.Firma = Session().CurrentFirma;
    ArtikelLagerZubuchen(buchung, tbl_artikeln->Database());
    ed_bar_l->setText(QStringLiteral("0"));
    AktualisiereGrid({buchung.Artikel});
    LadeLagerchronologie();
}

void Tfrm_artikelstammdaten::btn_rechnerlagerClick() {
    if (ed_lagerbestand->isReadOnly() || !tbl_artikeln->Active() || (tbl_artikeln->IsEmpty() && !Bearbeitet(tbl_artikeln)))
        return;
    const double bestand = tbl_artikeln->AsFloat(QStringLiteral("Lagerbestand"));
    QString text = QLocale().toString(bestand, 'g', 15);
    if (!InputQuery(QStringLiteral("Rechner"), QStringLiteral("Lagerbestand (mit + - * / rechnen):"), text))
        return;
    const std::optional<double> ergebnis = RechnerErgebnis(text);
    if (!ergebnis)
        return ShowMessage(kMeldungKeineGueltigeMenge);
    if (!RechnerUebernehmen(*ergebnis, bestand))
        return;
    if (!Bearbeitet(tbl_artikeln))
        tbl_artikeln->Edit();
    tbl_artikeln->SetValue(QStringLiteral("Lagerbestand"), *ergebnis);
    m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::btn_lagerorteClick() {
    if (!HatZeile(tbl_artikeln) || !PosteArtikel())
        return;
    CleanupLagerstamm(tbl_artikeln->Database());
    // The storage-location form belongs to purchasing. Registered as a picker it opens on this article's
    // stock rows; as a plain form it opens on its own list.
    const QString lagerorte = QStringLiteral("Tfrm_lagerorte");
    if (!OpenAuswahl(lagerorte, akKeiner, tbl_artikeln->AsString(QStringLiteral("Artikel"))) &&
        !OpenRegisteredForm(lagerorte))
        ShowMessage(kNichtVerfuegbar);
}

// ---- Labels ----

int Tfrm_artikelstammdaten::Etikettenanzahl() const {
    for (int i = 0; i < MengenKnoepfe.size(); ++i)
        if (MengenKnoepfe[i]->isChecked())
            return kEtikettenAnzahlen[i];
    return 1;
}

void Tfrm_artikelstammdaten::btn_etiketteClick() {
    if (!HatZeile(tbl_artikeln) || !PosteArtikel())
        return;
    Tfrm_ArtikelEtiketten* etiketten = ArtikelEtikettenForm();
    if (!etiketten)
        return ShowMessage(kNichtVerfuegbar);
    etiketten->LadeEinstellungen();
    const QString artikel = tbl_artikeln->AsString(QStringLiteral("Artikel"));
    if (cb_autoean13->isChecked() && ArtikelEanErgaenzen(*tbl_artikeln, etiketten->Praefix()))
        AktualisiereGrid({artikel});
    etiketten->SetzeDruckanzahl(Etikettenanzahl());
    etiketten->pc_1->setCurrentWidget(etiketten->ts_artikel);
    etiketten->ed_artikel->setText(artikel);
    etiketten->lbl_artikelbez->setText(tbl_artikeln->AsString(QStringLiteral("Name_AR")));
    etiketten->Drucken(true);
}

// ---- Prices ----

void Tfrm_artikelstammdaten::rg_preisartClick() {
    const int vorher = ReadArtikelPreisart();
    const int preisart = rg_preisart->ItemIndex();
    WriteArtikelPreisart(static_cast<quint8>(preisart));
    Session().CurrentPreisart = ReadArtikelPreisart();
    if (m_zeigtFormular)
        return;
    ShowMessage(kHinweisPreisart);
    if (vorher == preisart || (preisart != 0 && preisart != 1))
        return;
    // The stored prices meant the other kind until now: the user may have them converted.
    const QString frage = preisart == 1
                              ? QStringLiteral("Sollen die gespeicherten Preise aller Artikel jetzt in Bruttopreise umgerechnet "
                                               "werden?\r(Nein: die Preise bleiben unverändert.)")
                              : QStringLiteral("Sollen die gespeicherten Preise aller Artikel jetzt in Nettopreise umgerechnet "
                                               "werden?\r(Nein: die Preise bleiben unverändert.)");
    if (!AskYesNo(frage) || !PosteArtikel())
        return;
    const QSqlDatabase db = tbl_artikeln->Database();
    TMwstSaetze saetze;
    ReadMwstSaetze(Session().CurrentFirma, Now(), saetze, db);
    if (RunInTransaction(db, QStringLiteral("Preisumrechnung"), [&] {
            ArtikelPreiseUmrechnen(preisart == 1, saetze, Session().CurrentUser, Now(), db);
        }))
        AktualisiereGrid(gr_artikeln->CurrentKey());
}

void Tfrm_artikelstammdaten::LadeKalkulation() {
    m_schemas = LeseKalkulationsschemas(MainDb(), &m_schemasGespeichert);
    // A database without schemes keeps what the fields hold: this workstation's former schemes.
    if (m_schemasGespeichert) {
        for (int k = 0; k < kKalkulationsschemas; ++k) {
            KalkNamen[k]->setText(m_schemas[k].Name);
            for (int p = 0; p < 6; ++p)
                KalkProzente[k * 6 + p]->setText(FormatFloat(kProzentFormat, m_schemas[k].Prozent[p]));
        }
    }
    const bool recht = Session().UserRights[brArtikeldaten];
    for (QLineEdit* e : KalkNamen + KalkProzente)
        e->setReadOnly(!recht);
    const TKalkulationsschemas felder = KalkulationAusFeldern();
    const bool liest = m_artikelFelder->Liest();
    ed_preiskalkulation->blockSignals(true);
    ed_preiskalkulation->clear();
    ed_preiskalkulation->addItem(QStringLiteral("keine Preiskalkulation"), 0);
    for (int k = 0; k < kKalkulationsschemas; ++k)
        ed_preiskalkulation->addItem(KalkulationsschemaText(felder[k].Name), k + 1);
    ed_preiskalkulation->blockSignals(false);
    if (!liest)
        m_artikelFelder->Lesen();
}

TKalkulationsschemas Tfrm_artikelstammdaten::KalkulationAusFeldern() const {
    TKalkulationsschemas out = m_schemas;
    for (int k = 0; k < kKalkulationsschemas; ++k) {
        out[k].Name = KalkNamen[k]->text();
        for (int p = 0; p < 6; ++p)
            if (const std::optional<double> wert = Prozent(KalkProzente[k * 6 + p]->text()))
                out[k].Prozent[p] = *wert;
    }
    return out;
}

void Tfrm_artikelstammdaten::SpeichereKalkulation() {
    if (!Session().UserRights[brArtikeldaten])
        return;
    const TKalkulationsschemas neu = KalkulationAusFeldern();
    if (m_schemasGespeichert && Gleich(neu, m_schemas))
        return;
    SpeichereKalkulationsschemas(neu, Session().CurrentUser, Now(), MainDb());
    m_schemas = neu;
    m_schemasGespeichert = true;
    LadeKalkulation();
}

void Tfrm_artikelstammdaten::btn_kalkulierenClick() {
    if (!HatZeile(tbl_artikeln) || !PosteArtikel())
        return;
    if (tbl_artikeln->AsInteger(QStringLiteral("Preiskalkulation")) == 0)
        return;
    if (cb_sicherheitsabfrage->isChecked() && !AskYesNo(kFragePreiseKalkulieren))
        return;
    // Every workstation calculates with the schemes of the database.
    SpeichereKalkulation();
    const TKalkulationsschemas schemas = m_schemasGespeichert ? LeseKalkulationsschemas(MainDb()) : KalkulationAusFeldern();
    tbl_artikeln->Edit();
    ArtikelPreiseKalkulieren(*tbl_artikeln, schemas);
    if (!PosteArtikel())
        return;
    AktualisiereGrid({tbl_artikeln->Value(QStringLiteral("Artikel"))});
}

// ---- Suppliers ----

void Tfrm_artikelstammdaten::ed_lieferant1ButtonClick() { LieferantWaehlen(1); }

void Tfrm_artikelstammdaten::ed_lieferant2ButtonClick() { LieferantWaehlen(2); }

void Tfrm_artikelstammdaten::LieferantWaehlen(int slot) {
    const TAufrufKontext code = slot == 1 ? akLieferant1 : akLieferant2;
    const QString nummer = QStringLiteral("Lieferant%1").arg(slot);
    // The supplier chosen goes into this form, the last one that asked.
    QPointer<Tfrm_artikelstammdaten> form = this;
    RegisterLieferantZiel(code, [form, nummer](const TLieferantUebergabe& l) {
        if (!form || !form->tbl_artikeln->Active() || (form->tbl_artikeln->IsEmpty() && !Bearbeitet(form->tbl_artikeln)))
            return false;
        if (!Bearbeitet(form->tbl_artikeln))
            form->tbl_artikeln->Edit();
        form->tbl_artikeln->SetValue(nummer, l.Lieferant);
        form->tbl_artikeln->SetValue(nummer + QStringLiteral("Name"), l.Name);
        form->m_artikelFelder->Lesen();
        (nummer.endsWith(QLatin1Char('1')) ? form->ed_lieferant1 : form->ed_lieferant2)->setFocus();
        return true;
    });
    const QString aktuell = HatZeile(tbl_artikeln) ? tbl_artikeln->AsString(nummer) : QString();
    if (!OpenAuswahl(QStringLiteral("Tfrm_lieferanten"), code, aktuell))
        ShowMessage(kNichtVerfuegbar);
}

// ---- Picture and till button ----

void Tfrm_artikelstammdaten::ZeigeBild(bool neuLaden) {
    const bool daten = tbl_artikeln->Active() && (tbl_artikeln->RecNo() >= 0 || Bearbeitet(tbl_artikeln));
    const QString bild = daten ? tbl_artikeln->AsString(QStringLiteral("Bildpfad")) : QString();
    if (bild == m_bild && !neuLaden)
        return;
    m_bild = bild;
    LoadPictureScaled(bild, im_bild, 260, 160);
}

void Tfrm_artikelstammdaten::ed_bildButtonClick() {
    if (!tbl_artikeln->Active() || (tbl_artikeln->IsEmpty() && !Bearbeitet(tbl_artikeln)))
        return;
    const QString datei = DateiWaehlen(QStringLiteral("Bilddatei auswählen"), ProgramPath(QStringLiteral("BilderArchiv/")), kBildFilter);
    if (datei.isEmpty())
        return;
    if (!Bearbeitet(tbl_artikeln))
        tbl_artikeln->Edit();
    tbl_artikeln->SetValue(QStringLiteral("Bildpfad"), ArtikelBildpfad(datei));
    m_artikelFelder->Lesen();
    ZeigeBild(true);
}

void Tfrm_artikelstammdaten::btn_cameraClick() {
    if (!HatZeile(tbl_artikeln))
        return;
    const QString name = tbl_artikeln->AsString(QStringLiteral("Name_AR"));
    if (name.trimmed().isEmpty())
        return ShowMessage(QStringLiteral("Sie müssen zuerst den Artikelnamen vergeben!"));
    // Without a source there is nothing to choose: the same word as for a missing library.
    const std::unique_ptr<TKamera> kamera = TKamera::Laden();
    const QList<TBildquelle> quellen = kamera ? kamera->Quellen() : QList<TBildquelle>();
    if (quellen.isEmpty())
        return ShowMessage(QStringLiteral("Twain (Kamerasoftware) ist nicht installiert."));
    const QString quelle = QuelleWaehlen(quellen);
    if (quelle.isEmpty())
        return;
    QImage aufnahme;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto zurueck = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        aufnahme = kamera->Erfassen(quelle);
    }
    const QString bild = SpeichereArtikelbild(aufnahme, name, tbl_artikeln->AsString(QStringLiteral("Artikel")), tbl_artikeln->Database());
    if (!Bearbeitet(tbl_artikeln))
        tbl_artikeln->Edit();
    tbl_artikeln->SetValue(QStringLiteral("Bildpfad"), bild);
    if (PosteArtikel())
        AktualisiereGrid({tbl_artikeln->Value(QStringLiteral("Artikel"))});
    ZeigeBild(true);
}

void Tfrm_artikelstammdaten::btn_farbeClick() {
    if (!HatZeile(tbl_artikeln))
        return;
    if (!Bearbeitet(tbl_artikeln))
        tbl_artikeln->Edit();
    const QVariant gespeichert = tbl_artikeln->Value(QStringLiteral("ButtonFarbe"));
    QColor farbe = AusButtonFarbe(gespeichert.isNull() ? 0xC0C0C0 : gespeichert.toLongLong());
    if (!FarbeWaehlen(farbe))
        return;  // the row stays in edit state
    tbl_artikeln->SetValue(QStringLiteral("ButtonFarbe"), ZuButtonFarbe(farbe));
    if (PosteArtikel())
        AktualisiereGrid({tbl_artikeln->Value(QStringLiteral("Artikel"))});
    ZeigeArtikel();
}
