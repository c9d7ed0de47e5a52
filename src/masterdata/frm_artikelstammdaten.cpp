#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_bildquelle.h"

#include "core/ui/hilfe.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/data/dataset.h"
#include "core/data/einstellungen.h"
#include "core/data/schema.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_datenfilter.h"
#include "masterdata/artikelbilder.h"
#include "masterdata/artikellager.h"
#include "masterdata/artikelnebentabellen.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/frm_artikelstammdaten_intern.h"
#include "core/ui/frm_eansuchen.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenliste.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

RV_INSTANZ(Tfrm_artikelstammdaten, frm_artikelstammdaten);

using namespace artikelstamm_intern;

namespace {
const QString kWechselnZuArtikeldaten = QStringLiteral("Wechseln sie zuerst in die Lasche Artikeldaten!");
const QString kFrageKopieren = QStringLiteral("Aktuellen Datensatz kopieren ?\r(Hauptindex ändern ...)");
const char* const kSprachFelder[] = {"", "_e", "_f", "_s", "_n"};

} // namespace

Tfrm_artikelstammdaten::Tfrm_artikelstammdaten(QWidget* parent) : TStammdatenDialog(parent) {
    Aufbau();
    frm_artikelstammdaten = this;
    DateiWaehlen = [this](const QString& titel, const QString& ordner, const QString& filter) {
        return QFileDialog::getOpenFileName(this, titel, ordner, filter);
    };
    QuelleWaehlen = [this](const QList<TBildquelle>& quellen) { return WaehleBildquelle(quellen, this); };
    FarbeWaehlen = [this](QColor& farbe) {
        const QColor gewaehlt = QColorDialog::getColor(farbe, this);
        if (!gewaehlt.isValid())
            return false;
        farbe = gewaehlt;
        return true;
    };

    tbl_artikeln->OnNewRecord = [this](TDataSet& row) {
        TArtikelVorgaben v;
        v.Artikelgruppe = AktuelleGruppe();
        v.Kleinunternehmer = Session().KleinunternehmerMode;
        v.ErloesKontoInland = ed_erloeskontoinland->text();
        v.ErloesKontoAusland = ed_erloeskontoausland->text();
        v.ErloesKontoEU = ed_erloeskontoeu->text();
        v.AutoEan13 = cb_autoean13->isChecked();
        if (v.AutoEan13)
            v.EanPraefix = EanPraefix();
        v.Jetzt = Now();
        ArtikelNeuerDatensatz(row, v);
    };
    tbl_artikeln->BeforePost = [this](TDataSet& row) {
        TArtikelSpeichern s = ArtikelSpeichernAusSession();
        s.AutoEan13 = cb_autoean13->isChecked();
        if (s.AutoEan13)
            s.EanPraefix = EanPraefix();
        ArtikelVorDemSpeichern(row, s);
    };
    // With stores the store rows hold the stock: an article that now keeps stock gets its rows, and the stock
    // it held so far goes into the first store, where a sale finds it.
    tbl_artikeln->AfterPost = [](TDataSet& row) {
        if (Session().LagerorteAktiv && row.AsInteger(QStringLiteral("Lagerfuehrung")) == 1)
            ArtikelbestandInLagerorte(row.AsString(QStringLiteral("Artikel")), row.Database());
    };
    tbl_artikeln->BeforeDelete = [](TDataSet& row) {
        ArtikelVorDemLoeschen(row, Session().UserRights[brArtikeldaten], row.Database());
    };

    tbl_artikelgruppen->OnNewRecord = [](TDataSet& row) { ArtikelgruppeNeuerDatensatz(row, 0); };
    tbl_artikelgruppen->BeforePost = [](TDataSet& row) {
        ArtikelgruppeVorDemSpeichern(row, Session().UserRights[brArtikeldaten]);
    };
    tbl_artikelgruppen->AfterPost = [this](TDataSet&) {
        // New names show at once in the group choices; the article list starts again at its top.
        try {
            LadeGruppenliste();
            LadeGruppenauswahl();
            m_artikel->Refresh();
            gr_artikeln->SelectRow(m_artikel->RowCount() > 0 ? 0 : -1);
        } catch (const std::exception&) {
        }
    };
    tbl_artikelgruppen->BeforeDelete = [](TDataSet& row) { ArtikelgruppeVorDemLoeschen(row); };

    tbl_stuecklisten->OnNewRecord = [this](TDataSet& row) {
        StuecklisteNeuerDatensatz(row, tbl_artikeln->IsEmpty() ? QString() : tbl_artikeln->AsString(QStringLiteral("Artikel")),
                                  Now());
    };
    tbl_stuecklisten->BeforePost = [](TDataSet& row) {
        StuecklisteVorDemSpeichern(row, Session().UserRights[brArtikeldaten], Session().CurrentUser, Now());
    };
    tbl_stuecklisten->BeforeDelete = [](TDataSet& row) {
        StuecklisteVorDemLoeschen(row, Session().UserRights[brArtikeldaten]);
    };
    tbl_groessenschemas->BeforePost = [](TDataSet& row) {
        GroessenschemaVorDemSpeichern(row, Session().UserRights[brArtikeldaten], Session().CurrentUser, Now());
    };
    tbl_groessenschemas->BeforeDelete = [](TDataSet& row) {
        GroessenschemaVorDemLoeschen(row, Session().UserRights[brArtikeldaten]);
    };

    // The controls follow their record whenever it changes or leaves its edit state.
    const QList<std::pair<TDataSet*, TFeldBindung*>> paare = {
        {tbl_artikeln, m_artikelFelder}, {tbl_artikelgruppen, m_gruppenFelder},
        {tbl_stuecklisten, m_stlFelder}, {tbl_groessenschemas, m_schemaFelder}};
    for (const auto& [ds, felder] : paare) {
        TFeldBindung* f = felder;
        connect(ds, &TDataSet::currentRowChanged, this, [f] { f->Lesen(); });
        connect(ds, &TDataSet::stateChanged, this, [f] { f->Lesen(); });
    }
    connect(tbl_artikeln, &TDataSet::currentRowChanged, this, [this] {
        ZeigeArtikel();
        LadeLagerchronologie();
    });
    connect(tbl_artikeln, &TDataSet::stateChanged, this, [this] {
        ZeigeArtikel();
        LagerSteuerung();
    });

    // The stock cell is yellow while a stock-kept article is below its minimum; the mark is a picture.
    m_artikel->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column == 0) {
            if (role == Qt::DisplayRole)
                return QString();
            if (role == Qt::DecorationRole)
                return MarkierungsBild(m.Value(row, QStringLiteral("Markierung")).toInt());
        }
        if (column == 4 && role == Qt::BackgroundRole) {
            const double bestand = m.Value(row, QStringLiteral("Lagerbestand")).toDouble();
            const double minimum = m.Value(row, QStringLiteral("Mindestbestand")).toDouble();
            if (m.Value(row, QStringLiteral("Lagerfuehrung")).toInt() == 1 && minimum > 0 && bestand < minimum)
                return QColor(Qt::yellow);
        }
        return {};
    };
    // The history shows the stock after each booking beside the stock before it.
    qry_lagerchronologie->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column != 3 || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return NeuerBestand(m.Value(row, QStringLiteral("Alterbestand")).toDouble(), m.Value(row, QStringLiteral("Menge")).toDouble());
    };
}

