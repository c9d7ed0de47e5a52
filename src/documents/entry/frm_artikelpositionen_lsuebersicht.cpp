// The delivery-note overview tab: its grid, action panel, pop-up menu and legend; loading and sorting the
// list, and the commands on its selected note (details, print, preview, mail, change, delete, invoice,
// address label).
#include "documents/entry/frm_artikelpositionen_lsuebersicht.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/druckerwahl.h"
#include "core/report/report.h"
#include "core/rules/checks.h"
#include "core/startup.h"
#include "core/ui/bilder.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_details.h"
#include "documents/entry/frm_rechnungerstellen.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "documents/rules/lieferscheinuebersicht.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The invoiced mark: a blue bullet, as the customer history marks invoiced notes.
QIcon VerrechnetBild() { return QIcon(ZeilenBullet(QColor(0, 0, 255))); }
QStringList Zeilen(const QString& text) { return text.split(QLatin1Char('\n')); }
} // namespace

TLieferscheinUebersicht::TLieferscheinUebersicht(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TLieferscheinUebersicht::Aufbauen() {
    QWidget* ts_uebersicht_ls = m_tab = Rahmen().Seite(baLieferschein).pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_ls"));
    auto* uebersicht = new QVBoxLayout(ts_uebersicht_ls);
    rg_anzeige_ls = new TRadioGroup(QStringLiteral("Lieferscheine anzeigen"),
                                    {QStringLiteral("Alle Lieferscheine"), QStringLiteral("jünger als 6 Monate")}, ts_uebersicht_ls);
    rg_anzeige_ls->setObjectName(QStringLiteral("rg_anzeige_ls"));
    rg_anzeige_ls->SetItemIndex(1);
    uebersicht->addWidget(rg_anzeige_ls);

    ds_lieferscheine_uebersicht = new TSqlWindowModel(MainDb(), this);
    ds_lieferscheine_uebersicht->setObjectName(QStringLiteral("ds_lieferscheine_uebersicht"));
    ds_lieferscheine_uebersicht->SetTable(LieferscheinUebersichtTabelle(DialectOf(MainDb())),
                                          {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")});
    ds_lieferscheine_uebersicht->SetSpalten({{QStringLiteral("Status"), QStringLiteral("M")},
                                             {QStringLiteral("Lieferdatum"), QString()},
                                             {QStringLiteral("Lieferschein_nr"), QStringLiteral("Lieferschein")},
                                             {QStringLiteral("Kunde"), QString()},
                                             {QStringLiteral("Kundenname"), QString()},
                                             {QStringLiteral("Periode_ls"), QStringLiteral("Periode LS")},
                                             {QStringLiteral("Rechnung_nr"), QStringLiteral("Rechnung")}});
    ds_lieferscheine_uebersicht->SetZusatzfelder({QStringLiteral("KANU"), QStringLiteral("Rechnungsempfaenger")});
    ds_lieferscheine_uebersicht->SetSort(QStringLiteral("Periode_ls DESC, Lieferschein_nr DESC"));
    const QIcon marke = VerrechnetBild();
    // gr_lieferscheineDrawColumnCell: the mark column shows no text, only the bullet of an invoiced note.
    ds_lieferscheine_uebersicht->Rollen = [marke](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column == 0 && role == Qt::DisplayRole)
            return QString();
        if (column == 0 && role == Qt::DecorationRole)
            return LieferscheinVerrechnetMarke(m.Value(row, QStringLiteral("Status")).toInt()) ? QVariant(marke) : QVariant();
        if (column == 1 && role == Qt::DisplayRole)
            return DateTimeFromVariant(m.Value(row, QStringLiteral("Lieferdatum"))).date().toString(QStringLiteral("dd.MM.yyyy"));
        return {};
    };

    gr_lieferscheine = new TFensterGrid(ts_uebersicht_ls);
    gr_lieferscheine->setObjectName(QStringLiteral("gr_lieferscheine"));
    gr_lieferscheine->SetFenster(ds_lieferscheine_uebersicht);
    SpaltenNachInhalt(gr_lieferscheine);
    gr_lieferscheine->setAlternatingRowColors(true);
    // The page's own title rule sorts (gr_lieferscheineTitleBtnClick).
    gr_lieferscheine->SortierenErlaubt = [this](int column) {
        RunGuarded([this, column] { gr_lieferscheineTitleBtnClick(column); });
        return false;
    };

    pnl_actions_menue_ls = new QWidget(ts_uebersicht_ls);
    pnl_actions_menue_ls->setObjectName(QStringLiteral("pnl_actions_menue_ls"));
    auto* aktionen = new QVBoxLayout(pnl_actions_menue_ls);
    btn_Lieferschen_Aendern = MakeButton(pnl_actions_menue_ls, "btn_Lieferschen_Aendern", QStringLiteral("Lieferschein ändern"));
    btn_Detailsansehen_ls = MakeButton(pnl_actions_menue_ls, "btn_Detailsansehen_ls", QStringLiteral("Details ansehen"));
    btn_ls_drucken = MakeButton(pnl_actions_menue_ls, "btn_ls_drucken", QStringLiteral("Lieferschein drucken"));
    btn_LieferscheinVorschau = MakeButton(pnl_actions_menue_ls, "btn_LieferscheinVorschau", QStringLiteral("Liefersch. Vorschau"));
    btn_Lieferscheinloeschen = MakeButton(pnl_actions_menue_ls, "btn_Lieferscheinloeschen", QStringLiteral("Lieferschein löschen"));
    btn_rechnung_erstellen = MakeButton(pnl_actions_menue_ls, "btn_rechnung_erstellen", QStringLiteral("Rechnung erstellen"));
    btn_lieferschein_mailen_ue = MakeButton(pnl_actions_menue_ls, "btn_lieferschein_mailen_ue", QStringLiteral("Lieferschein mailen"));
    for (QPushButton* b : {btn_Lieferschen_Aendern, btn_Detailsansehen_ls, btn_ls_drucken, btn_LieferscheinVorschau,
                           btn_Lieferscheinloeschen, btn_rechnung_erstellen, btn_lieferschein_mailen_ue})
        aktionen->addWidget(b);
    aktionen->addStretch(1);
    btn_Detailsansehen_ls->hide();

    mnu_ls_uebersicht = new QMenu(gr_lieferscheine);
    mnu_ls_uebersicht->setObjectName(QStringLiteral("mnu_ls_uebersicht"));
    const auto eintrag = [this](const char* name, const QString& text) {
        QAction* a = mnu_ls_uebersicht->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnu_Lieferschen_Aendern = eintrag("mnu_Lieferschen_Aendern", QStringLiteral("Lieferschein ändern"));
    mnu_Detailsansehen_ls = eintrag("mnu_Detailsansehen_ls", QStringLiteral("Details ansehen"));
    mnu_ls_drucken = eintrag("mnu_ls_drucken", QStringLiteral("Lieferschein drucken"));
    mnu_LieferscheinVorschau = eintrag("mnu_LieferscheinVorschau", QStringLiteral("Lieferschein Vorschau"));
    mnu_Lieferscheinloeschen = eintrag("mnu_Lieferscheinloeschen", QStringLiteral("Lieferschein löschen"));
    gr_lieferscheine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gr_lieferscheine, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnu_ls_uebersicht->popup(gr_lieferscheine->viewport()->mapToGlobal(p)); });

    auto* legende = new QHBoxLayout;
    auto* bullet = new QLabel(ts_uebersicht_ls);
    bullet->setPixmap(marke.pixmap(12, 12));
    lbl_legende_ls = new QLabel(QStringLiteral("Lieferschein wurde bereits verrechnet und kann nicht geändert oder gelöscht werden"),
                                ts_uebersicht_ls);
    lbl_legende_ls->setObjectName(QStringLiteral("lbl_legende_ls"));
    legende->addWidget(bullet);
    legende->addWidget(lbl_legende_ls, 1);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(gr_lieferscheine, 1);
    zeile->addWidget(pnl_actions_menue_ls);
    uebersicht->addLayout(zeile, 1);
    uebersicht->addLayout(legende);

    // The address label and the help above the grid.
    btn_adressetikette_ls = MakeButton(ts_uebersicht_ls, "btn_adressetikette_ls", QStringLiteral("Adresse drucken"));
    SpeedButton2 = MakeButton(ts_uebersicht_ls, "SpeedButton2", QStringLiteral("?"));
    uebersicht->insertWidget(1, btn_adressetikette_ls, 0, Qt::AlignLeft);
    uebersicht->insertWidget(1, SpeedButton2, 0, Qt::AlignRight);
    connect(Rahmen().Seite(baLieferschein).pc, &QTabWidget::currentChanged, this, Geschuetzt(&TLieferscheinUebersicht::pc_erfassungChange));
    for (auto [knopf, aktion, handler] :
         {std::tuple{btn_Lieferschen_Aendern, mnu_Lieferschen_Aendern, &TLieferscheinUebersicht::mnu_Lieferschen_AendernClick},
          std::tuple{btn_Detailsansehen_ls, mnu_Detailsansehen_ls, &TLieferscheinUebersicht::mnu_Detailsansehen_lsClick},
          std::tuple{btn_ls_drucken, mnu_ls_drucken, &TLieferscheinUebersicht::mnu_ls_druckenClick},
          std::tuple{btn_Lieferscheinloeschen, mnu_Lieferscheinloeschen, &TLieferscheinUebersicht::mnu_LieferscheinloeschenClick}}) {
        connect(knopf, &QPushButton::clicked, this, Geschuetzt(handler));
        connect(aktion, &QAction::triggered, this, Geschuetzt(handler));
    }
    connect(btn_LieferscheinVorschau, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinUebersicht::btn_LieferscheinVorschauClick));
    connect(btn_rechnung_erstellen, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinUebersicht::btn_rechnung_erstellenClick));
    connect(btn_lieferschein_mailen_ue, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinUebersicht::btn_lieferschein_mailen_ueClick));
    connect(btn_adressetikette_ls, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinUebersicht::btn_adressetikette_lsClick));
    connect(SpeedButton2, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinUebersicht::SpeedButton2Click));
    connect(rg_anzeige_ls, &TRadioGroup::Click, this, Geschuetzt(&TLieferscheinUebersicht::rg_anzeige_lsClick));
}

