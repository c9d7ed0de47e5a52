#include "shell/login.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/secrets.h"
#include "core/passwords.h"
#include "core/prompts.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "shell/frm_anmeldung.h"
#include "shell/frm_firmenwahl.h"

#include <QApplication>
#include <algorithm>
#include <QStringList>
#include <QWidget>

// ---- Login -------------------------------------------------------------------------------------------

bool LoginAmStartVerlangt(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Login from Rechte where Type = 'Administrator'"));
    q.Open();
    return !q.IsEmpty() && q.AsInteger(QStringLiteral("Login")) == 1;
}

std::array<bool, BenutzerRechtCount> RechteAusZeile(const TQuery& row) {
    std::array<bool, BenutzerRechtCount> rechte{};
    for (int i = 0; i < BenutzerRechtCount; ++i) {
        const QString spalte = QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i)));
        rechte[i] = row.HasField(spalte) && !row.IsNull(spalte) && row.AsInteger(spalte) == 1;
    }
    return rechte;
}

namespace {
// A clear text from an older database is replaced by its hash once it has proved right. A failure here
// must not undo the login; the clear text then simply stays until the next successful login.
void ReplaceClearTextPassword(const QSqlDatabase& db, const QString& benutzer, const QString& passwort) {
    try {
        TQuery u(db, QStringLiteral("update Rechte set Passwort = :ppasswort where Benutzer = :puser"));
        u.Param(QStringLiteral("ppasswort"), HashPassword(passwort)).Param(QStringLiteral("puser"), benutzer).ExecSQL();
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Passwortspeicherung: ") + ExceptionMessage(e)));
    }
}
} // namespace

bool AnmeldungPruefen(const QSqlDatabase& db, const QString& benutzer, const QString& passwort) {
    const TVersuchsGeheimnis getippt(passwort);
    TQuery q(db, QStringLiteral("select * from Rechte where Benutzer = :puser"));
    q.Param(QStringLiteral("puser"), benutzer).Open();
    // A database whose text equality ignores case may find more than one row; the first whose password
    // matches is the one that logs in.
    for (; !q.Eof(); q.Next()) {
        const QString gespeichert = q.AsString(QStringLiteral("Passwort"));
        if (!VerifyPassword(passwort, gespeichert))
            continue;
        TSession& s = Session();
        s.CurrentUser = q.AsString(QStringLiteral("Benutzer"));
        s.EmployeeLoggedIn = true;
        s.UserRights = RechteAusZeile(q);
        const bool rehash = PasswordNeedsRehash(gespeichert);
        q.Close();
        if (rehash)
            ReplaceClearTextPassword(db, s.CurrentUser, passwort);
        WriteProtokoll(s.CurrentUser, ProtokollText(QStringLiteral("Login Benutzer: ") + s.CurrentUser), Now());
        return true;
    }
    return false;
}

QString SessionDatenbankName() {
    const TSession& s = Session();
    return s.ClientServerMode ? s.SqlDatabaseName : s.JetDatabaseName;
}

bool RunLoginDecision(const TLoginHooks& hooks) {
    TSession& s = Session();
    s.CurrentUser = QStringLiteral("Administrator");
    s.EmployeeLoggedIn = false;
    // No right is held while the decision runs: a read that fails half way (a lock, a damaged page) must
    // not leave anybody with the administrator's rights and no login.
    s.UserRights.fill(false);

    QSqlDatabase db = MainDb();
    const bool mitLogin = LoginAmStartVerlangt(db);
    s.CurrentFirma = -1;
    const QList<TFirmaEintrag> firmen = ReadFirmenListe(db);
    if (firmen.size() == 1) {
        s.CurrentFirma = firmen.first().Firma;
        s.CurrentFirmaName = firmen.first().Name_FI;
    }

    if (mitLogin) {
        // A successful login brings the user's own rights; a cancelled one leaves none.
        ShowAnmeldung(firmen.size() > 1);
        if (!s.EmployeeLoggedIn)
            return true;
    } else {
        if (firmen.size() > 1)
            ShowFirmenwahl();
        GrantAllRights();  // without a login the administrator works
    }

    if (s.CurrentFirma == -1) {
        ShowMessage(kMeldungKeineFirma);
    } else {
        if (hooks.SetCaption)
            hooks.SetCaption(kProgrammTitel);
        if (hooks.ShowSessionLabels)
            hooks.ShowSessionLabels(SessionDatenbankName(), s.CurrentFirmaName, s.CurrentUser);
    }
    return false;
}

