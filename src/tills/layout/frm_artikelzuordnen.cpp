#include "tills/layout/frm_artikelzuordnen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/ui/titelleiste.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/uebergabe.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_eansuchen.h"
#include "tills/layout/artikelzuordnung.h"
#include "tills/layout/frm_kassaartikel.h"
#include "tills/layout/kassenlayout.h"
#include "tills/retail/glasknopf.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

QPointer<Tfrm_artikelzuordnen> frm_artikelzuordnen;

namespace {
const QString kKeinRecht = QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!");
const QString kKassenartikel = QStringLiteral("IstKassaArtikel = 1");

bool Offen(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("-1");
}
bool Bearbeitet(const TDataSet* ds) { return ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert); }
} // namespace

QStringList TFarbauswahl::CustomColors() const {
    QStringList farben;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        farben << QString::number(QColorDialog::customColor(i).rgb() & 0xFFFFFF);  // a "#" would start a comment in the ini file
    return farben;
}

void TFarbauswahl::SetCustomColors(const QStringList& farben) {
    for (int i = 0; i < farben.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const uint rgb = farben.at(i).toUInt(&ok);
        if (ok)
            QColorDialog::setCustomColor(i, QColor::fromRgb(rgb));
    }
}

Tfrm_artikelzuordnen::Tfrm_artikelzuordnen(Tfrm_kassaartikel* editor, QWidget* parent)
    : QDialog(parent ? parent : editor), m_editor(editor) {
    setObjectName(QStringLiteral("frm_artikelzuordnen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Artikel der Schaltfläche zuordnen"));
    TitelGanz(this);
    frm_artikelzuordnen = this;
    Aufbauen();
    Verbinden();
}

QString Tfrm_artikelzuordnen::Knopftext(const TDataSet& ds) {
    return KnopfText(ds.AsString(QStringLiteral("Buttontext1")), ds.AsString(QStringLiteral("Buttontext2")),
                     ds.AsString(QStringLiteral("Name_AR")), ds.AsString(QStringLiteral("Artikel")));
}

bool Tfrm_artikelzuordnen::Favoriten() const { return cb_favorit->isChecked(); }
int Tfrm_artikelzuordnen::Slot() const { return ed_schalter->text().trimmed().toInt(); }

void Tfrm_artikelzuordnen::Verbinden() {
    tbl_artikeln->OnNewRecord = [this](TDataSet& ds) {
        int gruppe = ed_artikelgruppe->text().trimmed().toInt();
        if (Favoriten())
            gruppe = ed_gruppe->count() > 0 ? ed_gruppe->itemData(0).toInt() : 1;
        KassenartikelVorbelegen(ds, gruppe, Session().KleinunternehmerMode, Now());
    };
    tbl_artikeln->BeforePost = [](TDataSet& ds) { KassenartikelPruefen(ds, Session().CurrentUser, Now()); };
    connect(tbl_artikeln, &TDataSet::currentRowChanged, this, [this] {
        m_bindung->Lesen();
        Vorschau();
    });
    // The row's own "Abbrechen" drops a pending new article or change; with nothing pending the user sees
    // only the dialog's "Abbrechen", so the two are never mistaken for one another.
    auto zeileAbbrechen = [this] { BitBtn1->setVisible(Bearbeitet(tbl_artikeln)); };
    zeileAbbrechen();
    connect(tbl_artikeln, &TDataSet::stateChanged, this, [this, zeileAbbrechen] {
        zeileAbbrechen();
        m_bindung->Lesen();
        Vorschau();
    });
    m_bindung->Geaendert = [this](const QString&) {
        m_nurVorschlag = false;
        Vorschau();
    };
    connect(grid, &TFensterGrid::ZeileGewechselt, this, &Tfrm_artikelzuordnen::ZeileGewaehlt);
    connect(ed_artikelsuche, &QLineEdit::textChanged, this, &Tfrm_artikelzuordnen::ed_artikelsucheChange);
    connect(ed_artikelsuchex, &QLineEdit::textChanged, this, &Tfrm_artikelzuordnen::ed_artikelsuchexChange);
    connect(btn_eancodesuche, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_eancodesucheClick);
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_neuClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_loeschenClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::BitBtn1Click);
    connect(btn_uebernehmen, &QPushButton::clicked, this, [this] {
        if (btn_uebernehmenClick())
            btn_neu->setFocus();
    });
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_uebergebenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_farbe, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_farbeClick);
    connect(btn_pfandartikel, &QPushButton::clicked, this, &Tfrm_artikelzuordnen::btn_pfandartikelClick);
    connect(DBEdit4, &QLineEdit::editingFinished, this, &Tfrm_artikelzuordnen::Preis1Verlassen);
    connect(DBEdit2, &QLineEdit::editingFinished, this, &Tfrm_artikelzuordnen::Preis1Verlassen);
}