// ---- The list -------------------------------------------------------------------------------------------

void TLieferscheinUebersicht::LadeLieferscheinUebersicht(const QVariantList& key) {
    const QSqlDatabase db = MainDb();
    ds_lieferscheine_uebersicht->SetTable(LieferscheinUebersichtTabelle(DialectOf(db)),
                                          {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")});
    ds_lieferscheine_uebersicht->SetFilter(QString(), {{QStringLiteral("pfirma"), Session().CurrentFirma},
                                                       {QStringLiteral("pdatum"), LieferscheinUebersichtAb(rg_anzeige_ls->ItemIndex())}});
    if (ds_lieferscheine_uebersicht->Database().connectionName() != db.connectionName())
        ds_lieferscheine_uebersicht->SetDatabase(db);
    gr_lieferscheine->Aktualisieren(key, key.isEmpty() ? 0 : -1);
}

std::optional<TLieferscheinUebersicht::TLsUebersichtZeile> TLieferscheinUebersicht::GewaehlterLieferschein() const {
    const TSqlWindowModel* m = ds_lieferscheine_uebersicht;
    if (!m || m->RowCount() == 0)
        return std::nullopt;
    const int row = std::max(0, gr_lieferscheine->CurrentRow());
    const auto i = [m, row](const char* feld) { return m->Value(row, QLatin1String(feld)).toInt(); };
    TLsUebersichtZeile z;
    z.Firma = i("Firma");
    z.Periode = i("Periode_ls");
    z.Nummer = i("Lieferschein_nr");
    z.Kunde = i("Kunde");
    z.Rechnungsempfaenger = i("Rechnungsempfaenger");
    z.Status = i("Status");
    z.Rechnung_nr = i("Rechnung_nr");
    return z;
}

void TLieferscheinUebersicht::pc_erfassungChange() {
    if (Rahmen().Seite(baLieferschein).pc->currentWidget() == m_tab)
        LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey());
}

void TLieferscheinUebersicht::gr_lieferscheineTitleBtnClick(int column) {
    TSqlWindowModel* m = ds_lieferscheine_uebersicht;
    if (column <= 0 || column >= m->columnCount())
        return;
    const QVariantList key = gr_lieferscheine->CurrentKey();
    if (column == 4)
        m->SetSort(m->Sort() == QLatin1String("KANU  ASC") ? QStringLiteral("KANU DESC") : QStringLiteral("KANU  ASC"));
    else
        m->TitleClick(column);
    gr_lieferscheine->SelectRow(key.isEmpty() ? (m->RowCount() > 0 ? 0 : -1) : m->RowOfKey(key));
}

// ---- Details, print, preview, mail ----------------------------------------------------------------------

void TLieferscheinUebersicht::mnu_Detailsansehen_lsClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    QObject* dm = Instance(QStringLiteral("dm_lieferscheine"));
    auto* details = dm ? dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_lieferscheine_uebersicht_details")) : nullptr;
    if (!details)
        return NichtVerfuegbar();
    details->Close();
    details->Param(QStringLiteral("pfirma"), z->Firma)
        .Param(QStringLiteral("pperiode"), z->Periode)
        .Param(QStringLiteral("plieferschein"), z->Nummer);
    details->Oeffnen();
    auto* dialog = new Tfrm_artikelpositionen_details(details, &Rahmen());
    dialog->setWindowTitle(QStringLiteral("Lieferscheinpositionen"));
    dialog->exec();
    details->Close();
}

