#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/bankdaten.h"
#include "core/session.h"
#include "core/ui/datensteuerung.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>

Tfrm_firmendaten::~Tfrm_firmendaten() = default;

void Tfrm_firmendaten::SetupFirmen() {
    tbl_firmen->OnNewRecord = [](TDataSet& row) {
        // Every text starts empty; number and tax number stay unset until typed.
        for (const QString& feld : row.FieldNames()) {
            const QString f = feld.toLower();
            if (f == QLatin1String("firma") || f == QLatin1String("firmauid") || f == QLatin1String("land") ||
                f == QLatin1String("benutzerdatum"))
                continue;
            row.SetValue(feld, QString(QLatin1String("")));  // an empty text, not null
        }
        row.SetValue(QStringLiteral("Benutzerdatum"), QDateTime(Date(), QTime(0, 0)));
    };
    tbl_firmen->BeforePost = [](TDataSet& row) {
        if (!Session().UserRights[brFirmendaten]) {
            ShowMessage(kKeinRechtFirmendaten);
            throw EAbort();
        }
        if (row.IsNull(QStringLiteral("Firma"))) {
            ShowMessage(QStringLiteral("Bitte eine Firmennummer eingeben!"));
            throw EAbort();
        }
        BankdatenVorDemSpeichern(row, QStringLiteral("IBAN"), QStringLiteral("BIC"));
        try {
            StampBenutzer(row, Session().CurrentUser, Now());
        } catch (const std::exception&) {
            // a missing stamp never keeps the firm from being saved
        }
    };
    tbl_firmen->AfterPost = [this](TDataSet& row) {
        // The firm in use shows its new name and currency at once, not only after the next start.
        TSession& s = Session();
        if (row.AsInteger(QStringLiteral("Firma")) == s.CurrentFirma) {
            s.CurrentFirmaName = row.AsString(QStringLiteral("Name_FI"));
            s.CurrentWaehrungskuerzel = row.AsString(QStringLiteral("Waehrungskuerzel"));
            ShowFirmaLabel(s.CurrentFirmaName);
        }
        OeffneMwst();
        if (!m_mwstEinfuegen && tbl_mwst->Active() && tbl_mwst->IsEmpty())
            ShowMessage(kMwstFehlt);
    };
    tbl_firmen->AfterScroll = [this](TDataSet&) { OeffneMwst(); };
    connect(tbl_firmen, &TDataSet::stateChanged, this, [this] {
        const bool bearbeitung = tbl_firmen->State() == dsEdit || tbl_firmen->State() == dsInsert;
        btn_uebernehmen->setEnabled(bearbeitung);
        btn_abbrechen->setEnabled(bearbeitung);
    });
}

void Tfrm_firmendaten::SetupMwst() {
    tbl_mwst->BeforeInsert = [this](TDataSet&) {
        // The rates belong to a stored firm: a new or changed firm row is taken first.
        if (tbl_firmen->State() == dsEdit || tbl_firmen->State() == dsInsert) {
            m_mwstEinfuegen = true;
            try {
                tbl_firmen->Post();
            } catch (...) {
                m_mwstEinfuegen = false;
                throw;
            }
            m_mwstEinfuegen = false;
        }
        if (!tbl_firmen->Active() || tbl_firmen->IsEmpty())
            throw EAbort();
    };
    tbl_mwst->OnNewRecord = [this](TDataSet& row) {
        row.SetValue(QStringLiteral("Firma"), tbl_firmen->Value(QStringLiteral("Firma")));
        row.SetValue(QStringLiteral("GueltigAb"), QDateTime(Date(), QTime(0, 0)));
        for (const char* k : {"A", "B", "C", "D", "E", "F"})
            row.SetValue(QStringLiteral("MWST_") + QLatin1String(k), 0.0);
    };
    tbl_mwst->BeforePost = [](TDataSet&) {
        if (!Session().UserRights[brFirmendaten]) {
            ShowMessage(kKeinRechtFirmendaten);
            throw EAbort();
        }
    };
    tbl_mwst->BeforeDelete = [](TDataSet& row) {
        if (!Session().UserRights[brFirmendaten]) {
            ShowMessage(kKeinRechtFirmendaten);
            throw EAbort();
        }
        WriteProtokoll(MwstLoeschText(row.AsInteger(QStringLiteral("Firma")), row.AsDateTime(QStringLiteral("GueltigAb"))));
    };
}

