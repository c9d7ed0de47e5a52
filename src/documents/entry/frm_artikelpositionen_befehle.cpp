// Commands of the editor that every page uses: the head and foot text dialog on a page's text or on the
// settings' proposal, the service-period dialog and the overview date filter.
#include "documents/entry/frm_artikelpositionen.h"

#include "documents/entry/frm_kopftext.h"
#include "documents/entry/frm_leistungszeitraum.h"
#include "documents/rules/belegtexte.h"

#include <QPushButton>
#include <QTextEdit>

void Tfrm_artikelpositionen::Kopftextdialog(QTextEdit* ziel, bool kopf) {
    auto* dialog = new Tfrm_kopftext(this);
    dialog->setWindowTitle(kopf ? QStringLiteral("Kopftext erstellen") : QStringLiteral("Abschlusstext erstellen"));
    dialog->btn_uebergeben->setText(kopf ? QStringLiteral("K O P F T E X T    Ü B E R G E B E N")
                                         : QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
    dialog->rt_text->setPlainText(ziel->toPlainText());
    Session().DialogTextLines.clear();
    Session().DialogCancelled = true;
    dialog->exec();
    if (!Session().DialogCancelled)
        ziel->setPlainText(Session().DialogTextLines.join(QLatin1Char('\n')));
}

void Tfrm_artikelpositionen::Textvorschlagdialog(const QString& seite, bool kopf) {
    // The proposal of the language the buttons show; "Frei" has its own.
    const QString name = (kopf ? QStringLiteral("re_kopftextvorschlag_") : QStringLiteral("re_fusstextvorschlag_")) + seite +
                         SprachSuffix(GetBelegSprache());
    if (auto* ziel = findChild<QTextEdit*>(name))
        Kopftextdialog(ziel, kopf);
}

QString Tfrm_artikelpositionen::FrageLeistungszeitraum() {
    Session().KeyboardText.clear();
    auto* dialog = new Tfrm_leistungszeitraum(this);
    dialog->exec();
    return Session().KeyboardText;
}