void TLieferscheinUebersicht::DruckeGewaehltenLieferschein(bool aufBildschirm) {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Kunde, Rahmen().Sprachknoepfe());
    TAusgabeAuftrag a;
    a.Firma = z->Firma;
    a.Periode = z->Periode;
    a.Nummer = z->Nummer;
    const TBelegSeite& ls = Rahmen().Seite(baLieferschein);
    a.Drucker = ls.cb_drucker->currentText();
    a.Papier = ls.cb_papier->currentText();
    a.Zufuhr = ls.cb_zufuhr->currentText();
    a.Kopien = ls.ed_anzahl->value();
    a.AufBildschirm = aufBildschirm;
    a.Drucken = true;
    a.Sprache = Rahmen().GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
        ShowMessage(QStringLiteral("keine Daten für Lieferschein gefunden"));
}

void TLieferscheinUebersicht::mnu_ls_druckenClick() { DruckeGewaehltenLieferschein(false); }
void TLieferscheinUebersicht::btn_LieferscheinVorschauClick() { DruckeGewaehltenLieferschein(true); }

void TLieferscheinUebersicht::btn_lieferschein_mailen_ueClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Kunde, Rahmen().Sprachknoepfe());
    // The mail picks its PDF by the kind's name from the mail folder: only this note's file may be there.
    LoescheMailAnhaenge(baLieferschein);
    const TBelegSprache sprache = Rahmen().GetBelegSprache();
    TAusgabeAuftrag a;
    a.Firma = z->Firma;
    a.Periode = z->Periode;
    a.Nummer = z->Nummer;
    const TBelegSeite& ls = Rahmen().Seite(baLieferschein);
    a.Drucker = ls.cb_drucker->currentText();
    a.Papier = ls.cb_papier->currentText();
    a.Zufuhr = ls.cb_zufuhr->currentText();
    a.Kopien = ls.ed_anzahl->value();
    a.Pdf = true;
    a.Sprache = sprache;
    if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
        return ShowMessage(QStringLiteral("keine Daten für Lieferschein gefunden"));
    TBelegMail m;
    m.Art = baLieferschein;
    m.Firma = z->Firma;
    m.Empfaenger = z->Kunde;
    Rahmen().GetMailSubject(baLieferschein, sprache, m.Betreff);
    Rahmen().GetMailBody(baLieferschein, sprache, m.Text);
    BelegMailSenden(m);
}

