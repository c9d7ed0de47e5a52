#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QLineEdit;
class QPlainTextEdit;

// "Email-Rechnung": subject and body of mailed invoices.
class TGastroSeiteEmailRechnung : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEmailRechnung(QWidget* parent = nullptr);

    QLineEdit* ed_subject_re = nullptr;
    QPlainTextEdit* me_body_re = nullptr;
};