Tfrm_artikelstammdaten::~Tfrm_artikelstammdaten() = default;

QVariant Tfrm_artikelstammdaten::AktuelleGruppe() const {
    if (!tbl_artikelgruppen->Active() || tbl_artikelgruppen->IsEmpty())
        return {};
    return tbl_artikelgruppen->Value(QStringLiteral("Artikelgruppe"));
}

// ---- Showing and data ----

void Tfrm_artikelstammdaten::showEvent(QShowEvent* event) {
    TStammdatenDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_artikelstammdaten::FormShow() {
    m_zeigtFormular = true;
    fs_artikelstammdaten->Load();
    // The schemes were kept per workstation once: they are taken from the database from now on.
    QStringList props = fs_artikelstammdaten->StoredProps;
    props.erase(std::remove_if(props.begin(), props.end(),
                               [](const QString& p) {
                                   return p.startsWith(QLatin1String("ed_preiskalk")) || p.startsWith(QLatin1String("ed_kalk"));
                               }),
                props.end());
    fs_artikelstammdaten->StoredProps = props;
    const TSession& s = Session();
    if (s.LagerorteAktiv && s.LagerorteSynchron)
        RebuildLagerbestand(MainDb());

    TMwstSaetze saetze;
    ReadMwstSaetze(s.CurrentFirma, Now(), saetze, MainDb());
    const double raten[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
    for (int i = 0; i < 4; ++i)
        ed_mwst->setItemText(i, FormatFloat(QStringLiteral(",0.00%;-,0.00%"), raten[i]));

    pc_artikeln->blockSignals(true);
    pc_artikeln->setCurrentWidget(ts_artikeln);
    pc_artikeln->blockSignals(false);
    if (cb_anzeigen->isChecked()) {
        pc_details->setCurrentWidget(ts_sonstiges);
    } else {
        pc_details->setCurrentWidget(ts_lagerbestand);
        pc_lager->setCurrentWidget(ts_einstellungen);
    }

    const QStringList einheiten = me_einheiten->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QComboBox* c : {ed_einheit, cb_nennfuellmengeeh, cb_basismengeeh}) {
        c->clear();
        c->addItems(einheiten);
    }
    LadeKalkulation();
    MengenKnoepfe.first()->setChecked(true);

    OeffneDaten();

    rg_preisart->SetItemIndex(ReadArtikelPreisart());
    cb_lagerchronologie->setChecked(ReadLagerchronologie() == 1);
    Session().LagerchronologieEnabled = cb_lagerchronologie->isChecked();
    LagerSteuerung();
    LadeLagerchronologie();
    rg_preisart->setEnabled(s.UserRights[brArtikeldaten]);
    SprachKnoepfe.first()->setChecked(true);
    ShowArtikelSprache(0);
    btn_eancodesuche->setVisible(s.SpecialFeaturesVisible);
    ZeigeGrids();
    m_zeigtFormular = false;
}

void Tfrm_artikelstammdaten::OeffneDaten() {
    LadeGruppenliste();
    tbl_artikelgruppen->SetSort(QStringLiteral("Artikelgruppe"));
    tbl_artikelgruppen->Open();
    LadeGruppenauswahl();
    tbl_artikeln->Param(QStringLiteral("partikel"), QVariant(QMetaType::fromType<QString>()));
    tbl_artikeln->Open();
    m_artikel->SetFilter(QString());
    m_artikel->SetSort(QStringLiteral("Name_AR"));
    gr_artikeln->Aktualisieren({}, 0);
}

void Tfrm_artikelstammdaten::LadeGruppenauswahl() {
    // The article's group choice shows the names of the group table, which stays on its row.
    const QStringList felder = tbl_artikelgruppen->FieldNames();
    const int nummer = felder.indexOf(QStringLiteral("Artikelgruppe")) >= 0 ? felder.indexOf(QStringLiteral("Artikelgruppe"))
                                                                           : felder.indexOf(QStringLiteral("artikelgruppe"));
    const int name = felder.indexOf(QStringLiteral("Name_AG")) >= 0 ? felder.indexOf(QStringLiteral("Name_AG"))
                                                                   : felder.indexOf(QStringLiteral("name_ag"));
    lcb_artikelgruppe->clear();
    for (int r = 0; r < tbl_artikelgruppen->RecordCount() && nummer >= 0 && name >= 0; ++r)
        lcb_artikelgruppe->addItem(tbl_artikelgruppen->data(tbl_artikelgruppen->index(r, name)).toString(),
                                   tbl_artikelgruppen->data(tbl_artikelgruppen->index(r, nummer)));
    if (!m_artikelFelder->Liest())
        m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::LadeGruppenliste() {
    m_liste->LadeGruppen(*mt_artikelgruppen, QStringLiteral("Artikelgruppe"), QStringLiteral("Name_AG"));
}

void Tfrm_artikelstammdaten::LadeSchemaliste() {
    qry_schemas->SetSQL(SchemaListeSql());
    qry_schemas->Open();
    const bool liest = m_artikelFelder->Liest();
    ed_artikelschema->blockSignals(true);
    ed_artikelschema->clear();
    for (int r = 0; r < qry_schemas->RecordCount(); ++r) {
        qry_schemas->MoveTo(r);
        ed_artikelschema->addItem(qry_schemas->AsString(QStringLiteral("Name_GS")),
                                  qry_schemas->AsInteger(QStringLiteral("ID_GS")));
    }
    ed_artikelschema->blockSignals(false);
    if (!liest)
        m_artikelFelder->Lesen();
    ZeigeArtikel();
}

void Tfrm_artikelstammdaten::LeseArtikel(const QVariantList& key) {
    tbl_artikeln->Param(QStringLiteral("partikel"), key.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : key.first());
    tbl_artikeln->Open();
    FolgeStueckliste();
}

bool Tfrm_artikelstammdaten::PosteArtikel() {
    if (!Bearbeitet(tbl_artikeln))
        return true;
    // A new article's opening stock, with the history on, is stored as a booking of the history: the row
    // starts at 0 and the stock comes with its history row, so history and stock agree from the start.
    const double anfangsbestand = tbl_artikeln->State() == dsInsert && cb_lagerchronologie->isChecked() &&
                                          !Session().LagerorteAktiv && Session().UserRights[brArtikeldaten]
                                      ? tbl_artikeln->AsFloat(QStringLiteral("Lagerbestand"))
                                      : 0.0;
    if (anfangsbestand == 0.0)
        return Poste(tbl_artikeln);
    if (tbl_artikeln->AsInteger(QStringLiteral("Lagerfuehrung")) != 1) {
        ShowMessage(kMeldungAnfangsbestandOhneLagerfuehrung);
        ed_lagerbestand->setFocus();
        return false;
    }
    tbl_artikeln->SetValue(QStringLiteral("Lagerbestand"), 0.0);
    bool gespeichert = false;
    try {
        gespeichert = Poste(tbl_artikeln);
    } catch (...) {
        if (Bearbeitet(tbl_artikeln))
            tbl_artikeln->SetValue(QStringLiteral("Lagerbestand"), anfangsbestand);
        throw;
    }
    if (!gespeichert) {
        tbl_artikeln->SetValue(QStringLiteral("Lagerbestand"), anfangsbestand);
        return false;
    }
    TLagerZubuchung buchung;
    buchung.Artikel = tbl_artikeln->AsString(QStringLiteral("Artikel"));
    buchung.Zugang = anfangsbestand;
    buchung.Benutzer = Session().CurrentUser;
    buchung.Zeit = Now();
    buchung.Firma = Session().CurrentFirma;
    ArtikelLagerZubuchen(buchung, tbl_artikeln->Database());
    AktualisiereGrid({buchung.Artikel});
    LadeLagerchronologie();
    return true;
}

void Tfrm_artikelstammdaten::AktualisiereGrid(const QVariantList& key, int ersatz) { m_liste->Aktualisieren(key, ersatz); }

void Tfrm_artikelstammdaten::ZeigeArtikel() {
    const bool daten = tbl_artikeln->Active() && tbl_artikeln->RecNo() >= 0;
    // Slot names of the article's size scheme.
    int schema = -1;
    if (daten && !tbl_artikeln->IsNull(QStringLiteral("ID_GS")))
        schema = tbl_artikeln->AsInteger(QStringLiteral("ID_GS"));
    const bool schemaOffen = qry_schemas->Active() && qry_schemas->Locate(QStringLiteral("ID_GS"), schema);
    for (int i = 0; i < GroessenNamen.size(); ++i)
        GroessenNamen[i]->setText(schemaOffen && schema >= 0 ? qry_schemas->AsString(QStringLiteral("Bez%1").arg(i + 1))
                                                             : QString());
    ZeigeBild();
    // The till button preview.
    const QString text2 = ed_buttontext2->text();
    btn_farbe->setText(text2.trimmed().isEmpty() ? ed_buttontext1->text()
                                                 : ed_buttontext1->text() + QStringLiteral("\n\r") + text2);
    const QVariant farbe = daten ? tbl_artikeln->Value(QStringLiteral("ButtonFarbe")) : QVariant();
    const QRgb bgr = farbe.isNull() ? 0xC0C0C0 : static_cast<QRgb>(farbe.toLongLong());
    // Stored as a BGR colour value (blue in the high byte), the form the till buttons read. A style sheet costs a restyle:
    // set only when the colour changes.
    const QString stil = QStringLiteral("background-color: %1").arg(QColor(qBlue(bgr), qGreen(bgr), qRed(bgr)).name());
    if (btn_farbe->styleSheet() != stil)
        btn_farbe->setStyleSheet(stil);
}

void Tfrm_artikelstammdaten::ShowArtikelSprache(int sprache) {
    if (sprache < 0 || sprache > 4)
        return;
    if (!m_zeigtFormular && Bearbeitet(tbl_artikeln) && !PosteArtikel())
        return;
    m_sprache = sprache;
    for (int i = 0; i < NamenFelder.size(); ++i)
        NamenFelder[i]->setVisible(i == sprache);
    if (!SprachKnoepfe[sprache]->isChecked())
        SprachKnoepfe[sprache]->setChecked(true);
    m_artikelFelder->Umbinden(me_beschreibung,
                              QStringLiteral("Beschreibung_AR") + QLatin1String(kSprachFelder[sprache]));
}

void Tfrm_artikelstammdaten::Positioniere(const QString& artikel) {
    const QString nummer = artikel.trimmed();
    if (nummer.isEmpty())
        return;
    const int row = m_artikel->RowOfKey({nummer});
    if (row >= 0)
        gr_artikeln->SelectRow(row);
}

// ---- Buttons ----

void Tfrm_artikelstammdaten::btn_neuClick() {
    QWidget* seite = pc_artikeln->currentWidget();
    if (seite == ts_zusatzdaten)
        return ShowMessage(kWechselnZuArtikeldaten);
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle == tbl_artikeln) {
        if (!tbl_artikeln->Active())
            return;
        if (!PosteArtikel())
            return;
        btn_alleClick();
        if (Bearbeitet(tbl_artikelgruppen))
            tbl_artikelgruppen->Cancel();
        try {
            tbl_artikelgruppen->First();
        } catch (const std::exception&) {
        }
        ShowArtikelSprache(0);
        tbl_artikeln->Append();
        m_artikelFelder->Lesen();
        ed_nummer->setFocus();
    } else if (tabelle == tbl_artikelgruppen) {
        if (!tbl_artikelgruppen->Active())
            return;
        if (Bearbeitet(tbl_artikeln))
            tbl_artikeln->Cancel();
        tbl_artikelgruppen->Append();
        if (cb_artikelgruppeauto->isChecked())
            tbl_artikelgruppen->SetValue(QStringLiteral("Artikelgruppe"), NaechsteArtikelgruppe(tbl_artikelgruppen->Database()));
        m_gruppenFelder->Lesen();
        if (cb_artikelgruppeauto->isChecked()) {
            ed_gruppenname->setFocus();
        } else {
            ed_gruppennummer->setFocus();
        }
    } else if (tabelle == tbl_stuecklisten) {
        if (!tbl_stuecklisten->Active())
            return;
        tbl_stuecklisten->Append();
        m_stlFelder->Lesen();
        ed_subartikel->setFocus();
    } else if (tabelle == tbl_groessenschemas) {
        if (!tbl_groessenschemas->Active())
            return;
        tbl_groessenschemas->Append();
        m_schemaFelder->Lesen();
        ed_id_gs->setFocus();
    }
}

void Tfrm_artikelstammdaten::btn_uebernehmenClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (!tabelle) {
        SpeichereKalkulation();
        return;
    }
    if (tabelle == tbl_artikeln) {
        if (!Bearbeitet(tbl_artikeln))
            return;
        if (!PosteArtikel())
            return;
        AktualisiereGrid({tbl_artikeln->Value(QStringLiteral("Artikel"))});
    } else if (Bearbeitet(tabelle)) {
        if (!Poste(tabelle))
            return;
    }
    btn_neu->setFocus();
}

