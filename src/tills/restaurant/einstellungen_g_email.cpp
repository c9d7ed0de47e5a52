#include "tills/restaurant/einstellungen_g_email.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TGastroSeiteEmailRechnung::TGastroSeiteEmailRechnung(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_email_pdf"), parent) {
    Finde(ed_subject_re, "ed_subject_re");
    Finde(me_body_re, "me_body_re");
}
