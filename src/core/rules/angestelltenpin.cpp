#include "core/rules/angestelltenpin.h"

#include "core/data/query.h"
#include "core/passwords.h"
#include "core/secrets.h"
#include "core/rules/pinsperre.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The PIN as the phones' hash takes it: the digits without leading zeros, as the bridge's statement trims them.
QString HandyPinText(const QString& pin) {
    QString t = pin.trimmed();
    while (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

// The chain of the phone form: the first link from salt and PIN, then `runden` links from the link before and
// the PIN, each the lower-case hex of its SHA-256, as the servers' SQL computes them.
QString HandyKette(const QString& salz, const QString& pinText, int runden) {
    const QByteArray pin = pinText.toUtf8();
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(salz.toUtf8());
    sha.addData(pin);
    QByteArray glied = sha.result().toHex();
    for (int i = 0; i < runden; ++i) {
        sha.reset();
        sha.addData(glied);
        sha.addData(pin);
        glied = sha.result().toHex();
    }
    return QString::fromLatin1(glied);
}

// The rounds a stored form asks for, or -1 for a form this program does not know (never matches).
int HandyRunden(const THandyPin& paar) {
    if (paar.Verfahren.isEmpty())
        return 0;  // the older single hash
    if (paar.Verfahren != kHandyPinVerfahren || paar.Runden < 0 || paar.Runden % kHandyPinRundenJeSchritt != 0 || paar.Runden > 100 * kHandyPinRunden)
        return -1;
    return paar.Runden;
}
// Writes a phone form to the employee; with `alt`, only while the row still holds that hash.
void SchreibeHandyForm(const QSqlDatabase& db, int idAng, const THandyPin& p, const QString* alt) {
    TQuery u(db, QStringLiteral("update Angestellte set PinHandySalz = :psalz, PinHandyHash = :phash, PinHandyVerfahren = :pverf, "
                                "PinHandyRunden = :prunden where ID_Ang = :pid") +
                     (alt ? QStringLiteral(" and coalesce(PinHandyHash, '') = :palt") : QString()));
    u.Param(QStringLiteral("psalz"), p.Salz)
        .Param(QStringLiteral("phash"), p.Hash)
        .Param(QStringLiteral("pverf"), p.Verfahren)
        .Param(QStringLiteral("prunden"), p.Runden)
        .Param(QStringLiteral("pid"), idAng);
    if (alt)  // an empty text, not null: a row without a form holds null or ''
        u.Param(QStringLiteral("palt"), alt->isEmpty() ? QString(QLatin1String("")) : *alt);
    u.ExecSQL();
}
} // namespace

QString NormalisierteAngestelltenPin(const QString& pin) {
    bool ok = false;
    const qlonglong n = pin.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : pin;
}

bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert) {
    if (gespeichert.isEmpty() || pin.isEmpty())
        return false;
    if (IsPasswordHash(gespeichert))
        return VerifyPassword(NormalisierteAngestelltenPin(pin), gespeichert);
    bool ok1 = false, ok2 = false;
    const qlonglong a = pin.toLongLong(&ok1), b = gespeichert.trimmed().toLongLong(&ok2);
    return ok1 && ok2 && b != 0 && a == b;
}

QString HashAngestelltenPin(const QString& pin) { return HashPassword(NormalisierteAngestelltenPin(pin), kPinHashIterationen); }

bool AngestelltenPinVeraltet(const QString& gespeichert) {
    return !gespeichert.isEmpty() && PasswordHashIterations(gespeichert) < kPinHashIterationen;
}

THandyPin HandyPinPaar(const QString& pin) {
    const QString text = HandyPinText(pin);
    if (text.isEmpty())
        return {};
    quint32 zufall[4];
    QRandomGenerator::system()->fillRange(zufall);
    THandyPin p;
    p.Salz = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(zufall), sizeof zufall).toHex());
    p.Verfahren = kHandyPinVerfahren;
    p.Runden = kHandyPinRunden;
    p.Hash = HandyKette(p.Salz, text, p.Runden);
    return p;
}

bool HandyPinPasst(const QString& pin, const THandyPin& paar) {
    const QString text = HandyPinText(pin);
    const int runden = HandyRunden(paar);
    return !text.isEmpty() && !paar.Hash.isEmpty() && runden >= 0 && HandyKette(paar.Salz, text, runden) == paar.Hash;
}