void Tfrm_artikelstammdaten::btn_loeschenClick() {
    QWidget* seite = pc_artikeln->currentWidget();
    if (seite == ts_zusatzdaten)
        return ShowMessage(kWechselnZuArtikeldaten);
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle == tbl_artikeln) {
        if (!tbl_artikeln->Active() || (tbl_artikeln->IsEmpty() && tbl_artikeln->State() != dsInsert))
            return;
        if (!Session().UserRights[brArtikeldaten])
            return ShowMessage(kMeldungKeinRechtArtikel);
        if (MessageDlg(kFrageArtikelLoeschen, mtConfirmation, mbYesNo) != mrYes)
            return;
        if (tbl_artikeln->State() == dsInsert) {
            tbl_artikeln->Cancel();
            return;
        }
        try {
            tbl_artikeln->Delete();
        } catch (const EAbort&) {
            return;
        }
        AktualisiereGrid({});
    } else if (tabelle == tbl_artikelgruppen) {
        if (!tbl_artikelgruppen->Active() || tbl_artikelgruppen->IsEmpty())
            return;
        if (!ArtikelgruppeLoeschbar(*tbl_artikelgruppen, Session().UserRights[brArtikeldaten], tbl_artikelgruppen->Database()))
            return;
        if (MessageDlg(kFrageArtikelgruppeLoeschen, mtConfirmation, mbYesNo) != mrYes)
            return;
        tbl_artikelgruppen->Delete();
        LadeGruppenliste();
        LadeGruppenauswahl();
    } else if (tabelle == tbl_stuecklisten) {
        if (!tbl_stuecklisten->Active() || tbl_stuecklisten->IsEmpty())
            return;
        if (MessageDlg(kFrageStuecklisteLoeschen, mtConfirmation, mbYesNo) != mrYes)
            return;
        try {
            tbl_stuecklisten->Delete();
        } catch (const EAbort&) {
        }
    } else if (tabelle == tbl_groessenschemas) {
        if (!tbl_groessenschemas->Active() || tbl_groessenschemas->IsEmpty())
            return;
        if (MessageDlg(kFrageSchemaLoeschen, mtConfirmation, mbYesNo) != mrYes)
            return;
        try {
            tbl_groessenschemas->Delete();
        } catch (const EAbort&) {
        }
    }
}

