#pragma once

#include "core/report/report.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_an.h"
#include "documents/entry/frm_artikelpositionen_antextbausteine.h"
#include "documents/entry/frm_artikelpositionen_anuebersicht.h"
#include "documents/entry/frm_artikelpositionen_anvorlagen.h"
#include "documents/entry/frm_artikelpositionen_au.h"
#include "documents/entry/frm_artikelpositionen_auuebersicht.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/entry/frm_artikelpositionen_ls.h"
#include "documents/entry/frm_artikelpositionen_lseinstellungen.h"
#include "documents/entry/frm_artikelpositionen_lsuebersicht.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "documents/entry/frm_artikelpositionen_reuebersicht.h"
#include "documents/entry/frm_artikelpositionen_sammelfaktura.h"
#include "documents/rules/editor_testdaten.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

// The editor on the fixture's databases with the delivery-note module's entry table, all rights, shown
// and active. A modal window nobody expected (a retry dialog) fails the test and is closed, so a test never
// hangs on it.
class EditorFormTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        // The pages' output routines are stand-ins: a printer that takes what reaches it, so the saves do
        // not stop at the missing printer of a test machine.
        drucker = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        tabelle = Erfassungstabelle();
        wache = new QTimer;
        QObject::connect(wache, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && !m_dialogErwartet) {
                ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
                w->close();
            }
        });
        wache->start(1500);
    }
    void TearDown() override {
        delete wache;
        if (form)
            delete form.data();
        tabelle.reset();
        ClearErfassungsdienste();
        ClearUebergabeZiele();
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        RegisterBelegMail({});
        SetErfassungsAnzeige({});
        SetDruckerAusgabe(drucker);
        EditorDbTest::TearDown();
    }

    Tfrm_artikelpositionen* Zeige() {
        if (!form)
            form = new Tfrm_artikelpositionen();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    // Runs `handeln` on the next modal dialog that opens while `ausloesen` runs.
    void MitDialog(const std::function<void()>& ausloesen, const std::function<void(QDialog*)>& handeln) {
        m_dialogErwartet = true;
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no dialog opened";
                return;
            }
            gesehen = true;
            handeln(d);
        });
        ausloesen();
        m_dialogErwartet = false;
        EXPECT_TRUE(gesehen);
    }

    // The editor's pages and tabs, each a part of the editor with its own controls and handlers.
    template <class T>
    T* Teil() const {
        T* teil = form ? form->findChild<T*>() : nullptr;
        EXPECT_TRUE(teil) << T::staticMetaObject.className();
        return teil;
    }
    TLieferscheinSeite* LsSeite() const { return Teil<TLieferscheinSeite>(); }
    TLieferscheinUebersicht* LsUebersicht() const { return Teil<TLieferscheinUebersicht>(); }
    TLieferscheinEinstellungen* LsEinstellungen() const { return Teil<TLieferscheinEinstellungen>(); }
    TRechnungsSeite* ReSeite() const { return Teil<TRechnungsSeite>(); }
    TRechnungsUebersicht* ReUebersicht() const { return Teil<TRechnungsUebersicht>(); }
    TSammelfakturaSeite* Sammelfaktura() const { return Teil<TSammelfakturaSeite>(); }
    TAuftragsSeite* AuSeite() const { return Teil<TAuftragsSeite>(); }
    TAuftragsUebersicht* AuUebersicht() const { return Teil<TAuftragsUebersicht>(); }
    TAngebotsSeite* AnSeite() const { return Teil<TAngebotsSeite>(); }
    TTextbausteinSeite* AnBausteine() const { return Teil<TTextbausteinSeite>(); }
    TAngebotsVorlagen* AnVorlagen() const { return Teil<TAngebotsVorlagen>(); }
    TAngebotsUebersicht* AnUebersicht() const { return Teil<TAngebotsUebersicht>(); }
    TBestellSeite* BeSeite() const { return Teil<TBestellSeite>(); }

    // A customer typed into the field and the field left.
    void Kunde(const QString& text) {
        LsSeite()->ed_kunde_ls->setText(text);
        LsSeite()->ed_kunde_lsExit();
    }
    // A confirmed header of customer 10.
    void KopfOk(const QString& kunde = QStringLiteral("10")) {
        Kunde(kunde);
        LsSeite()->btn_kopfok_stammkunde_lsClick();
        ASSERT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());
    }
    // One position keyed through the fields: article, its exit, quantity, its exit.
    void Position(const QString& artikel, const QString& menge) {
        LsSeite()->ed_artikel_ls->setText(artikel);
        LsSeite()->ed_artikel_ls->textEdited(artikel);
        LsSeite()->ed_artikel_lsExit();
        LsSeite()->ed_menge_ls->setText(menge);
        LsSeite()->ed_menge_ls->textEdited(menge);
        LsSeite()->ed_menge_lsExit();
    }

    QPointer<Tfrm_artikelpositionen> form;
    std::unique_ptr<TErfassungsTabelle> tabelle;
    QTimer* wache = nullptr;
    TDruckerAusgabe drucker;
    bool m_dialogErwartet = false;
};