bool HandyPinVeraltet(const THandyPin& paar) {
    return paar.Hash.isEmpty() || paar.Verfahren != kHandyPinVerfahren || paar.Runden < kHandyPinRunden;
}

QVariantMap HandyPinSpalten(const THandyPin& paar) {
    return {{QStringLiteral("PinHandySalz"), paar.Salz},
            {QStringLiteral("PinHandyHash"), paar.Hash},
            {QStringLiteral("PinHandyVerfahren"), paar.Verfahren},
            {QStringLiteral("PinHandyRunden"), paar.Runden}};
}

void SchreibeHandyPin(int idAng, const QString& pin, const QSqlDatabase& db) { SchreibeHandyForm(db, idAng, HandyPinPaar(pin), nullptr); }

namespace {
// The chain's check of HandyPinAnmeldeAbfrage with the login and the PIN as the SQL expressions `login` and `pin`.
QString HandyPinKettenAbfrage(bool mariadb, const QString& login, const QString& pin) {
    // One link of the chain from the text `vorher` and the PIN column `p` of the recursion, in the dialect.
    const auto glied = [mariadb](const QString& vorher, const QString& p) {
        return mariadb ? QStringLiteral("SHA2(CONCAT(%1,%2),256)").arg(vorher, p)
                       : QStringLiteral("encode(sha256(convert_to(%1||%2,'UTF8')),'hex')").arg(vorher, p);
    };
    QString schritt = QStringLiteral("k.h");
    for (int i = 0; i < kHandyPinRundenJeSchritt; ++i)
        schritt = glied(schritt, QStringLiteral("k.p"));
    // The login's employees and the PIN without leading zeros, bound in the order the phone sends them; the
    // recursion walks each employee's chain as far as its stored rounds, an older form stops at the first link.
    const QString pinOhneNullen = mariadb ? QStringLiteral("TRIM(LEADING '0' FROM %1)").arg(pin) : QStringLiteral("ltrim(CAST(%1 AS VARCHAR),'0')").arg(pin);
    return QStringLiteral("WITH RECURSIVE k(id,i,h,p,r) AS (SELECT a.ID_Ang,0,%1,x.p,CASE WHEN a.PinHandyVerfahren = '%2' THEN "
                          "COALESCE(a.PinHandyRunden,0) ELSE 0 END FROM (SELECT ID_Ang,PinHandySalz,PinHandyVerfahren,PinHandyRunden "
                          "FROM Angestellte WHERE BenutzerLogin = %6) a CROSS JOIN (SELECT %3 AS p) x UNION ALL SELECT k.id,k.i+%4,%5,"
                          "k.p,k.r FROM k WHERE k.i < k.r) SELECT a.BenutzerLogin,a.ID_Ang FROM k JOIN Angestellte a ON a.ID_Ang = k.id "
                          "WHERE k.i = k.r AND a.PinHandyHash = k.h")
        .arg(glied(QStringLiteral("a.PinHandySalz"), QStringLiteral("x.p")), kHandyPinVerfahren, pinOhneNullen)
        .arg(kHandyPinRundenJeSchritt)
        .arg(schritt, login);
}
} // namespace

QString HandyPinAnmeldeAbfrage(bool mariadb) { return HandyPinKettenAbfrage(mariadb, QStringLiteral("?"), QStringLiteral("?")); }