// ---- Change ---------------------------------------------------------------------------------------------

void TLieferscheinUebersicht::mnu_Lieferschen_AendernClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (!AskYesNo(QStringLiteral("Lieferschein %1 ändern ?").arg(z->Nummer)))
        return;
    // Every row of the note counts, not only the overview's line: a note invoiced in part stays as it is.
    const QString fehler = PruefeLieferscheinAenderung(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    // Loading replaces the scratch rows: positions keyed and not saved are not dropped without asking.
    if (Rahmen().UngespeichertePositionen() &&
        !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen verworfen werden?")))
        return;
    const std::optional<TGeladenerLieferschein> beleg = LeseLieferscheinZurAenderung(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!beleg)
        return ShowMessage(QStringLiteral("keine Daten für Änderung gefunden!"));
    if (!LieferscheinLaden)
        return NichtVerfuegbar();
    LieferscheinLaden(*beleg, z->Periode, z->Nummer);
}

// ---- Delete ---------------------------------------------------------------------------------------------

void TLieferscheinUebersicht::mnu_LieferscheinloeschenClick() {
    if (!Session().UserRights[brLS_Loeschen])
        return ShowMessage(kLsKeinLoeschrecht);
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    const QString fehler = PruefeLieferscheinLoeschen(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    if (!AskYesNo(QStringLiteral("Lieferschein wirklich löschen ?")))
        return;
    const int lagerort = Rahmen().Lagerort();
    const bool ok = RunInTransaction(
        MainDb(), QStringLiteral("Lieferschein löschen"),
        [&] { LoescheLieferschein(z->Periode, z->Nummer, lagerort, MainDb(), z->Firma); },
        [this](const QString& text) { SetStatus(1, text); });
    if (ok) {
        SetStatus(1, QStringLiteral("Lieferschein wurde gelöscht."));
        ShowMessage(QStringLiteral("Lieferschein wurde gelöscht."));
    }
    LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey());
}

// ---- Invoice from the note ------------------------------------------------------------------------------

void TLieferscheinUebersicht::btn_rechnung_erstellenClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    const TBelegSprache sprache = Rahmen().GetBelegSprache();
    const QStringList kopf = Zeilen(Rahmen().Textvorschlag(QStringLiteral("re"), true));
    const QStringList fuss = Zeilen(Rahmen().Textvorschlag(QStringLiteral("re"), false));
    if (LeseLieferscheinStand(z->Periode, z->Nummer, MainDb(), z->Firma).Verrechnet)
        return ShowMessage(QStringLiteral("Lieferschein wurde bereits verrechnet!"));
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Rechnungsempfaenger, Rahmen().Sprachknoepfe());

    TSession& session = Session();
    session.SelectedDate = QDate();
    session.KeyboardText.clear();
    session.DialogCancelled = true;
    (new Tfrm_rechnungerstellen(&Rahmen()))->exec();
    if (session.DialogCancelled)
        return;
    const bool mail = session.DialogChoice == 1;

    const TBelegSeite& re = Rahmen().Seite(baRechnung);
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    TLieferscheinFaktura a;
    a.Firma = z->Firma;
    a.RechnungsPeriode = GetAktuellePeriode(baRechnung, z->Firma);
    a.LieferscheinPeriode = z->Periode;
    a.LieferscheinNummer = z->Nummer;
    a.Rechnungsdatum = session.SelectedDate;
    a.Leistungszeitraum = session.KeyboardText;
    a.Sprache = sprache;
    a.Drucker = re.cb_drucker->currentText();
    a.Papier = re.cb_papier->currentText();
    a.Zufuhr = re.cb_zufuhr->currentText();
    a.Kopien = re.ed_anzahl->value();
    a.PdfArchiv = v.PdfArchiv;
    a.PdfOrdner = StripQuotes(v.PdfOrdner);
    a.Drucken = !mail;
    a.MailPdf = mail;
    a.Kopftext = kopf;
    a.Fusstext = fuss;
    if (mail)
        LoescheMailAnhaenge(baRechnung);

    const QVariantList key = gr_lieferscheine->CurrentKey();
    std::optional<int> nummer;
    {
        // What the run opens sees the caller code; it is back to none afterwards, also when the run fails.
        struct TKontext {
            TKontext() { Session().AufrufKontext = akLieferschein; }
            ~TKontext() { Session().AufrufKontext = akKeiner; }
        } kontext;
        nummer = ErstelleRechnungAusLieferschein(a);
    }
    if (nummer) {
        SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
        if (mail) {
            TBelegMail m;
            m.Art = baRechnung;
            m.Firma = z->Firma;
            m.Empfaenger = z->Rechnungsempfaenger;
            Rahmen().GetMailSubject(baRechnung, sprache, m.Betreff);
            Rahmen().GetMailBody(baRechnung, sprache, m.Text);
            BelegMailSenden(m);
        }
    }
    LadeLieferscheinUebersicht(key);
}

// ---- Address label and help -----------------------------------------------------------------------------

void TLieferscheinUebersicht::rg_anzeige_lsClick() { LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey()); }

void TLieferscheinUebersicht::btn_adressetikette_lsClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    // A one-time customer's note prints the label of customer 0.
    PrintAdressetikette(z->Firma, z->Kunde);
}

void TLieferscheinUebersicht::SpeedButton2Click() { OpenHelpContext(230); }