void Tfrm_firmendaten::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_firmendaten::FormShow() {
    tbl_firmen->SetDatabase(MainDb());
    tbl_mwst->SetDatabase(MainDb());
    LaenderLaden();
    tbl_firmen->Open();  // scrolls to the first firm, which opens its rates
    if (StartFirma >= 0)
        tbl_firmen->Locate(QStringLiteral("Firma"), StartFirma);
    SpracheWaehlen(0);
    HinweisMusterfirma();
    btn_uebernehmen->setEnabled(false);
    btn_abbrechen->setEnabled(false);
    if (!tbl_firmen->IsEmpty() && tbl_mwst->Active() && tbl_mwst->IsEmpty())
        ShowMessage(kMwstFehlt);
}

void Tfrm_firmendaten::LaenderLaden() {
    ed_land->clear();
    TQuery q(MainDb(), QStringLiteral("select Land, Name_LA from Laender order by Name_LA"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_land->addItem(q.AsString(QStringLiteral("Name_LA")), q.AsInteger(QStringLiteral("Land")));
}

void Tfrm_firmendaten::OeffneMwst() {
    if (!tbl_firmen->Active())
        return;
    if (tbl_mwst->State() == dsEdit || tbl_mwst->State() == dsInsert)
        tbl_mwst->Post();
    tbl_mwst->Close();
    tbl_mwst->Param(QStringLiteral("pfirma"), tbl_firmen->IsEmpty() ? QVariant() : tbl_firmen->Value(QStringLiteral("Firma")));
    tbl_mwst->Open();
}

void Tfrm_firmendaten::HinweisMusterfirma() {
    lbl_hinweisfirma->show();
    try {
        // The first firm of the table decides, whichever firm is shown.
        TQuery q(tbl_firmen->Database(), QStringLiteral("select Name_FI from Firmenstamm order by Firma"));
        q.Open();
        lbl_hinweisfirma->setVisible(!q.IsEmpty() && q.AsString(QStringLiteral("Name_FI")).trimmed() == QLatin1String("Musterfirma"));
    } catch (const std::exception&) {
        // an unreadable name leaves the hint where it is
    }
}

int Tfrm_firmendaten::Sprache() const { return sw_fuss->currentIndex(); }

void Tfrm_firmendaten::SpracheWaehlen(int sprache) {
    if (sprache < 0 || sprache > 4)
        return;
    sw_fuss->setCurrentIndex(sprache);
    if (QAbstractButton* b = m_sprachen->button(sprache))
        b->setChecked(true);
}

void Tfrm_firmendaten::btn_neuefirmaClick() {
    if (!tbl_firmen->Active())
        return;
    SpracheWaehlen(0);
    tbl_firmen->Append();
    ed_nummer->setFocus();
}

void Tfrm_firmendaten::btn_uebernehmenClick() { tbl_firmen->Post(); }

void Tfrm_firmendaten::btn_abbrechenClick() { tbl_firmen->Cancel(); }

void Tfrm_firmendaten::btn_firmaloeschenClick() {
    if (!tbl_firmen->Active() || tbl_firmen->IsEmpty())
        return;
    if (tbl_firmen->State() == dsInsert) {
        tbl_firmen->Cancel();  // a firm not yet stored is simply not stored
        return;
    }
    if (!Session().UserRights[brFirmendaten]) {
        ShowMessage(kKeinRechtFirmendaten);
        return;
    }
    tbl_firmen->Cancel();
    if (AnzahlFirmen(tbl_firmen->Database()) <= 1) {
        ShowMessage(kLetzteFirma);
        return;
    }
    if (!AskYesNo(kFirmaLoeschenFrage))
        return;
    const int zeile = tbl_firmen->RecNo();
    LoescheFirma(tbl_firmen->AsInteger(QStringLiteral("Firma")), tbl_firmen->Database());
    tbl_firmen->Open();
    tbl_firmen->MoveTo(zeile);
    HinweisMusterfirma();
}

void Tfrm_firmendaten::btn_fileClick() {
    if (!tbl_firmen->Active() || tbl_firmen->IsEmpty())
        return;
    tbl_firmen->Edit();
    const QString datei = DateiWaehlen ? DateiWaehlen(this) : QString();
    if (!datei.isEmpty())
        tbl_firmen->SetValue(QStringLiteral("LogoPfad"), datei);
}

void Tfrm_firmendaten::FormClose() {
    for (TDataSet* ds : {tbl_mwst, tbl_firmen}) {
        if (!ds->Active())
            continue;
        try {
            ds->Post();
        } catch (...) {
            ds->Cancel();  // a refused row has said why where it was refused
        }
    }
    tbl_mwst->Close();
    tbl_firmen->Close();
}

void Tfrm_firmendaten::done(int result) {
    FormClose();
    QDialog::done(result);
}