QString HandyPinPruefungAnlegen(bool mariadb) {
    const TPinSperre sperre(kPinSperreHandys);
    const QString platz = QStringLiteral("'%1'").arg(sperre.Arbeitsplatz());
    const QString jetzt = mariadb ? QStringLiteral("NOW(3)") : QStringLiteral("LOCALTIMESTAMP");
    const auto setze = [mariadb](const QString& variable, const QString& wert) {
        return mariadb ? QStringLiteral("SET %1 = %2; ").arg(variable, wert) : QStringLiteral("%1 := %2; ").arg(variable, wert);
    };
    // the wait of the n-th wrong PIN as TPinSperre::WartezeitNach computes it
    const QString wartezeit = QStringLiteral("LEAST(%1 << LEAST(v_fehler - %2, 12), %3)")
                                  .arg(TPinSperre::kErsteWartezeit)
                                  .arg(TPinSperre::kVersuche)
                                  .arg(TPinSperre::kLaengsteWartezeit);
    const QString protokoll = QStringLiteral("LEFT(CONCAT('PIN gesperrt nach ', v_fehler, ' falschen Eingaben für ', v_sek, ' s: Kellnerhandy, Benutzer ', "
                                             "LEFT(COALESCE(p_login, ''), 50)), 150)");
    // The login's row first, then read under its lock; the count changes only from the value read, and the one
    // row changed is checked. The same statements on both servers but for the dialect's words.
    const QString rumpf =
        QStringLiteral(
            "INSERT INTO PinFehlversuche (Arbeitsplatz, Wer, Fehler) VALUES (%1, v_wer, 0) %2; "
            "SELECT Fehler, Frei INTO v_fehler, v_frei FROM PinFehlversuche WHERE Arbeitsplatz = %1 AND Wer = v_wer FOR UPDATE; "
            "IF v_frei IS NOT NULL AND v_frei > %3 THEN RETURN NULL; END IF; "
            "SELECT MIN(t.ID_Ang) INTO v_id FROM (%4) t; "
            "IF v_id IS NOT NULL THEN DELETE FROM PinFehlversuche WHERE Arbeitsplatz = %1 AND Wer = v_wer; RETURN v_id; END IF; "
            "%5IF v_fehler < %6 THEN UPDATE PinFehlversuche SET Fehler = v_fehler WHERE Arbeitsplatz = %1 AND Wer = v_wer AND Fehler = v_fehler - 1; "
            "ELSE %7UPDATE PinFehlversuche SET Fehler = v_fehler, Frei = %8 WHERE Arbeitsplatz = %1 AND Wer = v_wer AND Fehler = v_fehler - 1; "
            "END IF; %9"
            "IF v_fehler >= %6 THEN INSERT INTO Protokoll (DatumZeit, Aufzeichnung, Benutzer) VALUES (%3, %10, 'Kellnerhandy'); END IF; "
            "RETURN NULL; ")
            .arg(platz, mariadb ? QStringLiteral("ON DUPLICATE KEY UPDATE Fehler = Fehler") : QStringLiteral("ON CONFLICT DO NOTHING"), jetzt,
                 HandyPinKettenAbfrage(mariadb, QStringLiteral("p_login"), QStringLiteral("p_pin")),
                 setze(QStringLiteral("v_fehler"), QStringLiteral("v_fehler + 1")), QString::number(TPinSperre::kVersuche),
                 setze(QStringLiteral("v_sek"), wartezeit),
                 mariadb ? QStringLiteral("NOW(3) + INTERVAL v_sek SECOND") : QStringLiteral("LOCALTIMESTAMP + make_interval(secs => v_sek)"),
                 mariadb ? QStringLiteral("IF ROW_COUNT() <> 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'PinFehlversuche geändert'; END IF; ")
                         : QStringLiteral("GET DIAGNOSTICS v_zeilen = ROW_COUNT; IF v_zeilen <> 1 THEN RAISE EXCEPTION 'PinFehlversuche geändert'; END IF; "))
            .arg(protokoll);
    if (mariadb)
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION HandyPinAnmeldung(p_login VARCHAR(255), p_pin VARCHAR(255)) RETURNS INT "
                   "NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY INVOKER BEGIN "
                   "DECLARE v_wer VARCHAR(100) DEFAULT LEFT(CONCAT('Login:', LOWER(TRIM(COALESCE(p_login, '')))), 100); "
                   "DECLARE v_fehler INT DEFAULT 0; DECLARE v_frei DATETIME(3) DEFAULT NULL; DECLARE v_id INT DEFAULT NULL; "
                   "DECLARE v_sek INT DEFAULT 0; ") +
               rumpf + QStringLiteral("END");
    return QStringLiteral("CREATE OR REPLACE FUNCTION HandyPinAnmeldung(p_login VARCHAR, p_pin VARCHAR) RETURNS INTEGER LANGUAGE plpgsql VOLATILE AS $rv$ "
                          "DECLARE v_wer VARCHAR(100) := LEFT('Login:' || LOWER(TRIM(COALESCE(p_login, ''))), 100); "
                          "v_fehler INTEGER := 0; v_frei TIMESTAMP(3); v_id INTEGER; v_sek INTEGER := 0; v_zeilen INTEGER := 0; BEGIN ") +
           rumpf + QStringLiteral("END $rv$");
}