QWidget* ErstesOffenesFormular(const QStringList& ausser) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isWindow())
            continue;
        const Qt::WindowType typ = w->windowType();
        if (typ == Qt::Popup || typ == Qt::ToolTip || typ == Qt::SplashScreen)
            continue;
        if (w->objectName().startsWith(QLatin1String("frm_hauptfenster")))
            continue;
        if (std::any_of(ausser.begin(), ausser.end(), [w](const QString& name) { return w->objectName().startsWith(name); }))
            continue;
        return w;
    }
    return nullptr;
}

void FirmaWechseln(const TLoginHooks& hooks) {
    if (const QWidget* offen = ErstesOffenesFormular()) {
        ShowMessage(kMeldungFormulareSchliessen + offen->windowTitle());
        return;
    }
    ShowFirmenwahl();
    const TSession& s = Session();
    TemporaereAngeboteLoeschen(MainDb(), Date(), s.CurrentSessionId);
    if (hooks.SetCaption)
        hooks.SetCaption(kProgrammTitel);
    if (hooks.ShowSessionLabels)
        hooks.ShowSessionLabels(SessionDatenbankName(), s.CurrentFirmaName, s.CurrentUser);
}

void TemporaereAngeboteLoeschen(const QSqlDatabase& db, const QDate& heute, const QString& sitzung) {
    TQuery(db, QStringLiteral("delete from Angebotspositionen where Status = -1 and Angebotsdatum <:pdatum"))
        .Param(QStringLiteral("pdatum"), QDateTime(heute.addDays(-7), QTime(0, 0)))
        .ExecSQL();
    if (!sitzung.isEmpty())
        TQuery(db, QStringLiteral("delete from Angebotspositionen where Status = -1 and BenutzerSession = :psitzung"))
            .Param(QStringLiteral("psitzung"), sitzung)
            .ExecSQL();
}

// ---- Users and rights ----------------------------------------------------------------------------------

bool RechtImBenutzerformular(TBenutzerRecht recht) { return recht != brBenutzerrechte && recht != brClient_Server; }

QList<TBenutzerZeile> ReadBenutzerListe(const QSqlDatabase& db) {
    QList<TBenutzerZeile> liste;
    TQuery q(db, QStringLiteral("select * from Rechte where Type <> 'Administrator' order by Benutzer"));
    q.Open();
    for (; !q.Eof(); q.Next())
        liste.append({q.AsString(QStringLiteral("Benutzer")), RechteAusZeile(q)});
    return liste;
}

namespace {
QString Spalte(int i) { return QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i))); }
QString Param(int i) { return QStringLiteral("pr%1").arg(i); }
} // namespace

namespace {
// The name is the key of the table: the database would refuse a second row with its own (English) text.
bool BenutzerVorhanden(const QSqlDatabase& db, const QString& benutzer, const QString& ausser = QString()) {
    TQuery q(db, QStringLiteral("select Benutzer from Rechte where Benutzer = :pbenutzer"));
    q.Param(QStringLiteral("pbenutzer"), benutzer).Open();
    for (; !q.Eof(); q.Next())
        if (ausser.isNull() || q.AsString(QStringLiteral("Benutzer")) != ausser)
            return true;
    return false;
}

[[noreturn]] void BenutzerSchonVergeben(const QString& benutzer) {
    throw ETestException(QStringLiteral("Den Benutzer \"%1\" gibt es bereits!\r\rBitte einen anderen Benutzernamen eingeben.")
                             .arg(benutzer));
}

// Runs the write; when it fails because another workstation took the name meanwhile, says so in German.
void SchreibeBenutzer(const QSqlDatabase& db, const QString& benutzer, const QString& ausser, TQuery& q) {
    if (BenutzerVorhanden(db, benutzer, ausser))
        BenutzerSchonVergeben(benutzer);
    try {
        q.ExecSQL();
    } catch (const EDatenbankFehler&) {
        if (BenutzerVorhanden(db, benutzer, ausser))
            BenutzerSchonVergeben(benutzer);
        throw;
    }
}
} // namespace