void Tfrm_artikelzuordnen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

void Tfrm_artikelzuordnen::LeseMwstSaetze() {
    TMwstSaetze s;
    ReadMwstSaetze(Session().CurrentFirma, Now(), s);
    const QLocale deutsch(QLocale::German, QLocale::Austria);
    const double saetze[4] = {s.MWST_A, s.MWST_B, s.MWST_C, s.MWST_D};
    for (int i = 0; i < 4; ++i)
        ed_mwst->setItemText(i, FormatFloat(QStringLiteral(",0.00;-,0.00"), saetze[i], deutsch) + QLatin1Char('%'));
}

void Tfrm_artikelzuordnen::FormShow() {
    DialogCancelled = true;
    LeseMwstSaetze();
    ed_gruppe->clear();
    TQuery gruppen(MainDb(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Artikelgruppe"));
    for (gruppen.Open(); !gruppen.Eof(); gruppen.Next())
        ed_gruppe->addItem(gruppen.AsString(QStringLiteral("Name_AG")), gruppen.AsInteger(QStringLiteral("Artikelgruppe")));
    gruppen.Close();
    Liste->SetSort(QStringLiteral("Buttontext1  ASC"));
    Liste->SetFilter(kKassenartikel);
    m_waehlt = true;
    grid->SetFenster(Liste);
    m_waehlt = false;
    if (Offen(ed_artikel->text())) {
        const QString nr = ed_artikel->text().trimmed();
        LadeArtikel(nr);
        ListeAuf(nr, 0);
    } else {
        LadeArtikel(QString());
        btn_neuClick();
    }
    const bool sonder = Session().SpecialFeaturesVisible;
    lbl_drucktext->setVisible(sonder);
    ed_artikelsuchex->setVisible(sonder);
    btn_eancodesuche->setVisible(sonder);
}

void Tfrm_artikelzuordnen::LadeArtikel(const QString& artikel) {
    m_nurVorschlag = false;
    tbl_artikeln->Close();
    tbl_artikeln->Param(QStringLiteral("partikel"), artikel);
    tbl_artikeln->Open();
    m_bindung->Lesen();
    TextVorschlagen();
    Vorschau();
}

void Tfrm_artikelzuordnen::TextVorschlagen() {
    // An article from the article master has no button text yet: its name is proposed, as typed, so the
    // button says what it sells once it is stored.
    if (tbl_artikeln->Active() && !tbl_artikeln->IsEmpty() && tbl_artikeln->State() == dsBrowse &&
        ed_buttontext1->text().trimmed().isEmpty() && ed_buttontext2->text().trimmed().isEmpty()) {
        const QString name = tbl_artikeln->AsString(QStringLiteral("Name_AR")).trimmed().left(50);
        if (!name.isEmpty()) {
            ed_buttontext1->setText(name);
            Q_EMIT ed_buttontext1->textEdited(name);
            m_nurVorschlag = true;
            Vorschau();
        }
    }
}

QString Tfrm_artikelzuordnen::ArtikelInDenFeldern() const {
    return tbl_artikeln->Active() && !tbl_artikeln->IsEmpty() ? tbl_artikeln->AsString(QStringLiteral("Artikel")) : QString();
}

void Tfrm_artikelzuordnen::ListeAuf(const QString& artikel, int ersatz) {
    m_waehlt = true;
    grid->Aktualisieren(artikel.trimmed().isEmpty() ? QVariantList() : QVariantList{artikel}, std::max(ersatz, 0));
    const QVariantList key = grid->CurrentKey();
    const QString gezeigt = key.isEmpty() ? QString() : key.first().toString().trimmed();
    const bool getroffen = !artikel.trimmed().isEmpty() && gezeigt == artikel.trimmed();
    if (!getroffen && ersatz < 0)
        grid->SelectRow(-1);
    m_waehlt = false;
    if (!getroffen && ersatz >= 0)
        LadeArtikel(gezeigt);
    else if (getroffen)
        TextVorschlagen();  // a proposal dropped by the store before the list was read comes back
}

void Tfrm_artikelzuordnen::Vorschau() {
    btn_farbe->setText(KnopfText(ed_buttontext1->text(), ed_buttontext2->text()).remove(QLatin1Char('\r')));
    try {
        const int farbe = tbl_artikeln->Active() && !tbl_artikeln->IsEmpty() ? tbl_artikeln->AsInteger(QStringLiteral("ButtonFarbe")) : 12632256;
        btn_farbe->SetBackColor(AusTColor(farbe));
    } catch (const std::exception&) {
        // The preview's colour never stops the work.
    }
}

void Tfrm_artikelzuordnen::ZeileGewaehlt(int row) {
    if (m_waehlt || row < 0)
        return;
    const QVariantList key = Liste->KeyAt(row);
    if (key.isEmpty())
        return;
    const QString nr = key.first().toString();
    if (tbl_artikeln->Active() && tbl_artikeln->State() == dsBrowse && !tbl_artikeln->IsEmpty() &&
        tbl_artikeln->AsString(QStringLiteral("Artikel")) == nr)
        return;
    const QString vorher = ArtikelInDenFeldern();
    if (!btn_uebernehmenClick()) {
        // A refused save keeps the list on the article being typed.
        m_waehlt = true;
        grid->SelectRow(Liste->RowOfKey({vorher}));
        m_waehlt = false;
        return;
    }
    // A store reads the list anew and stands on the stored article: back to the row clicked.
    if (grid->CurrentKey() != key)
        ListeAuf(nr, -1);
    LadeArtikel(nr);
}

void Tfrm_artikelzuordnen::Filtern(const QString& bedingung, const QVariantMap& params) {
    // A pending row is stored first (a refused one keeps the list as it is); a new row without a number is
    // dropped. The list then stays on the article in the fields, or shows its first row in them.
    if (!btn_uebernehmenClick())
        return;
    Liste->SetFilter(bedingung, params);
    ListeAuf(ArtikelInDenFeldern(), 0);
}

void Tfrm_artikelzuordnen::BuchstabeClick(int tag) {
    ed_artikelsuche->clear();
    if (tag >= 1 && tag <= 26)
        ed_artikelsuche->setText(QString(QChar(QLatin1Char('A').unicode() + tag - 1)));
    else
        ed_artikelsucheChange();  // "Alle": every article of the master
}

void Tfrm_artikelzuordnen::ed_artikelsucheChange() {
    QVariantMap p;
    Filtern(KassenartikelSuche(TArtikelSuche::Suchbegriff, ed_artikelsuche->text(), p), p);
}

void Tfrm_artikelzuordnen::ed_artikelsuchexChange() {
    QVariantMap p;
    Filtern(KassenartikelSuche(TArtikelSuche::Artikelnummer, ed_artikelsuchex->text(), p), p);
}

void Tfrm_artikelzuordnen::btn_eancodesucheClick() {
    TSession& s = Session();
    s.SelectedCode.clear();
    auto* suche = new Tfrm_eansuchen(this);
    suche->setAttribute(Qt::WA_DeleteOnClose);
    suche->exec();
    if (s.SelectedCode.isEmpty())
        return;
    QVariantMap p;
    Filtern(KassenartikelSuche(TArtikelSuche::EAN, s.SelectedCode, p), p);
}

void Tfrm_artikelzuordnen::btn_neuClick() {
    if (!tbl_artikeln->Active() || tbl_artikeln->State() == dsInsert)
        return;
    if (!btn_uebernehmenClick())
        return;
    {
        const QSignalBlocker still(ed_artikelsuche);
        ed_artikelsuche->clear();
    }
    Liste->SetFilter(QString());
    // The new article is no row of the list yet: none is shown selected.
    ListeAuf(QString(), -1);
    if (Favoriten()) {
        lbl_gruppe->show();
        ed_gruppe->show();
    }
    tbl_artikeln->Append();
    m_bindung->Lesen();
    Vorschau();
    ed_buttontext1->setFocus();
}

void Tfrm_artikelzuordnen::Preis1Verlassen() {
    if (tbl_artikeln->Active() && tbl_artikeln->State() == dsInsert) {
        Preis1Uebernehmen(*tbl_artikeln);
        m_bindung->Lesen();
    }
}

bool Tfrm_artikelzuordnen::btn_uebernehmenClick() {
    TDataSet* ds = tbl_artikeln;
    if (!Bearbeitet(ds))
        return true;
    // An article only looked at keeps its blank button text: the proposal is stored by an assignment alone.
    if (m_nurVorschlag && ds->State() == dsEdit) {
        ds->Cancel();
        m_nurVorschlag = false;
        m_bindung->Lesen();
        Vorschau();
        return true;
    }
    // Asked before the transaction: no message waits while the write lock is held.
    if (!Session().UserRights[brArtikeldaten]) {
        ShowMessage(kKeinRecht);
        return false;
    }
    // A row without an article number is dropped.
    if (ds->AsString(QStringLiteral("Artikel")).trimmed().isEmpty()) {
        ds->Cancel();
        m_bindung->Lesen();
        return true;
    }
    const QString nr = ds->AsString(QStringLiteral("Artikel"));
    try {
        TTransaktion t(ds->Database());
        // The slot columns belong to the layout: its writers queue up.
        TKassenLayout::Sperren(ds->Database());
        ds->Post();
        t.Commit();
    } catch (const EDoppelterSchluessel&) {
        throw ETestException(QStringLiteral("Die Artikelnummer %1 ist bereits vergeben.").arg(nr.trimmed()));
    }
    ListeAuf(nr, -1);
    return true;
}

void Tfrm_artikelzuordnen::BitBtn1Click() {
    if (Bearbeitet(tbl_artikeln))
        tbl_artikeln->Cancel();
    m_bindung->Lesen();
    Vorschau();
}

void Tfrm_artikelzuordnen::btn_loeschenClick() {
    TDataSet* ds = tbl_artikeln;
    if (!ds->Active() || ds->IsEmpty())
        return;
    if (ds->State() == dsInsert)
        return BitBtn1Click();
    if (!Session().UserRights[brArtikeldaten])
        return ShowMessage(kKeinRecht);
    if (!AskYesNo(QStringLiteral("Artikel wirklich löschen ?")))
        return;
    if (ds->State() == dsEdit)
        ds->Cancel();
    const QString nr = ds->AsString(QStringLiteral("Artikel"));
    TTransaktion t(ds->Database());
    WriteProtokoll(Session().CurrentUser, ProtokollText(QStringLiteral("Artikel: ") + nr + QStringLiteral(" wurde gelöscht")), Now());
    ds->Delete();
    t.Commit();
    ListeAuf(QString(), std::max(grid->CurrentRow(), 0));
}

void Tfrm_artikelzuordnen::btn_uebergebenClick() {
    TDataSet* ds = tbl_artikeln;
    if (!ds->Active() || (ds->State() == dsBrowse && ds->IsEmpty()))
        return;
    if (QString(ds->AsString(QStringLiteral("Buttontext1")) + ds->AsString(QStringLiteral("Buttontext2"))).trimmed().isEmpty())
        throw ETestException(QStringLiteral("Feld Text 1 und Text 2 sind leer!"));
    if (!Session().UserRights[brArtikeldaten])
        return ShowMessage(kKeinRecht);
    if (ds->State() == dsBrowse)
        ds->Edit();
    m_nurVorschlag = false;
    ZuordnungSetzen(*ds, Slot(), Favoriten(), ed_artikelgruppe->text().trimmed().toInt());
    if (!btn_uebernehmenClick() || ds->State() != dsBrowse || ds->IsEmpty())
        return;
    // Only an article stored on the button counts as assigned: a refused save still puts the previous
    // article back when the dialog is closed.
    DialogCancelled = false;
    if (m_editor)
        m_editor->ArtikelZugeordnet(Slot(), Knopftext(*ds), ds->AsString(QStringLiteral("Artikel")), ds->AsInteger(QStringLiteral("ButtonFarbe")));
    close();
}

void Tfrm_artikelzuordnen::btn_farbeClick() {
    TDataSet* ds = tbl_artikeln;
    if (!ds->Active() || (ds->State() == dsBrowse && ds->IsEmpty()))
        return;
    const QColor gewaehlt = QColorDialog::getColor(AusTColor(ds->AsInteger(QStringLiteral("ButtonFarbe"))), this);
    if (!gewaehlt.isValid())
        return;
    if (ds->State() == dsBrowse)
        ds->Edit();
    m_nurVorschlag = false;
    ds->SetValue(QStringLiteral("ButtonFarbe"), gewaehlt.red() | (gewaehlt.green() << 8) | (gewaehlt.blue() << 16));
    Vorschau();
}

void Tfrm_artikelzuordnen::btn_pfandartikelClick() {
    Session().AufrufKontext = akPfandartikel;
    OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akPfandartikel, ed_artikel->text().trimmed());
}

bool Tfrm_artikelzuordnen::PfandartikelUebernehmen(const QString& artikel) {
    TDataSet* ds = tbl_artikeln;
    if (!ds->Active() || (ds->State() == dsBrowse && ds->IsEmpty()))
        return false;
    if (ds->State() == dsBrowse)
        ds->Edit();
    m_nurVorschlag = false;
    ds->SetValue(QStringLiteral("Pfandartikel"), artikel);
    m_bindung->Lesen();
    ed_pfandartikel->setFocus();
    return true;
}

void Tfrm_artikelzuordnen::done(int result) {
    if (!m_geschlossen) {
        m_geschlossen = true;
        // What was not saved is dropped.
        try {
            if (Bearbeitet(tbl_artikeln))
                tbl_artikeln->Cancel();
        } catch (const std::exception&) {
        }
        tbl_artikeln->Close();
        const QString vorher = ed_artikel->text();
        if (DialogCancelled && !ed_schalter->text().trimmed().isEmpty() && Offen(vorher)) {
            const bool fav = Favoriten();
            if (TKassenLayout(MainDb()).ArtikelAufSlot(vorher, Slot(), fav) && m_editor) {
                TQuery q(MainDb(), QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
                q.Param(QStringLiteral("partikel"), vorher).Open();
                Tfrm_kassaartikel::ZeigeArtikel(
                    m_editor->ArtikelKnopf(Slot()),
                    KnopfText(q),
                    q.AsString(QStringLiteral("Artikel")), q.AsInteger(QStringLiteral("ButtonFarbe")));
            }
        }
    }
    QDialog::done(result);
}