QString HandyPinSperrAbfrage() {
    // the check runs once (the derived table with its LIMIT is not merged into the join), and its writes are
    // committed with the statement as the bridge runs it
    return QStringLiteral("SELECT a.BenutzerLogin,a.ID_Ang FROM (SELECT HandyPinAnmeldung(?,?) AS id LIMIT 1) f JOIN Angestellte a ON a.ID_Ang = f.id");
}

std::optional<QString> LegeHandyPinPruefungAn(const QSqlDatabase& db) {
    const TSqlDialect d = DialectOf(db);
    if (d == TSqlDialect::SQLite)
        return QStringLiteral("Die eingebettete Datenbank kennt keine Funktionen.");
    QSqlQuery q(db);
    if (!q.exec(HandyPinPruefungAnlegen(d == TSqlDialect::MySQL)))
        return q.lastError().text().trimmed();
    return std::nullopt;
}

namespace {
// After a PIN matched the stored `gespeichert` of employee `id`: a weaker form of the tills (a number, fewer
// rounds) and a missing or weaker phone form are written anew; only the forms just read are replaced, a PIN
// another workstation changed meanwhile keeps its own.
void ErneuerePinFormen(const QSqlDatabase& db, int id, const QString& pin, const QString& gespeichert, const THandyPin& handy) {
    if (AngestelltenPinVeraltet(gespeichert)) {
        TQuery u(db, QStringLiteral("update Angestellte set PIN = :ppin where ID_Ang = :pid and PIN = :palt"));
        u.Param(QStringLiteral("ppin"), HashAngestelltenPin(pin)).Param(QStringLiteral("pid"), id).Param(QStringLiteral("palt"), gespeichert).ExecSQL();
    }
    if (HandyPinVeraltet(handy)) {
        // The PIN was set before the phones' form existed or before its chain: the PIN is known here once.
        const THandyPin p = HandyPinPaar(pin);
        if (!p.Hash.isEmpty())
            SchreibeHandyForm(db, id, p, &handy.Hash);
    }
}

THandyPin GelesenerHandyPin(const TQuery& q) {
    return {q.AsString(QStringLiteral("PinHandySalz")), q.AsString(QStringLiteral("PinHandyHash")), q.AsString(QStringLiteral("PinHandyVerfahren")),
            q.AsInteger(QStringLiteral("PinHandyRunden"))};
}
} // namespace

int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db) {
    if (pin.isEmpty())
        return -1;
    const TVersuchsGeheimnis getippt(pin);
    TQuery q(db, QStringLiteral("select ID_Ang, BenutzerLogin, PIN, PinHandySalz, PinHandyHash, PinHandyVerfahren, PinHandyRunden "
                                "from Angestellte where BenutzerLogin = :plogin order by ID_Ang"));
    q.Param(QStringLiteral("plogin"), benutzerLogin);
    int gefunden = -1;
    QString gespeichert;
    THandyPin handy;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The database compares text by its own rules (letter case on some); the login must match exactly.
        if (q.AsString(QStringLiteral("BenutzerLogin")) != benutzerLogin || q.AsString(QStringLiteral("PIN")).isEmpty())
            continue;
        gespeichert = q.AsString(QStringLiteral("PIN"));
        if (AngestelltenPinPasst(pin, gespeichert)) {
            gefunden = q.AsInteger(QStringLiteral("ID_Ang"));
            handy = GelesenerHandyPin(q);
            break;
        }
    }
    q.Close();
    if (gefunden >= 0)
        ErneuerePinFormen(db, gefunden, pin, gespeichert, handy);
    return gefunden;
}

bool PruefeAngestelltenPinVon(int idAng, const QString& pin, const QSqlDatabase& db) {
    if (pin.isEmpty())
        return false;
    const TVersuchsGeheimnis getippt(pin);
    TQuery q(db, QStringLiteral("select PIN, PinHandySalz, PinHandyHash, PinHandyVerfahren, PinHandyRunden from Angestellte where ID_Ang = :pid"));
    q.Param(QStringLiteral("pid"), idAng).Open();
    if (q.Eof())
        return false;
    const QString gespeichert = q.AsString(QStringLiteral("PIN"));
    const THandyPin handy = GelesenerHandyPin(q);
    q.Close();
    if (!AngestelltenPinPasst(pin, gespeichert))
        return false;
    ErneuerePinFormen(db, idAng, pin, gespeichert, handy);
    return true;
}
