#pragma once

#include "layouttest.h"

#include "core/clock.h"
#include "core/session.h"
#include "tills/layout/frm_kassaartikel.h"
#include "tills/retail/glasknopf.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// The layout editor on a fresh database: a user with the article right, prompts answered from the script.
class EditorTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        if (IsSkipped())
            return;
        Session().UserRights[brArtikeldaten] = true;
        prompts->AllowMessages();
    }
    void TearDown() override {
        SetRandomSource({});
        // The editors left open, with the dialogs they own.
        QList<QPointer<QWidget>> offen;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && !w->parentWidget())
                offen << w;
        for (const QPointer<QWidget>& w : offen)
            delete w.data();
        LayoutTest::TearDown();
    }
    // A new editor, shown (its pages filled).
    Tfrm_kassaartikel* Editor() {
        auto* e = new Tfrm_kassaartikel;
        e->show();
        return e;
    }
    // A press of either mouse button selects the slot of the button, as before its menu opens.
    static void Druecke(QWidget* knopf) { QTest::mousePress(knopf, Qt::RightButton); }
    // Runs `schritt` with the modal dialog the next call opens (it must close it).
    static void ImDialog(std::function<void(QWidget*)> schritt) {
        QTimer::singleShot(0, [schritt] { schritt(QApplication::activeModalWidget()); });
    }
    // Runs `schritt` in the dialog of type D that the next call opens modally, then closes it.
    template <class D>
    static void InDialog(std::function<void(D&)> schritt) {
        ImDialog([schritt](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (!d) {
                ADD_FAILURE() << "the dialog did not open";
                if (w)
                    w->close();
                return;
            }
            QPointer<D> offen = d;
            try {
                schritt(*d);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            if (offen)
                offen->close();
        });
    }
    // Random capitals "QQQQQ": every draw gives 16.
    void FesterZufall() { SetRandomSource([] { return 16u; }); }
};
