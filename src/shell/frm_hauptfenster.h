#pragma once

#include <QMainWindow>

// The main window: the application's main form. Its first showing runs the rest of the start-up.
class Tfrm_hauptfenster : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_hauptfenster(QWidget* parent = nullptr);
};

extern Tfrm_hauptfenster* frm_hauptfenster;