void InsertBenutzer(const QSqlDatabase& db, const TBenutzerZeile& zeile, const QString& passwort) {
    QStringList spalten{QStringLiteral("Benutzer"), QStringLiteral("Passwort"), QStringLiteral("Type"), QStringLiteral("Login")};
    QStringList werte{QStringLiteral(":pbenutzer"), QStringLiteral(":ppasswort"), QStringLiteral("'Benutzer'"), QStringLiteral("0")};
    for (int i = 0; i < BenutzerRechtCount; ++i) {
        spalten << Spalte(i);
        werte << QLatin1Char(':') + Param(i);
    }
    TQuery q(db, QStringLiteral("insert into Rechte (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                     werte.join(QStringLiteral(", ")) + QLatin1Char(')'));
    q.Param(QStringLiteral("pbenutzer"), zeile.Benutzer).Param(QStringLiteral("ppasswort"), HashPassword(passwort));
    for (int i = 0; i < BenutzerRechtCount; ++i)
        q.Param(Param(i), zeile.Rechte[i] ? 1 : 0);
    SchreibeBenutzer(db, zeile.Benutzer, QString(), q);
}

void UpdateBenutzer(const QSqlDatabase& db, const QString& alterName, const TBenutzerZeile& zeile,
                    const std::optional<QString>& neuesPasswort) {
    QStringList set{QStringLiteral("Benutzer = :pbenutzer")};
    if (neuesPasswort)
        set << QStringLiteral("Passwort = :ppasswort");
    for (int i = 0; i < BenutzerRechtCount; ++i)
        if (RechtImBenutzerformular(static_cast<TBenutzerRecht>(i)))
            set << Spalte(i) + QStringLiteral(" = :") + Param(i);
    TQuery q(db, QStringLiteral("update Rechte set ") + set.join(QStringLiteral(", ")) +
                     QStringLiteral(" where Benutzer = :palt and Type <> 'Administrator'"));
    q.Param(QStringLiteral("pbenutzer"), zeile.Benutzer).Param(QStringLiteral("palt"), alterName);
    if (neuesPasswort)
        q.Param(QStringLiteral("ppasswort"), HashPassword(*neuesPasswort));
    for (int i = 0; i < BenutzerRechtCount; ++i)
        if (RechtImBenutzerformular(static_cast<TBenutzerRecht>(i)))
            q.Param(Param(i), zeile.Rechte[i] ? 1 : 0);
    SchreibeBenutzer(db, zeile.Benutzer, alterName, q);
}

void DeleteBenutzer(const QSqlDatabase& db, const QString& benutzer) {
    TQuery q(db, QStringLiteral("delete from Rechte where Benutzer = :puser and Type <> 'Administrator'"));
    q.Param(QStringLiteral("puser"), benutzer).ExecSQL();
}

bool ReadAdministratorLogin(const QSqlDatabase& db) { return LoginAmStartVerlangt(db); }

void UpdateAdministrator(const QSqlDatabase& db, bool login, const std::optional<QString>& neuesPasswort) {
    TQuery q(db, neuesPasswort
                     ? QStringLiteral("update Rechte set Login = :plogin, Passwort = :ppasswort where Type = 'Administrator'")
                     : QStringLiteral("update Rechte set Login = :plogin where Type = 'Administrator'"));
    q.Param(QStringLiteral("plogin"), login ? 1 : 0);
    if (neuesPasswort)
        q.Param(QStringLiteral("ppasswort"), HashPassword(*neuesPasswort));
    q.ExecSQL();
}