void Tfrm_artikelstammdaten::btn_cancelClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle && tabelle->Active())
        tabelle->Cancel();
}

void Tfrm_artikelstammdaten::btn_closeClick() { close(); }

void Tfrm_artikelstammdaten::btn_helpClick() { OpenHelpContext(pc_artikeln->currentWidget() == ts_stuecklisten ? 490 : 140); }

void Tfrm_artikelstammdaten::nav_datenClick(int knopf) {
    TDataSet* tabelle = SeitenTabelle();
    if (!tabelle || !tabelle->Active())
        return;
    if (tabelle == tbl_artikeln) {
        const int n = m_artikel->RowCount();
        const int aktuell = gr_artikeln->CurrentRow();
        switch (knopf) {
        case TDatenNavigator::nbFirst: return gr_artikeln->SelectRow(n > 0 ? 0 : -1);
        case TDatenNavigator::nbPrior: return gr_artikeln->SelectRow(std::max(0, aktuell - 1));
        case TDatenNavigator::nbNext: return gr_artikeln->SelectRow(std::min(n - 1, aktuell + 1));
        case TDatenNavigator::nbLast: return gr_artikeln->SelectRow(n - 1);
        case TDatenNavigator::nbInsert:
            if (PosteArtikel()) {
                tbl_artikeln->Append();
                m_artikelFelder->Lesen();
            }
            return;
        case TDatenNavigator::nbRefresh:
            if (PosteArtikel())
                AktualisiereGrid(gr_artikeln->CurrentKey());
            return;
        default: break;
        }
    } else {
        switch (knopf) {
        case TDatenNavigator::nbFirst: return tabelle->First();
        case TDatenNavigator::nbPrior: return tabelle->Prior();
        case TDatenNavigator::nbNext: return tabelle->Next();
        case TDatenNavigator::nbLast: return tabelle->Last();
        case TDatenNavigator::nbInsert:
            tabelle->Append();
            for (TFeldBindung* f : {m_gruppenFelder, m_stlFelder, m_schemaFelder})
                f->Lesen();
            return;
        case TDatenNavigator::nbRefresh:
            if (Poste(tabelle))
                tabelle->Refresh();
            return;
        default: break;
        }
    }
    switch (knopf) {
    case TDatenNavigator::nbDelete: return btn_loeschenClick();
    case TDatenNavigator::nbEdit:
        if (!tabelle->IsEmpty())
            tabelle->Edit();
        return;
    case TDatenNavigator::nbPost: return btn_uebernehmenClick();
    case TDatenNavigator::nbCancel: return btn_cancelClick();
    case TDatenNavigator::nbKopieren: {
        if (tabelle->IsEmpty() || MessageDlg(kFrageKopieren, mtConfirmation, mbOKCancel) != mrOk)
            return;
        if (tabelle == tbl_artikeln) {
            if (!PosteArtikel())
                return;
            ArtikelKopieren(*tbl_artikeln);
            m_artikelFelder->Lesen();
            ed_nummer->setFocus();
        } else {
            if (!Poste(tabelle))
                return;
            KopiereDatensatz(*tabelle);
            if (tabelle == tbl_artikelgruppen) {
                m_gruppenFelder->Lesen();
                ed_gruppennummer->setFocus();
            }
        }
        return;
    }
    default: return;
    }
}

