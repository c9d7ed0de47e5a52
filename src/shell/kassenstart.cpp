#include "shell/kassenstart.h"

#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/frm_hintergrund.h"
#include "shell/frm_hauptfenster.h"

#include <QAction>
#include <QMenu>
#include <QToolBox>

namespace {

// What an employee login at a till replaces and the main window needs back afterwards.
class TBenutzerZurueck {
public:
    TBenutzerZurueck(Tfrm_hauptfenster* w) : m_w(w), m_session(Session()) {}
    ~TBenutzerZurueck() {
        TSession& s = Session();
        s.UserRights = m_session.UserRights;
        s.EmployeeLoggedIn = m_session.EmployeeLoggedIn;
        s.CurrentAngestellter = m_session.CurrentAngestellter;
        ApplyUserRightsToMenus();
        if (m_w)
            EinstellungenFreigeben(m_w, true);
    }

private:
    Tfrm_hauptfenster* m_w;
    const TSession m_session;
};

// Closes the full-screen background however the till ends.
class THintergrund {
public:
    explicit THintergrund(bool zeigen) {
        if (!zeigen)
            return;
        m_form = new Tfrm_hintergrund();
        m_form->show();
    }
    ~THintergrund() {
        if (m_form)
            m_form->close();
    }

private:
    QPointer<Tfrm_hintergrund> m_form;
};

} // namespace

void EinstellungenFreigeben(Tfrm_hauptfenster* w, bool frei) {
    if (w->mnu_einstellungen)
        w->mnu_einstellungen->menuAction()->setEnabled(frei);
    for (int i = 0; i < w->ob_main->count(); ++i)
        if (w->ob_main->itemText(i) == QLatin1String("Einstellungen"))
            w->ob_main->setItemEnabled(i, frei);
}

bool KasseOeffnen(Tfrm_hauptfenster* w, TKassenArt art, bool automatisch) {
    TSession& s = Session();
    const TKasse kasse = art == TKassenArt::Shop ? TKasse::Shop : TKasse::Gastro;
    const QString anmeldung = QStringLiteral("Tfrm_kellnerlogin");
    if (!HasKassenStarter(kasse) || (s.EmployeeLoginRequired && !HasFormOpener(anmeldung))) {
        ShowMessage(NichtVerfuegbarText());
        return false;
    }
    const TBenutzerZurueck zurueck(w);
    s.EmployeeLoggedIn = false;
    s.EnteredAmount = 0;
    if (s.EmployeeLoginRequired) {
        // the till the start-up opens may ask the day's opening cash: the login learns it from the page
        const QString seite = art == TKassenArt::Shop ? QStringLiteral("Shop") : QStringLiteral("Gastro");
        OpenRegisteredForm(anmeldung, automatisch ? seite + QStringLiteral("Start") : seite);
        if (!s.EmployeeLoggedIn)
            return false;
        ApplyUserRightsToMenus();
        const bool eingeschraenkt = s.CurrentAngestellter.KassaEingeschraenkt || s.CurrentAngestellter.KassaEingeschraenktPlus;
        if (w)
            EinstellungenFreigeben(w, !eingeschraenkt);
    }
    {
        const THintergrund hintergrund(art == TKassenArt::Shop && s.TillFullScreen);
        StarteKasse(kasse, TKassenAufruf{automatisch});
    }
    return s.ShutdownRequested;
}
