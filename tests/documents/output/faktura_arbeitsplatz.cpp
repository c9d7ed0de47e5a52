// A second workstation for the tests of the invoicing run: a process of its own, with its own connection to
// the test's database, that invoices delivery notes as the program does and says on standard output what it
// did. Started twice at once by faktura_arbeitsplaetze_test.cpp.
//
//   faktura_arbeitsplatz <dialect> <file or schema> sammel <invoice period>
//   faktura_arbeitsplatz <dialect> <file or schema> einzeln <invoice period> <note period> <first note> <last note>
//
// It connects, prints "bereit", waits for one line on standard input (so two of them start their work at the
// same moment), then runs: "sammel" the collective run over every open note, "einzeln" "Rechnung erstellen"
// for each note in turn. Every prompt is answered with OK / Yes and printed as "meldung: <text>" (line breaks
// as "|"). Results: "lauf <found> <first invoice> <last invoice> <invoices>" of the collective run, and
// "rechnung <note> <invoice>" or "keine <note>" per note.
#include "core/data/database.h"
#include "core/prompts.h"
#include "core/session.h"
#include "documents/output/faktura.h"
#include "documents/rules/erfassungsdienste.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

class TAusgabePrompts : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& request) override {
        QString text = request.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('|'));
        std::printf("meldung: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        PromptAnswer a;
        a.result = request.buttons & mbYes ? mrYes : mrOk;
        return a;
    }
};

void Zeile(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 4)
        return 2;
    TAusgabePrompts prompts;
    SetPromptService(&prompts);
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a.mid(0, 2), QStringLiteral("arbeitsplatz"));
    if (!db.isOpen()) {
        Zeile(QStringLiteral("keine verbindung"));
        return 3;
    }
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("Arbeitsplatz %1").arg(app.applicationPid());
    const int rechnungsPeriode = a.value(3).toInt();

    Zeile(QStringLiteral("bereit"));
    std::string los;
    std::getline(std::cin, los);

    if (a.value(2) == QLatin1String("sammel")) {
        TFakturaArgumente args;
        args.Firma = 1;
        args.PeriodeRe = rechnungsPeriode;
        args.Rechnungsdatum = args.Valutadatum = QDate(2024, 3, 31);
        const std::optional<TSammelfakturaErgebnis> e = Sammelfaktura(args, db);
        if (!e)
            Zeile(QStringLiteral("lauf zurueckgesetzt"));
        else
            Zeile(QStringLiteral("lauf %1 %2 %3 %4")
                      .arg(int(e->Verrechnet.Gefunden))
                      .arg(e->Verrechnet.VonRechnung)
                      .arg(e->Verrechnet.BisRechnung)
                      .arg(e->Verrechnet.Rechnungen));
    } else {
        TLieferscheinFaktura f;
        f.Firma = 1;
        f.RechnungsPeriode = rechnungsPeriode;
        f.LieferscheinPeriode = a.value(4).toInt();
        f.Rechnungsdatum = QDate(2024, 3, 31);
        for (int ls = a.value(5).toInt(); ls <= a.value(6).toInt(); ++ls) {
            f.LieferscheinNummer = ls;
            const std::optional<int> nummer = RechnungAusLieferschein(f, db);
            Zeile(nummer ? QStringLiteral("rechnung %1 %2").arg(ls).arg(*nummer) : QStringLiteral("keine %1").arg(ls));
        }
    }
    SetPromptService(nullptr);
    db.close();
    return 0;
}
