/*
 * Builds one panel per entry of Nummernkreise() and ties its grid, navigator and edit fields to
 * one shared dataset, so the row chosen in the grid is the row the fields edit. The constructor
 * only creates the datasets; showing the dialog opens them for the session's firm, and done()
 * posts and closes them. Who may write and how low a number may go is decided in the BeforePost
 * and BeforeDelete hooks, not in the controls. A new period is begun by NeuePeriodeBeginnen
 * outside the dataset, which is then opened again to show it.
 */
#include "shell/frm_perioden.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/rules/periodentext.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/feldbreite.h"
#include "core/ui/formstorage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

Tfrm_perioden::Tfrm_perioden(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_perioden"));
    setWindowTitle(QStringLiteral("neue Perioden"));
    resize(1000, kBildschirmHoehe);
    auto* main = new QVBoxLayout(this);
    main->addWidget(MakeLabel(this, nullptr,
                              QStringLiteral("Jede Nummernfolge beginnt in einer neuen Periode wieder bei 1. Die letzte "
                                             "Nummer einer Periode kann korrigiert werden, aber nie unter eine Nummer, "
                                             "die schon vergeben ist.")));
    // Seven panels are taller than a small screen: they scroll, the button below stays in reach.
    auto* inhalt = new QWidget(this);
    auto* grid = new QGridLayout(inhalt);
    grid->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Rollbar(inhalt, this), 1);
    for (const TNummernkreis& k : Nummernkreise()) {
        TPanel p;
        p.Kreis = k;
        Panels.append(p);
    }
    for (int i = 0; i < Panels.size(); ++i) {
        BuildPanel(Panels[i]);
        // Two panels to a row: index 0 and 1 share row 0, index 5 lands in row 2, column 1.
        grid->addWidget(Panels[i].pnl, i / 2, i % 2);
    }
    auto* footer = new QHBoxLayout;
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    footer->addStretch(1);
    footer->addWidget(btn_schliessen);
    main->addLayout(footer);
    // accept() ends in the virtual done(), as reject() does on Escape, so pending numbers are
    // posted whichever way the dialog is left.
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    EnterWechseltFeld(this);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_perioden::~Tfrm_perioden() = default;

void Tfrm_perioden::BuildPanel(TPanel& p) {
    const QByteArray s = p.Kreis.Kuerzel.toLatin1();
    auto name = [&s](const char* basis) -> QString { return QString::fromLatin1(basis) + QLatin1Char('_') + QString::fromLatin1(s); };
    p.pnl = new QGroupBox(p.Kreis.Titel, this);
    p.pnl->setObjectName(name("pnl"));
    auto* layout = new QGridLayout(p.pnl);

    const TNummernTabelle t = NummernTabelle(p.Kreis.Art);
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // firm stays a parameter that FormShow sets before each opening.
    p.tbl = new TDataSet(MainDb(), QStringLiteral("select Firma, Periode, ") + t.LetzteSpalte + QStringLiteral(" from ") +
                                       t.Tabelle + QStringLiteral(" where Firma = :pfirma order by Periode desc"),
                         this);
    p.tbl->setObjectName(name("tbl"));
    // Firma and Periode together identify the row to write, and BeforePost reads both. That is why
    // Firma is selected although the grid leaves it out.
    p.tbl->SetUpdateTable(t.Tabelle, {QStringLiteral("Firma"), QStringLiteral("Periode")});

    auto* ansicht = new TDataSetAnsicht(p.tbl, this);
    ansicht->Titel(t.LetzteSpalte, QStringLiteral("Letzte Nummer"));
    // Stored as the number 20240303, read as the day the period was begun.
    const auto periodeText = [](const QVariant& v) { return PeriodeText(v.toInt()); };
    ansicht->Anzeige(QStringLiteral("Periode"), periodeText);
    p.gr = Named<QTableView>(p.pnl, name("gr").toLatin1().constData());
    p.gr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.gr->horizontalHeader()->setStretchLastSection(true);
    VerbindeTabelle(p.gr, ansicht, p.tbl, {QStringLiteral("Periode"), t.LetzteSpalte});
    layout->addWidget(p.gr, 0, 0, 1, 3);

    p.nav = new TDBNavigator(p.tbl, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                        TDBNavigator::nbLast | TDBNavigator::nbDelete,
                             p.pnl);
    p.nav->setObjectName(name("nav"));
    layout->addWidget(p.nav, 1, 0, 1, 3);

    p.ed_letzte = MakeEdit(p.pnl, name("ed_letzte").toLatin1().constData());
    p.ed_periode = MakeEdit(p.pnl, name("ed_periode").toLatin1().constData());
    // The period is part of the row's key, so the field only shows it; a new one comes from the
    // button alone.
    p.ed_periode->setReadOnly(true);
    // A period shows as its day, a last number may run to the integer's ten digits.
    ZeigtGanz(p.ed_periode, QStringLiteral("88.88.8888"));
    ZeigtGanz(p.ed_letzte, QStringLiteral("8888888888"));
    layout->addWidget(MakeLabel(p.pnl, nullptr, p.Kreis.Beschriftung), 2, 0);
    layout->addWidget(p.ed_letzte, 2, 1);
    layout->addWidget(MakeLabel(p.pnl, nullptr, QStringLiteral("Periodenstart")), 3, 0);
    layout->addWidget(p.ed_periode, 3, 1);
    p.btn_neue_periode = MakeButton(p.pnl, name("btn_neue_periode").toLatin1().constData(), QStringLiteral("neue Periode beginnen"));
    layout->addWidget(p.btn_neue_periode, 2, 2, 2, 1);

    p.felder = new TDatenFelder(p.tbl, this);
    p.felder->Zahl(p.ed_letzte, t.LetzteSpalte);
    // The way back from text to the stored number: a text PeriodeAusText cannot read gives an
    // invalid QVariant instead of some number.
    p.felder->Format(p.ed_periode, QStringLiteral("Periode"), periodeText, [](const QString& text) {
        const std::optional<int> periode = PeriodeAusText(text);
        return periode ? QVariant(*periode) : QVariant();
    });

    // The handlers below capture the dataset pointer and a copy of the series, not p, which is
    // only a reference to an element of Panels.
    TDataSet* tbl = p.tbl;
    const TNummernkreis kreis = p.Kreis;
    // A corrected last number is taken when the user leaves the field.
    connect(p.ed_letzte, &QLineEdit::editingFinished, this, [tbl] {
        // Leaving the field without a change must not write, so only a row in edit state is
        // posted. The guard is there because BeforePost refuses by throwing EAbort, and exceptions
        // must not travel through Qt's signal delivery.
        if (tbl->State() == dsEdit)
            RunGuarded([tbl] { tbl->Post(); });
    });
    connect(p.btn_neue_periode, &QPushButton::clicked, this, [this, kreis] { btn_neue_periodeClick(kreis.Art); });

    tbl->BeforePost = [kreis, spalte = t.LetzteSpalte](TDataSet& row) {
        if (!Session().UserRights[brPerioden_Setzen]) {
            ShowMessage(kKeinRechtPerioden);
            throw EAbort();
        }
        // A number below one that a stored document carries would be handed out a second time.
        const int hoechste = HoechsteVergebeneNummer(kreis.Art, row.AsInteger(QStringLiteral("Periode")), row.Database(),
                                                     row.AsInteger(QStringLiteral("Firma")));
        // Equality is allowed: if 57 is the highest number given out, 57 and 58 pass while 56 is
        // refused. An empty field is refused even when the highest number is 0.
        if (row.IsNull(spalte) || row.AsInteger(spalte) < hoechste) {
            ShowMessage(QStringLiteral("Die ") + kreis.Beschriftung +
                        QStringLiteral(" kann nicht kleiner sein als die höchste vergebene Nummer ") +
                        QString::number(hoechste) + QLatin1Char('!'));
            throw EAbort();
        }
    };
    tbl->BeforeDelete = [kreis](TDataSet&) {
        if (!Session().UserRights[brPerioden_Setzen]) {
            ShowMessage(kKeinRechtPerioden);
            throw EAbort();
        }
        // Written before the row is deleted and after the right is checked, so a refused attempt
        // leaves no entry.
        WriteProtokoll(ProtokollText(kreis.Protokoll));
    };
}

