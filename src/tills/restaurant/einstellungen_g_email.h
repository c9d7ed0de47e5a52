#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Email-Rechnung": subject and body of mailed invoices.
class TGastroSeiteEmailRechnung : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEmailRechnung(QWidget* parent = nullptr);
};