// ---- Keys and closing ----

bool Tfrm_artikelstammdaten::FunktionsTaste(int key) {
    if (key == Qt::Key_F6) {
        btn_neuClick();
    } else if (key == Qt::Key_F8) {
        btn_uebernehmenClick();
    } else if (key == Qt::Key_F4) {
        if (tbl_artikeln->Active() && !tbl_artikeln->IsEmpty()) {
            tbl_artikeln->Edit();
            ed_eancode->setFocus();
            ed_eancode->selectAll();
        }
    } else {
        return false;
    }
    return true;
}

void Tfrm_artikelstammdaten::Schliessen() {
    Session().AufrufKontext = akKeiner;
    PosteOderVerwirf(tbl_artikeln);
    try {
        CleanupLagerstamm(MainDb());
    } catch (const std::exception&) {
    }
    PosteOderVerwirf(tbl_artikelgruppen);
    PosteOderVerwirf(tbl_stuecklisten);
    PosteOderVerwirf(tbl_groessenschemas);
    RunGuarded([this] { SpeichereKalkulation(); });
    Session().CurrentPreisart = static_cast<quint8>(std::max(0, rg_preisart->ItemIndex()));
    Session().LagerchronologieEnabled = cb_lagerchronologie->isChecked();
    for (TDataSet* ds : {tbl_artikeln, tbl_artikelgruppen, mt_artikelgruppen, tbl_stuecklisten, tbl_groessenschemas, qry_schemas})
        ds->Close();
    SpeicherEinstellungen();
    // The restaurant till is built anew at its next opening, so it takes the changed articles; one that is on
    // screen is left alone.
    QWidget* gastro = qobject_cast<QWidget*>(Instance(QStringLiteral("frm_barverkauf_g")));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!gastro && w->objectName() == QLatin1String("frm_barverkauf_g"))
            gastro = w;
    if (gastro && !gastro->isVisible())
        gastro->deleteLater();
}

void Tfrm_artikelstammdaten::SpeicherEinstellungen() { fs_artikelstammdaten->Save(); }

Tfrm_artikelstammdaten* OeffneArtikelstamm(TAufrufKontext code, const QString& artikel) {
    Session().AufrufKontext = code;
    auto* form = new Tfrm_artikelstammdaten();
    form->btn_uebergeben->setVisible(code != akKeiner);
    form->show();
    form->Positioniere(artikel);
    return form;
}