// The pointer leads into Panels and holds only while that list is unchanged; a kind without a
// panel gives nullptr.
Tfrm_perioden::TPanel* Tfrm_perioden::Panel(TBelegArt art) {
    for (TPanel& p : Panels)
        if (p.Kreis.Art == art)
            return &p;
    return nullptr;
}

void Tfrm_perioden::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reloading then would close the datasets in the middle of an edit.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_perioden::FormShow() {
    // The firm may have changed since the last showing: every series is read anew for the current one.
    for (TPanel& p : Panels) {
        p.tbl->Close();
        p.tbl->SetDatabase(MainDb());
        p.tbl->Param(QStringLiteral("pfirma"), Session().CurrentFirma);
        p.tbl->Open();
    }
}

void Tfrm_perioden::btn_neue_periodeClick(TBelegArt art) {
    TPanel* p = Panel(art);
    if (!p || !p->tbl->Active())
        return;
    if (!Session().UserRights[brPerioden_Setzen]) {
        ShowMessage(kKeinRechtPerioden);
        return;
    }
    // A pending correction is stored first; if BeforePost refuses it, the exception leaves here
    // and no period is begun.
    p->tbl->Post();
    const QDate heute = Date();
    // The day is the period's key, so a series can begin only one a day: 3 March 2024 is 20240303,
    // and a second try that day returns false.
    if (!NeuePeriodeBeginnen(art, heute, p->tbl->Database())) {
        ShowMessage(QStringLiteral("Am ") + heute.toString(QStringLiteral("dd.MM.yyyy")) +
                    QStringLiteral(" wurde bereits eine Periode begonnen!"));
        return;
    }
    // The new row was not written through this dataset, so it has to be read before Locate can put
    // the fields on it.
    p->tbl->Open();
    p->tbl->Locate(QStringLiteral("Periode"), PeriodeAusDatum(heute));
}

void Tfrm_perioden::FormClose() {
    for (TPanel& p : Panels) {
        if (!p.tbl->Active())
            continue;
        // Caught panel by panel, so one refused number does not keep the remaining series from
        // being posted and closed.
        try {
            p.tbl->Post();
        } catch (...) {
            p.tbl->Cancel();  // its reason has been shown where it was refused
        }
        p.tbl->Close();
    }
}

void Tfrm_perioden::done(int result) {
    FormClose();
    QDialog::done(result);
}
